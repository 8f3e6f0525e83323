// Saving pages (278) and merging (281-284) on generated documents with Chinese file names: the
// pages each output holds, the merge outline, the progress calls, stops and failures that leave
// no file, and records laid out byte for byte.
#include "testdocs.h"

#include "pdffixture.h"
#include "specialfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace docoratest;

namespace {

// A document whose page k holds the text "P<k> <tag>".
std::string makeNumbered(const std::string& name, int pages, const std::string& tag)
{
    testsupport::PdfFixture f;
    for (int k = 1; k <= pages; ++k) {
        f.addPage(300, 200);
        f.text(20, 40, 12, "P" + std::to_string(k) + " " + tag);
    }
    std::string path = tempPath(name);
    f.save(path);
    return path;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The first text line of every page of the document at path; empty when it does not open.
std::vector<std::string> pageTexts(const std::string& path)
{
    std::vector<std::string> texts;
    void* doc = openPdf(path);
    if (!doc)
        return texts;
    for (int p = 1; p <= docora_9(doc); ++p) {
        std::u16string buf(256, u'\0');
        int n = docora_17(doc, p, buf.data(), int(buf.size()));
        std::string text = utf8(buf.substr(0, size_t(std::max(n, 0))));
        texts.push_back(text.substr(0, text.find('\r')));
    }
    docora_7(doc);
    return texts;
}

// A 278 record written at the offsets of its layout, not through the struct.
struct RawSaveRecord {
    unsigned char bytes[144] = {};
    template <class T> void put(int offset, T value) { std::memcpy(bytes + offset, &value, sizeof value); }
    int save() { return docora_278(reinterpret_cast<DocoraSaveRec*>(bytes)); }
};

int g_calls = 0;
int g_stopAt = 0;
int g_lastTotal = 0;
int countingCallback(int total, int done)
{
    ++g_calls;
    g_lastTotal = total;
    return g_stopAt && done >= g_stopAt ? 0 : 1;
}

int saveRange(const std::string& source, const char* range, const std::string& target,
              uint32_t operation = 0x40000002, uint32_t size = 144)
{
    std::u16string src = u16(source), dst = u16(target), suffix = u16(".pdf");
    RawSaveRecord r;
    r.put<uint32_t>(0, size);
    r.put(4, range);
    r.put<uint32_t>(12, operation);
    r.put(16, src.c_str());
    r.put(24, suffix.c_str());
    r.put(80, dst.c_str());
    r.put(120, &countingCallback);
    return r.save();
}

class DocoraSave : public ::testing::Test {
protected:
    void SetUp() override { g_calls = g_stopAt = g_lastTotal = 0; }
    const std::string source = makeNumbered("论文源.pdf", 5, "src");
};

TEST_F(DocoraSave, RangesCopyExactlyTheNamedPagesWithOneCallPerPage)
{
    const struct {
        const char* range;
        std::vector<std::string> pages;
    } cases[] = {
        {"4", {"P4 src"}},
        {"2-4", {"P2 src", "P3 src", "P4 src"}},
        {"5,1,3", {"P5 src", "P1 src", "P3 src"}},
        {"1-2,5", {"P1 src", "P2 src", "P5 src"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        g_calls = 0;
        const std::string target = tempPath("拆分-" + std::to_string(++n) + ".pdf");
        ASSERT_NE(saveRange(source, c.range, target), 0) << c.range;
        EXPECT_EQ(pageTexts(target), c.pages) << c.range;
        EXPECT_EQ(g_calls, int(c.pages.size())) << c.range;
        EXPECT_EQ(g_lastTotal, int(c.pages.size())) << c.range;
    }
    // The split's record says 8 in its size field; it is accepted all the same.
    const std::string small = tempPath("拆分-8.pdf");
    ASSERT_NE(saveRange(source, "3", small, 0x40000002, 8), 0);
    EXPECT_EQ(pageTexts(small), std::vector<std::string>{"P3 src"});
}

TEST_F(DocoraSave, ConversionCopiesEveryPageOfAMakerNamedSource)
{
    const std::string zek = tempPath("书.zek");
    writeFile(zek, readFile(source)); // PDF content under a maker-format name
    const std::string target = tempPath("书-copy.pdf");
    ASSERT_NE(saveRange(zek, nullptr, target, 0x40000006), 0);
    EXPECT_EQ(pageTexts(target).size(), 5u);
    EXPECT_EQ(g_calls, 5);

    // A picture is written into a PDF first, then copied.
    const std::string png = tempPath("图.png");
    testsupport::PdfFixture::savePng(png, 40, 30);
    const std::string fromPicture = tempPath("图.pdf");
    ASSERT_NE(saveRange(png, "1", fromPicture), 0);
    EXPECT_EQ(pageTexts(fromPicture).size(), 1u);
}

// The outline as text: "title@page" (with "/y" in page units when it is not the page top),
// children in brackets, entries separated by ";".
std::string outlineText(const DocoraCatalogNode* node)
{
    std::string text;
    for (; node; node = node->next) {
        if (!text.empty())
            text += ";";
        text += utf8(std::u16string(node->title, size_t(node->titleLength))) + "@" +
                std::to_string(node->page);
        if (node->y / 100 != 0)
            text += "/" + std::to_string(node->y / 100);
        if (node->child)
            text += "[" + outlineText(node->child) + "]";
    }
    return text;
}

std::string outlineTextOf(const std::string& path)
{
    void* doc = openPdf(path);
    if (!doc)
        return "(does not open)";
    const std::string text = outlineText(docora_252(doc, nullptr, nullptr, nullptr));
    docora_7(doc);
    return text;
}

// A part of a book keeps the entries of its own pages, numbered as its pages are; entries of
// pages left out go and their kept sub-entries move up.
TEST_F(DocoraSave, APartKeepsTheOutlineEntriesOfItsPages)
{
    testsupport::PdfFixture f;
    for (int k = 1; k <= 6; ++k) {
        f.addPage(300, 200);
        f.text(20, 40, 12, "P" + std::to_string(k));
    }
    f.outline("甲", 2);
    f.outline("甲.1", 3, 120, 1);
    f.outline("乙", 5);
    f.outline("乙.1", 6, 80, 1);
    const std::string book = tempPath("带目录.pdf");
    f.save(book);
    ASSERT_EQ(outlineTextOf(book), "甲@2[甲.1@3/120];乙@5[乙.1@6/80]");

    const struct {
        const char* range;
        std::string outline;
    } cases[] = {
        {"3-6", "甲.1@1/120;乙@3[乙.1@4/80]"},
        {"1-2", "甲@2"},
        {"1", ""},
        {"5,5", "乙@1"},
        {"6,2", "甲@2;乙.1@1/80"},
        {nullptr, "甲@2[甲.1@3/120];乙@5[乙.1@6/80]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string target = tempPath("部分-" + std::to_string(++n) + ".pdf");
        ASSERT_NE(saveRange(book, c.range, target), 0) << (c.range ? c.range : "all");
        EXPECT_EQ(outlineTextOf(target), c.outline) << (c.range ? c.range : "all");
    }
}

TEST_F(DocoraSave, FailuresAndStopsLeaveNoFileAndKeepAnEarlierOne)
{
    const std::string target = tempPath("失败.pdf");
    for (const char* range : {"6", "0", "3-2", "1-9", "a", "1,,2"})
        EXPECT_EQ(saveRange(source, range, target), 0) << range;
    EXPECT_EQ(saveRange(tempPath("missing.pdf"), "1", target), 0);
    EXPECT_EQ(saveRange(encryptedPdf(), "1", target), 0);
    EXPECT_EQ(saveRange(source, "1", target, 0x40000026), 0); // not this frame's operation
    EXPECT_FALSE(exists(target));

    g_stopAt = 2;
    EXPECT_EQ(saveRange(source, "1-4", target), 0);
    EXPECT_EQ(g_calls, 2);
    EXPECT_FALSE(exists(target));

    writeFile(target, "earlier");
    EXPECT_EQ(saveRange(source, "1-4", target), 0);
    EXPECT_EQ(readFile(target), "earlier");
}

// A name as long as a folder allows (255 bytes) is saved and saved over like any other, and a
// save leaves nothing beside it.
TEST_F(DocoraSave, TheLongestNameIsSavedWithNothingBesideIt)
{
    const std::string folder = tempPath("长名");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string target = folder + "/" + std::string(251, 'n') + ".pdf";
    ASSERT_NE(saveRange(source, "2", target), 0);
    EXPECT_EQ(pageTexts(target), (std::vector<std::string>{"P2 src"}));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_NE(saveRange(source, "4-5", target), 0);
    EXPECT_EQ(pageTexts(target), (std::vector<std::string>{"P4 src", "P5 src"}));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // a replaced file keeps its mode
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{target.substr(folder.size() + 1)});
    std::filesystem::remove_all(folder);
}

// A save to a FIFO gives its reader the whole PDF and leaves the FIFO; one to a folder fails and
// leaves the folder as it was, with nothing beside it.
TEST_F(DocoraSave, AFifoIsWrittenIntoAndAFolderIsLeftAlone)
{
    const std::string fifo = tempPath("管道.pdf");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string written;
    {
        testsupport::FifoReader reader(fifo);
        EXPECT_NE(saveRange(source, "2-3", fifo), 0);
        written = reader.finish();
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    const std::string copy = tempPath("管道-read.pdf");
    writeFile(copy, written);
    EXPECT_EQ(pageTexts(copy), (std::vector<std::string>{"P2 src", "P3 src"}));

    const std::string folder = tempPath("文件夹.pdf");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    writeFile(folder + "/inside", "kept");
    EXPECT_EQ(saveRange(source, "1", folder), 0);
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(readFile(folder + "/inside"), "kept");
    for (const auto& entry : std::filesystem::directory_iterator(folder.substr(0, folder.rfind('/'))))
        EXPECT_NE(entry.path().filename().string().rfind("文件夹.pdf.", 0), 0u) << entry.path();
}

// A merge creation record written at its layout's offsets.
void* createMerger(const std::string& output, uint32_t flags, uint32_t type = 3)
{
    static std::string keep; // the path stays alive until 284
    keep = output;
    unsigned char bytes[124] = {};
    uint32_t size = 124;
    const char* path = keep.c_str();
    std::memcpy(bytes, &size, 4);
    std::memcpy(bytes + 4, &flags, 4);
    std::memcpy(bytes + 8, &type, 4);
    std::memcpy(bytes + 60, &path, 8);
    return docora_281(reinterpret_cast<const DocoraMergeCreate*>(bytes));
}

int addRange(void* merger, const std::string& path, const char* range)
{
    int reserved = 0;
    return docora_282(merger, path.c_str(), ".pdf", range, &reserved);
}

std::vector<std::pair<std::string, int>> outlineOf(const std::string& path)
{
    std::vector<std::pair<std::string, int>> items;
    void* doc = openPdf(path);
    for (DocoraCatalogNode* n = docora_252(doc, nullptr, nullptr, nullptr); n; n = n->next)
        items.emplace_back(utf8(std::u16string(n->title, size_t(n->titleLength))), n->page);
    docora_7(doc);
    return items;
}

TEST(DocoraMerge, RangesOfSeveralFilesInOrderWithOneOutlineEntryPerFile)
{
    const std::string first = makeNumbered("第一篇.pdf", 3, "a");
    const std::string second = makeNumbered("第二篇.v2.pdf", 4, "b");
    const std::string output = tempPath("合并文档.pdf");
    void* merger = createMerger(output, 34);
    ASSERT_NE(merger, nullptr);
    EXPECT_EQ(addRange(merger, second, "2-3"), 2);
    EXPECT_EQ(addRange(merger, first, "1-3"), 3);
    EXPECT_EQ(addRange(merger, first, "2-9"), 0); // out of range: nothing added
    EXPECT_EQ(addRange(merger, tempPath("gone.pdf"), "1-1"), 0);
    EXPECT_FALSE(exists(output));
    EXPECT_EQ(docora_283(merger), 1);
    EXPECT_EQ(docora_283(merger), 0); // written once
    docora_284(merger);
    EXPECT_EQ(pageTexts(output), (std::vector<std::string>{"P2 b", "P3 b", "P1 a", "P2 a", "P3 a"}));
    EXPECT_EQ(outlineOf(output),
              (std::vector<std::pair<std::string, int>>{{"第二篇.v2", 1}, {"第一篇", 3}}));

    // Flag 2 alone: no outline.
    const std::string plain = tempPath("合并-plain.pdf");
    merger = createMerger(plain, 2, 1);
    EXPECT_EQ(addRange(merger, first, "1-1"), 1);
    EXPECT_EQ(docora_283(merger), 1);
    docora_284(merger);
    EXPECT_TRUE(outlineOf(plain).empty());
}

TEST(DocoraMerge, StoppedOrEmptyMergersWriteNothingAndStaleHandlesFail)
{
    const std::string source = makeNumbered("停止.pdf", 2, "s");
    const std::string stopped = tempPath("停止-out.pdf");
    void* merger = createMerger(stopped, 34);
    EXPECT_EQ(addRange(merger, source, "1-2"), 2);
    docora_284(merger); // released without 283
    EXPECT_FALSE(exists(stopped));

    const std::string empty = tempPath("空-out.pdf");
    merger = createMerger(empty, 2);
    EXPECT_EQ(docora_283(merger), 0);
    docora_284(merger);
    EXPECT_FALSE(exists(empty));

    EXPECT_EQ(addRange(merger, source, "1-1"), 0); // released handle
    EXPECT_EQ(docora_283(merger), 0);
    docora_284(merger);
    EXPECT_EQ(addRange(nullptr, source, "1-1"), 0);

    // An output folder that does not exist: 283 fails and leaves nothing.
    merger = createMerger(tempPath("no-such-folder/out.pdf"), 2);
    EXPECT_EQ(addRange(merger, source, "1-1"), 1);
    EXPECT_EQ(docora_283(merger), 0);
    docora_284(merger);
}

} // namespace
