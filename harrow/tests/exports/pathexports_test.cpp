// The path exports: a generated PDF through tessel's text-line export and harrow's paragraph
// builder into full-text paragraph XML, with the temporary files they make in the current folder.
#include "harrow.h"
#include "markup.h"
#include "paragraphshapes.h"
#include "pdfedit.h"
#include "pdffixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <vector>
#include <string>

namespace fs = std::filesystem;

namespace {

// A private folder made the current one for the test's lifetime.
class CurrentTempFolder {
public:
    CurrentTempFolder() : m_before(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "harrow-paths-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        fs::current_path(m_path);
    }
    ~CurrentTempFolder() {
        fs::current_path(m_before);
        fs::remove_all(m_path);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    int fileCount() const {
        return int(std::distance(fs::directory_iterator(m_path), fs::directory_iterator()));
    }

private:
    fs::path m_before;
    std::string m_path;
};

// Two pages of English prose.
std::string TwoPageArticle(const CurrentTempFolder& dir) {
    testsupport::PdfFixture pdf;
    for (int p = 1; p <= 2; ++p) {
        pdf.addPage(595, 842);
        for (int i = 0; i < 6; ++i)
            pdf.text(72, 200 + 16 * i, 11,
                     "Page " + std::to_string(p) + " line " + std::to_string(i) +
                         " continues the running argument of this article");
    }
    const std::string path = dir / "article.pdf";
    pdf.save(path);
    return path;
}

// pageNum of every FullTextParagraphs > Paragraphs of the file's Extract, each followed by "+"
// when it holds paragraphs.
std::string ParagraphPages(const std::string& path) {
    CMarkup doc;
    if (!doc.Load(path))
        return "no file";
    std::string pages;
    doc.ResetPos();
    if (!doc.FindElem("Extract"))
        return "no Extract";
    doc.IntoElem();
    if (!doc.FindElem("FullTextParagraphs"))
        return "no FullTextParagraphs";
    doc.IntoElem();
    while (doc.FindElem("Paragraphs")) {
        pages += doc.GetAttrib("pageNum");
        doc.IntoElem();
        if (doc.FindElem("Paragraph"))
            pages += "+";
        doc.OutOfElem();
    }
    return pages;
}

class HarrowPathExports : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); }
};

TEST_F(HarrowPathExports, WholeDocumentLeavesOnlyItsOutput) {
    CurrentTempFolder dir;
    const std::string pdf = TwoPageArticle(dir);
    // A file of the user's that a fixed temporary name would have overwritten and removed.
    std::ofstream(dir / "temp.xml") << "keep";
    const std::string out = dir / "段落.xml";
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(pdf.c_str(), out.c_str()), 0);
    EXPECT_EQ(ParagraphPages(out), "1+2+");
    EXPECT_EQ(dir.fileCount(), 3); // the PDF, temp.xml and the output
    std::ifstream kept(dir / "temp.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

TEST_F(HarrowPathExports, PageRangeAndNormaliseFlag) {
    CurrentTempFolder dir;
    const std::string pdf = TwoPageArticle(dir);
    const std::string out = dir / "page2.xml";
    EXPECT_EQ(ExtractPDFText(pdf.c_str(), out.c_str(), 2, 2, 0), 0);
    EXPECT_EQ(ParagraphPages(out), "2+");
    EXPECT_EQ(dir.fileCount(), 2);
}

TEST_F(HarrowPathExports, FailuresAreReportedAndWriteNoOutput) {
    CurrentTempFolder dir;
    const std::string out = dir / "out.xml";
    const std::string missing = dir / "missing.pdf";
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(missing.c_str(), out.c_str()), -1);
    EXPECT_EQ(dir.fileCount(), 0); // its temporary file is removed
    EXPECT_EQ(ExtractPDFText(missing.c_str(), out.c_str(), 0, 0, 1), -1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(dir.fileCount(), 1); // this one's temporary file is left for a look
    // Missing arguments make no temporary file at all.
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(nullptr, out.c_str()), -1);
    EXPECT_EQ(ExtractPDFText(nullptr, out.c_str(), 0, 0, 1), -1);
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(missing.c_str(), nullptr), -1);
    EXPECT_EQ(ExtractPDFText(missing.c_str(), nullptr, 0, 0, 1), -1);
    EXPECT_EQ(dir.fileCount(), 1);

    // A result that cannot be saved is a failure, not a silent 0.
    const std::string pdf = TwoPageArticle(dir);
    const std::string nowhere = dir / "no-folder/out.xml";
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(pdf.c_str(), nowhere.c_str()), -1);
    EXPECT_EQ(ExtractPDFText(pdf.c_str(), nowhere.c_str(), 0, 0, 1), -1);
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(pdf.c_str(), nullptr), -1);

    // Nor is a page the engine runs out of memory on (every engine allocation of a megabyte
    // failing as it reads the page's picture of 1.44 MB), which once went without its picture.
    const std::string starved = dir / "starved.pdf";
    std::ofstream(starved, std::ios::binary) << testsupport::wholeGreyPicturePdf(1200);
    const int files = dir.fileCount();
    setenv("DOCORA_FAIL_ALLOCATIONS_FROM", "1048576", 1);
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(starved.c_str(), out.c_str()), -1);
    unsetenv("DOCORA_FAIL_ALLOCATIONS_FROM");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(dir.fileCount(), files);
}

// Every paragraph text of the file, in order, each followed by a line feed.
std::string ParagraphTexts(const std::string& path) {
    CMarkup doc;
    if (!doc.Load(path))
        return "no file";
    std::string texts;
    doc.ResetPos();
    doc.FindElem("Extract");
    doc.IntoElem();
    doc.FindElem("FullTextParagraphs");
    doc.IntoElem();
    while (doc.FindElem("Paragraphs")) {
        doc.IntoElem();
        while (doc.FindElem("Paragraph")) {
            doc.FindChildElem("text");
            texts += doc.GetChildData() + "\n";
        }
        doc.OutOfElem();
    }
    return texts;
}

// The blank-separated words of a text, sorted: two texts with the same words and the same
// blanks between them give the same list.
std::vector<std::string> SortedWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ' && c != '\n') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::sort(words.begin(), words.end());
    return words;
}

// The first page of a two-column paper: the left column ends at a footnote rule with a
// footnote and a copyright block under it that reach as low as the right column, whose text
// runs on below the rule. Lines end in a figure label or an initial whose number or name opens
// the next line. Every word of the body must reach the paragraph file, with its blanks; the
// footnote block is no part of the reading text.
TEST_F(HarrowPathExports, TwoColumnPageWithAFootnoteRuleKeepsEveryWordOfTheBody) {
    CurrentTempFolder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    std::string drawn;
    auto text = [&](double x, double y, double size, const std::string& line) {
        pdf.text(x, y, size, line);
        drawn += line + " ";
    };
    for (int i = 0; i < 46; ++i) {
        const double y = 100 + 14 * i;
        const std::string n = std::to_string(i + 1);
        if (y < 640)
            text(56, y, 9, n + " shows Figure 1. by J. Smith and K. Lee, and as in Fig.");
        text(310, y, 9, n + " so the right column runs on and on, as the work of A.");
    }
    pdf.line(56, 652, 150, 652, 0.5);
    pdf.text(56, 664, 7, "1 A footnote of the left column that names Table 2.");
    for (int i = 0; i < 10; ++i)
        pdf.text(56, 676 + 10 * i, 7, "Permission to copy part " + std::to_string(i + 1) +
                                          " of this work is granted by the authors.");
    const std::string path = dir / "paper.pdf";
    pdf.save(path);
    const std::string out = dir / "paper.xml";
    ASSERT_EQ(ZPDF2XML_FullTextParagraph(path.c_str(), out.c_str()), 0);
    const std::string texts = ParagraphTexts(out);
    EXPECT_EQ(SortedWords(texts), SortedWords(drawn)) << texts;
    EXPECT_EQ(texts.find("footnote"), std::string::npos) << texts;
    // Joins at line ends keep the blank as well.
    EXPECT_NE(texts.find("as in Fig. 2 shows"), std::string::npos) << texts;
    EXPECT_NE(texts.find("work of A. 41 so"), std::string::npos) << texts;
}

// A Chinese page with Latin words set in their own font, a blank's width from the Chinese
// around them, and a footnote under a short rule. The blanks between Chinese and Latin text
// stay, also where a mark follows the Latin word at once ("图 3，"); the footnote is dropped.
TEST_F(HarrowPathExports, ChinesePageKeepsBlanksBesideLatinWords) {
    CurrentTempFolder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    // Advance widths in em: WenQuanYi's ideographs and full-width marks are 1, Helvetica's
    // letters and digits as below.
    const std::map<char, double> latin = {{'B', 0.667}, {'E', 0.667}, {'R', 0.722},
                                          {'T', 0.611}, {'G', 0.778}, {'P', 0.667},
                                          {'U', 0.722}, {'3', 0.556}, {'S', 0.667},
                                          {'m', 0.833}, {'i', 0.222}, {'t', 0.278},
                                          {'h', 0.556}};
    struct Run {
        std::string text;
        int ideographs; // 0: a Latin run
        double gapAfter; // in em
    };
    auto lineOf = [&](double y, double size, const std::vector<Run>& runs) {
        double x = 72;
        for (const Run& r : runs) {
            pdf.text(x, y, size, r.text);
            double width = r.ideographs;
            if (r.ideographs == 0)
                for (char c : r.text)
                    width += latin.at(c);
            x += (width + r.gapAfter) * size;
        }
    };
    lineOf(100, 12, {{"本文使用", 4, 0.5}, {"BERT", 0, 0.5}, {"模型，如图", 5, 0.5}, {"3", 0, 0},
                     {"，所示。", 4, 0}});
    lineOf(118, 12, {{"实验在", 3, 0.5}, {"GPU", 0, 0.5}, {"上进行。", 4, 0}});
    pdf.line(72, 700, 200, 700, 0.5);
    lineOf(714, 9, {{"①参见", 3, 0.5}, {"Smith", 0, 0.5}, {"等人的工作。", 6, 0}});
    const std::string path = dir / "chinese.pdf";
    pdf.save(path);
    const std::string out = dir / "chinese.xml";
    ASSERT_EQ(ZPDF2XML_FullTextParagraph(path.c_str(), out.c_str()), 0);
    // Full-width marks come out as ASCII: the paragraph file is written normalised.
    // The blank before the lone digit goes: a single character before a mark.
    EXPECT_EQ(ParagraphTexts(out), "本文使用 BERT 模型,如图3,所示。\n"
                                   "实验在 GPU 上进行。\n");
}

// The paragraph shapes (justified columns with a small indent, short documents whose lines stand
// at the top of their pages, relation signs between blanks) through tessel's text-line export
// and the paragraph file: every paragraph whole, none lost.
TEST_F(HarrowPathExports, ParagraphShapesGiveWholeParagraphs) {
    CurrentTempFolder dir;
    for (const testsupport::ParagraphShape& shape : testsupport::paragraphShapes()) {
        SCOPED_TRACE(shape.name);
        testsupport::PdfFixture pdf;
        shape.draw(pdf);
        const std::string path = dir / "shape.pdf";
        pdf.save(path);
        const std::string out = dir / "shape.xml";
        ASSERT_EQ(ZPDF2XML_FullTextParagraph(path.c_str(), out.c_str()), 0);
        std::string expected;
        for (const std::string& text : shape.paragraphs)
            expected += text + "\n";
        EXPECT_EQ(ParagraphTexts(out), expected);
    }
}

} // namespace

namespace {

// The same kind of page written as most Chinese documents write it: the Latin words in the
// Chinese font, with that font's own spaces (about 0.3 em) around them. The blanks beside the
// Latin words and the numbers reach the paragraph file, but the line cleaning takes the one
// before a single character between blanks ("如图 3 所示"); none is added where the page writes
// none.
TEST_F(HarrowPathExports, ChinesePageKeepsTheSpacesOfItsOwnFont) {
    CurrentTempFolder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 12, "本文使用 Transformer 模型，在 GPU 上训练。");
    pdf.text(72, 118, 12, "如图 3 所示，共 12 组实验。");
    pdf.text(72, 136, 12, "对比BERT模型的结果。");
    const std::string path = dir / "spaces.pdf";
    pdf.save(path);
    const std::string out = dir / "spaces.xml";
    ASSERT_EQ(ZPDF2XML_FullTextParagraph(path.c_str(), out.c_str()), 0);
    EXPECT_EQ(ParagraphTexts(out), "本文使用 Transformer 模型,在 GPU 上训练。\n"
                                   "如图3 所示,共 12 组实验。\n"
                                   "对比BERT模型的结果。\n");
}

} // namespace
