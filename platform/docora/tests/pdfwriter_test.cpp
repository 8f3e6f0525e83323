// The searchable-PDF writer (107-110, 113-115), driven with records packed byte by byte as the
// reader packs them, and read back through the engine's own entries.
#include "testdocs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <vector>

using namespace docoratest;

namespace {

// Builds small searchable PDFs through the writer entries, then opens the finished files to check
// page count, page sizes, text, run position and rendered pixels. A writer takes an output stream;
// each page gets its size through 113 before 109 starts it, then text runs, then a picture
// stretched over the page. 110 ends a page and 108 finishes the file. The records are zeroed byte
// arrays filled by offset, and the values are copied in with memcpy because offsets such as 4 for
// a double or 20 for a pointer are not aligned for their types.
template <class T> void put(unsigned char* rec, size_t at, T value)
{
    std::memcpy(rec + at, &value, sizeof value);
}

// A solid red JPEG of w x h pixels.
std::vector<unsigned char> redJpeg(int w, int h)
{
    // Compresses in memory: every scanline is the same row of w red pixels, so one row buffer of 3
    // * w bytes serves the whole image.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size, libjpeg allocates the output itself and may move it as it
    // grows, so out and size are only read after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it has to be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(3 * w));
    for (int x = 0; x < w; ++x) {
        row[3 * x] = 255;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = 0;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> bytes(out, out + size);
    // jpeg_destroy_compress leaves the memory destination's buffer to the caller, so it is freed
    // here once its bytes are copied.
    std::free(out);
    return bytes;
}

// The record carries only a pointer to the stream, so the stream must stay alive until 108 has
// finished the file.
void* openWriter(std::ostream* stream)
{
    unsigned char rec[52] = {};
    put<uint32_t>(rec, 0, 52);
    put<uint32_t>(rec, 12, 3);
    put<uint32_t>(rec, 16, 4);
    put<void*>(rec, 20, stream);
    put<uint32_t>(rec, 40, 512);
    return docora_107(reinterpret_cast<const DocoraPdfWriterOpen*>(rec));
}

// Draws one run as three calls to 114: an identity matrix (9), the font (6), then the text (13). x
// and y are points, with y counted up from the bottom of the page. The text must not be empty,
// since size() - 1 is unsigned and would wrap.
void drawRun(void* w, void* page, double x, double y, double size, const std::u16string& text)
{
    static const char family[] = "SimSun";
    docora_114(w, page, 9, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    unsigned char font[52] = {};
    put<uint32_t>(font, 0, 52);
    put<const char*>(font, 4, family);
    put<double>(font, 12, size);
    put<uint32_t>(font, 20, 134);
    put<const char*>(font, 44, family);
    docora_114(w, page, 6, font);
    // One entry per gap between UTF-16 units: "Hello 世界" has 8 units and so 7 zeros.
    const std::vector<double> spacing(text.size() - 1, 0.0);
    unsigned char run[88] = {};
    put<uint32_t>(run, 0, 88);
    put<double>(run, 4, x);
    put<double>(run, 12, y);
    put<uint32_t>(run, 20, 1);
    put<const char16_t*>(run, 24, text.c_str());
    put<uint32_t>(run, 32, uint32_t(text.size()));
    put<const double*>(run, 36, spacing.data());
    docora_114(w, page, 13, run);
}

// Passes the JPEG bytes still compressed, with the pixel size at 8 and 12 and again at 68 and 72.
// The page size at 92 and 100 makes the picture fill the page whatever its own proportions.
void drawPicture(void* w, void* page, const std::vector<unsigned char>& jpeg, int pw, int ph,
                 double pageW, double pageH)
{
    unsigned char rec[180] = {};
    put<uint32_t>(rec, 0, 180);
    put<uint32_t>(rec, 4, 75);
    put<uint32_t>(rec, 8, uint32_t(pw));
    put<uint32_t>(rec, 12, uint32_t(ph));
    put<uint32_t>(rec, 16, 24);
    put<uint32_t>(rec, 20, uint32_t(jpeg.size()));
    put<uint32_t>(rec, 32, 1);
    put<const unsigned char*>(rec, 44, jpeg.data());
    put<int32_t>(rec, 68, pw);
    put<int32_t>(rec, 72, ph);
    put<double>(rec, 92, pageW);
    put<double>(rec, 100, pageH);
    docora_115(w, page, 36, reinterpret_cast<const DocoraPdfImageRec*>(rec));
}

} // namespace

TEST(DocoraPdfWriter, TwoPagesOfRunsUnderPicturesReadBack)
{
    const std::string path = tempPath("writer-two-pages.pdf");
    const std::vector<unsigned char> jpeg = redJpeg(32, 24);
    {
        // The inner block closes the stream, which flushes the file to disk before openPdf reads
        // it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        void* w = openWriter(&out);
        ASSERT_NE(w, nullptr);
        // The size is set before the first page exists: the page argument is ignored.
        const double first[4] = {0, 0, 595, 842};
        docora_113(w, nullptr, first, 0);
        void* p1 = docora_109(w);
        ASSERT_NE(p1, nullptr);
        drawRun(w, p1, 72, 842 - 100, 12, u"Hello 世界");
        drawRun(w, p1, 72, 842 - 140, 12, u"Searchable");
        drawPicture(w, p1, jpeg, 32, 24, 595, 842);
        docora_110(w, p1);
        const double second[4] = {0, 0, 400, 300};
        docora_113(w, p1, second, 0);
        void* p2 = docora_109(w);
        ASSERT_NE(p2, nullptr);
        EXPECT_NE(p2, p1);
        drawRun(w, p2, 50, 300 - 50, 10, u"第二页 second");
        drawPicture(w, p2, jpeg, 32, 24, 400, 300);
        docora_110(w, p2);
        EXPECT_EQ(docora_108(w), 1);
        // The writer is gone: further calls do nothing.
        EXPECT_EQ(docora_109(w), nullptr);
        EXPECT_EQ(docora_108(w), 0);
    }

    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docora_9(doc), 2);
    int wh[2];
    docora_36(doc, 1, wh, 0);
    // Sizes read back in hundredths of a point: 595 pt gives 59500.
    EXPECT_EQ(wh[0], 59500);
    EXPECT_EQ(wh[1], 84200);
    docora_36(doc, 2, wh, 0);
    EXPECT_EQ(wh[0], 40000);
    EXPECT_EQ(wh[1], 30000);
    EXPECT_NE(pageText(doc, 1).find("Hello 世界"), std::string::npos) << pageText(doc, 1);
    EXPECT_NE(pageText(doc, 1).find("Searchable"), std::string::npos);
    EXPECT_NE(pageText(doc, 2).find("第二页 second"), std::string::npos) << pageText(doc, 2);

    // The run lies where it was placed: the line at (80 pt, 97 pt) from the top left.
    DocoraRunRecord* line = docora_13(doc, 8000, 9700, 8000, 9700, 8, 1);
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->count, 1);
    const int32_t* r = docora_run_rect(line, 0);
    EXPECT_NEAR(r[0], 7200, 150);
    EXPECT_LT(r[1], 10000);
    EXPECT_GT(r[3], 9000);
    // The first five bytes are ASCII, so the cut cannot split a multi-byte character.
    EXPECT_EQ(utf8(line->text).substr(0, 5), "Hello");
    docora_15(line);

    // Rendered, the page is the picture alone (the text is invisible).
    int w = 0, h = 0, stride = 0;
    unsigned char* pixels = docora_360(doc, 1, 100.0f, 72, 200, &w, &h, &stride);
    ASSERT_NE(pixels, nullptr);
    int red = 0;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7) {
            // Rows are stepped by stride, not 3 * w, because they may be padded.
            const unsigned char* p = pixels + y * stride + 3 * x;
            // The thresholds leave room for JPEG loss and colour conversion.
            red += p[0] > 200 && p[1] < 60 && p[2] < 60;
        }
    // Every sampled pixel must be red. The rounded-up divisions count the samples: 595 x 842
    // pixels give 85 columns and 121 rows, 10285 in all.
    EXPECT_EQ(red, ((h + 6) / 7) * ((w + 6) / 7));
    docora_365(0, pixels);
    docora_7(doc);
}

TEST(DocoraPdfWriter, NullAndForeignHandlesDoNothing)
{
    const double rect[4] = {0, 0, 100, 100};
    EXPECT_EQ(docora_107(nullptr), nullptr);
    EXPECT_EQ(docora_109(nullptr), nullptr);
    EXPECT_EQ(docora_108(nullptr), 0);
    // The calls from here on have no result to compare; the check is that they return without
    // crashing.
    docora_110(nullptr, nullptr);
    docora_113(nullptr, nullptr, rect, 0);
    docora_114(nullptr, nullptr, 9, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    docora_114(nullptr, nullptr, 13, nullptr);
    docora_115(nullptr, nullptr, 36, nullptr);

    // A writer with a page: drawing on a page that is not its open one is ignored, and 108 ends
    // the open page itself.
    const std::string path = tempPath("writer-null.pdf");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        void* w = openWriter(&out);
        ASSERT_NE(w, nullptr);
        docora_113(w, nullptr, rect, 0);
        void* page = docora_109(w);
        ASSERT_NE(page, nullptr);
        drawRun(w, nullptr, 10, 50, 10, u"lost");
        // A made-up address, not a page from 109: reading through it would crash, so it can only
        // be compared with the open page.
        drawRun(w, reinterpret_cast<void*>(0x10), 10, 50, 10, u"lost");
        drawRun(w, page, 10, 50, 10, u"kept");
        // Writer and page are valid here, so the null record alone has to stop the call.
        docora_115(w, page, 36, nullptr);
        EXPECT_EQ(docora_108(w), 1);
    }
    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docora_9(doc), 1);
    EXPECT_EQ(pageText(doc, 1).find("lost"), std::string::npos);
    // Guards the check above, which would also pass if no text at all had been written.
    EXPECT_NE(pageText(doc, 1).find("kept"), std::string::npos);
    docora_7(doc);
}
