// Opening and closing: handles, error codes and texts, document types, page information.
#include "testdocs.h"

#include "pdffixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace docoratest;

namespace {

struct OpenResult {
    void* doc;
    int code;
    std::string text;
};

OpenResult openWithContext(const std::string& path, int fd = -1)
{
    void* ctx = docora_6();
    DocoraOpenBlock blk{};
    blk.size = 728;
    blk.flags = 0x40101;
    blk.context = ctx;
    if (fd >= 0) {
        blk.fromFd = 1;
        blk.fd = fd;
    }
    std::u16string p = u16(path);
    OpenResult r{docora_274(p.c_str(), &blk), docora_1(ctx), ""};
    if (const char* t = docora_291(ctx))
        r.text = t;
    docora_8(ctx);
    return r;
}

TEST(DocoraOpen, OpensPdfAndReportsPages)
{
    OpenResult r = openWithContext(samplePdf());
    ASSERT_NE(r.doc, nullptr);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(docora_9(r.doc), 3);
    int wh[2] = {-1, -1};
    docora_36(r.doc, 1, wh, 0);
    EXPECT_EQ(wh[0], 59500);
    EXPECT_EQ(wh[1], 84200);
    docora_36(r.doc, 2, wh, 0);
    EXPECT_EQ(wh[0], 40000);
    EXPECT_EQ(wh[1], 30000);
    docora_36(r.doc, 4, wh, 0); // out of range: zeros
    EXPECT_EQ(wh[0], 0);
    EXPECT_EQ(wh[1], 0);
    EXPECT_EQ(docora_135(r.doc, 1, 0), 3);
    EXPECT_EQ(docora_135(r.doc, 3, 0), 3);
    EXPECT_EQ(docora_135(r.doc, 4, 0), 0);
    docora_7(r.doc);
}

TEST(DocoraOpen, FailuresCarryTheEngineErrorCode)
{
    std::string ofd = tempPath("paper.ofd");
    writeFile(ofd, "PK\x03\x04 not really a package");
    std::string zekText = tempPath("own.zek");
    writeFile(zekText, "ZEK binary content");
    std::string empty = tempPath("empty.pdf");
    writeFile(empty, "");
    std::string text = tempPath("notes.pdf");
    writeFile(text, "Plain notes, saved under a PDF name.\n");
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {tempPath("missing.pdf"), 1},
        {ofd, 2},
        {zekText, 2},
        {encryptedPdf(), 13},
        {brokenPdf(), 7},
        {empty, 2}, // no PDF content at all: no type the engine reads
        {text, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        OpenResult r = openWithContext(c.path);
        EXPECT_EQ(r.doc, nullptr);
        EXPECT_EQ(r.code, c.code);
        EXPECT_FALSE(r.text.empty()) << r.text;
    }
}

TEST(DocoraOpen, NullContextAndNullPathAreLegal)
{
    DocoraOpenBlock blk{};
    blk.size = 728;
    blk.flags = 0x30101;
    std::u16string p = u16(samplePdf());
    void* doc = docora_274(p.c_str(), &blk);
    ASSERT_NE(doc, nullptr);
    docora_7(doc);
    EXPECT_EQ(docora_274(nullptr, &blk), nullptr);
    std::u16string missing = u16(tempPath("none.pdf"));
    EXPECT_EQ(docora_274(missing.c_str(), nullptr), nullptr);
    EXPECT_EQ(docora_1(nullptr), 0);
    EXPECT_EQ(docora_291(nullptr), nullptr);
}

TEST(DocoraOpen, NarrowPathOpensUtf8AndClosedHandlesFail)
{
    std::string chinese = tempPath("中文 文档.pdf");
    writeFile(chinese, readFile(samplePdf()));
    void* doc = docora_4(chinese.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docora_9(doc), 3);
    docora_7(doc);
    // The same name in GBK bytes (a caller that still converts to the Windows code page).
    std::string gbk = tempPath("\xD6\xD0\xCE\xC4 \xCE\xC4\xB5\xB5.pdf");
    void* viaGbk = docora_4(gbk.c_str());
    ASSERT_NE(viaGbk, nullptr);
    docora_7(viaGbk);
    // A closed handle is dead for every entry, and a second close does nothing.
    EXPECT_EQ(docora_9(doc), 0);
    int wh[2] = {1, 1};
    docora_36(doc, 1, wh, 0);
    EXPECT_EQ(wh[0], 0);
    docora_7(doc);
    docora_136(doc, 0);
    EXPECT_EQ(docora_9(nullptr), 0);
    EXPECT_EQ(docora_4(nullptr), nullptr);
}

TEST(DocoraOpen, HandleValuesAreNeverReused)
{
    void* first = openPdf(samplePdf());
    docora_7(first);
    void* second = openPdf(samplePdf());
    void* third = docora_4(samplePdf().c_str());
    EXPECT_NE(second, first);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    docora_136(second, 0);
    docora_7(third);
}

TEST(DocoraOpen, DocumentTypesByContent)
{
    std::string pdfBytes = readFile(samplePdf());
    std::string zek = tempPath("pdf-inside.zek"), wem = tempPath("pdf-inside.wem");
    writeFile(zek, pdfBytes);
    writeFile(wem, pdfBytes);
    std::string png = tempPath("picture.png");
    testsupport::PdfFixture::savePng(png, 40, 30);
    std::string ofd = tempPath("types.ofd");
    writeFile(ofd, "PK\x03\x04");
    const struct {
        std::string path;
        int type;
    } cases[] = {{samplePdf(), 3}, {zek, 1}, {wem, 2}, {png, 4}, {ofd, 0}, {tempPath("nothing.pdf"), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::u16string p = u16(c.path);
        EXPECT_EQ(docora_122(p.c_str()), c.type);
    }
    EXPECT_EQ(docora_122(nullptr), 0);
    // A maker-format name with PDF content opens as PDF.
    void* doc = openPdf(zek);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docora_9(doc), 3);
    docora_7(doc);
}

TEST(DocoraOpen, OpensOtherFormatsMuPdfReads)
{
    std::string png = tempPath("open.png");
    testsupport::PdfFixture::savePng(png, 80, 60);
    std::string fb2 = tempPath("book.fb2");
    writeFile(fb2, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>"
                   "<section><p>Story text</p></section></body></FictionBook>");
    for (const std::string& path : {png, fb2}) {
        SCOPED_TRACE(path);
        void* doc = openPdf(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_GE(docora_9(doc), 1);
        int w = 0, h = 0, stride = 0;
        unsigned char* pixels = docora_360(doc, 1, 100, 72, 200, &w, &h, &stride);
        EXPECT_NE(pixels, nullptr);
        docora_365(0, pixels);
        docora_7(doc);
    }
}

// The engine opens a file once and reads only that descriptor, its own or the caller's: a FIFO
// (which holds whoever reads it until someone writes) or a folder is refused at once without
// being read, and a caller's descriptor is read even when its path now names something else.
TEST(DocoraOpen, OpensOnceAndNeverWaitsForAFifo)
{
    const std::string fifo = tempPath("swapped-in.pdf");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = tempPath("folder.pdf");
    ::mkdir(folder.c_str(), 0700);
    const int pdfFd = ::open(samplePdf().c_str(), O_RDONLY | O_CLOEXEC);
    const int fifoFd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(pdfFd, 0);
    ASSERT_GE(fifoFd, 0);
    ASSERT_GE(folderFd, 0);
    ::lseek(pdfFd, 1000, SEEK_SET); // the caller's offset is not where the engine reads
    const struct {
        std::string path;
        int fd;
        int code;
    } cases[] = {
        {fifo, -1, 2},      // by path
        {folder, -1, 2},
        {fifo, fifoFd, 2},  // the caller's descriptor
        {folder, folderFd, 2},
        {fifo, pdfFd, 0},   // the file the caller checked, though its path is a FIFO now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " fd " + std::to_string(c.fd));
        auto open = std::async(std::launch::async, [&] { return openWithContext(c.path, c.fd); });
        if (open.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
            // Let the waiting open go before failing: a writer that closes at once.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << "the open waited for the FIFO";
        }
        const OpenResult r = open.get();
        EXPECT_EQ(r.code, c.code) << r.text;
        if (c.code != 0) {
            EXPECT_EQ(r.doc, nullptr);
            continue;
        }
        ASSERT_NE(r.doc, nullptr);
        // The caller may close and move its descriptor: the document keeps reading its own.
        ::lseek(pdfFd, 0, SEEK_END);
        EXPECT_EQ(docora_9(r.doc), 3);
        EXPECT_NE(pageText(r.doc, 2).find("Second page"), std::string::npos) << pageText(r.doc, 2);
        docora_7(r.doc);
    }
    EXPECT_EQ(docora_122(u16(fifo).c_str()), 0); // the type probe does not wait either
    for (int fd : {pdfFd, fifoFd, folderFd})
        ::close(fd);
}

} // namespace
