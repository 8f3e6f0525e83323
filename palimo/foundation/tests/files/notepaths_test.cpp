/*
 * Checks where notes and per-document folders are placed. Depending on the flag, getNoteXmlPath
 * names a note by the document's digest in a common folder, or by a given name beside the document
 * with a scratch copy as second choice. The tests work on real files, because the answer depends
 * on content and on which files exist at the time of the call.
 */
#include "foundation/files/fileidentity.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "writefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

TEST(NotePaths, NoteFolderModeNamesTheFileByItsDigest) {
    QTemporaryDir dir;
    const QString doc = dir.filePath("a.pdf");
    writeFile(doc, "note folder document");
    const QString path = getNoteXmlPath(doc, false, QString());
    EXPECT_EQ(path, QDir::cleanPath(documents() + "/Vosk/palimo/note/" + getFileMd5(doc) + ".xml"));
    // The inner path() is the folder of the note, which must exist once the path has been handed
    // out.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

TEST(NotePaths, UnreadableDocumentFallsBackToItsBaseName) {
    // With no content to digest, the name is cut at the first dot: "a.b.pdf" gives "a", not "a.b".
    const QString path = getNoteXmlPath("/nonexistent/a.b.pdf", false, QString());
    EXPECT_EQ(path, QDir::cleanPath(documents() + "/Vosk/palimo/note/a.xml"));
}

TEST(NotePaths, BesideModePrefersTheDocumentFolderThenTheScratchCopy) {
    QTemporaryDir dir;
    const QString doc = dir.filePath("docs/a.pdf");
    writeFile(doc, "x");
    const QString beside = dir.filePath("docs/n.xml");
    EXPECT_EQ(getNoteXmlPath(doc, true, "n"), beside);

    const QString scratch = getPrivateTempDir() + "/n/n.xml";
    writeFile(scratch, "<notes/>");
    EXPECT_EQ(getNoteXmlPath(doc, true, "n"), scratch);

    writeFile(beside, "<notes/>");
    EXPECT_EQ(getNoteXmlPath(doc, true, "n"), beside);
    // The scratch folder lies outside the QTemporaryDir and has to be removed by hand. A leftover
    // would make the first expectation find the scratch note in the next run.
    QDir(getPrivateTempDir() + "/n").removeRecursively();
}

TEST(NotePaths, BesideModeKeepsAnOutsideNoteNameInTheDocumentFolder) {
    QTemporaryDir dir;
    const QString doc = dir.filePath("a.pdf");
    // Both "/" and "\\" count as separators, and what follows the last one becomes the name.
    EXPECT_EQ(getNoteXmlPath(doc, true, "../../etc/passwd"), dir.filePath("passwd.xml"));
    EXPECT_EQ(getNoteXmlPath(doc, true, "..\\evil"), dir.filePath("evil.xml"));
}

TEST(NotePaths, ToUnicodeFolderIsSharedByCopiesOfOneDocument) {
    QTemporaryDir dir;
    const QByteArray content(20000, 'z');
    writeFile(dir.filePath("one/a.pdf"), content);
    writeFile(dir.filePath("two/renamed.pdf"), content);
    const QString first = getToUnicodeDir(dir.filePath("one/a.pdf"));
    // Same bytes under another folder and file name must give the same result, so the key comes
    // from the content.
    EXPECT_EQ(first, getToUnicodeDir(dir.filePath("two/renamed.pdf")));
    EXPECT_TRUE(first.startsWith(QDir::cleanPath(documents() + "/Vosk/palimo/tounicode/")));
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_TRUE(getToUnicodeDir("/nonexistent/x.y.pdf").endsWith("/tounicode/x"));
}

TEST(NotePaths, PersonalFolderIsTheDocumentsLocation) {
    EXPECT_EQ(QString::fromStdString(getPersonalFolderPath()), documents());
}
