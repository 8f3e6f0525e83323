#include "accentpages.h"

#include "pdfedit.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace testsupport {
namespace {

// MathMapped and MathNamed draw the same embedded Type 1 font, whose glyphs A to D are named
// u1D434 to u1D437 (mathematical italic capitals, as TeX's math fonts name them): MathMapped
// with a ToUnicode map that gives A through a bfchar, B and C through a bfrange and leaves D
// to its name, MathNamed with none, its encoding naming the glyphs. MathTall is MathMapped with
// the tall box of a TeX symbol font (its descent near a whole em), as its glyphs' boxes come out.
enum class Font { Times = 1, Helvetica = 2, MathMapped = 3, MathNamed = 4, MathTall = 5 };
enum class Order { MarkFirst, LetterFirst };

// Codes of the marks and of the dotless i in /F1's encoding (its /Differences); the ASCII
// circumflex and tilde keep their codes.
enum Mark : int {
    Acute = 1,
    Grave,
    Dieresis,
    Caron,
    Circumflex,
    Tilde,
    Ring,
    Cedilla,
    Macron,
    Breve,
    Dot,
    DoubleAcute,
    Ogonek,
    DotlessI,
    AsciiCircum = '^',
    AsciiTilde = '~'
};
constexpr const char* kMarkNames =
    "/acute /grave /dieresis /caron /circumflex /tilde /ring "
    "/cedilla /macron /breve /dotaccent /hungarumlaut /ogonek /dotlessi";

// Times-Roman's and Helvetica's advance widths (thousandths of the size) of the codes the lines
// use; the fonts' /Widths say the same, so the engine places the glyphs where these say.
int widthOf(Font font, int code)
{
    if (font == Font::MathMapped || font == Font::MathNamed || font == Font::MathTall)
        return 600;
    static const int timesUpper[26] = {722, 667, 667, 722, 611, 556, 722, 722, 333,
                                       389, 722, 611, 889, 722, 722, 556, 722, 667,
                                       556, 611, 722, 722, 944, 722, 722, 611};
    static const int timesLower[26] = {444, 500, 444, 500, 444, 333, 500, 500, 278,
                                       278, 500, 278, 778, 500, 500, 500, 500, 333,
                                       389, 278, 500, 500, 722, 500, 500, 444};
    static const int helveticaLower[26] = {556, 556, 500, 556, 556, 278, 556, 556, 222,
                                           222, 500, 222, 833, 556, 556, 556, 556, 333,
                                           500, 278, 556, 500, 722, 500, 500, 500};
    if (font == Font::Helvetica) {
        if (code >= 'a' && code <= 'z')
            return helveticaLower[code - 'a'];
        return code == 'M' ? 833 : code == ' ' ? 278 : 556;
    }
    if (code >= 'A' && code <= 'Z')
        return timesUpper[code - 'A'];
    if (code >= 'a' && code <= 'z')
        return timesLower[code - 'a'];
    switch (code) {
    case ' ':
        return 250;
    case '`':
        return 333;
    case '.':
        return 250;
    case '/':
        return 278;
    case '2':
        return 500;
    case AsciiCircum:
        return 469;
    case AsciiTilde:
        return 541;
    case DotlessI:
        return 278;
    default:
        return 333; // the marks
    }
}

// How far TeX raises an accent over a capital: Times' cap height less its x-height (em).
constexpr double kCapitalRaise = 0.212;

// One line drawn glyph by glyph as TeX's output does: runs on one baseline in one font go into
// one TJ array with the kerns between their glyphs; a raised mark or another font starts a run
// of its own at an absolute place.
class TexLine {
public:
    TexLine(double x, double y, double size) : m_x(x), m_y(y), m_size(size) {}

    TexLine& text(const std::string& codes, Font font = Font::Times)
    {
        for (const char c : codes) {
            glyph(font, static_cast<unsigned char>(c), m_x, m_y);
            m_x += advance(font, static_cast<unsigned char>(c));
        }
        return *this;
    }
    // The mark centred over the letter (TeX's \accent) and moved on by kern em, raised by raise
    // em; drawn before the letter or after it. The mark is always in Times-Roman.
    TexLine& accented(int mark, int letter, Order order = Order::MarkFirst, double raise = 0,
                      double kern = 0, Font letterFont = Font::Times)
    {
        const double markX =
            m_x + (advance(letterFont, letter) - advance(Font::Times, mark)) / 2 + kern * m_size;
        if (order == Order::LetterFirst)
            glyph(letterFont, letter, m_x, m_y);
        glyph(Font::Times, mark, markX, m_y + raise * m_size);
        if (order == Order::MarkFirst)
            glyph(letterFont, letter, m_x, m_y);
        m_x += advance(letterFont, letter);
        return *this;
    }
    // A mark drawn at the pen moved on by dx em, the pen staying where it was.
    TexLine& markAt(int mark, double dx)
    {
        glyph(Font::Times, mark, m_x + dx * m_size, m_y);
        return *this;
    }
    std::string content() const { return m_content + (m_open ? "] TJ ET" : ""); }

private:
    double advance(Font font, int code) const { return widthOf(font, code) * m_size / 1000; }

    void glyph(Font font, int code, double x, double y)
    {
        char buf[160];
        if (!m_open || font != m_font || std::fabs(y - m_runY) > 1e-6) {
            std::snprintf(buf, sizeof buf, "%sBT /F%d %g Tf 1 0 0 1 %.3f %.3f Tm [",
                          m_open ? "] TJ ET\n" : "", int(font), m_size, x, y);
            m_content += buf;
            m_open = true;
            m_font = font;
            m_runY = y;
        } else if (std::fabs(x - m_runX) > 1e-6) {
            std::snprintf(buf, sizeof buf, " %.3f ", (m_runX - x) * 1000 / m_size);
            m_content += buf;
        }
        std::snprintf(buf, sizeof buf, "(\\%03o)", code);
        m_content += buf;
        m_runX = x + advance(font, code);
    }

    double m_x, m_y, m_size;
    std::string m_content;
    bool m_open = false;
    Font m_font = Font::Times;
    double m_runX = 0, m_runY = 0; // where the open run's next glyph goes
};

// An encoding of /F1 or /F2 with its widths for every code the lines use (0 to 126).
std::string fontObject(Font font)
{
    std::string widths;
    for (int code = 0; code < 127; ++code)
        widths += std::to_string(widthOf(font, code)) + " ";
    if (font == Font::Helvetica)
        return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding"
               " /FirstChar 0 /LastChar 126 /Widths [" +
               widths + "] >>";
    return std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding"
                       " << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [1 ") +
           kMarkNames + "] >> /FirstChar 0 /LastChar 126 /Widths [" + widths + "] >>";
}

// Type 1 encryption (eexec and charstrings): each byte mixed into the running key.
std::string type1Encrypted(const std::string& plain, unsigned key)
{
    std::string out;
    for (const char p : plain) {
        const unsigned c = (static_cast<unsigned char>(p) ^ (key >> 8)) & 0xFF;
        key = ((c + key) * 52845u + 22719u) & 0xFFFF;
        out += char(c);
    }
    return out;
}

constexpr const char* kMathGlyphs[] = {"u1D434", "u1D435", "u1D436", "u1D437"};

// The math fonts' program: a Type 1 font (its private part in hexadecimal) whose glyphs, named
// by kMathGlyphs, are 600 units wide and draw nothing; bbox is its /FontBBox.
std::string mathFontProgram(const std::string& bbox = "0 0 600 700")
{
    // "0 600 hsbw endchar" after the four bytes every charstring starts with.
    const std::string glyph = type1Encrypted(std::string(4, '\0') + "\x8b\xf8\xec\x0d\x0e", 4330);
    std::string charStrings;
    for (const char* name : {".notdef", kMathGlyphs[0], kMathGlyphs[1], kMathGlyphs[2], kMathGlyphs[3]})
        charStrings += std::string("/") + name + " " + std::to_string(glyph.size()) + " RD " + glyph + " ND\n";
    const std::string privatePart =
        std::string(4, '\0') +
        "dup /Private 8 dict dup begin\n"
        "/RD {string currentfile exch readstring pop} executeonly def\n"
        "/ND {noaccess def} executeonly def\n"
        "/NP {noaccess put} executeonly def\n"
        "/MinFeature {16 16} ND\n/password 5839 def\n/BlueValues [] ND\n"
        "2 index /CharStrings 5 dict dup begin\n" +
        charStrings +
        "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
        "mark currentfile closefile\n";
    const std::string encrypted = type1Encrypted(privatePart, 55665);
    std::string hex;
    for (size_t i = 0; i < encrypted.size(); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(encrypted[i]));
        hex += digits;
        if (i % 32 == 31)
            hex += '\n';
    }
    std::string zeros; // the trailer of 512 zeros a Type 1 font ends with
    for (int i = 0; i < 8; ++i)
        zeros += std::string(64, '0') + "\n";
    return "%!FontType1-1.0: PalimoMath 001.000\n"
           "11 dict begin\n/FontName /PalimoMath def\n/PaintType 0 def\n/FontType 1 def\n"
           "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {" + bbox +
           "} readonly def\n"
           "/Encoding StandardEncoding def\ncurrentdict end\ncurrentfile eexec\n" +
           hex + "\n" + zeros + "cleartomark\n";
}

// The ToUnicode map of Font::MathMapped.
constexpr const char* kMathToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /PalimoMath-UCS def /CMapType 2 def\n"
    "1 begincodespacerange <00> <FF> endcodespacerange\n"
    "1 beginbfchar\n<41> <D835DC34>\nendbfchar\n"
    "1 beginbfrange\n<42> <43> <D835DC35>\nendbfrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end";

constexpr double kLeft = 40;
constexpr double kBaseline = 50;

TexLine line(double size = 10)
{
    return TexLine(kLeft, kBaseline, size);
}

std::vector<AccentShape> makeShapes()
{
    const Order after = Order::LetterFirst;
    const Order before = Order::MarkFirst;
    const double up = kCapitalRaise;
    return {
        {"acute over e, drawn first", "Gérard",
         line().text("G").accented(Acute, 'e').text("rard").content()},
        {"grave over e, drawn after it", "père",
         line().text("p").accented(Grave, 'e', after).text("re").content()},
        {"diaeresis over a capital, raised", "Ünderwood",
         line().accented(Dieresis, 'U', before, up).text("nderwood").content()},
        {"caron and acute in one word", "Dvořák",
         line().text("Dvo").accented(Caron, 'r').accented(Acute, 'a').text("k").content()},
        {"circumflex over o", "rôle",
         line().text("r").accented(Circumflex, 'o').text("le").content()},
        {"ASCII circumflex over e", "fête",
         line().text("f").accented(AsciiCircum, 'e').text("te").content()},
        {"tilde over n", "señor", line().text("se").accented(Tilde, 'n').text("or").content()},
        {"ASCII tilde over a", "São",
         line().text("S").accented(AsciiTilde, 'a').text("o").content()},
        {"ring over a capital drawn first, diaeresis over o", "Ångström",
         line()
             .accented(Ring, 'A', after, up)
             .text("ngstr")
             .accented(Dieresis, 'o')
             .text("m")
             .content()},
        {"cedilla under c", "façade",
         line().text("fa").accented(Cedilla, 'c').text("ade").content()},
        {"cedilla under a capital drawn first", "Ça va",
         line().accented(Cedilla, 'C', after).text("a va").content()},
        {"macron over o", "Tōkyō",
         line().text("T").accented(Macron, 'o').text("ky").accented(Macron, 'o').content()},
        {"circumflex and breve over a", "Română",
         line().text("Rom").accented(Circumflex, 'a').text("n").accented(Breve, 'a').content()},
        {"dot over z", "żaba", line().accented(Dot, 'z').text("aba").content()},
        {"double acute over o", "Erdős",
         line().text("Erd").accented(DoubleAcute, 'o').text("s").content()},
        {"ogonek under e", "ręka", line().text("r").accented(Ogonek, 'e').text("ka").content()},
        {"acute over i", "María", line().text("Mar").accented(Acute, 'i').text("a").content()},
        {"acute over a dotless i", "María",
         line().text("Mar").accented(Acute, DotlessI).text("a").content()},
        {"acute over a capital, raised higher", "École",
         line().accented(Acute, 'E', before, up).text("cole").content()},
        {"acute with a small kern", "café",
         line().text("caf").accented(Acute, 'e', before, 0, 0.04).content()},
        {"macron over x, no composed character", "the mean x\u0304",
         line().text("the mean ").accented(Macron, 'x').content()},
        // TeX's \~{} in an address: the tilde set over nothing, beside the s.
        {"a mark over no letter stays", "www.tug.org/\u02dcsmith",
         line().text("www.tug.org/").text(std::string(1, Tilde)).text("smith").content()},
        {"marks beside letters stay", "x^2 and `ls`", line().text("x^2 and `ls`").content()},
        // The diaeresis reaches 0.1 em back over the a, and over two thirds of the i.
        {"a mark between two letters goes to the one it covers most", "naïve",
         line().text("na").markAt(Dieresis, -0.1).text("ive").content()},
        {"diaeresis over a letter in another font", "Müller",
         line()
             .text("M", Font::Helvetica)
             .accented(Dieresis, 'u', before, 0, 0, Font::Helvetica)
             .text("ller", Font::Helvetica)
             .content()},
        // Letters beyond U+FFFF travel as surrogate pairs: read whole, never cut to 16 bits.
        {"a math italic letter through a ToUnicode bfchar", "Let \U0001D434 be",
         line().text("Let ").text("A", Font::MathMapped).text(" be").content()},
        {"math italic letters through a ToUnicode bfrange", "\U0001D435 and \U0001D436",
         line().text("B", Font::MathMapped).text(" and ").text("C", Font::MathMapped).content()},
        {"a math italic letter the ToUnicode map leaves to its glyph's name", "then \U0001D437",
         line().text("then ").text("D", Font::MathMapped).content()},
        {"math italic letters named by their glyphs, no ToUnicode map", "Let \U0001D434\U0001D435 be",
         line().text("Let ").text("AB", Font::MathNamed).text(" be").content()},
        {"a math italic letter from a font with a tall box", "Let \U0001D434 be",
         line().text("Let ").text("A", Font::MathTall).text(" be").content()},
        {"a title in capitals", "TEMPLATES FÓR FÒÜR ÀUTHORS",
         line(17)
             .text("TEMPLATES F")
             .accented(Acute, 'O', before, up)
             .text("R F")
             .accented(Grave, 'O', before, up)
             .accented(Dieresis, 'U', before, up)
             .text("R ")
             .accented(Grave, 'A', before, up)
             .text("UTHORS")
             .content()},
    };
}

} // namespace

const std::vector<AccentShape>& accentShapes()
{
    static const std::vector<AccentShape> shapes = makeShapes();
    return shapes;
}

const AccentShape& accentShape(const std::string& name)
{
    for (const AccentShape& shape : accentShapes())
        if (shape.name == name)
            return shape;
    throw std::out_of_range("no accent shape " + name);
}

std::string accentShapesPdf()
{
    return accentShapesPdf(accentShapes());
}

std::string accentShapesPdf(const std::vector<AccentShape>& shapes)
{
    // 1 catalog, 2 page tree, 3 to 6 the fonts, 7 the math fonts' descriptor, 8 their font
    // program, 9 the ToUnicode map, 10 to 12 the tall math font, its descriptor and program,
    // then each page and its content.
    std::string mathFont = "<< /Type /Font /Subtype /Type1 /BaseFont /PalimoMath /FirstChar 65"
                           " /LastChar 68 /Widths [600 600 600 600] /FontDescriptor 7 0 R"
                           " /Encoding << /Type /Encoding /Differences [65";
    for (const char* name : kMathGlyphs)
        mathFont += std::string(" /") + name;
    mathFont += "] >>";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "",
        fontObject(Font::Times),
        fontObject(Font::Helvetica),
        mathFont + " /ToUnicode 9 0 R >>",
        mathFont + " >>",
        "<< /Type /FontDescriptor /FontName /PalimoMath /Flags 4 /FontBBox [0 -217 600 683]"
        " /ItalicAngle 0 /Ascent 683 /Descent -217 /CapHeight 662 /StemV 80 /FontFile 8 0 R >>",
        streamObject(mathFontProgram()),
        streamObject(kMathToUnicode),
        std::string(mathFont).replace(mathFont.find("7 0 R"), 5, "11 0 R") + " /ToUnicode 9 0 R >>",
        "<< /Type /FontDescriptor /FontName /PalimoMath /Flags 4 /FontBBox [-29 -960 1116 775]"
        " /ItalicAngle 0 /Ascent 775 /Descent -960 /CapHeight 683 /StemV 80 /FontFile 12 0 R >>",
        streamObject(mathFontProgram("-29 -960 1116 775"))};
    std::string kids;
    for (const AccentShape& shape : shapes) {
        const size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 100] /Resources"
                          " << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R"
                          " /F5 10 0 R >> >> /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        objects.push_back(streamObject(shape.content));
    }
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(shapes.size()) + " >>";
    return pdfOfObjects(objects);
}

} // namespace testsupport
