#include "paragraphshapes.h"

#include <sstream>

namespace testsupport {
namespace {

// Words for the prose, taken in turn from a place of their own for each paragraph.
const std::vector<std::string>& vocabulary() {
    static const std::vector<std::string> words = [] {
        std::istringstream text(
            "the paragraphs of a column are set in justified lines whose blanks grow until each "
            "line reaches the right edge of its column and every paragraph opens with a small "
            "indent that the reader sees at once while the layout must still join the lines "
            "into one paragraph before the text goes on to be read aloud copied or translated "
            "by the reading aids of the program");
        std::vector<std::string> out;
        for (std::string word; text >> word;)
            out.push_back(word);
        return out;
    }();
    return words;
}

// `count` words of prose from the k-th place on, ending in a full stop.
std::vector<std::string> prose(int k, int count) {
    const std::vector<std::string>& words = vocabulary();
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(words[(static_cast<size_t>(k) * 7 + static_cast<size_t>(i)) % words.size()]);
    out.back() += ".";
    return out;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// A column's geometry and type.
struct Column {
    double x;
    double width;
    double size;
    double leading;
};

// Sets a paragraph in the column from *baseline on: lines filled word by word, every line but
// the last justified to the column's right edge, the first indented by indent. *baseline ends
// on the baseline after the paragraph's last line. Returns the paragraph's text.
std::string setParagraph(PdfFixture& pdf, const Column& c, double& baseline, double indent,
                         const std::vector<std::string>& words) {
    std::vector<std::string> line;
    double lineIndent = indent;
    for (size_t i = 0; i < words.size(); ++i) {
        std::vector<std::string> longer = line;
        longer.push_back(words[i]);
        if (!line.empty() && pdf.latinWidth(c.size, joined(longer)) > c.width - lineIndent) {
            pdf.justifiedText(c.x + lineIndent, baseline, c.size, c.width - lineIndent,
                              joined(line));
            baseline += c.leading;
            lineIndent = 0;
            line.clear();
        }
        line.push_back(words[i]);
    }
    pdf.text(c.x + lineIndent, baseline, c.size, joined(line));
    baseline += c.leading;
    return joined(words);
}

// A text centred over [x, x + width) in Helvetica of `size`.
void centredIn(PdfFixture& pdf, double x, double width, double baseline, double size,
               const std::string& text) {
    pdf.text(x + (width - pdf.latinWidth(size, text)) / 2, baseline, size, text);
}

// The first page of a two-column transactions paper (US letter) whose text block stands 10 pt
// right of the page's middle, as a page set for binding has it, so that the left column reaches
// past the middle: two justified columns of 10 pt on 12 pt whose paragraphs open with a 10 pt
// indent. The left column opens with the abstract and a centred section head; each column ends
// at a paragraph's end.
ParagraphShape transactionsPage() {
    ParagraphShape shape{
        "justified columns off the page's middle whose paragraphs open with a 10 pt indent",
        {},
        {}};
    auto draw = [](PdfFixture& pdf, std::vector<std::string>* texts) {
        pdf.addPage(612, 792);
        const Column abstractColumn{55, 255, 9, 11};
        const Column left{55, 255, 10, 12};
        const Column right{322, 255, 10, 12};
        std::vector<std::string> out;
        double y = 80;
        out.push_back(setParagraph(pdf, abstractColumn, y, 0, prose(1, 60)));
        y += 10;
        centredIn(pdf, left.x, left.width, y, 10, "I. INTRODUCTION");
        out.push_back("I. INTRODUCTION");
        y += 16;
        for (int k = 2; k < 7; ++k)
            out.push_back(setParagraph(pdf, left, y, 10, prose(k, 70 + 9 * k)));
        y = 80;
        for (int k = 7; k < 13; ++k)
            out.push_back(setParagraph(pdf, right, y, 10, prose(k, 80 + 7 * k)));
        if (texts != nullptr)
            *texts = out;
    };
    PdfFixture measure;
    draw(measure, &shape.paragraphs);
    shape.draw = [draw](PdfFixture& pdf) { draw(pdf, nullptr); };
    return shape;
}

// Two A4 pages of three lines each at the top of the page, the first two the same on both
// pages, as short notes or slides print them.
ParagraphShape shortNotes() {
    return {"two pages of three lines at the top, two of them on both pages",
            [](PdfFixture& pdf) {
                for (const char* item : {"First item: the build passes on every machine.",
                                         "Second item: the suite runs three times."}) {
                    pdf.addPage(595, 842);
                    pdf.text(72, 60, 14, "Weekly notes of the reading team");
                    pdf.text(72, 80, 11, "Prepared for the Monday meeting");
                    pdf.text(72, 100, 11, item);
                }
            },
            {"Weekly notes of the reading team", "Prepared for the Monday meeting",
             "First item: the build passes on every machine.", "Weekly notes of the reading team",
             "Prepared for the Monday meeting", "Second item: the suite runs three times."}};
}

// Three pages of slides whose two lines stand at the top: on three pages the header rule takes
// them for running heads, and the document would lose all its text.
ParagraphShape slides() {
    return {"three pages of two lines at the top",
            [](PdfFixture& pdf) {
                for (int k = 1; k <= 3; ++k) {
                    pdf.addPage(595, 842);
                    pdf.text(72, 60, 20, "Slide " + std::to_string(k) + " of the review");
                    pdf.text(72, 100, 12, "Every slide keeps its text.");
                }
            },
            {"Slide 1 of the review", "Every slide keeps its text.", "Slide 2 of the review",
             "Every slide keeps its text.", "Slide 3 of the review",
             "Every slide keeps its text."}};
}

// Relation signs between blanks keep their blanks.
ParagraphShape relationSigns() {
    return {"relation signs between blanks",
            [](PdfFixture& pdf) {
                pdf.addPage(595, 842);
                pdf.text(72, 300, 11, "The test holds when 1 < 2 > 0 and when a <= b >= c.");
            },
            {"The test holds when 1 < 2 > 0 and when a <= b >= c."}};
}

// The first page of a two-column paper: a centred title in a larger bold type, then a row of
// three authors across both columns in a size between the title's and the body's, each name
// centred over a third of the page, then the columns.
ParagraphShape authorRowUnderTitle() {
    ParagraphShape shape{"a row of authors across two columns under the title", {}, {}};
    auto draw = [](PdfFixture& pdf, std::vector<std::string>* texts) {
        pdf.addPage(612, 792);
        const std::string title = "Reading Aids for Long Documents";
        pdf.boldText((612 - pdf.latinWidth(18, title) * 1.08) / 2, 80, 18, title);
        std::vector<std::string> out{title};
        out.push_back("Jane Doe John Roe Max Moe");
        centredIn(pdf, 55, 168, 114, 12, "Jane Doe");
        centredIn(pdf, 222, 168, 114, 12, "John Roe");
        centredIn(pdf, 389, 168, 114, 12, "Max Moe");
        const Column left{55, 255, 10, 12};
        const Column right{322, 255, 10, 12};
        double y = 150;
        for (int k = 1; k < 4; ++k)
            out.push_back(setParagraph(pdf, left, y, 10, prose(k, 60 + 9 * k)));
        y = 150;
        for (int k = 4; k < 7; ++k)
            out.push_back(setParagraph(pdf, right, y, 10, prose(k, 60 + 7 * k)));
        if (texts != nullptr)
            *texts = out;
    };
    PdfFixture measure;
    draw(measure, &shape.paragraphs);
    shape.draw = [draw](PdfFixture& pdf) { draw(pdf, nullptr); };
    return shape;
}

// A reference whose web address breaks after an underscore at the line's end, where an address
// cannot end: the paragraph holds it whole.
ParagraphShape webAddressAfterUnderscore() {
    const std::string first = "[1] J. Doe, The printing press and its readers, "
                              "https://en.wikipedia.org/wiki/Gutenberg_";
    const std::string second = "Bible (accessed 2020).";
    return {"a reference's web address broken after an underscore",
            [=](PdfFixture& pdf) {
                pdf.addPage(595, 842);
                pdf.justifiedText(72, 300, 10, 451, first);
                pdf.text(72, 312, 10, second);
            },
            {"[1] J. Doe, The printing press and its readers, "
             "https://en.wikipedia.org/wiki/Gutenberg_Bible (accessed 2020)."}};
}

// A paragraph of justified lines, one of which starts with a name and another ends with an
// address set in another font, which the text layer measures a little larger than the body (as
// a typewriter font is): the paragraph holds every line.
ParagraphShape otherFontAtLineEnds() {
    const std::string name = "readingaids.sty";
    const std::string address = "reading.example.org";
    const std::vector<std::string> lines = {
        "The paragraphs of a column join their lines while the name of a package set in",
        "another font starts the next line of the sentence, which goes on and on in",
        "the body's type until it comes to the address of the project's site in the",
        "font of the name at the end of its line, and then the paragraph ends."};
    return {
        "a paragraph whose lines start or end with a word in another font",
        [=](PdfFixture& pdf) {
            pdf.addPage(595, 842);
            const double left = 72;
            const double width = 451;
            const double gap = 3;
            pdf.justifiedText(left, 300, 10, width, lines[0]);
            // Helvetica-Bold runs about 8 % wider than Helvetica.
            const double nameWidth = pdf.latinWidth(10.8, name) * 1.08;
            pdf.boldText(left, 312, 10.8, name);
            pdf.justifiedText(left + nameWidth + gap, 312, 10, width - nameWidth - gap, lines[1]);
            const double addressWidth = pdf.latinWidth(10.8, address) * 1.08;
            pdf.justifiedText(left, 324, 10, width - addressWidth - gap, lines[2]);
            pdf.boldText(left + width - addressWidth, 324, 10.8, address);
            pdf.text(left, 336, 10, lines[3]);
        },
        {lines[0] + " " + name + " " + lines[1] + " " + lines[2] + " " + address + " " + lines[3]}};
}

} // namespace

const std::vector<ParagraphShape>& paragraphShapes() {
    static const std::vector<ParagraphShape> shapes{
        transactionsPage(),   shortNotes(),          slides(),
        relationSigns(),      authorRowUnderTitle(), webAddressAfterUnderscore(),
        otherFontAtLineEnds()};
    return shapes;
}

} // namespace testsupport
