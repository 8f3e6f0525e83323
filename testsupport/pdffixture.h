// PdfFixture: builds small PDF documents for tests, written through MuPDF (linked statically
// into this helper, independent of the engine layer). Coordinates are points from the page's
// top-left corner, y down, like the engine's page units / 100.
//
//   PdfFixture f;
//   f.addPage(595, 842);
//   f.text(72, 100, 12, "Hello 世界");      // baseline starts at (72, 100)
//   f.line(72, 110, 300, 110); f.rect(72, 120, 100, 50);
//   f.image(72, 200, 100, 80);              // a generated 64 x 48 picture
//   f.imageFile(0, 0, 595, 842, "scan.png"); // a picture read from a file
//   f.imageAgain(200, 300, 50, 40);         // the page's last picture placed once more
//   f.outline("Chapter 1", 1, 100);         // level 0 entry pointing at page 1, y = 100
//   f.link(72, 90, 60, 14, 2);              // to page 2
//   f.attach("data.txt", "bytes");
//   f.save(path);                           // or save(path, "password") for an encrypted file
//
// Text containing anything but ASCII is set in WenQuanYi Zen Hei (embedded, with a ToUnicode
// map), ASCII text in Helvetica (boldText: Helvetica-Bold, obliqueText: Helvetica-Oblique,
// logoText: Courier-Bold, serifBoldText: Times-Bold, serifItalicText: Times-Italic). Drawing
// goes to the page added last. Failures throw std::runtime_error. Not thread-safe; one object
// per document.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class PdfFixture {
public:
    PdfFixture();
    ~PdfFixture();
    PdfFixture(const PdfFixture&) = delete;
    PdfFixture& operator=(const PdfFixture&) = delete;

    int addPage(double width = 595, double height = 842); // returns the 1-based page number
    void text(double x, double y, double size, const std::string& utf8);
    // ASCII text in Helvetica-Bold (anything else throws std::invalid_argument).
    void boldText(double x, double y, double size, const std::string& ascii);
    // ASCII text in Helvetica-Oblique (anything else throws std::invalid_argument).
    void obliqueText(double x, double y, double size, const std::string& ascii);
    // ASCII text in Courier-Bold, a face unlike the others, as a product's name is set in its
    // logo's lettering; each letter advances 0.6 of the size (anything else throws
    // std::invalid_argument).
    void logoText(double x, double y, double size, const std::string& ascii);
    // ASCII text in Times-Bold and in Times-Italic (anything else throws std::invalid_argument).
    void serifBoldText(double x, double y, double size, const std::string& ascii);
    void serifItalicText(double x, double y, double size, const std::string& ascii);
    // ASCII text in Helvetica turned a quarter to the left, reading upwards from its baseline's
    // start at (x, y), as a plot labels its vertical axis.
    void turnedText(double x, double y, double size, const std::string& ascii);
    // The advance width of ASCII text of `size` in text()'s Helvetica, or in the base-14 font
    // base14 ("Times-Bold") that another of the Latin faces draws.
    double latinWidth(double size, const std::string& ascii, const char* base14 = "Helvetica");
    // ASCII text in Helvetica whose blanks are widened (the word-spacing operator) so that it
    // runs `width` from x, as a justified column sets its lines.
    void justifiedText(double x, double y, double size, double width, const std::string& ascii);
    // Text as garbled documents carry it: set in a second font object over the WenQuanYi font
    // file (so the glyphs look right) whose ToUnicode map sends every glyph but the space into
    // the Private Use Area, U+E000 + the glyph's index in order of first use; with toUnicode false the font
    // has no ToUnicode map at all. One such font per document (the first call's toUnicode
    // holds). It shares its font file, and so the engine's font key, with text()'s Chinese font.
    void garbledText(double x, double y, double size, const std::string& utf8, bool toUnicode = true);
    void line(double x1, double y1, double x2, double y2, double width = 1);
    // A filled rectangle takes its colour from fillRgb (0xRRGGBB; black by default).
    void rect(double x, double y, double w, double h, bool fill = false, unsigned fillRgb = 0);
    // A generated picture of pixelWidth x pixelHeight pixels drawn into the box, stored
    // deflated, or as a JPEG stream (DCTDecode) when jpeg is true.
    void image(double x, double y, double w, double h, int pixelWidth = 64, int pixelHeight = 48,
               bool jpeg = false);
    // A picture read from an image file (PNG, JPEG, ...) drawn into the box, for scanned pages
    // that carry real text.
    void imageFile(double x, double y, double w, double h, const std::string& path);
    // The page's last picture drawn again into the box: the same image object placed once more,
    // as a page that draws one picture many times does. Throws std::logic_error when the page
    // has no picture yet.
    void imageAgain(double x, double y, double w, double h);
    // Outline entry; level 1 entries nest under the last level 0 entry.
    void outline(const std::string& title, int page, double y = 0, int level = 0);
    // Links; rgb 0xRRGGBB is written as the link's /C colour, -1 writes none.
    void link(double x, double y, double w, double h, int targetPage, double targetY = 0,
              long rgb = -1);
    void linkUri(double x, double y, double w, double h, const std::string& uri, long rgb = -1);
    // An embedded file stored under storedPath (the name when empty) with that time; the
    // engine lists every attachment but its own note store "docora-notes.xml".
    void attach(const std::string& name, const std::string& bytes,
                const std::string& storedPath = "", long time = 1700000000);

    // Writes the document; with a password it is AES-256 encrypted (user and owner password).
    void save(const std::string& path, const std::string& password = "") const;

    // How a file is written: streams deflated (as save does), left plain, or linearised.
    enum class Layout { Compressed, Plain, Linearised };
    void save(const std::string& path, Layout layout) const;

    // A file that starts like a PDF but holds no readable objects.
    static void saveBroken(const std::string& path);

    // The engine tests' sample, appended as three pages: page 1 (595 x 842) "Hello World" at
    // (72, 100) 12 pt and secondLine at (72, 140) 12 pt, a 1 pt rule from (72, 160) to
    // (300, 160), a filled rectangle (100, 200) 50 x 40, a 64 x 48 picture in (300, 200) 100 x 80,
    // a link (72, 88, 60, 14) to page 2 y 50 and a URL link (72, 128, 40, 14) to
    // "https://example.org/a"; page 2 (400 x 300) "Second page" at (50, 50) 10 pt; page 3
    // (300 x 300) a 32 x 32 picture covering the page. Outline "Chapter 1" -> page 1 y 100 with
    // child "Section 1.1" -> page 2 y 50, "Chapter 2" -> page 3. Attachments "notes.txt" =
    // "attached bytes" and the engine's note store "docora-notes.xml" = "<Package/>".
    void addSample(const std::string& secondLine);

    // A plain paper of `pages` A4 pages, each with three lines of English text; page n's first
    // line reads "Page <n> of a short paper".
    static void savePaper(const std::string& path, int pages);

    // A PNG picture file of width x height pixels (for the engine's image formats).
    static void savePng(const std::string& path, int width, int height);

    // The WenQuanYi Zen Hei font file used for non-ASCII text.
    static const char* chineseFontPath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
