// Word-processor automation over a fake word processor that records every call.
#include "tools/word/qword.h"

#include "automationobject.h"
#include "fakeautomation.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The tests call QWord and then read what the fake word processor kept: the text of each
// automation call, its documents, and the pictures and saves of each. createNewWord and openWord
// start a processor, while their _E forms work only with one that is already running, which a test
// sets up through fake->running and fake->documents. save() inserts the picture into the document
// opened or created before it, so one of those calls has to come first.
class QWordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        picture = dir.filePath("p.png");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
    }
    QString touch(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text lets a later test see whether the file was replaced, and it is also no valid
        // picture or document.
        file.write("earlier");
        return file.fileName();
    }
    // Despite the parameter's name, filter() matches the text anywhere in a call, not only at its
    // start.
    int count(const QString& prefix) const { return fake->calls.filter(prefix).size(); }

    QTemporaryDir dir;
    QString picture;
    // Declared before the QWord, so the fake is in place when that is built and is still there
    // when it is destroyed.
    ScopedFakeWordProcessor fake;
    QWord word;
};
} // namespace

TEST_F(QWordTest, NothingRunningGivesNoDocumentsWithoutAutomation) {
    EXPECT_TRUE(word.getOpenDocuments().isEmpty());
    EXPECT_EQ(fake->automationCalls(), 0);
    EXPECT_FALSE(word.isAttached());
    // With nothing running the _E forms fail; they do not fall back to starting a processor.
    EXPECT_FALSE(word.createNewWord_E(dir.filePath("n")));
    EXPECT_FALSE(word.openWord_E(touch("a.docx")));
}

TEST_F(QWordTest, NeitherProcessorStartable) {
    fake->startable.clear();
    EXPECT_FALSE(word.createNewWord(dir.filePath("n")));
    EXPECT_FALSE(word.openWord(touch("a.docx")));
    EXPECT_FALSE(word.isWordRunning());
    // Two operations were tried and each asked for both names, which makes 2 and 2.
    EXPECT_EQ(count("start kwps.Application"), 2);
    EXPECT_EQ(count("start word.Application"), 2);
}

TEST_F(QWordTest, ListsRunningDocumentsInOrderAndKeepsTheAttachment) {
    fake->running = true;
    // The third entry has a name but no path, like a document not yet saved, and is listed as it
    // stands.
    fake->documents = {{"/d/A.docx"}, {"/d/B.docx"}, {"文档3"}};
    EXPECT_EQ(word.getOpenDocuments(), QStringList({"/d/A.docx", "/d/B.docx", "文档3"}));
    EXPECT_TRUE(word.isAttached());
    EXPECT_EQ(word.getOpenDocuments().size(), 3);
    EXPECT_EQ(count("attach"), 1); // the held application is reused

    fake->running = false;
    // The application is still held here, but it no longer runs, so the listing itself drops the
    // attachment.
    EXPECT_TRUE(word.getOpenDocuments().isEmpty());
    EXPECT_FALSE(word.isAttached());
    word.reset();
    EXPECT_FALSE(word.hasApplication());
}

TEST_F(QWordTest, ExactFullNameActivatesAndOtherCaseOpens) {
    const QString a = touch("A.docx");
    // The two names differ only in case, so the test needs a file system that keeps them apart.
    const QString other = touch("a.docx");
    fake->running = true;
    fake->documents = {{a}, {"文档2"}};
    // The other document starts as the active one, so the change to index 0 shows that activation
    // took place.
    fake->active = 1;
    ASSERT_TRUE(word.openWord_E(a));
    EXPECT_EQ(fake->active, 0);
    EXPECT_EQ(count("call Open("), 0);
    EXPECT_EQ(count("call Activate()"), 1);

    ASSERT_TRUE(word.openWord_E(other));
    EXPECT_EQ(fake->calls.filter("call Open(").value(0),
              "call Open(const QString&, bool, bool) " + other + " false false");
    // Two documents were there and the differently cased path was opened as a third, still over
    // the first attachment.
    EXPECT_EQ(fake->documents.size(), 3);
    EXPECT_EQ(count("attach"), 1);
    EXPECT_EQ(word.openPath(), other);
}

TEST_F(QWordTest, NotAPictureFailsBeforeAnythingIsInserted) {
    // The name ends in .png but the content is plain text, so the refusal has to come from reading
    // the file.
    const QString notPicture = touch("text.png");
    ASSERT_TRUE(word.createNewWord(dir.filePath("n")));
    EXPECT_FALSE(word.insertPicAtCursor(notPicture));
    EXPECT_FALSE(word.insertPicAtBeginning(notPicture));
    EXPECT_FALSE(word.insertPicAtEnd(notPicture));
    EXPECT_FALSE(word.save(2, 1, notPicture));
    EXPECT_EQ(count("AddPicture"), 0);
    EXPECT_EQ(count("InlineShapes"), 0);
}

TEST_F(QWordTest, SaveKindsAndPositions) {
    struct Case {
        int kind, position;
        bool ok;
        const char* where;
    } cases[] = {{1, 1, true, "cursor"}, {1, 2, true, "beginning"}, {1, 3, true, "end"},
                 {1, 0, false, nullptr}, {3, 1, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("kind %1 position %2").arg(c.kind).arg(c.position).toStdString());
        // Each round has its own fake and QWord, so document 0 is the one opened in that round and
        // its save count starts at 0.
        ScopedFakeWordProcessor own;
        QWord w;
        const QString target = touch("t.docx");
        ASSERT_TRUE(w.openWord(target));
        EXPECT_EQ(w.save(c.kind, c.position, picture), c.ok);
        const auto& doc = own->documents.value(0);
        EXPECT_EQ(doc.saves, c.ok ? 1 : 0);
        // A refused kind or position leaves the document untouched: no picture and no save.
        if (!c.where) {
            EXPECT_TRUE(doc.pictures.isEmpty());
            continue;
        }
        ASSERT_EQ(doc.pictures.size(), 1);
        EXPECT_EQ(doc.pictures[0].where, c.where);
        EXPECT_EQ(doc.pictures[0].path, QDir::toNativeSeparators(picture));
        // The inserted size equals the 40 by 20 pixels of the picture made in SetUp.
        EXPECT_EQ(QSize(doc.pictures[0].width, doc.pictures[0].height), QSize(40, 20));
    }
}

TEST_F(QWordTest, NewDocumentTakesThePictureFirstAndSavesBesideTheNewPath) {
    const QString newPath = touch("文档_20250302140509");
    ASSERT_TRUE(word.createNewWord(newPath));
    EXPECT_FALSE(QFile::exists(newPath)); // a file at the new path is removed first
    EXPECT_TRUE(fake->calls.contains("set Visible true"));
    EXPECT_TRUE(fake->calls.contains("set DisplayAlerts false"));
    // Position 3 means the end for kind 1, but kind 2 puts the picture at the beginning whatever
    // the position.
    ASSERT_TRUE(word.save(2, 3, picture));
    const auto& doc = fake->documents.value(0);
    ASSERT_EQ(doc.pictures.size(), 1);
    EXPECT_EQ(doc.pictures[0].where, "beginning");
    // Only the folder comes from the new path; the file name is the document's own name with .docx
    // added.
    EXPECT_EQ(doc.savedAs, QDir::toNativeSeparators(dir.filePath("文档1.docx")));
}

// The unsaved document's name repeats with every start of the word processor: an earlier
// result under that name stays as it was.
TEST_F(QWordTest, SaveAsNeverReplacesAFile) {
    const QString earlier = touch("文档1.docx");
    touch("文档1(1).docx");
    ASSERT_TRUE(word.createNewWord(dir.filePath("文档_1")));
    ASSERT_TRUE(word.save(2, 2, picture));
    // The plain name and (1) are both taken, so the number goes up to the first free one, (2).
    EXPECT_EQ(fake->documents.value(0).savedAs, QDir::toNativeSeparators(dir.filePath("文档1(2).docx")));
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier");
}

TEST_F(QWordTest, AttachRulesOfTheRunningProcessor) {
    fake->running = true;
    AutomationObject* app = nullptr;
    ASSERT_TRUE(word.connectToRunningWord(app));
    EXPECT_TRUE(word.isAttached());
    // The caller owns the object handed out and has to delete it.
    delete app;
    word.reset();
    EXPECT_FALSE(word.isAttached());

    // Once attached, the _E operations reuse the held application.
    ASSERT_TRUE(word.createNewWord_E(dir.filePath("n1")));
    ASSERT_TRUE(word.createNewWord_E(dir.filePath("n2")));
    // One attachment from the direct connection and one from n1 after the reset; n2 adds none.
    EXPECT_EQ(count("attach"), 2);
    EXPECT_EQ(fake->documents.size(), 2);
    EXPECT_TRUE(word.isCursorInActiveDocument());

    // A start replaces the attachment.
    ASSERT_TRUE(word.createNewWord(dir.filePath("n3")));
    EXPECT_FALSE(word.isAttached());
}

TEST_F(QWordTest, FailedInsertionIsNotSaved) {
    fake->failAddPicture = true;
    ASSERT_TRUE(word.openWord(touch("t.docx")));
    // The insertion fails inside the processor, after the picture was accepted, and save() must
    // then leave the document unsaved.
    EXPECT_FALSE(word.save(1, 3, picture));
    EXPECT_EQ(fake->documents.value(0).saves, 0);
}
