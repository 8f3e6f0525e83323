// Page sizes come from the page tree the way MuPDF's own page lookup reads it, whatever the
// tree's shape: a page's size and its picture must always agree.
#include "testdocs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace docoratest;

namespace {

// A content stream that paints the whole of a w x h page black.
std::string blackPage(int w, int h)
{
    return streamObject("0 0 " + std::to_string(w) + " " + std::to_string(h) + " re f");
}

// Catalog, root node (2), inner node (3) and pages 4, 5, 6 of widths 100, 200 (inherited from
// the inner node) and 300 (turned a quarter: 150 wide), each painted black by streams 7, 8, 9.
std::vector<std::string> nestedTree(const std::string& innerCount, const std::string& rootKids)
{
    return {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Count 3 /Kids [" + rootKids + "] >>",
        "<< /Type /Pages /Parent 2 0 R /Count " + innerCount
            + " /MediaBox [0 0 200 200] /Kids [4 0 R 5 0 R] >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 100 100] /Contents 7 0 R >>",
        "<< /Type /Page /Parent 3 0 R /Contents 8 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 150] /Rotate 90 /Contents 9 0 R >>",
        blackPage(100, 100),
        blackPage(200, 200),
        blackPage(300, 150),
    };
}

// Every page is painted black all over: a picture sized from another page than the one drawn
// into it shows white, or comes out at the other page's width.
TEST(DocoraPageTree, PageSizesAreThoseOfThePagesDrawn)
{
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        std::vector<int> widths; // of the pages that draw, in page order
    };
    const int flatPages = 40;
    std::vector<std::string> flat = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    std::vector<int> flatWidths;
    for (int i = 0; i < flatPages; ++i) {
        const int width = 100 + 10 * i;
        flat.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width)
                       + " 100] /Contents " + std::to_string(flatPages + 3 + i) + " 0 R >>");
        kids += std::to_string(i + 3) + " 0 R ";
        flatWidths.push_back(width);
    }
    for (int width : flatWidths)
        flat.push_back(blackPage(width, 100));
    flat[1] = "<< /Type /Pages /Count " + std::to_string(flatPages) + " /Kids [" + kids + "] >>";
    const Case cases[] = {
        {"flat", flat, flatWidths},
        {"nested", nestedTree("2", "3 0 R 6 0 R"), {100, 200, 150}},
        // The inner node claims one page: MuPDF's lookup then takes page 2 from behind it and
        // finds no page 3.
        {"inner count too small", nestedTree("1", "3 0 R 6 0 R"), {100, 150}},
        {"direct page",
         nestedTree("2", "3 0 R << /Type /Page /MediaBox [0 0 300 150] /Rotate 90 /Contents 9 0 R >>"),
         {100, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(std::string("tree-") + c.name + ".pdf");
        writeFile(path, pdfOfObjects(c.objects));
        void* doc = openPdf(path);
        ASSERT_NE(doc, nullptr);
        std::vector<int> widths;
        for (int page = 1; page <= docora_9(doc); ++page) {
            int w = 0, h = 0, stride = 0;
            unsigned char* pixels = docora_360(doc, page, 100, 72, 200, &w, &h, &stride);
            if (!pixels)
                continue; // a page MuPDF cannot find has no picture
            int white = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < 3 * w; ++x)
                    white += pixels[size_t(y) * stride + x] > 128;
            docora_365(0, pixels);
            EXPECT_EQ(white, 0) << "page " << page;
            int wh[2] = {0, 0};
            docora_36(doc, page, wh, 0);
            EXPECT_EQ(wh[0], 100 * w) << "page " << page;
            widths.push_back(w);
        }
        EXPECT_EQ(widths, c.widths);
        docora_7(doc);
    }
}

} // namespace
