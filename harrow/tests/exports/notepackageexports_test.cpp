// The note-package exports through the shared libraries, with tessel's export in the same
// process: each library answers with its own build of the writer.
#include "api/logger.h"
#include "api/notepackageexports.h"
#include "harrow.h"
#include "markup.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("harrow-notes-") {}
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, so two missing files would compare equal; callers check the export's return code
// first.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One keyword with a single rect on page 3, and one reference that starts on page 5. The
// reference's second rect has yMin 60 after the first one's 700, so it jumps back up the page. No
// page 6 is written here: the writer has to work it out from that jump.
const char* const kResult =
    "<Extract><InnerKeyWords><KeyWord pageNum=\"3\"><text>数据</text><rects>"
    "<rect xMin=\"72\" xMax=\"120\" yMin=\"100\" yMax=\"110\"/></rects></KeyWord></InnerKeyWords>"
    "<References><Reference pageNum=\"5\"><text>[1]</text><rects>"
    "<rect xMin=\"72\" xMax=\"520\" yMin=\"700\" yMax=\"710\"/>"
    "<rect xMin=\"72\" xMax=\"300\" yMin=\"60\" yMax=\"70\"/></rects></Reference></References>"
    "</Extract>";

TEST(HarrowNotePackageExports, BothBuildsWriteTheSamePackage) {
    TempFolder dir;
    const std::string input = dir / "结果.xml";
    ASSERT_TRUE(CMarkup(kResult).Save(input));
    const std::string fromTessel = dir / "tessel.xml";
    const std::string fromHarrow = dir / "harrow.xml";
    EXPECT_EQ(ZPDFAuxilirayReadingXml2ZekAnnotationXML(input.c_str(), fromTessel.c_str()), 0);
    EXPECT_EQ(ZCreateAutoIndexXML(input, fromHarrow), 0);
    const std::string text = fileText(fromHarrow);
    EXPECT_EQ(text, fileText(fromTessel));
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix. It also rules out two equal but empty files.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Package>", 0), 0u) << text;

    CMarkup result(kResult), package;
    EXPECT_EQ(ZCreateAutoIndexXML2(&result, &package), 0);
    // The in-memory form must give the same bytes as the file form, XML declaration included.
    EXPECT_EQ(package.GetDoc(), text);
    // A reference broken over pages 5 and 6 gives two link items.
    EXPECT_NE(text.find("Page=\"6\""), std::string::npos);

    EXPECT_EQ(ZCreateAutoIndexXML2(nullptr, &package), -1);
    EXPECT_EQ(ZCreateAutoIndexXML2(&result, nullptr), -1);
    EXPECT_EQ(ZPDFAuxilirayReadingXml2ZekAnnotationXML(nullptr, fromTessel.c_str()), -1);
    EXPECT_EQ(ZPDFAuxilirayReadingXml2ZekAnnotationXML(input.c_str(), nullptr), -1);
}

TEST(HarrowNotePackageExports, FailuresLeaveNoFile) {
    TempFolder dir;
    const std::string other = dir / "other.xml";
    // Extract sits one level down, under another root element, and that counts as a failure.
    ASSERT_TRUE(CMarkup("<Other><Extract/></Other>").Save(other));
    const std::string out = dir / "out.xml";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZCreateAutoIndexXML(other, out), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ZCreateAutoIndexXML(dir / "missing.xml", out), -1);
    // Both failing calls above were given this path, so one check covers them. The next call fails
    // on saving instead: its input is good but its output folder does not exist.
    EXPECT_FALSE(fs::exists(out));
    const std::string input = dir / "in.xml";
    ASSERT_TRUE(CMarkup(kResult).Save(input));
    EXPECT_EQ(ZCreateAutoIndexXML(input, dir / "no-folder/out.xml"), -1);
}

// tessel's build of the writer switches tessel's logger to level 0 before it works; harrow's
// build never touches it. So a logger that tessel's export silences stays on after harrow's.
TEST(HarrowNotePackageExports, EachLibraryRunsItsOwnBuild) {
    TempFolder dir;
    const std::string input = dir / "in.xml";
    ASSERT_TRUE(CMarkup(kResult).Save(input));
    const std::string log = dir / "probe.log";
    LogInit(log.c_str(), 5, false);
    // Harrow has to run first: once tessel's export has silenced the logger, nothing could show
    // whether harrow's build had left it alone.
    ASSERT_EQ(ZCreateAutoIndexXML(input, dir / "harrow.xml"), 0);
    LogError("[E] [%s]#%d - after harrow", "probe", 1);
    ASSERT_EQ(ZPDFAuxilirayReadingXml2ZekAnnotationXML(input.c_str(), (dir / "tessel.xml").c_str()),
              0);
    LogError("[E] [%s]#%d - after tessel", "probe", 2);
    const std::string lines = fileText(log);
    // Finding the first message proves the log works, which gives the second one's absence its
    // meaning.
    EXPECT_NE(lines.find("after harrow"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("after tessel"), std::string::npos) << lines;
}

} // namespace
