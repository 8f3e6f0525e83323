/*
 * Checks the ways a file is probed: its document type, a trial open with a message for the user,
 * and its page count. The tests build files in a temporary folder and put the same path to several
 * functions, so the answers must agree. A trial open writes its error text only on failure, and a
 * page count of 0 means the document did not open. The last test reads the engine's trace instead
 * and matches what was created with what was freed.
 */
#include "foundation/files/documentprobe.h"

#include "numberedpdf.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DocumentProbe, OpensAGeneratedPdf) {
    QTemporaryDir dir;
    const QString path = makePdf(dir, "三页.pdf", 3);
    // This 3 is a document type, not a page count; it equals the number of pages only by
    // coincidence.
    EXPECT_EQ(probeDocumentFile(path), 3);
    QString error = "untouched";
    EXPECT_TRUE(tryOpenDocument(path, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(getPageCountOfFile(path), 3);
}

TEST(DocumentProbe, EncryptedPdfNeedsAPassword) {
    QTemporaryDir dir;
    const QString path = makePdf(dir, "locked.pdf", 2, "secret");
    QString error;
    EXPECT_FALSE(tryOpenDocument(path, error));
    EXPECT_EQ(error, "需要打开密码");
    EXPECT_EQ(getPageCountOfFile(path), 0);
}

TEST(DocumentProbe, NonDocumentsAndMissingFilesFail) {
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, not a document\n");
    // Closing flushes the buffered words to disk, so the probes do not meet an empty file.
    file.close();
    const QString broken = dir.filePath("broken.pdf");
    testsupport::PdfFixture::saveBroken(QFile::encodeName(broken).toStdString());

    for (const QString& path : {text, dir.filePath("missing.pdf")}) {
        const int type = probeDocumentFile(path);
        EXPECT_TRUE(type < 1 || type > 4) << path.toStdString() << " " << type;
    }
    // The broken file starts like a PDF, so its type says PDF, but it does not open.
    for (const QString& path : {text, broken, dir.filePath("missing.pdf")}) {
        QString error;
        EXPECT_FALSE(tryOpenDocument(path, error)) << path.toStdString();
        EXPECT_EQ(error, "打开文件失败") << path.toStdString();
        EXPECT_EQ(getPageCountOfFile(path), 0);
    }
}

// The engine's recording mode shows every context and document a probe creates and frees.
TEST(DocumentProbe, LeavesNothingOpenBehind) {
    QTemporaryDir dir;
    const QString good = makePdf(dir, "good.pdf", 2);
    const QString locked = makePdf(dir, "locked.pdf", 1, "pw");
    const QString trace = dir.filePath("trace.txt");
    qputenv("DOCORA_TRACE", QFile::encodeName(trace));
    for (const QString& path : {good, locked, dir.filePath("missing.pdf")}) {
        QString error;
        tryOpenDocument(path, error);
        getPageCountOfFile(path);
    }
    qunsetenv("DOCORA_TRACE");

    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Context addresses are reused after a release, so they are counted, not collected.
    QMap<QString, int> liveContexts;
    int contextsMade = 0;
    QSet<QString> documents, closed;
    // Captures the eight bytes after the brace and the returned address: d8020000 reads as 0x2d8,
    // which is 728.
    const QRegularExpression opened(QStringLiteral("^274 .* \\{([0-9a-f]{16}).* -> (0x[0-9a-f]+)$"));
    for (const QString& line : lines) {
        const QStringList words = line.split(' ');
        if (words.value(0) == "6") {
            ++liveContexts[words.value(2)];
            ++contextsMade;
        } else if (words.value(0) == "8") {
            // A missing key starts at 0, so a release without a creation leaves -1 and fails the
            // check below just as a leak does.
            --liveContexts[words.value(1)];
        }
        else if (words.value(0) == "7")
            closed.insert(words.value(1));
        const QRegularExpressionMatch match = opened.match(line);
        if (match.hasMatch()) {
            // size 728 and flags 0x40101, little-endian
            EXPECT_EQ(match.captured(1), "d802000001010400");
            if (match.captured(2) != "0x0")
                documents.insert(match.captured(2));
        }
    }
    // Three paths with two calls each make 6, so a failed open makes a context too and has to
    // release it.
    EXPECT_EQ(contextsMade, 6);
    for (auto it = liveContexts.begin(); it != liveContexts.end(); ++it)
        EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    EXPECT_EQ(documents.size(), 2);
    // Equal sets rule out both a document left open and a close of an address no open returned.
    EXPECT_EQ(closed, documents);
}
