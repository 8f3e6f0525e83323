// The note-package writer on hand-built result XML. This file also runs against harrow's build
// of the writer (EXTRACT_FOR_HARROW), which writes the same package.
#include "extract/notepackage.h"
#include "markup.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace EXTRACT_NS;
namespace fs = std::filesystem;

namespace {

// The coordinates are strings so that a case can place text such as "abc", "nan" or an empty value
// in the XML unchanged. Braced values go in the order xMin, yMin, xMax, yMax: {"72", "90", "140",
// "100"} spans x 72 to 140 and y 90 to 100.
struct Box {
    std::string xMin, yMin, xMax, yMax;
};

// Values are pasted in without escaping, so they must hold no quotes or markup characters. An
// empty vector still gives a rects element with nothing in it, which is a different input from an
// entry that has no rects element at all; the break test has a row for both.
std::string rectsXml(const std::vector<Box>& boxes) {
    std::string out = "<rects>";
    for (const Box& b : boxes)
        out += "<rect xMin=\"" + b.xMin + "\" xMax=\"" + b.xMax + "\" yMin=\"" + b.yMin +
               "\" yMax=\"" + b.yMax + "\"/>";
    return out + "</rects>";
}

// An entry has one pageNum however many boxes it holds, so an entry that runs over a page end says
// so only through the positions of its rectangles.
std::string keyWord(int page, const std::vector<Box>& boxes) {
    return "<KeyWord pageNum=\"" + std::to_string(page) +
           "\" OriWidth=\"595\" OriHeight=\"842\"><text>数据挖掘</text>" + rectsXml(boxes) +
           "</KeyWord>";
}

// As the result writer has it: uponText and uponRect (with a rectangle of its own) come first.
std::string reference(int page, const std::vector<Box>& boxes) {
    // If the uponRect were taken for one of the entry's own rectangles, it would show up in the
    // output as an extra RC of 100,100,200,200.
    return "<Reference pageNum=\"" + std::to_string(page) +
           "\" OriWidth=\"595\" OriHeight=\"842\"><uponText>参考文献</uponText>"
           "<uponRect xMin=\"1\" yMin=\"1\" xMax=\"2\" yMax=\"2\"/><text>[1] 张三. 论文.</text>" +
           rectsXml(boxes) + "<DetailInfos><DetailInfo/></DetailInfos></Reference>";
}

std::string section(const std::string& tag, const std::string& entries) {
    return "<" + tag + ">" + entries + "</" + tag + ">";
}

// The items of the first NoteItems, one text each: "Type@Page: " and the children, an RC as
// "l,t,r,b", the link target as "url", the view types as "view".
std::vector<std::string> items(const CMarkup& package) {
    // The walk moves a copy, so the caller's package keeps its position. The search starts from
    // the position copied along with it, which must still be ahead of the Package element.
    CMarkup doc(package);
    std::vector<std::string> out;
    // A missing level gives a marker text instead of an empty list; otherwise a package without
    // NoteItems would pass the cases that expect no items.
    if (!doc.FindElem("Package") || !doc.IntoElem() || !doc.FindElem("Note-Package") ||
        !doc.IntoElem() || !doc.FindElem("NoteItems") || !doc.IntoElem())
        return {"no NoteItems"};
    while (doc.FindElem()) {
        std::string item = doc.GetAttrib("Type") + "@" + doc.GetAttrib("Page") + ":";
        // Children are added in document order, each after a space, so the expected strings also
        // fix that the rectangles come before the link target and the view type. An item without
        // children would end at its colon.
        while (doc.FindChildElem()) {
            const std::string tag = doc.GetChildTagName();
            if (tag == "RC")
                item += " " + doc.GetChildAttrib("l") + "," + doc.GetChildAttrib("t") + "," +
                        doc.GetChildAttrib("r") + "," + doc.GetChildAttrib("b");
            else
                item += tag == "Item" ? " url" : " view";
        }
        out.push_back(item);
    }
    return out;
}

// Runs the document form on a result given as text and lists the items of the package. It also
// checks that the writer prints nothing. The return value is not judged here but handed out
// through code when that is not null.
std::vector<std::string> packageItems(const std::string& resultXml, int32_t* code = nullptr) {
    CMarkup result(resultXml);
    CMarkup package;
    // GoogleTest allows one capture of standard output at a time, so it has to be ended by
    // GetCapturedStdout before another one starts.
    testing::internal::CaptureStdout();
    const int32_t c = createAutoIndexXML(result, package);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (code)
        *code = c;
    return items(package);
}

struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("notepackage-") {}
};

// Binary mode keeps the line ends as they are on disk, so the comparison is byte for byte. A file
// that can't be opened reads as an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compared as a whole, so attribute order, tabs and line feeds all count; note that Highlight and
// Link items order their attributes differently. Coordinates are hundredths of the input's: the
// box 72, 100, 120, 110.5 becomes l 7200, t 10000, r 12000, b 11050.
const char* const kExpectedExample = R"(<?xml version="1.0" encoding="UTF-8"?>
<Package>
	<Note-Package>
		<NoteItems Author="Default" Guid="388BE547-7E72-4cb9-8DB6-F1A79D4AD50A" TextEncode1="Unicode" ReadOnly="False" IsImport="False" Version="1.0" Unit="PointsM">
			<Item acp="936" Type="Highlight" Page="3" Color="00D1DFFF" DescText="" Author="" Time="" id="" ReadOnly="0" MultiLineType="0">
				<RC l="7200" t="10000" r="12000" b="11050" />
			</Item>
			<Item acp="936" Type="Highlight" Page="3" Color="00D1DFFF" DescText="" Author="" Time="" id="" ReadOnly="0" MultiLineType="0">
				<RC l="30000" t="40000" r="34800" b="41050" />
			</Item>
			<Item Author="" Color="00000000" DescText="" MultiLineType="0" Page="12" ReadOnly="0" Time="" Type="Link" acp="936" id="" LineStyle="0" ShowType="1">
				<RC l="7200" t="50000" r="52000" b="51000" />
				<RC l="7200" t="51200" r="52000" b="52200" />
				<RC l="7200" t="52400" r="30000" b="53400" />
				<Item Aim="https://example.org/" ID="0" Title="example.org" Type="UrlLink" />
				<MouseOverViewType Color="0" LinkViewType="1" />
			</Item>
		</NoteItems>
		<NoteItems Embedded="True" TextEncode1="Unicode" Unit="PointsM" Version="1.0" />
	</Note-Package>
</Package>
)";

// The Title and KeyWords entries on page 1 must leave no trace in the package, which has items for
// pages 3 and 12 only. The reference's three boxes run down the page (yMin 500, 512, 524) and so
// stay together in one Link.
std::string exampleResult() {
    return "<Extract><Title pageNum=\"1\"><text>题名</text>" + rectsXml({{"1", "1", "9", "2"}}) +
           "</Title>" + section("KeyWords", keyWord(1, {{"72", "90", "140", "100"}})) +
           section("InnerKeyWords", keyWord(3, {{"72", "100", "120", "110.5"}}) +
                                        keyWord(3, {{"300", "400", "348", "410.5"}})) +
           section("References", reference(12, {{"72", "500", "520", "510"},
                                                {"72", "512", "520", "522"},
                                                {"72", "524", "300", "534"}})) +
           "</Extract>";
}

// Calls the writer directly instead of through packageItems, because the full text and the
// positions left in both documents are checked.
TEST(NotePackage, KeywordsAndReferencesGiveTheWholePackage) {
    CMarkup result(exampleResult());
    CMarkup package;
    EXPECT_EQ(createAutoIndexXML(result, package), 0);
    EXPECT_EQ(package.GetDoc(), kExpectedExample);
    EXPECT_EQ(result.GetTagName(), "Extract"); // the input stays on its Extract
    EXPECT_TRUE(package.FindElem("Package"));  // the output is back at its top level
}

// y grows down the page. In these cases a box higher up than the one before it opens a new item on
// the next page, unless it also lies to the right, as in a next column: after a box ending at x
// 40, one starting at x 50 stays on page 7.
TEST(NotePackage, RectanglesBreakIntoContinuationItemsOnTheNextPage) {
    struct Case {
        const char* name;
        std::string section;
        std::vector<std::string> expected;
    };
    // Each continuation of a reference carries its own link target and view type, so every part
    // can be clicked. An entry without rectangles still gives an item.
    const Case cases[] = {
        {"reference from the foot of page 5 to the head of page 6",
         section("References",
                 reference(
                     5, {{"1", "70", "50", "71"}, {"1", "72", "30", "73"}, {"1", "5", "50", "6"}})),
         {"Link@5: 100,7000,5000,7100 100,7200,3000,7300 url view",
          "Link@6: 100,500,5000,600 url view"}},
        {"reference continued at the head of a right-hand column",
         section("References", reference(7, {{"1", "70", "40", "71"}, {"50", "5", "90", "6"}})),
         {"Link@7: 100,7000,4000,7100 5000,500,9000,600 url view"}},
        {"keyword broken over a page: highlights carry no target",
         section("InnerKeyWords", keyWord(2, {{"10", "80", "20", "81"}, {"1", "5", "3", "6"}})),
         {"Highlight@2: 1000,8000,2000,8100", "Highlight@3: 100,500,300,600"}},
        {"a second break continues on the entry's page + 1 again",
         section(
             "References",
             reference(8, {{"1", "70", "50", "71"}, {"1", "5", "50", "6"}, {"1", "3", "50", "4"}})),
         {"Link@8: 100,7000,5000,7100 url view", "Link@9: 100,500,5000,600 url view",
          "Link@9: 100,300,5000,400 url view"}},
        {"after a rectangle at yMin 0 the break test is skipped",
         section("References", reference(4, {{"1", "0", "50", "1"}, {"1", "-5", "50", "-4"}})),
         {"Link@4: 100,0,5000,100 100,-500,5000,-400 url view"}},
        {"empty rects", section("References", reference(12, {})), {"Link@12: url view"}},
        {"no rects element",
         section("References", "<Reference pageNum=\"12\"><text>[2]</text></Reference>"),
         {"Link@12: url view"}},
        {"missing pageNum reads as 0",
         section("InnerKeyWords",
                 "<KeyWord><text>词</text>" + rectsXml({{"1", "1", "2", "2"}}) + "</KeyWord>"),
         {"Highlight@0: 100,100,200,200"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packageItems("<Extract>" + c.section + "</Extract>"), c.expected) << c.name;
}

TEST(NotePackage, CoordinatesBecomeTruncatedClampedHundredths) {
    // Truncation goes toward zero: 56.789 gives 5678.9 and then 5678, and -0.999 gives -99, not
    // -100. 3e7 would be 3000000000, past the 32-bit maximum, and is clamped. 1e39, more than a
    // float can hold, gives 0 like text that is no number, not the upper limit.
    const std::pair<const char*, const char*> cases[] = {
        {"56.789", "5678"},
        {"12.5", "1250"},
        {"-0.999", "-99"},
        {"3e7", "2147483647"},
        {"-3e7", "-2147483648"},
        {"1e39", "0"},
        {"nan", "0"},
        {"abc", "0"},
        {"", "0"},
    };
    std::string entries;
    // Only xMin varies; the fixed 1, 2, 3 become t 100, r 200 and b 300. With one box per entry no
    // page break can arise, so item i belongs to case i.
    for (const auto& c : cases)
        entries += keyWord(1, {{c.first, "1", "2", "3"}});
    const std::vector<std::string> got =
        packageItems("<Extract>" + section("InnerKeyWords", entries) + "</Extract>");
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], std::string("Highlight@1: ") + cases[i].second + ",100,200,300")
            << cases[i].first;
}

// References are looked for from where the InnerKeyWords search ended, or from the start if there
// were none. The page numbers tell the sections apart: in the last case the page 9 references lie
// between two InnerKeyWords and are passed over, while those on page 10 are found.
TEST(NotePackage, SectionsAreFoundInOrder) {
    const std::string ikw = section("InnerKeyWords", keyWord(3, {{"1", "1", "2", "2"}}));
    const std::string refs = section("References", reference(9, {{"1", "1", "2", "2"}}));
    const std::string otherRefs = section("References", reference(10, {{"1", "1", "2", "2"}}));
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"KeyWords alone", section("KeyWords", keyWord(1, {{"1", "1", "2", "2"}})), {}},
        {"no sections", "", {}},
        {"References before InnerKeyWords are not found",
         refs + ikw,
         {"Highlight@3: 100,100,200,200"}},
        {"References without InnerKeyWords", refs, {"Link@9: 100,100,200,200 url view"}},
        {"only References after the last InnerKeyWords",
         ikw + refs + ikw + otherRefs,
         {"Highlight@3: 100,100,200,200", "Highlight@3: 100,100,200,200",
          "Link@10: 100,100,200,200 url view"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packageItems("<Extract>" + c.body + "</Extract>"), c.expected) << c.name;
}

// An Extract nested in another element does not count. The output is not empty after the -1: it
// lacks the XML declaration and the second NoteItems of kExpectedExample, so a caller must go by
// the return value and not by whether the package has content.
TEST(NotePackage, WithoutTopLevelExtractTheDocumentFormStopsAfterTheFirstNoteItems) {
    for (const std::string input : {"<Other><Extract/></Other>", "", "<KeyWords/>"}) {
        CMarkup result(input);
        CMarkup package;
        testing::internal::CaptureStdout();
        EXPECT_EQ(createAutoIndexXML(result, package), -1) << input;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(package.GetDoc(),
                  "<Package>\n\t<Note-Package>\n\t\t<NoteItems Author=\"Default\" "
                  "Guid=\"388BE547-7E72-4cb9-8DB6-F1A79D4AD50A\" TextEncode1=\"Unicode\" "
                  "ReadOnly=\"False\" IsImport=\"False\" Version=\"1.0\" Unit=\"PointsM\" />\n"
                  "\t</Note-Package>\n</Package>\n")
            << input;
    }
}

TEST(NotePackage, PathFormSavesThePackageOrNothing) {
    TempFolder dir;
    // The names are not ASCII, so loading, saving and fileText all have to cope with such paths.
    const std::string input = dir / "结果.xml";
    const std::string output = dir / "笔记.xml";
    ASSERT_TRUE(CMarkup(exampleResult()).Save(input));
    EXPECT_EQ(createAutoIndexXML(input, output), 0);
    EXPECT_EQ(fileText(output), kExpectedExample); // UTF-8, declaration and line feed first

    // In this case the document form leaves a partial package in memory; the path form must not
    // write it to disk.
    const std::string noExtract = dir / "other.xml";
    ASSERT_TRUE(CMarkup("<Other><Extract/></Other>").Save(noExtract));
    const std::string none = dir / "none.xml";
    testing::internal::CaptureStdout();
    EXPECT_EQ(createAutoIndexXML(noExtract, none), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The unreadable input shares its output path with the call above, so the single check that
    // follows covers both failures.
    EXPECT_EQ(createAutoIndexXML(dir / "missing.xml", none), -1);
    EXPECT_FALSE(fs::exists(none));
    // Callers take 0 for "file written": a save that fails is -1.
    EXPECT_EQ(createAutoIndexXML(input, dir / "no-folder/out.xml"), -1);
}

} // namespace
