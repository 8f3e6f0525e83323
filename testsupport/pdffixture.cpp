/*
 * Builds test PDFs in two stages. The drawing methods turn their arguments into PDF operators,
 * appended as text to the page added last, and note its pictures and links; outline entries and
 * attachments are noted for the document. Saving then makes a fresh MuPDF document from these
 * notes, writes it to the path and drops it, so drawing can go on and the fixture be saved again.
 * Callers measure y down from the page's top, while the content written counts up from the bottom.
 * The MuPDF context and the fonts loaded on demand live as long as the fixture.
 */
#include "pdffixture.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdio> // before jpeglib.h, which needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace testsupport {
namespace {

// To be called inside fz_catch, where the context still holds the error's message; the exception
// takes its own copy of the text.
[[noreturn]] void fail(fz_context* ctx) { throw std::runtime_error(fz_caught_message(ctx)); }

// Runs one MuPDF call; its error becomes std::runtime_error. The lambda holds no C++ objects.
template <class F> auto call(fz_context* ctx, F&& f) -> decltype(f())
{
    // A void call has no result to hold, so it needs a branch of its own. In the other branch r is
    // returned only when f() came through, since fail() leaves by throwing.
    if constexpr (std::is_void_v<decltype(f())>) {
        fz_try(ctx) { f(); }
        fz_catch(ctx) { fail(ctx); }
    } else {
        decltype(f()) r{};
        fz_try(ctx) { r = f(); }
        fz_catch(ctx) { fail(ctx); }
        return r;
    }
}

// The parameter is unsigned because a signed char would make bytes from 0x80 up negative, and they
// would pass the test. An empty string counts as ASCII.
bool isAscii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x80; });
}

// Decodes UTF-8, expecting it well formed. The lead byte tells the number n of bytes that follow,
// each adding six bits. The bytes E4 B8 AD give n = 2 and c = 4, then 0x138, then 0x4E2D.
std::vector<int> codePoints(const std::string& s)
{
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        // Keeps the lead byte's payload: five bits (0x1F) for n = 1, four (0x0F) for n = 2, three
        // (0x07) for n = 3.
        int c = n == 0 ? b : b & (0x3F >> n);
        // The second condition keeps a sequence cut off by the string's end from reading past it.
        for (int k = 1; k <= n && i + k < s.size(); ++k)
            c = (c << 6) | (s[i + k] & 0x3F);
        out.push_back(c);
        i += n + 1;
    }
    return out;
}

// Numbers for page content, which allows no exponents, hence the fixed notation. Three decimals
// are kept: a third becomes 0.333, and anything nearer to zero than 0.0005 is written as zero.
std::string num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// The pixmap (RGB, no alpha) as JPEG file bytes.
std::string encodeJpeg(const fz_pixmap* pix)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it. libjpeg's own error_exit ends the process and must not return to its caller, so
    // the replacement throws.
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = [](j_common_ptr) { throw std::runtime_error("JPEG encoding failed"); };
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output buffer itself and enlarges it as needed. out and size hold the
    // final values only after jpeg_finish_compress, and the buffer is then the caller's to free.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(pix->w);
    cinfo.image_height = JDIMENSION(pix->h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines moves next_scanline on, which ends the loop. Rows are found by the
    // pixmap's stride, not by three times its width.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = pix->samples + size_t(cinfo.next_scanline) * size_t(pix->stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

// name is the picture's resource name in its page's content. With file set, the picture is read
// from there and the pixel size and jpeg have no effect; with file empty, addImage paints one of
// pw x ph pixels.
struct Image { std::string name; int pw, ph; bool jpeg; std::string file; };
// A link with a uri leads there; with an empty one it leads to page, counted from 1, at targetY
// points below that page's top. A negative rgb means no colour is written.
struct Link { double x, y, w, h; int page; double targetY; std::string uri; long rgb; };
// content holds finished operators with y already turned over by h, so changing h after something
// is drawn would shift it.
struct Page {
    double w, h;
    std::string content;
    std::vector<Image> images;
    std::vector<Link> links;
};
// page counts from 1 and y is measured from that page's top. Levels above 0 are all treated as 1,
// see addOutline.
struct OutlineItem { std::string title; int page; double y; int level; };

// The Latin faces beside text()'s Helvetica, each written into a document that uses it: its
// resource name in the pages' content and its base-14 font.
enum LatinFace { kBold, kOblique, kLogo, kSerifBold, kSerifItalic, kLatinFaces };
// Both tables are indexed by LatinFace, so a new face needs its entry at the same place in each.
// The resource names must differ from FL, FC and FG, which build gives to the other fonts.
const char* const kFaceResource[kLatinFaces] = {"FB", "FO", "FK", "FT", "FI"};
const char* const kFaceFont[kLatinFaces] = {"Helvetica-Bold", "Helvetica-Oblique", "Courier-Bold",
                                            "Times-Bold", "Times-Italic"};

} // namespace

struct PdfFixture::Impl {
    fz_context* ctx = nullptr;
    // Null until cjkFont() first loads it. build() takes a loaded font as the sign that the
    // document needs it.
    fz_font* cjk = nullptr;
    fz_font* helvetica = nullptr; // for measuring only
    std::vector<Page> pages;
    std::vector<OutlineItem> outline;
    struct Attachment {
        std::string name;
        std::string bytes;
        long time;
    };
    std::map<std::string, Attachment> attachments; // by stored path, the name tree's key
    // Runs over the whole document, so no two pictures share a name even on different pages.
    int imageCount = 0;
    // A glyph's index here decides the character it is mapped to, so entries must keep their
    // places once added.
    std::vector<int> garbledGlyphs; // in the order of first use
    bool garbledToUnicode = true;
    bool faceUsed[kLatinFaces] = {}; // the pages carry the face

    // The page the drawing methods write to. The reference is good only until the next addPage,
    // which may move the vector's pages.
    Page& page()
    {
        if (pages.empty())
            throw std::logic_error("PdfFixture: addPage first");
        return pages.back();
    }
    fz_font* cjkFont()
    {
        if (!cjk)
            cjk = call(ctx, [&] { return fz_new_font_from_file(ctx, nullptr, chineseFontPath(), 0, 0); });
        return cjk;
    }
    fz_font* latinFont()
    {
        if (!helvetica)
            helvetica = call(ctx, [&] { return fz_new_base14_font(ctx, "Helvetica"); });
        return helvetica;
    }
    // ASCII text in one of the Latin faces beside Helvetica.
    void latinText(const char* caller, LatinFace face, double x, double y,
                   double size, const std::string& ascii);
    void write(const std::string& path, const pdf_write_options& opts) const;
    void build(pdf_document* doc, const std::string& path, const pdf_write_options& opts) const;
    pdf_obj* addImage(pdf_document* doc, const Image& image) const;
    void addLinks(pdf_document* doc) const;
    void addOutline(pdf_document* doc) const;
    void addAttachments(pdf_document* doc) const;
    pdf_obj* addGarbledFont(pdf_document* doc, pdf_obj* chinese) const;
};

PdfFixture::PdfFixture() : d(new Impl)
{
    // fz_new_context reports failure by returning null, as there is no context yet to raise an
    // error in.
    d->ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!d->ctx)
        throw std::runtime_error("cannot create MuPDF context");
}

// The fonts go first because dropping them needs the context. One never loaded is null, which
// fz_drop_font accepts.
PdfFixture::~PdfFixture()
{
    fz_drop_font(d->ctx, d->cjk);
    fz_drop_font(d->ctx, d->helvetica);
    fz_drop_context(d->ctx);
}

// A fixed system path, opened on the first text that needs the font: on a machine without it, text
// beyond ASCII throws, while purely Latin documents still work.
const char* PdfFixture::chineseFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"; }

// Returns the new page's number, counted from 1, as link() and outline() take it.
int PdfFixture::addPage(double width, double height)
{
    d->pages.push_back(Page{width, height, {}, {}, {}});
    return int(d->pages.size());
}

namespace {

// ASCII text as a PDF string shown in font `font`.
std::string showLatin(const char* font, double size, const std::string& ascii)
{
    std::string shown = std::string("/") + font + " " + num(size) + " Tf (";
    for (char c : ascii) {
        // Parentheses and the backslash have a meaning inside a PDF string, so each gets a
        // backslash: a(b) is written as a\(b\).
        if (c == '(' || c == ')' || c == '\\')
            shown += '\\';
        shown += c;
    }
    return shown + ") Tj";
}

} // namespace

void PdfFixture::Impl::latinText(const char* caller, LatinFace face, double x, double y,
                                 double size, const std::string& ascii)
{
    // Checked before anything is changed, so a refused text leaves neither content nor a face
    // marked as used.
    if (!isAscii(ascii))
        throw std::invalid_argument(std::string("PdfFixture::") + caller + ": ASCII text only");
    Page& p = page();
    // Makes build() write the font; without it the content would name a resource the page lacks.
    faceUsed[face] = true;
    // Tm places the start of the baseline. On a page 842 points high, y = 100 is written as 742.
    p.content += "BT 1 0 0 1 " + num(x) + " " + num(p.h - y) + " Tm " +
                 showLatin(kFaceResource[face], size, ascii) + " ET\n";
}

void PdfFixture::boldText(double x, double y, double size, const std::string& ascii)
{
    d->latinText("boldText", kBold, x, y, size, ascii);
}

void PdfFixture::obliqueText(double x, double y, double size, const std::string& ascii)
{
    d->latinText("obliqueText", kOblique, x, y, size, ascii);
}

void PdfFixture::logoText(double x, double y, double size, const std::string& ascii)
{
    d->latinText("logoText", kLogo, x, y, size, ascii);
}

void PdfFixture::serifBoldText(double x, double y, double size, const std::string& ascii)
{
    d->latinText("serifBoldText", kSerifBold, x, y, size, ascii);
}

void PdfFixture::serifItalicText(double x, double y, double size, const std::string& ascii)
{
    d->latinText("serifItalicText", kSerifItalic, x, y, size, ascii);
}

// ASCII text goes through Helvetica as characters. One character beyond ASCII sends the whole
// string, its Latin letters included, through the Chinese font as glyph numbers. Calling cjkFont()
// here also causes build() to embed that font.
void PdfFixture::text(double x, double y, double size, const std::string& utf8)
{
    Page& p = d->page();
    std::string shown;
    if (isAscii(utf8)) {
        shown = showLatin("FL", size, utf8);
    } else {
        fz_font* font = d->cjkFont();
        shown = "/FC " + num(size) + " Tf <";
        for (int c : codePoints(utf8)) {
            char hex[8];
            // The font is written as a CID font with two-byte codes that are glyph numbers, so
            // each takes exactly four hexadecimal digits.
            std::snprintf(hex, sizeof hex, "%04X", fz_encode_character(d->ctx, font, c));
            shown += hex;
        }
        shown += "> Tj";
    }
    p.content += "BT 1 0 0 1 " + num(x) + " " + num(p.h - y) + " Tm " + shown + " ET\n";
}

void PdfFixture::turnedText(double x, double y, double size, const std::string& ascii)
{
    if (!isAscii(ascii))
        throw std::invalid_argument("PdfFixture::turnedText: ASCII text only");
    Page& p = d->page();
    // The matrix 0 1 -1 0 turns the text a quarter turn counter-clockwise: it reads up the page
    // from (x, y).
    p.content += "BT 0 1 -1 0 " + num(x) + " " + num(p.h - y) + " Tm " + showLatin("FL", size, ascii) + " ET\n";
}

// Adds the glyphs' advances, which MuPDF gives as fractions of the font size: an advance of 0.5 at
// size 12 counts 6 points. No kerning enters the sum.
double PdfFixture::latinWidth(double size, const std::string& ascii, const char* base14)
{
    if (!isAscii(ascii))
        throw std::invalid_argument("latinWidth: ASCII text only");
    fz_font* font = d->latinFont();
    const auto drop = [this](fz_font* other) { fz_drop_font(d->ctx, other); };
    // Owns a font loaded for this one call and releases it even when measuring throws. The shared
    // Helvetica is only borrowed and must not be put in here.
    std::unique_ptr<fz_font, decltype(drop)> other(nullptr, drop);
    if (std::strcmp(base14, "Helvetica") != 0) {
        other.reset(call(d->ctx, [&] { return fz_new_base14_font(d->ctx, base14); }));
        font = other.get();
    }
    double width = 0;
    for (char c : ascii)
        width += call(d->ctx, [&] {
            return fz_advance_glyph(d->ctx, font, fz_encode_character(d->ctx, font, c), 0);
        });
    return width * size;
}

void PdfFixture::justifiedText(double x, double y, double size, double width,
                               const std::string& ascii)
{
    const long blanks = std::count(ascii.begin(), ascii.end(), ' ');
    // Spreads what is missing from width over the blanks: a text 200 points long set to 230 with 6
    // blanks gets 5 points more at each. A text longer than width gets negative spacing, and one
    // without blanks stays as it is.
    const double spacing = blanks > 0 ? (width - latinWidth(size, ascii)) / double(blanks) : 0;
    Page& p = d->page();
    // Tw widens only the single-byte code 32, which suits the simple font FL. It outlasts ET, so
    // it is set back to 0 or later text on the page would be spaced too.
    p.content += "BT 1 0 0 1 " + num(x) + " " + num(p.h - y) + " Tm " + num(spacing) + " Tw " +
                 showLatin("FL", size, ascii) + " 0 Tw ET\n";
}

// Draws the right glyphs under the font FG, whose ToUnicode map is wrong or absent: the page looks
// normal, but its extracted text does not match what is seen.
void PdfFixture::garbledText(double x, double y, double size, const std::string& utf8, bool toUnicode)
{
    Page& p = d->page();
    // The document has one FG font, so the choice is taken only while no garbled glyph is
    // recorded; later calls follow it whatever they pass.
    if (d->garbledGlyphs.empty())
        d->garbledToUnicode = toUnicode;
    fz_font* font = d->cjkFont();
    std::string shown = "/FG " + num(size) + " Tf <";
    for (int c : codePoints(utf8)) {
        const int gid = fz_encode_character(d->ctx, font, c);
        // A repeated glyph keeps its first entry, so the same character is garbled the same way
        // throughout the document.
        if (std::find(d->garbledGlyphs.begin(), d->garbledGlyphs.end(), gid) == d->garbledGlyphs.end())
            d->garbledGlyphs.push_back(gid);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", gid);
        shown += hex;
    }
    p.content += "BT 1 0 0 1 " + num(x) + " " + num(p.h - y) + " Tm " + shown + "> Tj ET\n";
}

void PdfFixture::line(double x1, double y1, double x2, double y2, double width)
{
    Page& p = d->page();
    // The width set by w stays in force for later strokes on the page, including the outlines
    // rect() draws without a width of their own.
    p.content += num(width) + " w " + num(x1) + " " + num(p.h - y1) + " m " + num(x2) + " " +
                 num(p.h - y2) + " l S\n";
}

void PdfFixture::rect(double x, double y, double w, double h, bool fill, unsigned fillRgb)
{
    Page& p = d->page();
    // PDF places a rectangle by its lower left corner. With y = 200 and h = 40 on a page 842
    // points high, that is 842 - 200 - 40 = 602.
    const std::string box =
        num(x) + " " + num(p.h - y - h) + " " + num(w) + " " + num(h) + " re ";
    // Black is the fill colour a page starts with, so only other colours are set. q and Q enclose
    // them, or the text that follows would take the colour as well. 0xFF8000 becomes 1.000 0.502
    // 0.000.
    if (fill && fillRgb != 0) {
        const auto part = [fillRgb](int shift) { return num(((fillRgb >> shift) & 0xff) / 255.0); };
        p.content += "q " + part(16) + " " + part(8) + " " + part(0) + " rg " + box + "f Q\n";
        return;
    }
    p.content += box + (fill ? "f\n" : "S\n");
}

void PdfFixture::image(double x, double y, double w, double h, int pixelWidth, int pixelHeight,
                       bool jpeg)
{
    Page& p = d->page();
    std::string name = "Im" + std::to_string(++d->imageCount);
    // Only a note: the pixels are made in addImage at each save.
    p.images.push_back(Image{name, pixelWidth, pixelHeight, jpeg, {}});
    // A picture fills the unit square, which cm stretches to w x h with its lower left corner at
    // the given place. q and Q confine that matrix to the picture.
    p.content += "q " + num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(p.h - y - h) +
                 " cm /" + name + " Do Q\n";
}

void PdfFixture::imageFile(double x, double y, double w, double h, const std::string& path)
{
    Page& p = d->page();
    std::string name = "Im" + std::to_string(++d->imageCount);
    // The file is opened when the document is saved, so it must still exist then.
    p.images.push_back(Image{name, 0, 0, false, path});
    p.content += "q " + num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(p.h - y - h) +
                 " cm /" + name + " Do Q\n";
}

void PdfFixture::imageAgain(double x, double y, double w, double h)
{
    Page& p = d->page();
    // A page's resources list only its own pictures, so one drawn on an earlier page cannot be
    // repeated here.
    if (p.images.empty())
        throw std::logic_error("PdfFixture: no picture on the page to draw again");
    // Names the same resource again: the file holds the picture once, shown in several places.
    p.content += "q " + num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(p.h - y - h) +
                 " cm /" + p.images.back().name + " Do Q\n";
}

void PdfFixture::outline(const std::string& title, int page, double y, int level)
{
    // The page need not exist yet; its number is looked up at saving. The order of calls is the
    // order of the entries.
    d->outline.push_back(OutlineItem{title, page, y, level});
}

void PdfFixture::link(double x, double y, double w, double h, int targetPage, double targetY,
                      long rgb)
{
    d->page().links.push_back(Link{x, y, w, h, targetPage, targetY, {}, rgb});
}

void PdfFixture::linkUri(double x, double y, double w, double h, const std::string& uri, long rgb)
{
    d->page().links.push_back(Link{x, y, w, h, 0, 0, uri, rgb});
}

void PdfFixture::attach(const std::string& name, const std::string& bytes,
                        const std::string& storedPath, long time)
{
    // A second file under the same stored path takes the place of the first.
    d->attachments[storedPath.empty() ? name : storedPath] = Impl::Attachment{name, bytes, time};
}

pdf_obj* PdfFixture::Impl::addImage(pdf_document* doc, const Image& image) const
{
    if (!image.file.empty()) {
        fz_image* img = call(ctx, [&] { return fz_new_image_from_file(ctx, image.file.c_str()); });
        pdf_obj* ref = nullptr;
        // The image is released before fail() throws, whether or not adding it worked.
        fz_try(ctx) ref = pdf_add_image(ctx, doc, img);
        fz_always(ctx) fz_drop_image(ctx, img);
        fz_catch(ctx) fail(ctx);
        return ref;
    }
    fz_pixmap* pix = call(ctx, [&] {
        return fz_new_pixmap(ctx, fz_device_rgb(ctx), image.pw, image.ph, nullptr, 0);
    });
    for (int y = 0; y < image.ph; ++y)
        for (int x = 0; x < image.pw; ++x) {
            unsigned char* s = pix->samples + y * pix->stride + 3 * x;
            // Red rises from left to right and green from top to bottom: in a row of 64 pixels, x
            // = 32 gets 255 * 32 / 63 = 129 and x = 63 gets 255. max() avoids dividing by zero in
            // a picture one pixel wide or high.
            s[0] = static_cast<unsigned char>(255 * x / std::max(1, image.pw - 1));
            s[1] = static_cast<unsigned char>(255 * y / std::max(1, image.ph - 1));
            s[2] = 128;
        }
    fz_image* img = nullptr;
    pdf_obj* ref = nullptr;
    std::string jpegBytes;
    // Encoding may throw a C++ exception, which must not leave an fz_try block, as MuPDF's error
    // stack would not be unwound. It therefore runs before the block, and the pixmap is dropped by
    // hand.
    try {
        if (image.jpeg)
            jpegBytes = encodeJpeg(pix);
    } catch (...) {
        fz_drop_pixmap(ctx, pix);
        throw;
    }
    fz_try(ctx)
    {
        if (image.jpeg) {
            // An image made from JPEG bytes keeps them, so the PDF gets a JPEG stream; one made
            // from the pixmap is stored without loss. The inner fz_try releases the buffer before
            // the error goes on to the outer one.
            fz_buffer* buf = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(jpegBytes.data()), jpegBytes.size());
            fz_try(ctx) img = fz_new_image_from_buffer(ctx, buf);
            fz_always(ctx) fz_drop_buffer(ctx, buf);
            fz_catch(ctx) fz_rethrow(ctx);
        } else {
            img = fz_new_image_from_pixmap(ctx, pix, nullptr);
        }
        ref = pdf_add_image(ctx, doc, img);
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, img);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx) { fail(ctx); }
    return ref;
}

void PdfFixture::save(const std::string& path, const std::string& password) const
{
    pdf_write_options opts = pdf_default_write_options;
    opts.do_compress = 1;
    // The one password both opens the file and owns it, and -1 sets all permission bits. An empty
    // password leaves the file unencrypted.
    if (!password.empty()) {
        opts.do_encrypt = PDF_ENCRYPT_AES_256;
        opts.permissions = -1;
        // Copying one byte less than the array holds leaves the final zero of the default options
        // in place; a longer password is cut there.
        std::strncpy(opts.opwd_utf8, password.c_str(), sizeof opts.opwd_utf8 - 1);
        std::strncpy(opts.upwd_utf8, password.c_str(), sizeof opts.upwd_utf8 - 1);
    }
    d->write(path, opts);
}

void PdfFixture::save(const std::string& path, Layout layout) const
{
    pdf_write_options opts = pdf_default_write_options;
    // Plain leaves streams uncompressed, so their content can be found as text in the file.
    // Linearised files are compressed too.
    opts.do_compress = layout == Layout::Plain ? 0 : 1;
    opts.do_linear = layout == Layout::Linearised ? 1 : 0;
    d->write(path, opts);
}

void PdfFixture::Impl::write(const std::string& path, const pdf_write_options& opts) const
{
    // Each save starts from an empty document, dropped on success and failure alike.
    pdf_document* doc = call(ctx, [&] { return pdf_create_document(ctx); });
    try {
        build(doc, path, opts);
    } catch (...) {
        pdf_drop_document(ctx, doc);
        throw;
    }
    pdf_drop_document(ctx, doc);
}

void PdfFixture::Impl::build(pdf_document* doc, const std::string& path,
                             const pdf_write_options& opts) const
{
    // A font of its own for the document, hiding the member used for measuring. The document keeps
    // what it needs, so this reference can go at once.
    fz_font* helvetica = call(ctx, [&] { return fz_new_base14_font(ctx, "Helvetica"); });
    pdf_obj* latin = call(ctx, [&] { return pdf_add_simple_font(ctx, doc, helvetica, PDF_SIMPLE_ENCODING_LATIN); });
    fz_drop_font(ctx, helvetica);
    // Unused faces stay null, which leaves them out of the page resources and is accepted by
    // pdf_drop_obj at the end.
    pdf_obj* faces[kLatinFaces] = {};
    for (int face = 0; face < kLatinFaces; ++face) {
        if (!faceUsed[face])
            continue;
        fz_font* font = call(ctx, [&] { return fz_new_base14_font(ctx, kFaceFont[face]); });
        faces[face] = call(ctx, [&] { return pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN); });
        fz_drop_font(ctx, font);
    }
    pdf_obj* chinese = cjk ? call(ctx, [&] { return pdf_add_cid_font(ctx, doc, cjk); }) : nullptr;
    // garbledText loads the Chinese font before it records a glyph, so chinese is not null when
    // this list has entries.
    pdf_obj* garbled = garbledGlyphs.empty() ? nullptr : addGarbledFont(doc, chinese);
    for (const Page& p : pages) {
        pdf_obj* res = call(ctx, [&] { return pdf_new_dict(ctx, doc, 2); });
        call(ctx, [&] {
            // Pages share the same font objects, each listing them all whether its content uses
            // them or not.
            pdf_obj* fonts = pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 2);
            pdf_dict_puts(ctx, fonts, "FL", latin);
            for (int face = 0; face < kLatinFaces; ++face)
                if (faces[face])
                    pdf_dict_puts(ctx, fonts, kFaceResource[face], faces[face]);
            if (chinese)
                pdf_dict_puts(ctx, fonts, "FC", chinese);
            if (garbled)
                pdf_dict_puts(ctx, fonts, "FG", garbled);
        });
        if (!p.images.empty()) {
            pdf_obj* xobj = call(ctx, [&] { return pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 4); });
            for (const Image& image : p.images) {
                pdf_obj* ref = addImage(doc, image);
                // The dictionary takes over the reference addImage returned, so ref must not be
                // dropped again.
                call(ctx, [&] { pdf_dict_puts_drop(ctx, xobj, image.name.c_str(), ref); });
            }
        }
        fz_buffer* contents = call(ctx, [&] {
            return fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(p.content.data()), p.content.size());
        });
        call(ctx, [&] {
            fz_try(ctx)
            {
                pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, float(p.w), float(p.h)), 0, res, contents);
                // -1 puts the page at the end, so page i of the document is pages[i], on which the
                // links and outline rely.
                pdf_insert_page(ctx, doc, -1, page);
                pdf_drop_obj(ctx, page);
            }
            // The page holds its own references to the content and resources by now; these are
            // dropped also when adding it failed.
            fz_always(ctx)
            {
                fz_drop_buffer(ctx, contents);
                pdf_drop_obj(ctx, res);
            }
            fz_catch(ctx) fz_rethrow(ctx);
        });
    }
    pdf_drop_obj(ctx, latin);
    for (pdf_obj* face : faces)
        pdf_drop_obj(ctx, face);
    pdf_drop_obj(ctx, chinese);
    pdf_drop_obj(ctx, garbled);
    // Links and outline entries may lead to later pages, so they wait until all pages are in the
    // document.
    addLinks(doc);
    addOutline(doc);
    addAttachments(doc);

    // pdf_save_document takes the options by a pointer to non-const, hence the copy.
    pdf_write_options written = opts;
    call(ctx, [&] { pdf_save_document(ctx, doc, path.c_str(), &written); });
}

// A copy of the Chinese font's dictionary with its own ToUnicode map into the Private Use Area
// (or none); the descendant font and font file stay shared.
pdf_obj* PdfFixture::Impl::addGarbledFont(pdf_document* doc, pdf_obj* chinese) const
{
    // chinese is a reference, so it is resolved first; otherwise the changes to ToUnicode below
    // would not be made on a separate dictionary and would spoil the text drawn in FC.
    pdf_obj* font = call(ctx, [&] {
        pdf_obj* copy = pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, chinese));
        return pdf_add_object_drop(ctx, doc, copy);
    });
    if (!garbledToUnicode) {
        call(ctx, [&] { pdf_dict_del(ctx, font, PDF_NAME(ToUnicode)); });
        return font;
    }
    std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Garbled def 1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    // A CMap block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t first = 0; first < garbledGlyphs.size(); first += 100) {
        const size_t end = std::min(garbledGlyphs.size(), first + 100);
        cmap += std::to_string(end - first) + " beginbfchar\n";
        for (size_t i = first; i < end; ++i) {
            char pair[32];
            const int space = fz_encode_character(ctx, cjk, ' ');
            // Spaces stay spaces, as in most garbled documents: only drawn glyphs are garbled.
            std::snprintf(pair, sizeof pair, "<%04X> <%04X>\n", garbledGlyphs[i],
                          garbledGlyphs[i] == space ? 0x20 : 0xE000 + int(i));
            cmap += pair;
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    call(ctx, [&] {
        fz_buffer* buffer = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(cmap.data()), cmap.size());
        fz_try(ctx) pdf_dict_put_drop(ctx, font, PDF_NAME(ToUnicode), pdf_add_stream(ctx, doc, buffer, nullptr, 0));
        fz_always(ctx) fz_drop_buffer(ctx, buffer);
        fz_catch(ctx) fz_rethrow(ctx);
    });
    return font;
}

void PdfFixture::Impl::addLinks(pdf_document* doc) const
{
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& p = pages[i];
        if (p.links.empty())
            continue;
        // MuPDF counts pages from 0. The object is borrowed from the document and is not dropped
        // here.
        pdf_obj* pageObj = call(ctx, [&] { return pdf_lookup_page_obj(ctx, doc, int(i)); });
        pdf_obj* annots = call(ctx, [&] { return pdf_dict_put_array(ctx, pageObj, PDF_NAME(Annots), 4); });
        for (const Link& l : p.links) {
            call(ctx, [&] {
                pdf_obj* a = pdf_add_new_dict(ctx, doc, 5);
                pdf_dict_put(ctx, a, PDF_NAME(Type), PDF_NAME(Annot));
                pdf_dict_put(ctx, a, PDF_NAME(Subtype), PDF_NAME(Link));
                // A link at y = 88, 14 points high, on a page 842 points high reaches from 740 to
                // 754.
                pdf_dict_put_rect(ctx, a, PDF_NAME(Rect),
                                  fz_make_rect(float(l.x), float(p.h - l.y - l.h), float(l.x + l.w), float(p.h - l.y)));
                // Three zeros mean no border; without the entry a reader would draw a frame one
                // point wide.
                pdf_obj* border = pdf_dict_put_array(ctx, a, PDF_NAME(Border), 3);
                for (int k = 0; k < 3; ++k)
                    pdf_array_push_int(ctx, border, 0);
                if (l.rgb >= 0) {
                    pdf_obj* colour = pdf_dict_put_array(ctx, a, PDF_NAME(C), 3);
                    for (int shift : {16, 8, 0})
                        pdf_array_push_real(ctx, colour, ((l.rgb >> shift) & 0xFF) / 255.0);
                }
                if (!l.uri.empty()) {
                    pdf_obj* act = pdf_dict_put_dict(ctx, a, PDF_NAME(A), 2);
                    pdf_dict_put(ctx, act, PDF_NAME(S), PDF_NAME(URI));
                    pdf_dict_put_string(ctx, act, PDF_NAME(URI), l.uri.c_str(), l.uri.size());
                } else {
                    // The height of the page led to counts, not that of the link's page: 50 points
                    // from the top of a page 300 high is 250.
                    const Page& target = pages.at(size_t(l.page - 1));
                    pdf_obj* dest = pdf_dict_put_array(ctx, a, PDF_NAME(Dest), 5);
                    pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, l.page - 1));
                    pdf_array_push(ctx, dest, PDF_NAME(XYZ));
                    pdf_array_push_real(ctx, dest, 0);
                    pdf_array_push_real(ctx, dest, target.h - l.targetY);
                    // A zoom of 0 keeps the reader's current magnification.
                    pdf_array_push_int(ctx, dest, 0);
                }
                pdf_array_push_drop(ctx, annots, a);
            });
        }
    }
}

void PdfFixture::Impl::addOutline(pdf_document* doc) const
{
    if (outline.empty())
        return;
    call(ctx, [&] {
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj* top = pdf_add_new_dict(ctx, doc, 4);
        pdf_dict_put(ctx, top, PDF_NAME(Type), PDF_NAME(Outlines));
        pdf_dict_put_drop(ctx, root, PDF_NAME(Outlines), top);
        // The last entry at each level, to chain the next one to. These are borrowed pointers:
        // First and Next of the linked entries keep the objects alive after node is dropped below.
        pdf_obj* lastAt[2] = {nullptr, nullptr};
        pdf_obj* parentAt[2] = {top, nullptr};
        for (const OutlineItem& item : outline) {
            // A deeper entry with no chapter before it has nothing to hang on and becomes a
            // chapter itself.
            int level = item.level > 0 && lastAt[0] ? 1 : 0;
            // A new chapter starts with no sections. Otherwise its first one would be chained to
            // the previous chapter's last, instead of becoming its parent's First.
            if (level == 0)
                lastAt[1] = nullptr;
            parentAt[1] = lastAt[0];
            pdf_obj* parent = parentAt[level];
            pdf_obj* node = pdf_add_new_dict(ctx, doc, 6);
            pdf_dict_put_text_string(ctx, node, PDF_NAME(Title), item.title.c_str());
            pdf_dict_put(ctx, node, PDF_NAME(Parent), parent);
            pdf_obj* dest = pdf_dict_put_array(ctx, node, PDF_NAME(Dest), 5);
            pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, item.page - 1));
            pdf_array_push(ctx, dest, PDF_NAME(XYZ));
            pdf_array_push_real(ctx, dest, 0);
            pdf_array_push_real(ctx, dest, pages.at(size_t(item.page - 1)).h - item.y);
            pdf_array_push_int(ctx, dest, 0);
            // For the levels 0, 1, 0 the second entry becomes First of the first, and the third is
            // joined to the first by Next and Prev.
            if (pdf_obj* prev = lastAt[level]) {
                pdf_dict_put(ctx, prev, PDF_NAME(Next), node);
                pdf_dict_put(ctx, node, PDF_NAME(Prev), prev);
            } else {
                pdf_dict_put(ctx, parent, PDF_NAME(First), node);
            }
            pdf_dict_put(ctx, parent, PDF_NAME(Last), node);
            pdf_dict_put_int(ctx, parent, PDF_NAME(Count), pdf_dict_get_int(ctx, parent, PDF_NAME(Count)) + 1);
            lastAt[level] = node;
            pdf_drop_obj(ctx, node);
        }
    });
}

void PdfFixture::Impl::addAttachments(pdf_document* doc) const
{
    if (attachments.empty())
        return;
    // names is borrowed from the tree that holds it, so it stays valid through the loop and is not
    // dropped.
    pdf_obj* names = call(ctx, [&] {
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj* nameDict = pdf_dict_put_dict(ctx, root, PDF_NAME(Names), 1);
        pdf_obj* tree = pdf_dict_put_dict(ctx, nameDict, PDF_NAME(EmbeddedFiles), 1);
        return pdf_dict_put_array(ctx, tree, PDF_NAME(Names), 4);
    });
    // Readers look up a name tree by searching its ordered keys, so this array must not be filled
    // in another order.
    for (const auto& [key, file] : attachments) { // std::map keeps the keys sorted
        const std::string& bytes = file.bytes;
        fz_buffer* buf = call(ctx, [&] {
            return fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        });
        call(ctx, [&] {
            fz_try(ctx)
            {
                pdf_obj* fs = pdf_add_embedded_file(ctx, doc, file.name.c_str(), "application/octet-stream", buf, file.time, file.time, 0);
                // The array alternates key and value, so the file specification has to follow its
                // key directly.
                pdf_array_push_text_string(ctx, names, key.c_str());
                pdf_array_push_drop(ctx, names, fs);
            }
            fz_always(ctx) fz_drop_buffer(ctx, buf);
            fz_catch(ctx) fz_rethrow(ctx);
        });
    }
}

void PdfFixture::saveBroken(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot create " + path);
    // A header and an object that breaks off inside a name, with no cross-reference table or
    // trailer behind it. None of the fixture's pages enter it.
    static const char bytes[] = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Cat";
    // One byte less than the array, to leave out the string's closing zero.
    std::fwrite(bytes, 1, sizeof bytes - 1, f);
    std::fclose(f);
}

void PdfFixture::addSample(const std::string& secondLine)
{
    addPage(595, 842);
    text(72, 100, 12, "Hello World");
    text(72, 140, 12, secondLine);
    line(72, 160, 300, 160);
    rect(100, 200, 50, 40, true);
    image(300, 200, 100, 80, 64, 48);
    // Covers the first line of text, whose baseline is at 100: the box runs from 88 to 102. Its
    // target, page 2, is added only below.
    link(72, 88, 60, 14, 2, 50);
    linkUri(72, 128, 40, 14, "https://example.org/a");
    addPage(400, 300);
    text(50, 50, 10, "Second page");
    addPage(300, 300);
    image(0, 0, 300, 300, 32, 32);
    outline("Chapter 1", 1, 100);
    // Level 1 puts this under Chapter 1, so it has to come between the two chapters.
    outline("Section 1.1", 2, 50, 1);
    outline("Chapter 2", 3, 0);
    attach("notes.txt", "attached bytes");
    attach("docora-notes.xml", "<Package/>");
}

void PdfFixture::savePaper(const std::string& path, int pages)
{
    // A fixture of its own, so the pages of the caller's stay out of the paper.
    PdfFixture f;
    for (int p = 1; p <= pages; ++p) {
        f.addPage(595, 842);
        f.text(72, 100, 12, "Page " + std::to_string(p) + " of a short paper");
        f.text(72, 120, 12, "Reading on paper keeps the eye on one line at a time.");
        f.text(72, 140, 12, "The last line of the page ends here.");
    }
    f.save(path);
}

void PdfFixture::savePng(const std::string& path, int width, int height)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        throw std::runtime_error("cannot create MuPDF context");
    fz_pixmap* pix = nullptr;
    fz_try(ctx)
    {
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), width, height, nullptr, 0);
        // Sets each colour component to 0x80, which gives an even mid grey.
        fz_clear_pixmap_with_value(ctx, pix, 0x80);
        fz_save_pixmap_as_png(ctx, pix, path.c_str());
    }
    fz_always(ctx) fz_drop_pixmap(ctx, pix);
    fz_catch(ctx)
    {
        // The message belongs to the context, so it is copied before the context is dropped.
        std::string message = fz_caught_message(ctx);
        fz_drop_context(ctx);
        throw std::runtime_error(message);
    }
    fz_drop_context(ctx);
}

} // namespace testsupport
