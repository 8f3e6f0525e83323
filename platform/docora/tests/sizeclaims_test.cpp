// Sizes a file only claims: the page tree decides how many pages a document has, and
// cross-reference field widths no writer uses send the table to MuPDF's repair. Each case runs
// in a child process with a memory and time limit, so a runaway open fails the test instead of
// stalling the suite.
#include "testdocs.h"

#include "pdfedit.h"
#include "pdffixture.h"
#include "resourcelimits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace docoratest;

namespace {

constexpr size_t kMemoryLimit = size_t(1) << 30;
// Work that once ran for minutes: the time limit only catches work that would never end, so it
// is far above any machine's need, however busy.
constexpr unsigned kSecondsLimit = 120;

const std::string& sevenPagePaper()
{
    static const std::string path = [] {
        std::string p = tempPath("paper7.pdf");
        testsupport::PdfFixture::savePaper(p, 7);
        return p;
    }();
    return path;
}

std::string claimingPages(long long count)
{
    const std::string path = tempPath("claims-" + std::to_string(count) + ".pdf");
    testsupport::copyWithPageCount(sevenPagePaper(), path, count);
    return path;
}

// Opens the document under the limits and reads every page the way the reader and tessel do:
// size, text, raw page, a render. Exits 0 when the engine saw `expected` pages that all read.
[[noreturn]] void readEveryPage(const std::string& path, int expected)
{
    testsupport::limitThisProcess(kMemoryLimit, kSecondsLimit);
    void* doc = openPdf(path);
    const int pages = docora_9(doc);
    bool ok = doc && pages == expected;
    if (!ok)
        std::fprintf(stderr, "page count %d, expected %d\n", pages, expected);
    for (int page = 1; ok && page <= pages; ++page) {
        int wh[2] = {0, 0};
        docora_36(doc, page, wh, 0);
        DocoraPageRec* raw = docora_334(doc, page);
        std::u16string text(256, u'\0');
        const int n = docora_17(doc, page, text.data(), int(text.size()));
        const std::string first = utf8(text.substr(0, size_t(n > 0 ? n : 0)));
        ok = wh[0] == 59500 && raw && raw->wordCount > 0 &&
             first.rfind("Page " + std::to_string(page) + " ", 0) == 0;
        if (!ok)
            std::fprintf(stderr, "page %d does not read\n", page);
        docora_335(raw);
    }
    int wh[2] = {-1, -1};
    docora_36(doc, pages + 1, wh, 0);
    int w = 0, h = 0, stride = 0;
    unsigned char* pixels = docora_360(doc, pages, 50, 72, 200, &w, &h, &stride);
    ok = ok && wh[0] == 0 && wh[1] == 0 && pixels && w > 0;
    docora_365(0, pixels);
    docora_7(doc);
    std::filesystem::remove_all(tempPath("")); // this child's own copy of the test folder
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(DocoraSizeClaims, APageCountBeyondThePageTreeOpensAsTheRealPages)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 8 is one page too many; the two large claims once meant minutes of lookups of missing
    // pages and page arrays of 1.6 and 32 GB.
    for (long long claim : {8LL, 100000000LL, 2147483647LL}) {
        SCOPED_TRACE(claim);
        const std::string path = claimingPages(claim);
        EXPECT_EXIT(readEveryPage(path, 7), testing::ExitedWithCode(0), "");
    }
}

TEST(DocoraSizeClaims, APageCountOfFewerPagesStands)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = claimingPages(3);
    EXPECT_EXIT(readEveryPage(path, 3), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(readEveryPage(sevenPagePaper(), 7), testing::ExitedWithCode(0), "");
}

// /W[1 2147483647 2] once had MuPDF read two billion bytes for each entry of the table.
TEST(DocoraSizeClaims, ImplausibleCrossReferenceWidthsAreRepaired)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string xrefStream = testsupport::withXrefStream(readFile(sevenPagePaper()));
    const struct {
        const char* name;
        std::string widths;
    } cases[] = {{"sound", "/W[1 4 2]"}, {"wide", "/W[1 2147483647 2]"}, {"negative", "/W[1 -4 2]"},
                 {"long", "/W [9 4 2]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(std::string("xref-") + c.name + ".pdf");
        std::string bytes = xrefStream; // the table comes last: no offset moves
        bytes.replace(bytes.find("/W[1 4 2]"), 9, c.widths);
        writeFile(path, bytes);
        EXPECT_EXIT(readEveryPage(path, 7), testing::ExitedWithCode(0), "");
    }
}

namespace {

// Three pages and an outline of every kind of target: an explicit destination, a named one
// (the name tree), a go-to action, a web address, a page outside the tree, and a /Next loop.
std::string outlinedPaper(long long count)
{
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R"
        " /Names << /Dests << /Names [(intro) [4 0 R /XYZ 0 250 0]] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count " + std::to_string(count) + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
        "<< /Type /Outlines /First 7 0 R /Last 11 0 R >>",
        "<< /Title (Chapter 1) /Parent 6 0 R /Next 8 0 R /First 10 0 R"
        " /Dest [3 0 R /XYZ 20 742 0] >>",
        "<< /Title (Chapter 2) /Parent 6 0 R /Next 9 0 R /A << /S /GoTo /D [5 0 R /Fit] >> >>",
        "<< /Title (Web) /Parent 6 0 R /Next 11 0 R"
        " /A << /S /URI /URI (https://example.org/a) >> >>",
        "<< /Title (Section 1.1) /Parent 7 0 R /Dest (intro) >>",
        "<< /Title (Lost) /Parent 6 0 R /Next 7 0 R /Dest [12 0 R /XYZ 0 0 0] >>",
        "<< /Type /Page /MediaBox [0 0 100 100] >>",
    });
}

// One line an entry: depth, title, kind, page, x, y (page units).
std::string describe(const DocoraCatalogNode* node, int depth = 0)
{
    std::string out;
    for (; node; node = node->next) {
        out += std::to_string(depth) + " " + utf8(std::u16string(node->title, size_t(node->titleLength))) +
               " " + std::to_string(node->kind);
        if (node->kind == 0)
            out += " " + std::to_string(node->page) + " " + std::to_string(node->x) + " " +
                   std::to_string(node->y);
        out += "\n" + describe(node->child, depth + 1);
    }
    return out;
}

[[noreturn]] void readOutline(const std::string& path)
{
    testsupport::limitThisProcess(kMemoryLimit, kSecondsLimit);
    void* doc = openPdf(path);
    const std::string got = doc ? describe(docora_252(doc, nullptr, nullptr, nullptr)) : "";
    const std::string expected = "0 Chapter 1 0 1 2000 10000\n"
                                 "1 Section 1.1 0 2 0 5000\n"
                                 "0 Chapter 2 0 3 0 0\n"
                                 "0 Web 2\n"
                                 "0 Lost 0 0 0 0\n";
    if (got != expected)
        std::fprintf(stderr, "outline:\n%s", got.c_str());
    docora_7(doc);
    std::filesystem::remove_all(tempPath(""));
    std::exit(got == expected ? 0 : 1);
}

} // namespace

// The outline's targets resolve through the pages the tree holds: a lying root /Count once made
// the outline map a page table of that size (2147483647 pages: gigabytes, minutes).
TEST(DocoraSizeClaims, AnOutlineResolvesThroughThePagesThatExist)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (long long claim : {3LL, 100000000LL, 2147483647LL}) {
        SCOPED_TRACE(claim);
        const std::string path = tempPath("outlined-" + std::to_string(claim) + ".pdf");
        writeFile(path, outlinedPaper(claim));
        EXPECT_EXIT(readOutline(path), testing::ExitedWithCode(0), "");
    }
}

namespace {

// One page drawing a grey picture that claims width x height pixels with 16 bytes of data.
std::string pictureClaiming(int width, int height)
{
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /XObject << /Im0 5 0 R >> >> >>",
        streamObject("q 100 0 0 80 72 600 cm /Im0 Do Q"),
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
            std::to_string(height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 16 >>\n"
            "stream\n0123456789abcdef\nendstream",
    });
}

[[noreturn]] void savePicture(const std::string& path, const std::string& target, int expected)
{
    testsupport::limitThisProcess(size_t(2) << 30, kSecondsLimit);
    void* doc = openPdf(path);
    int info[8] = {};
    docora_63(doc, 1, 0, info);
    const DocoraImageSaveReq request{1, 0, 1, 0, target.c_str()};
    const int saved = docora_60(doc, &request);
    const bool ok = docora_59(doc, 1) == 1 && saved == expected &&
                    std::filesystem::exists(target) == (expected == 1);
    if (!ok)
        std::fprintf(stderr, "claimed %d x %d, saved %d\n", info[5], info[6], saved);
    docora_7(doc);
    std::filesystem::remove_all(tempPath(""));
    std::exit(ok ? 0 : 1);
}

} // namespace

// A picture's claimed size is checked before it is decoded: 65536 x 65536 pixels in a few bytes
// once took gigabytes. The page still lists the picture with its claimed size.
TEST(DocoraSizeClaims, APictureBeyondTheDecodingBudgetIsNotSaved)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int width, height, saved;
    } cases[] = {{40, 30, 1}, {16385, 16384, 0}, {65536, 65536, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = tempPath("picture-" + std::to_string(c.width) + ".pdf");
        writeFile(path, pictureClaiming(c.width, c.height));
        const std::string target = tempPath("picture-" + std::to_string(c.width) + ".png");
        EXPECT_EXIT(savePicture(path, target, c.saved), testing::ExitedWithCode(0), "");
    }
}
