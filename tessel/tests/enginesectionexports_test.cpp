// The section XML and plain-text exports on generated documents.
#include "api/logger.h"
#include "api/tesselexports.h"
#include "exportfixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using exporttest::Attributes;
using exporttest::Exists;
using exporttest::ReadBytes;
using exporttest::TempFolder;

// Runs the section, paragraph and plain-text exports on a small PDF and compares the files they
// write and the codes they return. SetUp makes a fresh document for each test: three text lines
// and an image on page one, a single Chinese line on page two. It also starts capturing standard
// output, and TearDown fails the test if anything was printed. Input, output and log all stay in
// the fixture's own folder.
class SectionExports : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        testsupport::PdfFixture pdf;
        pdf.addPage(595, 842);
        pdf.text(72, 100, 12, "First paragraph line one");
        pdf.text(72, 114, 12, "first paragraph line two");
        pdf.text(72, 128, 12, "first paragraph line three");
        pdf.image(72, 300, 200, 120);
        pdf.addPage(595, 842);
        pdf.text(72, 100, 12, "中文段落");
        pdf.save(m_pdf);
    }
    void TearDown() override { EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); }
    // Has to stay the first of these members: they are initialised in declaration order, and both
    // m_tmp and m_pdf are built from this folder.
    TempFolder m_dir;
    exporttest::ScopedTmpDir m_tmp{m_dir.path()}; // ZPDF2Section logs into the private folder
    const std::string m_pdf = m_dir / "in.pdf";
};

TEST_F(SectionExports, SectionXmlHasOneBlockPerReadingUnit) {
    const std::string out = m_dir / "sections.xml";
    ASSERT_EQ(ZPDF2Section(m_pdf.c_str(), out.c_str(), 0, 0, 0), 0);
    CMarkup xml;
    ASSERT_TRUE(xml.Load(out));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "OriHeight"),
              (std::vector<std::string>{"842.000", "842.000"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/block", "type"),
              (std::vector<std::string>{"text", "image", "text"}));
    // The three lines of the first paragraph share one block, hence 3; the image and the lone
    // Chinese line count 1 each.
    EXPECT_EQ(Attributes(xml, "Pages/Page/block", "count"),
              (std::vector<std::string>{"3", "1", "1"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/block", "con"),
              (std::vector<std::string>{"false", "false", "false"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/block/text", "text"),
              (std::vector<std::string>{"First paragraph line one", "first paragraph line two",
                                        "first paragraph line three", "中文段落"}));
    // Two entries for three blocks, matching the two text blocks.
    EXPECT_EQ(Attributes(xml, "Pages/Page/block/fontInfo", "size").size(), 2u);
    EXPECT_EQ(Attributes(xml, "Pages/Page/block/image/rect", "xMin"),
              (std::vector<std::string>{"72.000"}));
}

TEST_F(SectionExports, SectionLogGoesToThePrivateFolderAtTheCallersLevel) {
    const std::string out = m_dir / "sections.xml";
    const std::string folder = m_dir.path() + "/tessel-" + std::to_string(getuid());
    const std::string log = folder + "/zpdf.log";
    // The level before the export stays: errors only by default, everything when asked for.
    for (const int level : {1, 3}) {
        SCOPED_TRACE(level);
        // Each round starts without a log file, otherwise the error line of the level 1 round
        // could satisfy the check in the level 3 round.
        std::remove(log.c_str());
        LogInit("", level, false);
        ASSERT_EQ(ZPDF2Section(m_pdf.c_str(), out.c_str(), 0, 0, 0), 0);
        EXPECT_EQ(LogLevel(), level);
        // Written after the export has returned, these two lines show that logging still works and
        // still filters by the caller's level.
        LogDebug("[D] [%s]#%d - after", "test", __LINE__);
        LogError("[E] [%s]#%d - after", "test", __LINE__);
        const std::string lines = ReadBytes(log);
        EXPECT_NE(lines.find("[E] [test]#"), std::string::npos) << lines;
        // Comparing two booleans tests both directions at once: the line must be present at level
        // 3 and absent at level 1.
        EXPECT_EQ(lines.find("[I] [ZPDF2Section]#") != std::string::npos, level >= 3) << lines;
        EXPECT_EQ(lines.find("[D] [test]#") != std::string::npos, level >= 3) << lines;
    }
    EXPECT_EQ(TesselPrivateTempDir(), folder);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: full access for the
    // owner, none for anybody else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SectionExports, ParagraphsOfTheCallersDocument) {
    void* doc = docora_4(m_pdf.c_str());
    ASSERT_NE(doc, nullptr);
    const std::string out = m_dir / "paragraphs.xml";
    // The pair 2, 2 restricts the export to the second page, whereas 0, 0 in the section export
    // covers both pages.
    ASSERT_EQ(ZPDF2ParagraphWithHandle(doc, out.c_str(), 2, 2, 0), 0);
    EXPECT_EQ(ZPDF2ParagraphWithHandle(doc, (m_dir / "no/folder.xml").c_str(), 2, 2, 0), -1);
    // The handle must survive both the successful and the failed export, since it belongs to the
    // caller, who closes it on the next line.
    EXPECT_EQ(docora_9(doc), 2);
    docora_7(doc);
    CMarkup xml;
    ASSERT_TRUE(xml.Load(out));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/block/text", "text"),
              (std::vector<std::string>{"中文段落"}));
}

TEST_F(SectionExports, PlainTextIsGbkWithALineEndPerSection) {
    const std::string out = m_dir / "text.txt";
    ASSERT_EQ(ZPDF2TEXT(m_pdf.c_str(), out.c_str(), 0, 0, 0), 0);
    // The image section has no text of its own: it still ends with CR LF.
    EXPECT_EQ(ReadBytes(out), "First paragraph line one first paragraph line two first paragraph "
                              "line three\r\n\r\n\xD6\xD0\xCE\xC4\xB6\xCE\xC2\xE4\r\n");
    EXPECT_EQ(ZPDF2TEXT(m_pdf.c_str(), (m_dir / "no/folder.txt").c_str(), 0, 0, 0), -1);
    // A missing input gives the same -1 as an output that cannot be created.
    EXPECT_EQ(ZPDF2TEXT((m_dir / "missing.pdf").c_str(), out.c_str(), 0, 0, 0), -1);
}

TEST_F(SectionExports, ScannedDocumentsWriteNothing) {
    testsupport::PdfFixture pdf;
    exporttest::ScannedPages(pdf);
    const std::string scan = m_dir / "scan.pdf";
    pdf.save(scan);
    const std::string out = m_dir / "out";
    // Scanned input has its own code, -2, distinct from the -1 of a failed read or write.
    EXPECT_EQ(ZPDF2Section(scan.c_str(), out.c_str(), 0, 0, 0), -2);
    EXPECT_EQ(ZPDF2TEXT(scan.c_str(), out.c_str(), 0, 0, 0), -2);
    void* doc = docora_4(scan.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ZPDF2ParagraphWithHandle(doc, out.c_str(), 0, 0, 0), -2);
    docora_7(doc);
    // All three exports were given this same path, so one check at the end covers them all.
    EXPECT_FALSE(Exists(out));
}

} // namespace
