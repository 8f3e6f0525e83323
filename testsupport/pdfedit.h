// Edits of PDF bytes for tests of damaged input. A change inside one object keeps the file's
// cross-reference table right, so the damage reaches the reader as written instead of going
// through MuPDF's repair of a broken table. Works on files with a classic table, as PdfFixture
// writes them; anything else throws std::runtime_error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Replaces length bytes at offset with `to` and moves the table's offsets (and the startxref
// offset) behind the change by the difference in length.
std::string replaceAtKeepingXref(const std::string& pdf, size_t offset, size_t length,
                                 const std::string& to);

// replaceAtKeepingXref at the first occurrence of `from`.
std::string replaceKeepingXref(const std::string& pdf, const std::string& from,
                               const std::string& to);

// The page tree root's /Count (the first /Type/Pages object) set to count: a file that claims
// more (or fewer) pages than it holds.
std::string withPageCount(const std::string& pdf, long long count);

// withPageCount on the file at source, written to target.
void copyWithPageCount(const std::string& source, const std::string& target, long long count);

// Every page's (and page tree node's) /MediaBox array replaced by box, written as PDF array
// content ("0 0 14400000 14400000"): the same content on pages of another size.
std::string withMediaBox(const std::string& pdf, const std::string& box);

// The same file with its classic table and trailer replaced by an uncompressed
// cross-reference stream (/W[1 4 2]), as newer writers make them. The file must have one
// classic table without gaps, as PdfFixture writes it unlinearised.
std::string withXrefStream(const std::string& pdf);
// The same file as newer writers make it: every object but streams in one of two uncompressed
// object streams, the pages in one of their own behind 128 KiB from the file's start, and a
// cross-reference stream. The file must have one classic table without gaps.
std::string withObjectStreams(const std::string& pdf);

// A PDF of the given objects (object n is objects[n - 1], the catalog object 1) with a classic
// cross-reference table, for files the fixture cannot write.
std::string pdfOfObjects(const std::vector<std::string>& objects);
// A stream object holding body.
std::string streamObject(const std::string& body);

// Two pages of one line of text each: "A page of text in one face" in Helvetica, then "A page
// set in another face" in a simple TrueType font whose file (fontPath, embedded whole) MuPDF
// finds the glyphs of by their names, through FreeType. Throws std::runtime_error when fontPath
// cannot be read.
std::string twoFacesPdf(const std::string& fontPath);

// A page of text over one uncompressed Indexed picture claiming width x height pixels, of which
// its data holds eight: MuPDF decodes such a picture whole unless the reader takes it a strip
// at a time.
std::string indexedPicturePdf(int width, int height);
// The same page over an uncompressed grey picture of side x side pixels whose data is all
// there (side * side bytes): the engine holds that much in one piece as it reads the page.
std::string wholeGreyPicturePdf(int side);
// The same page over a grey picture written inline in the page's content, claiming width x
// height pixels, of which its data (hexadecimal) holds eight: MuPDF decodes an inline picture
// whole as it reads the page, every time it reads it.
std::string inlinePicturePdf(int width, int height);
// The same page over a Flate-compressed 8-bit picture of width x height pixels in colorSpace
// ("DeviceGray", "DeviceRGB" or "DeviceCMYK"), whose row y fill(y, row) writes (width times the
// colour space's components bytes). Compressed a row at a time: a picture of hundreds of
// megabytes costs its compressed size.
std::string flatePicturePdf(int width, int height, const std::string& colorSpace,
                            const std::function<void(int y, unsigned char* row)>& fill);

// A page of four lines of text over a small plot, a form object of two rules and two curves,
// each stroked eleven times a hair apart, placed `placements` times in rows 1.3 points apart
// down the page (from the 561st row on, over them again), each place `scale` times the plot's
// own 20 x 15 points and 14 points apart across (at 60 each reaches far past the page): over
// 20 points, each place's rules are ruling lines of their own. Without curves, the plot's
// curves give way to two more rules, across and down: 44 straight rules a place.
std::string repeatedFormPdf(int placements, double scale = 1.0, bool curves = true);

// What placedOverTextPdf places over its page of text.
enum class Placed {
    Picture,       // a 2 x 2 picture, upright
    TurnedPicture, // the same picture turned a twelfth of a turn
    Text,          // a form holding one short line of text ("Fig. 1a")
};

// A journal page of running text (a title, an author line, then two columns of 9.5-point prose
// whose 28 lines each begin "Column one line N" and "Column two line N") with one thing placed
// `placements` times on it in `size`-point places (the text's size for Text), 2.1 points apart
// across and 3.8 down, 250 to a row: pictures over the whole page (from the 200th row on over
// the places before), the text below the columns (from the 90th row on over them again).
std::string placedOverTextPdf(Placed what, int placements, double size);

// How a JPEG 2000 picture carries its size: a bare codestream (its SIZ marker), or a jp2 file
// (its header's 'ihdr' box, and the SIZ of the codestream inside).
enum class JpxForm { Codestream, Jp2 };

// A page of text ("A page of text above two pictures") over a JPEG 2000 picture (/JPXDecode)
// whose header claims width x height pixels of `components` 8-bit components (1 or 3) and whose
// one tile holds no data, and a generated 2 x 2 RGB picture beside it. The picture's
// dictionary claims dictWidth x dictHeight (0: what the header claims). Before a picture is
// decoded, only its header tells how large it is. A jp2 file has paddingBoxes empty 'free'
// boxes before its header.
std::string jpxPicturePdf(int width, int height, int components, JpxForm form,
                          int dictWidth = 0, int dictHeight = 0, int paddingBoxes = 0);

// The JPEG 2000 pictures the hostile-input tables feed every reader of pages: headers claiming
// 16384 x 16384 (grey; RGB, or a jp2 file, under a dictionary claiming 64, its header behind
// 300 padding boxes or not) and a small one whose data fails. bytes() is jpxPicturePdf of the
// case.
struct UndecodableJpx {
    const char* name;
    int side, components;
    JpxForm form;
    int dictSide;
    int paddingBoxes = 0;
    std::string bytes() const {
        return jpxPicturePdf(side, side, components, form, dictSide, dictSide, paddingBoxes);
    }
};
inline constexpr UndecodableJpx kUndecodableJpx[] = {
    {"grey", 16384, 1, JpxForm::Codestream, 0},
    {"rgb-small-dictionary", 16384, 3, JpxForm::Codestream, 64},
    {"jp2-small-dictionary", 16384, 3, JpxForm::Jp2, 64},
    {"jp2-padded", 16384, 3, JpxForm::Jp2, 64, 300},
    {"small-failing", 64, 1, JpxForm::Codestream, 0}};

// A page of one line of text ("Shaded tiles under a line of text") over an axial shading (red
// to blue, extended past its ends) clipped to a square of `side` points, placed `placements`
// times at whole points, 20 across and 20 down, from the 401st place over them again. With
// sizes above 1, place i is clipped to side - i % sizes points instead: `sizes` pictures of one
// shading. With side 0 the shading is not clipped: extended, it covers the whole plane.
std::string repeatedShadingPdf(int placements, int side, int sizes = 1);

// How the named destinations of namedDestinationsPdf are damaged.
enum class NameDamage {
    None,           // a sound name tree
    Dictionary,     // sound, the names in the catalog's /Dests dictionary (PDF 1.1) instead
    KidsLoop,       // the last leaf lists the tree's root, which covers every name, as a kid
    RootOpen,       // the tree's root object left open: its /Kids array runs to the file's end
    LeafOpen,       // the last leaf's /Names array left open
    LimitsLie,      // the last leaf's /Limits give names no link names, its /Names array an
                    // object of its own left open: only a search past the limits finds it
    ValueOpen,      // the destination array of the last name left open
    ValuesOpen,     // the destination arrays of the last leaf's 64 names left open
    DictionaryOpen, // the /Dests dictionary's last entry an array left open
};

// Two A4 pages. Page 1 says "Named links" and holds `links` link annotations: link i names
// destination "d<nnn>" with nnn = namedBy(i), as /Dest or (odd i) as a /A GoTo action, the
// name a string (in the dictionary every third one a name). Destination n is page 2 at
// y = 3 n (points from the bottom). The 256 names lie in four leaves of 64 under the tree's
// root, each destination an object of its own; an outline of four entries names 0, 64, 128
// and 255. `padding` bytes of drawing no page uses end the file, so an object left open
// reads that far. The defaults make reading the damage anew for each link take hours.
std::string namedDestinationsPdf(NameDamage damage, int links = 8000,
                                 size_t padding = size_t(2) << 20);
// The destination link i names: three in four lie in the last leaf (192-255).
int namedBy(int link);

} // namespace testsupport
