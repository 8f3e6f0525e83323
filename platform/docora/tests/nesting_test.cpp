// Content that nests graphics states or marked-content sequences a million levels deep: every
// pass over the page once kept a graphics state per level (600 MB). The passes run in a child
// process under a memory limit well below that, and the page's text and picture still come out.
#include "testdocs.h"

#include "resourcelimits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace docoratest;

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One page: "Deep text" at the bottom of `levels` levels of open/close, then "After text" once
// they closed; with inForm the levels are in a form the page draws. A depth of 3 is the shallow
// control.
std::string nestedPage(const std::string& open, const std::string& close, int levels, bool inForm)
{
    const std::string nested = repeated(open, levels) + "BT /F1 12 Tf 72 700 Td (Deep text) Tj ET\n" +
                               repeated(close, levels);
    const std::string after = "0 0 1 rg BT /F1 12 Tf 72 600 Td (After text) Tj ET\n";
    std::string form = streamObject("");
    form.insert(2, " /Type /XObject /Subtype /Form /BBox [0 0 595 842]");
    if (inForm)
        form = form.substr(0, form.find("/Length")) + "/Length " + std::to_string(nested.size()) +
               " >>\nstream\n" + nested + "\nendstream";
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> /XObject << /X0 6 0 R >> >> >>",
        streamObject((inForm ? "/X0 Do\n" : nested) + after),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        form,
    });
}

[[noreturn]] void readNestedPage(const std::string& path)
{
    // The time limit only catches passes that would never end: far above any machine's need.
    testsupport::limitThisProcess(size_t(256) << 20, 120);
    void* doc = openPdf(path);
    std::u16string text(256, u'\0');
    const int n = doc ? docora_17(doc, 1, text.data(), int(text.size())) : 0;
    const std::string got = utf8(text.substr(0, size_t(n > 0 ? n : 0)));
    DocoraPageRec* raw = doc ? docora_334(doc, 1) : nullptr;
    int w = 0, h = 0, stride = 0;
    unsigned char* pixels = doc ? docora_360(doc, 1, 50, 72, 200, &w, &h, &stride) : nullptr;
    const bool ok = got.find("Deep text") != std::string::npos &&
                    got.find("After text") != std::string::npos && raw && raw->wordCount >= 4 &&
                    pixels && w > 0;
    if (!ok)
        std::fprintf(stderr, "text \"%s\", raw %d, picture %d\n", got.c_str(), raw ? raw->wordCount : -1,
                     pixels ? 1 : 0);
    docora_335(raw);
    docora_365(0, pixels);
    docora_7(doc);
    std::filesystem::remove_all(tempPath(""));
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(DocoraNesting, DeeplyNestedContentStillReads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        const char* open;
        const char* close;
        int levels;
        bool inForm;
    } cases[] = {
        {"shallow", "q ", "Q ", 3, false},
        {"graphics states", "q ", "Q ", 1000000, false},
        {"states left open", "q ", "", 1000000, false},
        {"states with a transform", "q 1 0 0 1 0 0 cm ", "Q ", 1000000, false},
        {"marked content", "/P <<>> BDC ", "EMC ", 1000000, false},
        {"states in a form", "q ", "Q ", 1000000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(std::string("nested-") + c.name + ".pdf");
        writeFile(path, nestedPage(c.open, c.close, c.levels, c.inForm));
        EXPECT_EXIT(readNestedPage(path), testing::ExitedWithCode(0), "");
    }
}
