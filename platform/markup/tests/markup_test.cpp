#include "markup.h"
#include "resourcelimits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string tempDir() {
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string t = base + "/markupXXXXXX";
    return mkdtemp(t.data()) ? t : base;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The writer protocol of the analysis libraries: descend, add, set attributes, climb back.
void writeItem(CMarkup& xml, const std::string& name, const std::string& id) {
    xml.IntoElem();
    xml.AddElem(name);
    xml.SetAttrib("id", id);
    xml.SetAttrib("b", "2");
    xml.SetAttrib("a", "1");
    xml.OutOfElem();
}

} // namespace

TEST(Markup, WriterProtocolAppendsSiblingsInOrder) {
    CMarkup xml;
    ASSERT_TRUE(xml.AddElem("Pages"));
    writeItem(xml, "Page", "1");
    writeItem(xml, "Page", "2");
    writeItem(xml, "Page", "3");
    EXPECT_EQ(xml.GetTagName(), "Pages");

    CMarkup back(xml.GetDoc());
    ASSERT_TRUE(back.FindElem("Pages"));
    back.IntoElem();
    std::string ids;
    while (back.FindElem("Page")) {
        ids += back.GetAttrib("id");
        EXPECT_EQ(back.GetAttribName(0), "id");
        EXPECT_EQ(back.GetAttribName(1), "b"); // order as set, not alphabetical
        EXPECT_EQ(back.GetAttribName(2), "a");
        EXPECT_EQ(back.GetAttribName(3), "");
    }
    EXPECT_EQ(ids, "123");
}

TEST(Markup, FindsByNameOrAnyAndLeavesPositionOnFailure) {
    CMarkup xml("<r><a n='1'/><b n='2'/><a n='3'><c/></a></r>");
    ASSERT_TRUE(xml.FindElem("r"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem("b"));
    EXPECT_FALSE(xml.FindElem("b"));
    EXPECT_EQ(xml.GetAttrib("n"), "2"); // unchanged by the failed find
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(xml.GetAttrib("n"), "3");
    EXPECT_FALSE(xml.FindElem());
    xml.ResetMainPos();
    ASSERT_TRUE(xml.FindElem("a"));
    EXPECT_EQ(xml.GetAttrib("n"), "1");
    EXPECT_EQ(xml.GetAttrib("missing"), "");
}

TEST(Markup, ChildPositionAndIntoOutOf) {
    CMarkup xml("<r><item k='x'><v>one</v><v>two</v></item><item k='y'/></r>");
    // Without a main position FindChildElem steps onto the first element of the level.
    ASSERT_TRUE(xml.FindChildElem("item"));
    EXPECT_EQ(xml.GetTagName(), "r");
    EXPECT_EQ(xml.GetChildAttrib("k"), "x");
    EXPECT_EQ(xml.GetChildAttribView("k"), "x");
    EXPECT_EQ(xml.GetChildAttribView("missing"), "");
    EXPECT_EQ(xml.GetChildTagName(), "item");
    // Descending from a child position lands on that child.
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_EQ(xml.GetTagName(), "item");
    ASSERT_TRUE(xml.FindChildElem("v"));
    EXPECT_EQ(xml.GetChildData(), "one");
    ASSERT_TRUE(xml.FindChildElem("v"));
    EXPECT_EQ(xml.GetChildData(), "two");
    EXPECT_FALSE(xml.FindChildElem("v"));
    ASSERT_TRUE(xml.FindElem("item"));
    EXPECT_EQ(xml.GetAttrib("k"), "y");
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(xml.GetTagName(), "r");
    EXPECT_EQ(xml.GetChildAttrib("k"), "y"); // the element we left is the child position
    EXPECT_EQ(xml.GetChildAttribView("k"), "y");
    EXPECT_FALSE(xml.OutOfElem());           // already at the top
    xml.ResetPos();
    EXPECT_EQ(xml.GetChildAttribView("k"), ""); // no child position
    EXPECT_EQ(xml.GetTagName(), "");
    EXPECT_TRUE(xml.FindElem("r"));
}

TEST(Markup, AddAfterCurrentInsertBeforeAndChildren) {
    CMarkup xml("<r><a/><c/></r>");
    xml.FindElem();
    xml.IntoElem();
    xml.FindElem("a");
    xml.AddElem("b", "text & <more>");
    xml.ResetMainPos();
    xml.InsertElem("first");
    xml.FindElem("c");
    ASSERT_TRUE(xml.AddChildElem("c1"));
    ASSERT_TRUE(xml.SetChildAttrib("n", 7));
    ASSERT_TRUE(xml.AddChildElem("c2", "d"));
    xml.OutOfElem();

    CMarkup back(xml.GetDoc());
    back.FindElem();
    back.IntoElem();
    std::string order;
    while (back.FindElem())
        order += back.GetTagName() + ",";
    EXPECT_EQ(order, "first,a,b,c,");
    back.ResetMainPos();
    back.FindElem("b");
    EXPECT_EQ(back.GetData(), "text & <more>");
    back.FindElem("c");
    back.FindChildElem("c1");
    EXPECT_EQ(back.GetChildAttrib("n"), "7");
}

TEST(Markup, RemoveMovesToPreviousElement) {
    CMarkup xml("<r><a/><b/><c/></r>");
    xml.FindElem();
    xml.IntoElem();
    xml.FindElem("b");
    ASSERT_TRUE(xml.RemoveElem());
    EXPECT_EQ(xml.GetTagName(), "a");
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(xml.GetTagName(), "c");
    xml.ResetMainPos();
    xml.FindElem("a");
    ASSERT_TRUE(xml.RemoveElem());
    EXPECT_EQ(xml.GetTagName(), "");
    EXPECT_FALSE(xml.RemoveElem());
    xml.FindElem();
    EXPECT_EQ(xml.GetTagName(), "c");
}

TEST(Markup, DataAndAttributesReplaceInPlace) {
    CMarkup xml;
    xml.AddElem("x", "old");
    xml.SetAttrib("a", "1");
    xml.SetAttrib("b", "2");
    xml.SetAttrib("a", "3");
    EXPECT_TRUE(xml.SetData("new"));
    EXPECT_EQ(xml.GetData(), "new");
    EXPECT_EQ(xml.GetAttribName(0), "a");
    EXPECT_EQ(xml.GetAttrib("a"), "3");
    xml.AddChildElem("y");
    EXPECT_FALSE(xml.SetData("mixed")); // an element with children keeps them
}

TEST(Markup, CDataSectionsKeepTheirTextWhole) {
    struct Case {
        std::string data;
        std::string written;
    };
    const Case cases[] = {
        {"A & <B>", "<x><![CDATA[A & <B>]]></x>\n"},
        {"", "<x><![CDATA[]]></x>\n"},
        // One section cannot carry its own end: it is split there.
        {"a]]>b", "<x><![CDATA[a]]]]><![CDATA[>b]]></x>\n"},
    };
    for (const Case& c : cases) {
        CMarkup xml;
        xml.AddElem("x", "old");
        ASSERT_TRUE(xml.SetCData(c.data));
        EXPECT_EQ(xml.GetDoc(), c.written) << c.data;
        CMarkup back(xml.GetDoc());
        ASSERT_TRUE(back.FindElem("x"));
        EXPECT_EQ(back.GetData(), c.data);
    }
    CMarkup parent;
    parent.AddElem("p");
    parent.AddChildElem("y");
    EXPECT_FALSE(parent.SetCData("mixed"));
}

TEST(Markup, DeclarationAndProcessingInstruction) {
    CMarkup xml;
    ASSERT_TRUE(xml.AddNode(CMarkup::MNT_PROCESSING_INSTRUCTION,
                            "xml version=\"1.0\" encoding=\"UTF-8\""));
    xml.AddElem("Package");
    const std::string doc = xml.GetDoc();
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << doc;
    EXPECT_NE(doc.find("<Package"), std::string::npos);

    CMarkup plain;
    plain.AddElem("Pages");
    EXPECT_EQ(plain.GetDoc().find("<?xml"), std::string::npos); // no declaration unless added

    // A declaration inserted at the top once the document is built goes in front of it.
    plain.ResetPos();
    ASSERT_TRUE(plain.InsertNode(CMarkup::MNT_PROCESSING_INSTRUCTION,
                                 "xml version=\"1.0\" encoding=\"UTF-8\""));
    EXPECT_EQ(plain.GetDoc(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages />\n");
    EXPECT_TRUE(plain.FindElem("Pages"));
    EXPECT_TRUE(plain.InsertNode(CMarkup::MNT_PROCESSING_INSTRUCTION, "app mark"));
    EXPECT_NE(plain.GetDoc().find("?>\n<?app mark?>\n<Pages"), std::string::npos) << plain.GetDoc();
}

TEST(Markup, FileRoundTripWithChineseText) {
    const std::string dir = tempDir();
    const std::string path = dir + "/文档.xml";
    CMarkup xml;
    xml.AddElem("Extract");
    xml.IntoElem();
    xml.AddElem("Title", "深度学习的文献综述");
    xml.SetAttrib("lang", "中文");
    xml.OutOfElem();
    ASSERT_TRUE(xml.Save(path));

    const std::string bytes = readFile(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF"); // no byte-order mark
    EXPECT_EQ(bytes.find("<?xml"), std::string::npos);

    CMarkup back;
    ASSERT_TRUE(back.Load(path));
    ASSERT_TRUE(back.FindElem("Extract"));
    ASSERT_TRUE(back.FindChildElem("Title"));
    EXPECT_EQ(back.GetChildData(), "深度学习的文献综述");
    EXPECT_EQ(back.GetChildAttrib("lang"), "中文");
}

TEST(Markup, LoadsUtf16AndRejectsBadInputWithoutLosingTheOldFile) {
    const std::string dir = tempDir();
    // UTF-16LE with byte-order mark.
    const std::u16string text = u"<r t=\"中\"/>";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    std::ofstream(dir + "/u16.xml", std::ios::binary) << bytes;
    CMarkup xml;
    ASSERT_TRUE(xml.Load(dir + "/u16.xml"));
    ASSERT_TRUE(xml.FindElem("r"));
    EXPECT_EQ(xml.GetAttrib("t"), "中");

    EXPECT_FALSE(xml.Load(dir + "/missing.xml"));
    EXPECT_FALSE(xml.IsWellFormed());
    EXPECT_FALSE(xml.SetDoc("<r><unclosed></r>"));
    EXPECT_FALSE(xml.GetError().empty());
    EXPECT_FALSE(xml.FindElem());

    // A save into a folder that does not exist fails and leaves nothing behind.
    CMarkup ok("<r/>");
    EXPECT_FALSE(ok.Save(dir + "/no/such/folder/x.xml"));
    ASSERT_TRUE(ok.Save(dir + "/keep.xml"));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/keep.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A save over an existing file replaces it whole and keeps its mode, whether the file was empty
// (a name claimed before its text) or not, and leaves no other file.
TEST(Markup, SaveOverAnExistingFileReplacesItAndKeepsItsMode) {
    for (const char* before : {"", "<old/>"}) {
        SCOPED_TRACE(*before ? "full" : "empty");
        const std::string dir = tempDir();
        const std::string path = dir + "/claimed.xml";
        std::ofstream(path) << before;
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ASSERT_TRUE(CMarkup("<new a=\"1\"/>").Save(path));
        CMarkup back;
        ASSERT_TRUE(back.Load(path));
        EXPECT_TRUE(back.FindElem("new"));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(Markup, TextSurvivesTheRoundTrip) {
    CMarkup xml;
    xml.AddElem("r");
    xml.SetAttrib("a", "l1\nl2\t\"q\" & <x>");
    xml.AddChildElem("space", " ");
    CMarkup back(xml.GetDoc());
    back.FindElem();
    EXPECT_EQ(back.GetAttrib("a"), "l1\nl2\t\"q\" & <x>");
    back.FindChildElem();
    EXPECT_EQ(back.GetChildData(), " ");
}

TEST(Markup, CopyIsIndependent) {
    CMarkup a("<r><x/></r>");
    CMarkup b = a;
    b.FindElem();
    b.IntoElem();
    b.AddElem("y");
    EXPECT_EQ(a.GetDoc().find("<y"), std::string::npos);
    EXPECT_NE(b.GetDoc().find("<y"), std::string::npos);
}

// What XML 1.0 forbids never reaches a file: a control character (a damaged font name once
// came out as "&#24;") is dropped, bytes that are no UTF-8 become U+FFFD; what it allows stays.
TEST(Markup, WrittenTextIsAlwaysWellFormed) {
    const struct {
        std::string given, written;
    } cases[] = {
        {"Font\x18Name", "FontName"},
        {std::string("a\x01\x1f\x7f", 4) + "b", "a\x7f" "b"},
        {"tab\tnew\nline", "tab\tnew\nline"},
        {"&#24; stays text", "&#24; stays text"},
        {"bad \xff\xfe utf8 \xc3", "bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD"},
        // One U+FFFD for each character, so text positions stay those of the glyphs.
        {"surrogate \xed\xa0\x80", "surrogate \xEF\xBF\xBD"},
        {"not a char \xef\xbf\xbf|\xef\xbf\xbe|", "not a char \xEF\xBF\xBD|\xEF\xBF\xBD|"},
        {"overlong \xc0\xaf, cut \xef\xbf", "overlong \xEF\xBF\xBD, cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"中文 \xf0\x9f\x98\x80 ok", "中文 \xf0\x9f\x98\x80 ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CMarkup xml;
        xml.AddElem("r", c.given);
        xml.SetAttrib("a", c.given);
        CMarkup back;
        ASSERT_TRUE(back.SetDoc(xml.GetDoc())) << back.GetError();
        back.FindElem();
        EXPECT_EQ(back.GetData(), c.written);
        EXPECT_EQ(back.GetAttrib("a"), c.written);
        // The page-at-a-time writers take single elements.
        xml.AddChildElem("e", c.given);
        xml.IntoElem();
        CMarkup piece;
        ASSERT_TRUE(piece.SetDoc(xml.GetElemDoc(1))) << piece.GetError();
        piece.FindElem();
        EXPECT_EQ(piece.GetData(), c.written);
    }
}

// Counts the XML kit's failed allocations, then parses a text too large for the room left.
[[noreturn]] void ParseWithoutRoom() {
    const std::string text = "<a>" + std::string(size_t(64) << 20, 'x') + "</a>";
    const long before = CMarkup::MemoryFailures();
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    testsupport::limitThisProcess(size_t(pages) * size_t(sysconf(_SC_PAGESIZE)) + (16u << 20), 0);
    CMarkup doc;
    const bool parsed = doc.SetDoc(text);
    std::exit(!parsed && CMarkup::MemoryFailures() > before ? 0 : 1);
}

// A parse short of memory failed as bad input does and left no trace: runnel took a text-line
// file it could not read for lack of room for a broken one and ended 255 without a word. The
// failure is counted, for a program to tell the two apart.
TEST(Markup, AParseShortOfMemoryIsCounted) {
    if (!testsupport::addressSpaceLimitApplies())
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ParseWithoutRoom(), testing::ExitedWithCode(0), "");
}

TEST(CMarkupSalvage, KeepsWhatCameBeforeTheFault) {
    const std::string text = "<a><b x=\"1\"/><b x=\"2\"/><b x=\"3\"></c></a>";
    CMarkup xml;
    size_t fault = 0;
    EXPECT_FALSE(xml.SetDocKeepingPart(text.data(), text.size(), &fault));
    EXPECT_GE(fault, text.find("</c>"));
    EXPECT_LT(fault, text.find("</a>"));
    EXPECT_FALSE(xml.GetError().empty());
    ASSERT_TRUE(xml.FindElem("a") && xml.IntoElem());
    int found = 0;
    while (xml.FindElem("b"))
        ++found;
    EXPECT_EQ(found, 3); // the third is there as far as it was read

    EXPECT_TRUE(xml.SetDocKeepingPart("<a/>", 4, &fault));
    EXPECT_EQ(fault, 4u);
    EXPECT_TRUE(xml.GetError().empty());
}
