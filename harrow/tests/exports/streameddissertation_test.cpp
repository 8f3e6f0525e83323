// A dissertation's fields from its text-line file read a page at a time: byte for byte what the
// loaded document gives, whatever the file holds past its first pages.
#include "harrow.h"
#include "markup.h"
#include "streamedcheck.h"
#include "tempfolder.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testsupport::TextLineXml;

const char* const kChapters[] = {"绪论",         "相关工作",   "文本表示方法",
                                 "分类模型设计", "实验与分析", "系统实现",
                                 "应用案例",     "讨论",       "总结与展望"};

struct Shape {
    int pages = 60;
    bool contents = true;        // a printed table of contents on page 3
    bool numbered = true;        // its entries carry printed page numbers
    bool contentsLate = false;   // the contents stand on the last page instead
    bool disorderedTail = false; // the last pages numbered out of order, one twice
    double headingSize = 16;     // of the chapter headings (the contents' entries are 12)
};

// Cover with title and author, abstract with keywords, contents, then chapters spread over
// the body, whose lines mention the keywords. The body starts on page 5, printed 1.
TextLineXml Dissertation(const Shape& s) {
    TextLineXml x;
    x.page(1).text("某某大学硕士学位论文", {180, 80, 420, 102}, 22);
    x.text("基于深度学习的文本分类方法研究", {120, 160, 480, 180}, 18);
    x.text("作者姓名：张明", {200, 300, 400, 314}, 14);
    x.text("指导教师：李华教授", {200, 330, 400, 344}, 14);
    x.page(2).text("摘要", {270, 60, 325, 76}, 16);
    for (int i = 0; i < 6; ++i)
        x.text("本文研究文本分类问题，提出一种结合注意力机制的深度学习方法，实验表明其效果较好。",
               {72, 100.0 + 18 * i, 520, 112.0 + 18 * i}, 12);
    x.text("关键词：文本分类；深度学习；注意力机制", {72, 230, 520, 242}, 12);
    const int bodyPages = s.pages - 4;
    const int chapters = int(std::size(kChapters));
    const int step = bodyPages / chapters > 0 ? bodyPages / chapters : 1;
    const auto contentsPage = [&](int pageNum) {
        x.page(pageNum).text("目录", {270, 60, 325, 76}, 16);
        for (int c = 0; c < chapters; ++c) {
            const std::string title = "第" + std::to_string(c + 1) + "章 " + kChapters[c];
            const std::string number = s.numbered ? "……" + std::to_string(1 + c * step) : "";
            x.text(title + number, {72, 100.0 + 16 * c, 520, 112.0 + 16 * c}, 12);
        }
    };
    if (s.contents && !s.contentsLate)
        contentsPage(3);
    else
        x.page(3).text("致谢与声明页内容简述", {72, 100, 520, 112}, 12);
    x.page(4).text("符号说明与缩略语表", {72, 100, 520, 112}, 12);
    const int last = s.contentsLate ? s.pages - 1 : s.pages;
    for (int p = 5; p <= last; ++p) {
        const int pageNum = s.disorderedTail && p > last - 3 ? (p == last ? p - 2 : p + 1) : p;
        x.page(pageNum).text("某某大学硕士学位论文正文", {72, 30, 520, 40}, 9);
        const int printed = p - 4;
        if ((printed - 1) % step == 0 && (printed - 1) / step < chapters) {
            const int c = (printed - 1) / step;
            x.text("第" + std::to_string(c + 1) + "章 " + kChapters[c], {72, 60, 320, 78},
                   s.headingSize);
        }
        for (int i = 0; i < 12; ++i) {
            const double y = 100.0 + 18 * i;
            x.text(i % 4 == 0
                       ? "本节讨论文本分类与深度学习在第" + std::to_string(printed) + "页的关系"
                       : "正文第" + std::to_string(i + 1) + "行说明研究方法与数据处理过程",
                   {72, y, 520, y + 12}, 12);
        }
    }
    if (s.contentsLate)
        contentsPage(s.pages);
    return x;
}

// A Chinese journal article over `pages` pages: title, authors, abstract and keywords on page 1,
// numbered first-level headings, body lines that mention the keywords, the reference list last.
TextLineXml Article(int pages) {
    TextLineXml x;
    x.page(1).text("中图分类号：TP391 文献标识码：A", {72, 40, 400, 50}, 9);
    x.text("基于深度学习的文本分类方法研究", {120, 80, 470, 100}, 18);
    x.text("张明 李华", {240, 110, 350, 122}, 12, "KaiTi");
    x.text("摘要：本文研究文本分类问题，提出一种结合注意力机制的深度学习方法。",
           {72, 140, 520, 151});
    x.text("实验表明该方法在多个数据集上效果较好，具有一定的应用价值。", {72, 156, 520, 167});
    x.text("关键词：文本分类；深度学习；注意力机制", {72, 180, 520, 191});
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            x.page(p);
        x.text(std::to_string(p) + " 第" + std::to_string(p) + "部分", {72, 210, 200, 222}, 12,
               "SimHei");
        for (int i = 0; i < 10; ++i) {
            const double y = 240.0 + 16 * i;
            x.text(i % 3 == 0 ? "本节讨论文本分类与深度学习及注意力机制的关系"
                              : "正文第" + std::to_string(i + 1) + "行说明研究方法与数据处理过程",
                   {72, y, 520, y + 11});
        }
    }
    x.text("参考文献", {72, 420, 150, 432}, 12, "SimHei");
    x.text("[1] 张三．文本分类研究[J]．计算机学报，2019．", {72, 440, 520, 450}, 9);
    return x;
}

std::string Broken(std::string text, int pageNum, const char* inside) {
    const size_t at = text.find("pageNum=\"" + std::to_string(pageNum) + "\"");
    text.insert(text.find('>', at) + 1, inside);
    return text;
}

std::string CutOff(std::string text, int pageNum) {
    const size_t at = text.find("pageNum=\"" + std::to_string(pageNum) + "\"");
    text.resize(text.find('>', at) + 1);
    return text;
}

// The first `what` element after the start of page pageNum's second text line, removed.
std::string Without(std::string text, int pageNum, const std::string& what) {
    const size_t page = text.find("pageNum=\"" + std::to_string(pageNum) + "\"");
    const size_t line = text.find("<text", text.find("<text", page) + 1);
    const size_t start = text.find("<" + what, line);
    const size_t selfClosed = text.find("/>", start);
    const size_t open = text.find('>', start);
    const size_t end =
        selfClosed == open - 1 ? open + 1 : text.find("</" + what + ">", start) + what.size() + 3;
    text.erase(start, end - start);
    return text;
}

int SectionItems(CMarkup& result, const char* section) {
    result.ResetPos();
    if (!result.FindElem("Extract"))
        return -1;
    result.IntoElem();
    if (!result.FindElem(section))
        return -1;
    result.IntoElem();
    int count = 0;
    while (result.FindElem())
        ++count;
    return count;
}

TEST(HarrowStreamedDissertation, FileFormGivesWhatTheLoadedDocumentGives) {
    testsupport::TempFolder dir("harrow-streamed-");
    const std::string plain = Dissertation({}).xml();
    const std::string long_ = Dissertation({130}).xml();
    const struct {
        const char* name;
        std::string text;
        bool extracted; // the fields are found (not a malformed file's empty form)
    } cases[] = {
        {"plain-60", plain, true},
        {"plain-130", long_, true},
        {"no-contents", Dissertation({60, false}).xml(), true},
        {"unnumbered-contents", Dissertation({60, true, false}).xml(), true},
        {"contents-last", Dissertation({60, true, true, true}).xml(), true},
        {"disordered-tail", Dissertation({60, true, true, false, true}).xml(), true},
        {"broken-late", Broken(long_, 100, "<Broken>"), false},
        {"broken-in-front", Broken(long_, 10, "<Broken>"), false},
        {"cut-off-late", CutOff(long_, 100), false},
        {"body-line-without-words", Without(long_, 90, "words"), true},
        {"body-line-without-chars", Without(long_, 40, "chars"), true},
        {"body-line-without-rect", Without(long_, 70, "rect"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "/" + c.name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(c.text.c_str(), f);
        std::fclose(f);
        CMarkup expected;
        const int code = expectStreamedMatchesLoaded(path, expected);
        if (c.extracted) {
            EXPECT_EQ(code, 0);
            EXPECT_GT(SectionItems(expected, "Title"), 0);
            EXPECT_GT(SectionItems(expected, "KeyWords"), 0);
        }
    }
}

// Any set of the fields read a page at a time gives what the loaded document gives; with the
// references or the links asked for the file is loaded whole.
TEST(HarrowStreamedDissertation, EveryFieldSetGivesWhatTheLoadedDocumentGives) {
    testsupport::TempFolder dir("harrow-streamed-bits-");
    const std::string path = dir.path() + "/thesis";
    ASSERT_TRUE(Dissertation({80}).save(path));
    for (const int bits : {0, 1, 2, 4, 8, 32, 1 | 8, 8 | 32, 2 | 4 | 32, 47, 47 | 16, 127}) {
        SCOPED_TRACE(bits);
        CMarkup loaded, expected, result;
        loaded.Load(path);
        const int code = HarrowAuxReadingInfos2(&loaded, &expected, bits);
        EXPECT_EQ(HarrowAuxReadingInfosFromFile(path.c_str(), &result, bits), code);
        EXPECT_EQ(result.GetDoc(), expected.GetDoc());
    }
}

// Fed the pages as the layout step plays them, the aux reading is done wherever the file would
// be read a page at a time, with the loaded document's result: a dissertation of any shape and
// the fields that allow it, and a document that is not a paper (its empty form). A periodical
// article, an English one and a dissertation asked for its references need the whole file.
// Given that file once the pages are in, the feed's result and code are the file's reading
// too, whatever it kept of the pages (an English document's are only counted).
TEST(HarrowStreamedDissertation, FedPagesGiveWhatTheLoadedDocumentGives) {
    TextLineXml notes;
    notes.page(1);
    for (int i = 0; i < 12; ++i)
        notes.text("会议纪要第" + std::to_string(i + 1) + "条内容记录",
                   {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    TextLineXml article;
    article.page(1).text("中图分类号：TP391 文献标识码：A", {72, 50, 400, 60});
    for (int i = 0; i < 12; ++i)
        article.text("正文第" + std::to_string(i + 1) + "行研究数据与分析结果",
                     {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    TextLineXml english;
    english.page(1).text("A Study of Text Classification", {72, 50, 400, 60});
    // English pages past the language test: 12 still a paper's, 60 a long document's.
    const auto englishPages = [](int pages) {
        TextLineXml x;
        for (int p = 1; p <= pages; ++p) {
            x.page(p).text("A Study of Text Classification, page " + std::to_string(p),
                           {72, 50, 400, 60}, 16);
            for (int i = 0; i < 6; ++i)
                x.text("Body text of the paper goes on in line " + std::to_string(i + 1) + ".",
                       {72, 100.0 + 20 * i, 500, 112.0 + 20 * i});
        }
        return x.xml();
    };
    const std::string long_ = Dissertation({130}).xml();
    const struct {
        const char* name;
        std::string text;
        int bits;
        bool done;
    } cases[] = {
        {"plain-60", Dissertation({}).xml(), 47, true},
        {"plain-130", long_, 47, true},
        {"no-contents", Dissertation({60, false}).xml(), 47, true},
        {"unnumbered-contents", Dissertation({60, true, false}).xml(), 47, true},
        {"contents-last", Dissertation({60, true, true, true}).xml(), 47, true},
        {"disordered-tail", Dissertation({60, true, true, false, true}).xml(), 47, true},
        {"body-line-without-words", Without(long_, 90, "words"), 47, true},
        {"body-line-without-chars", Without(long_, 40, "chars"), 47, true},
        {"front-line-without-chars", Without(long_, 2, "chars"), 47, true},
        {"body-line-without-rect", Without(long_, 70, "rect"), 47, true},
        {"title-and-keywords", long_, 1 | 8, true},
        {"contents-only", long_, 32, true},
        {"no-fields", long_, 0, true},
        {"with-references", long_, 47 | 16, false},
        {"notes", notes.xml(), 47, true},
        {"article", article.xml(), 47, false},
        {"article-fields", Article(4).xml(), 47, false},
        {"article-fields-glyphless", Without(Article(4).xml(), 3, "chars"), 47, false},
        {"article-title-and-keywords", Article(4).xml(), 1 | 8, false},
        {"article-with-references", Article(4).xml(), 47 | 16, false},
        {"english", english.xml(), 47, false},
        {"english-12", englishPages(12), 47, false},
        {"english-60", englishPages(60), 47, true},
    };
    testsupport::TempFolder dir("harrow-streamed-fed-");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMarkup loaded(c.text), expected;
        const int code = HarrowAuxReadingInfos2(&loaded, &expected, c.bits);
        MarkupSink* feed = HarrowAuxReadingFeedCreate(c.bits);
        testsupport::playPages(loaded, *feed);
        CMarkup result;
        EXPECT_EQ(HarrowAuxReadingFeedResult(feed, &result), c.done);
        HarrowAuxReadingFeedDestroy(feed);
        EXPECT_EQ(result.GetDoc(), c.done ? expected.GetDoc() : CMarkup().GetDoc());
        const std::string path = dir.path() + "/" + c.name + ".xml";
        ASSERT_TRUE(loaded.Save(path));
        CMarkup fromFile, fedFromFile;
        const int fileCode = HarrowAuxReadingInfosFromFile(path.c_str(), &fromFile, c.bits);
        MarkupSink* again = HarrowAuxReadingFeedCreate(c.bits);
        testsupport::playPages(loaded, *again);
        EXPECT_EQ(HarrowAuxReadingFeedResultFromFile(again, path.c_str(), &fedFromFile), fileCode);
        HarrowAuxReadingFeedDestroy(again);
        EXPECT_EQ(fedFromFile.GetDoc(), fromFile.GetDoc());
        EXPECT_EQ(fileCode, code);
        EXPECT_EQ(fromFile.GetDoc(), expected.GetDoc());
        if (std::string(c.name).rfind("plain", 0) == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_GT(SectionItems(result, "InnerKeyWords"), 0);
            EXPECT_EQ(SectionItems(result, "Catalogs"), int(std::size(kChapters)));
        }
        if (std::string(c.name) == "article-fields") { // a fair article: every field found
            for (const char* section : {"Title", "Authors", "Abstract", "KeyWords"})
                EXPECT_GT(SectionItems(fedFromFile, section), 0) << section;
            EXPECT_GT(SectionItems(fedFromFile, "InnerKeyWords"), 0);
            EXPECT_GT(SectionItems(fedFromFile, "Catalogs"), 1);
        }
    }
}

// The fixture is a fair one: the plain dissertation yields every field, the keywords' body
// occurrences up to its last pages and a contents entry for each chapter.
TEST(HarrowStreamedDissertation, FixtureYieldsEveryField) {
    CMarkup doc = Dissertation({130}).document();
    CMarkup result;
    ASSERT_EQ(HarrowAuxReadingInfos2(&doc, &result, 47), 0);
    for (const char* section : {"Title", "Authors", "Abstract", "KeyWords"})
        EXPECT_GT(SectionItems(result, section), 0) << section;
    EXPECT_GT(SectionItems(result, "InnerKeyWords"), 100);
    EXPECT_EQ(SectionItems(result, "Catalogs"), int(std::size(kChapters)));
}

} // namespace

// The catalog read a page at a time is the loaded document's, also when the chapter headings
// are set in the contents' own size: every chapter is found.
TEST(HarrowStreamedDissertation, CatalogWithHeadingsInTheEntriesSize) {
    testsupport::TempFolder dir("harrow-streamed-catalog-");
    for (const double size : {16.0, 12.0}) {
        SCOPED_TRACE(size);
        Shape shape;
        shape.headingSize = size;
        const std::string path = dir.path() + "/thesis-" + std::to_string(int(size));
        ASSERT_TRUE(Dissertation(shape).save(path));
        CMarkup expected;
        EXPECT_EQ(expectStreamedMatchesLoaded(path, expected), 0);
        EXPECT_EQ(SectionItems(expected, "Catalogs"), int(std::size(kChapters)));
    }
}
