// The path exports: a generated PDF through tessel's text-line export and harrow's paragraph
// builder into full-text paragraph XML, with the temporary files they make in the current folder.
#include "harrow.h"
#include "markup.h"
#include "pdffixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    void TearDown() override { testing::internal::GetCapturedStdout(); }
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
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(nullptr, out.c_str()), -1);

    // A result that cannot be saved is a failure, not a silent 0.
    const std::string pdf = TwoPageArticle(dir);
    const std::string nowhere = dir / "no-folder/out.xml";
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(pdf.c_str(), nowhere.c_str()), -1);
    EXPECT_EQ(ExtractPDFText(pdf.c_str(), nowhere.c_str(), 0, 0, 1), -1);
    EXPECT_EQ(ZPDF2XML_FullTextParagraph(pdf.c_str(), nullptr), -1);
}

} // namespace
