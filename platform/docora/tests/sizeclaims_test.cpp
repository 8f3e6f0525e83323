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
constexpr unsigned kSecondsLimit = 30;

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
