// The extraction exports end to end: generated PDFs through the engine, the text-line writer and
// the extractor.
#include "api/tesselexports.h"
#include "exportfixture.h"
#include "extract/extractexports.h"
#include "markup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using exporttest::Exists;
using exporttest::TempFolder;

// A Chinese journal article: document code on page 1, a title, an abstract head, keywords and
// a body of lines that start with ideographs.
void ChineseArticle(testsupport::PdfFixture& pdf) {
    pdf.addPage(595, 842);
    pdf.text(72, 60, 9, "中图分类号：TP391 文献标识码：A");
    pdf.text(120, 100, 18, "基于深度学习的文本分类方法研究");
    pdf.text(250, 130, 10.5, "张三，李四");
    pdf.text(72, 160, 10.5, "摘要：本文提出一种文本分类方法。");
    pdf.text(72, 180, 10.5, "关键词：深度学习；文本分类");
    for (int i = 0; i < 12; ++i)
        pdf.text(72, 220 + 20 * i, 10.5, "正文第" + std::to_string(i + 1) + "行研究数据与分析结果");
}

class ExtractExports : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    // Ends the capture begun in SetUp and fails the test if an export printed anything, so each
    // test here also checks that the calls are silent.
    void TearDown() override { EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); }
    TempFolder m_dir;
};

TEST_F(ExtractExports, AnUnopenableDocumentStillLeavesItsLayoutFile) {
    // The layout file goes to the working directory under a fixed name, so the test works inside
    // its temporary folder. The checks are EXPECTs, which let a failing run still reach the line
    // that restores the directory.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    const std::string out = m_dir / "result.xml";
    const std::string missing = m_dir / "missing.pdf";
    EXPECT_EQ(ZPDF2AuxiliaryReadingXml(missing.c_str(), out.c_str(), 47, 0, 0, 1, 0), -1);
    EXPECT_TRUE(Exists(m_dir / "pdf_resutl.xml"));
    EXPECT_FALSE(Exists(out));
    std::filesystem::current_path(before);
}

TEST_F(ExtractExports, AChineseArticleGivesItsResultFile) {
    testsupport::PdfFixture pdf;
    ChineseArticle(pdf);
    // Non-ASCII names for both the input and the output check that UTF-8 paths work through the
    // whole export.
    const std::string pdfPath = m_dir / "论文.pdf";
    pdf.save(pdfPath);
    const std::string out = m_dir / "结果.xml";
    // The keywords dispatcher of an article with an abstract head succeeds.
    EXPECT_EQ(ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), out.c_str(), 8, 0, 0, 0, 0), 0);
    CMarkup result;
    ASSERT_TRUE(result.Load(out));
    // Starts the search before the root element, which must be "Extract".
    result.ResetPos();
    EXPECT_TRUE(result.FindElem("Extract"));
    // A result that cannot be written is reported.
    const std::string nowhere = m_dir / "no-such-folder/结果.xml";
    // The same document and options succeeded above, so only the output path can cause this
    // failure: its folder does not exist. A null path gives the same code.
    EXPECT_EQ(ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), nowhere.c_str(), 8, 0, 0, 0, 0), -1);
    EXPECT_EQ(ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), nullptr, 8, 0, 0, 0, 0), -1);
}

TEST_F(ExtractExports, ExtractionTestOnTextLineFiles) {
    testsupport::PdfFixture chinese, english;
    ChineseArticle(chinese);
    exporttest::EnglishPages(english, 3);
    const std::string chinesePdf = m_dir / "chinese.pdf";
    const std::string englishPdf = m_dir / "english.pdf";
    chinese.save(chinesePdf);
    english.save(englishPdf);
    const std::string chineseXml = m_dir / "chinese.xml";
    const std::string englishXml = m_dir / "english.xml";
    // These must be ASSERTs: isExtractionAllowed also returns -1 for a missing file, so the
    // English check below would pass even if no text-line file had been written.
    ASSERT_EQ(ZPDF2TextLineLocal(chinesePdf.c_str(), chineseXml.c_str(), 0, 0, nullptr, 0), 0);
    ASSERT_EQ(ZPDF2TextLineLocal(englishPdf.c_str(), englishXml.c_str(), 0, 0, nullptr, 0), 0);

    // The answer is a status code, not a truth value: 0 means allowed, and -1 covers a refused
    // document, a missing file and a null path alike.
    EXPECT_EQ(isExtractionAllowed(chineseXml.c_str()), 0);
    EXPECT_EQ(isExtractionAllowed(englishXml.c_str()), -1);
    EXPECT_EQ(isExtractionAllowed((m_dir / "missing.xml").c_str()), -1);
    EXPECT_EQ(isExtractionAllowed(nullptr), -1);
}

} // namespace
