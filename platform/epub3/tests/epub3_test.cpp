/*
 * Exercises the EPUB3 functions on books written to a temporary directory. Tests build archives
 * with epubfixture, sometimes leaving out, replacing or patching parts, then open them and compare
 * the returned JSON, bytes and types with literal values. The fixture class sets up the library
 * and directory around each test and removes both afterwards; a test closes the books it opened
 * and releases the buffers it was given.
 */
#include "epub3.h"
#include "epubfixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Widens byte by byte, so it is right for ASCII only; the Chinese text in the expected results
// must not go through it.
std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Each test gets its own directory and its own EPUB3_Init and EPUB3_Shutdown pair, so file names
// may repeat between tests.
class Epub3Test : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the six X's in place.
        char tmpl[] = "/tmp/epub3testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        EPUB3_Init(nullptr, nullptr, 0);
    }
    void TearDown() override {
        EPUB3_Shutdown();
        std::string cmd = "rm -rf '" + m_dir + "'";
        std::system(cmd.c_str());
    }
    std::string file(const char* name) const { return m_dir + "/" + name; }
    void* open(const std::string& path, const char* root = "http://127.0.0.1:9510/k") {
        return EPUB3_Open(u16(path).c_str(), root);
    }
    // The resource's bytes and type; "<null>" when the book has none.
    std::string resource(void* book, const std::string& path, std::string* type = nullptr) {
        // Starts at -1 so that the check for 0 below proves the call sets the length even when it
        // finds nothing.
        int length = -1;
        char mime[128] = {};
        const char* data = EPUB3_ResourceAtRelativePath(book, u16(path).c_str(), &length, mime, 128);
        if (!data) {
            EXPECT_EQ(length, 0);
            return "<null>";
        }
        // Uses the length because binary data such as a PNG may hold NUL bytes, and copies before
        // the buffer is released.
        std::string bytes(data, static_cast<size_t>(length));
        EPUB3_Release(data);
        if (type)
            *type = mime;
        return bytes;
    }
    std::string m_dir;
};

TEST_F(Epub3Test, PackageAndTableOfContentsOfBothVersions) {
    // Both books must give this same table. The text is compared whole, so member order and the
    // absence of spaces are checked too.
    const std::string toc =
        "{\"title\":\"测试之书\",\"children\":[{\"title\":\"第一章\",\"href\":\"OEBPS/text/ch1.xhtml\","
        "\"children\":[{\"title\":\"第一节\",\"href\":\"OEBPS/text/ch1.xhtml#top\",\"children\":[]}]},"
        "{\"title\":\"Chapter Two\",\"href\":\"OEBPS/text/ch2.xhtml\",\"children\":[]}]}";
    struct Case {
        const char* name;
        bool (*write)(const std::string&);
        // The one part of the package JSON expected to differ between the two books.
        const char* direction;
    } cases[] = {{"three.epub", epubfixture::writeEpub3, "ltr"},
                 {"two.epub", epubfixture::writeEpub2, "default"}};
    for (const Case& c : cases) {
        // Names the book in failure messages, since both pass through the same assertions.
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.write(file(c.name)));
        void* book = open(file(c.name));
        ASSERT_NE(book, nullptr);
        int length = 0;
        const char* package = EPUB3_GetPackageJSON(book, &length);
        ASSERT_NE(package, nullptr);
        const std::string json(package, static_cast<size_t>(length));
        EPUB3_Release(package);
        EXPECT_EQ(json,
                  std::string("{\"rootUrl\":\"http://127.0.0.1:9510/k\",\"packagePath\":\"OEBPS/content.opf\","
                              "\"packageFolder\":\"OEBPS/\",\"title\":\"测试之书\",\"language\":\"zh-CN\","
                              "\"direction\":\"") + c.direction +
                      "\",\"spine\":[{\"idref\":\"c1\",\"path\":\"OEBPS/text/ch1.xhtml\",\"href\":"
                      "\"text/ch1.xhtml\",\"mediaType\":\"application/xhtml+xml\",\"linear\":true},"
                      "{\"idref\":\"c2\",\"path\":\"OEBPS/text/ch2.xhtml\",\"href\":\"text/ch2.xhtml\","
                      "\"mediaType\":\"application/xhtml+xml\",\"linear\":true}]}");
        const char* nav = EPUB3_LoadNavigationTableJSON(book, "toc", &length);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(std::string(nav, static_cast<size_t>(length)), toc);
        // The table belongs to the handle: giving it back does nothing, it stays readable.
        EPUB3_Release(nav);
        EXPECT_EQ(std::string(EPUB3_LoadNavigationTableJSON(book, "toc", &length)), toc);
        // A table the book does not have gives null, not an empty table.
        EXPECT_EQ(EPUB3_LoadNavigationTableJSON(book, "landmarks", &length), nullptr);
        EPUB3_Close(book);
    }
}

TEST_F(Epub3Test, ResourcesWithTheirTypes) {
    ASSERT_TRUE(epubfixture::writeEpub3(file("b.epub")));
    void* book = open(file("b.epub"));
    ASSERT_NE(book, nullptr);
    // The second and third paths are other spellings: a leading slash is dropped, and
    // "styles/../styles" folds to "styles".
    struct Case {
        const char* path;
        const char* type;
        const char* contains;
    } cases[] = {
        {"OEBPS/text/ch1.xhtml", "application/xhtml+xml", "这是中文的第一章。"},
        {"/OEBPS/text/ch2.xhtml", "application/xhtml+xml", "in English"},
        {"./OEBPS/styles/../styles/book.css", "text/css", "margin"},
        {"OEBPS/images/dot.png", "image/png", "PNG"},
        {"META-INF/container.xml", "application/xml", "rootfile"}, // not in the manifest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string type;
        const std::string bytes = resource(book, c.path, &type);
        EXPECT_NE(bytes.find(c.contains), std::string::npos);
        EXPECT_EQ(type, c.type);
    }
    // An absent entry, an empty path, a climb above the root and a folder; resource also checks
    // that each reports length 0.
    for (const char* missing : {"OEBPS/none.xhtml", "", "../b.epub", "OEBPS/"})
        EXPECT_EQ(resource(book, missing), "<null>") << missing;
    // The type is cut to the buffer.
    int length = 0;
    // Six bytes hold "text/" and the terminator, so "text/css" loses its last three letters.
    char small[6];
    const char* data = EPUB3_ResourceAtRelativePath(book, u"OEBPS/styles/book.css", &length, small, 6);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(small, "text/");
    EPUB3_Release(data);
    EPUB3_Close(book);
}

TEST_F(Epub3Test, BrokenBooksFailCleanly) {
    // Not an archive, a truncated archive, no container, a container naming no package, a
    // package that does not parse, and a missing file.
    std::ofstream(file("noise.epub")) << "PK\x03\x04 this is not a zip archive";
    ASSERT_TRUE(epubfixture::writeEpub3(file("whole.epub")));
    {
        std::ifstream in(file("whole.epub"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Half the file loses the zip's central directory, which lies at the end. The temporary
        // stream is flushed and closed at the end of this statement, before the book is opened
        // below.
        std::ofstream(file("cut.epub"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // Gives the fixture's entries without the first one of that name; if none matches, the list
    // comes back whole.
    auto withOut = [](const char* name) {
        std::vector<epubfixture::Entry> e = epubfixture::epub3Entries();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it->name == name) {
                // erase invalidates the iterator, so the loop must end here.
                e.erase(it);
                break;
            }
        return e;
    };
    ASSERT_TRUE(epubfixture::writeArchive(file("nocontainer.epub"), withOut("META-INF/container.xml")));
    ASSERT_TRUE(epubfixture::writeArchive(file("nopackage.epub"), withOut("OEBPS/content.opf")));
    // The good package is removed before the cut one is added, so the archive holds a single entry
    // of that name and the failure comes from parsing.
    std::vector<epubfixture::Entry> bad = withOut("OEBPS/content.opf");
    bad.push_back({"OEBPS/content.opf", "<package><manifest><item"});
    ASSERT_TRUE(epubfixture::writeArchive(file("badpackage.epub"), bad));
    for (const char* name : {"noise.epub", "cut.epub", "nocontainer.epub", "nopackage.epub",
                             "badpackage.epub", "absent.epub"})
        EXPECT_EQ(open(file(name)), nullptr) << name;
    // Null arguments must be harmless to each of these calls.
    EXPECT_EQ(EPUB3_Open(nullptr, nullptr), nullptr);
    EXPECT_EQ(EPUB3_GetPackageJSON(nullptr, nullptr), nullptr);
    EPUB3_Close(nullptr);
    EPUB3_Release(nullptr);
    int local = 0;
    EPUB3_Release(&local); // not ours: ignored
}

// Rewrites the uncompressed size of one entry in its local and central headers.
void claimSize(std::string& zip, const std::string& name, uint32_t size) {
    // Copies the size in the machine's byte order; zip headers are little-endian, so this relies
    // on a little-endian machine.
    auto put32 = [&](size_t at) { std::memcpy(&zip[at], &size, 4); };
    for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; ++at) {
        // A central header has 46 fixed bytes before its name, so past this check the fixed fields
        // read below lie inside the string.
        if (at + 46 > zip.size())
            break;
        uint16_t nameLength = 0;
        if (zip.compare(at, 4, "PK\x03\x04") == 0) {
            // In a local header the uncompressed size is at 22, the name length at 26 and the name
            // at 30.
            std::memcpy(&nameLength, &zip[at + 26], 2);
            if (zip.compare(at + 30, nameLength, name) == 0 && nameLength == name.size())
                put32(at + 22);
        } else if (zip.compare(at, 4, "PK\x01\x02") == 0) {
            // In a central header the same fields are at 24, 28 and 46.
            std::memcpy(&nameLength, &zip[at + 28], 2);
            if (zip.compare(at + 46, nameLength, name) == 0 && nameLength == name.size())
                put32(at + 24);
        }
    }
}

TEST_F(Epub3Test, LyingSizesAndEscapingNamesAreNotTrusted) {
    std::vector<epubfixture::Entry> e = epubfixture::epub3Entries();
    e.push_back({"OEBPS/big.css", std::string(64, 'x')});
    // A manifest entry that climbs out of the book is dropped, not resolved against the disk.
    for (auto& entry : e)
        if (entry.name == "OEBPS/content.opf")
            entry.data.replace(entry.data.find("<item id=\"c1\""), 0,
                               "<item id=\"evil\" href=\"../../../etc/passwd\" media-type=\"text/plain\"/>");
    ASSERT_TRUE(epubfixture::writeArchive(file("lie.epub"), e));
    std::string bytes;
    {
        std::ifstream in(file("lie.epub"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The entry holds 64 bytes but now claims 4294967280. The value stays below 0xFFFFFFFF, which
    // zip reserves to point to a Zip64 size, and overwriting in place keeps the archive's offsets
    // valid.
    claimSize(bytes, "OEBPS/big.css", 0xFFFFFFF0u);
    std::ofstream(file("lie.epub"), std::ios::binary | std::ios::trunc) << bytes;
    // One entry with a false size must not keep the rest of the book from opening.
    void* book = open(file("lie.epub"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(resource(book, "OEBPS/big.css"), "<null>");
    // The path that would remain if the climbing parts were merely stripped from the added item's
    // href.
    EXPECT_EQ(resource(book, "etc/passwd"), "<null>");
    // An honest entry of the same archive still reads.
    EXPECT_NE(resource(book, "OEBPS/text/ch1.xhtml").find("第一章"), std::string::npos);
    int length = 0;
    const char* package = EPUB3_GetPackageJSON(book, &length);
    EXPECT_EQ(std::string(package, length).find("passwd"), std::string::npos);
    EPUB3_Release(package);
    EPUB3_Close(book);
}

} // namespace
