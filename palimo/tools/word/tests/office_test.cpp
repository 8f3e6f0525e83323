// QWord driving the real Writer: a new document from nothing, then the running one's documents.
// The tests run in order and share one Writer, started by the first.
#include "tools/word/qword.h"

#include "automationbackend.h"
#include "writerbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>
#include <QtGui/private/qzipreader_p.h>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The pictures placed in a .docx: its drawings, when it carries picture data at all (the same
// picture twice is stored once under "word/media/").
int picturesIn(const QString& docx) {
    QZipReader zip(docx);
    bool media = false;
    for (const QZipReader::FileInfo& entry : zip.fileInfoList())
        media = media || (entry.filePath.startsWith(QLatin1String("word/media/")) && entry.size > 0);
    const QByteArray body = zip.fileData(QStringLiteral("word/document.xml"));
    return media ? body.count("<w:drawing>") : 0;
}

QStringList docxIn(const QString& folder) {
    return QDir(folder).entryList({"*.docx"}, QDir::Files, QDir::Name);
}

class WriterOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir(QDir::homePath() + "/office-XXXXXX");
        dir->setAutoRemove(false); // Writer's profile holds read-only files; the home goes anyway
        WriterBackend::Options options;
        options.headless = true;
        options.profileDir = dir->filePath("profile");
        options.pipeName = "palimo-test-" + QUuid::createUuid().toString(QUuid::Id128);
        backend = std::make_shared<WriterBackend>(options);
        setAutomationBackend(backend);
        QDir().mkpath(dir->filePath("docs"));
        picture = dir->filePath("p.png");
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(picture);
    }
    static void TearDownTestSuite() {
        backend->terminateOffice();
        setAutomationBackend(nullptr);
        backend.reset();
        delete dir;
    }
    static QString docs() { return dir->filePath("docs"); }

    static QTemporaryDir* dir;
    static std::shared_ptr<WriterBackend> backend;
    static QString picture;
    QWord word;
};
QTemporaryDir* WriterOffice::dir = nullptr;
std::shared_ptr<WriterBackend> WriterOffice::backend;
QString WriterOffice::picture;
} // namespace

TEST_F(WriterOffice, NewDocumentFromNothingHoldsThePicture) {
    ASSERT_FALSE(word.isWordRunning());
    ASSERT_TRUE(word.createNewWord(docs() + "/文档_20250302140509"));
    ASSERT_TRUE(word.save(2, 3, picture));
    const QStringList saved = docxIn(docs());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(picturesIn(docs() + '/' + saved[0]), 1);
    EXPECT_TRUE(word.isWordRunning());
}

TEST_F(WriterOffice, RunningDocumentsAreListedOpenedAndAppendedTo) {
    const QString first = docs() + '/' + docxIn(docs()).value(0);
    const QString second = docs() + "/second.docx";
    ASSERT_TRUE(QFile::copy(first, second));
    ASSERT_TRUE(word.openWord_E(second)); // not open yet: opened
    const QStringList open = word.getOpenDocuments();
    ASSERT_EQ(open, QStringList({first, second}));

    ASSERT_TRUE(word.openWord_E(first)); // listed: activated
    EXPECT_EQ(word.getOpenDocuments().size(), 2);
    ASSERT_TRUE(word.save(1, 3, picture));
    EXPECT_EQ(picturesIn(first), 2);
    EXPECT_EQ(picturesIn(second), 1);
}

TEST_F(WriterOffice, TakenNameIsLeftAlone) {
    ASSERT_TRUE(word.createNewWord_E(docs() + "/文档_20250302140510"));
    const QString title = word.getOpenDocuments().value(2);
    ASSERT_FALSE(title.isEmpty());
    const QString taken = docs() + '/' + title + ".docx";
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("put here first");
    file.close();

    ASSERT_TRUE(word.save(2, 1, picture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "put here first");
    EXPECT_EQ(picturesIn(docs() + '/' + title + "(1).docx"), 1);
}
