// Mode 1: the common-data file, followed by full-text paragraphs for documents of at most 1000
// pages, the short form for scanned documents and none for unopenable ones.
#include "accentpages.h"
#include "paragraphshapes.h"
#include "readingpages.h"
#include "runnelrun.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace runneltest;

namespace {

const std::vector<std::string> kCommonDatas = {"fileType", "language", "translate", "pages",
                                               "fileContent"};

struct CommonDatas {
    std::string scan, chinese, translation, pages, chars;
};

CommonDatas readCommonDatas(CMarkup& doc) {
    return {attribute(doc, "Extract/CommonDatas/fileType", "isScanFile"),
            attribute(doc, "Extract/CommonDatas/language", "isChinese"),
            attribute(doc, "Extract/CommonDatas/translate", "IsTranslationAllowed"),
            attribute(doc, "Extract/CommonDatas/pages", "pageCount"),
            attribute(doc, "Extract/CommonDatas/fileContent", "charCount")};
}

void expectCommonDatas(CMarkup& doc, const CommonDatas& want) {
    const CommonDatas got = readCommonDatas(doc);
    EXPECT_EQ(got.scan, want.scan);
    EXPECT_EQ(got.chinese, want.chinese);
    EXPECT_EQ(got.translation, want.translation);
    EXPECT_EQ(got.pages, want.pages);
    EXPECT_EQ(got.chars, want.chars);
    EXPECT_EQ(childTags(doc, "Extract/CommonDatas"), kCommonDatas);
}

TEST(RunnelCommonDatas, EnglishDocumentWithParagraphs) {
    Folder dir;
    englishPages(dir.path("文章.pdf"), 2);
    const QString result = dir.path("结果.xml");
    const RunResult r = run(dir.path("文章.pdf"), result, "1", dir.path("maps"));
    EXPECT_EQ(r.status, 0);
    CMarkup doc = load(result);
    expectCommonDatas(doc, {"false", "false", "true", "2", "0"});
    EXPECT_EQ(childTags(doc, "Extract"),
              (std::vector<std::string>{"CommonDatas", "FullTextParagraphs"}));
    EXPECT_EQ(childTags(doc, "Extract/FullTextParagraphs"),
              (std::vector<std::string>{"Paragraphs", "Paragraphs"}));
    EXPECT_FALSE(readFile(result).startsWith("<?xml"));
    EXPECT_EQ(dir.entries(), (QStringList{"文章.pdf", "结果.xml"})) << "no *_temp.xml left";
}

TEST(RunnelCommonDatas, ChineseScannedAndUnopenableDocuments) {
    Folder dir;
    chinesePage(dir.path("chinese.pdf"));
    scannedPages(dir.path("scanned.pdf"));
    textFile(dir.path("x.pdf"));
    struct Case {
        const char* document;
        int status;
        CommonDatas want;
        std::vector<std::string> extract;
    };
    const Case cases[] = {
        {"chinese.pdf",
         0,
         {"false", "true", "false", "1", "0"},
         {"CommonDatas", "FullTextParagraphs"}},
        {"scanned.pdf", 0, {"true", "false", "false", "2", "0"}, {"CommonDatas"}},
        {"x.pdf", 255, {}, {}}, // a failed run: no result
    };
    for (const Case& c : cases) {
        const QString result = dir.path(QString(c.document) + ".xml");
        const RunResult r = run(dir.path(c.document), result, "1");
        EXPECT_EQ(r.status, c.status) << c.document;
        SCOPED_TRACE(c.document);
        EXPECT_EQ(QFileInfo::exists(result), c.status == 0);
        if (c.status != 0)
            continue;
        CMarkup doc = load(result);
        expectCommonDatas(doc, c.want);
        EXPECT_EQ(childTags(doc, "Extract"), c.extract);
    }
    EXPECT_EQ(dir.entries().filter("_temp.xml"), QStringList());
}

TEST(RunnelCommonDatas, AboveThousandPagesCommonDatasOnly) {
    Folder dir;
    smallNumberedPages(dir.path("long.pdf"), 1001);
    const QString result = dir.path("long.xml");
    const RunResult r = run(dir.path("long.pdf"), result, "1");
    EXPECT_EQ(r.status, 0);
    CMarkup doc = load(result);
    expectCommonDatas(doc, {"false", "false", "true", "1001", "0"});
    EXPECT_EQ(childTags(doc, "Extract"), (std::vector<std::string>{"CommonDatas"}));
}

// The texts of the paragraphs of a mode-1 result, page after page.
std::vector<std::string> paragraphTexts(CMarkup& doc) {
    std::vector<std::string> texts;
    doc.ResetPos();
    if (!doc.FindElem("Extract") || !doc.IntoElem() || !doc.FindElem("FullTextParagraphs"))
        return texts;
    doc.IntoElem();
    while (doc.FindElem("Paragraphs")) {
        doc.IntoElem();
        while (doc.FindElem("Paragraph"))
            if (doc.FindChildElem("text"))
                texts.push_back(doc.GetChildData());
        doc.OutOfElem();
    }
    return texts;
}

// The paragraph texts of the document draw makes, through a mode-1 run in dir; none when the
// run fails.
std::vector<std::string> shapeParagraphs(const Folder& dir,
                                         const std::function<void(testsupport::PdfFixture&)>& draw) {
    testsupport::PdfFixture pdf;
    draw(pdf);
    pdf.save(dir.path("shape.pdf").toStdString());
    const QString result = dir.path("shape.xml");
    QFile::remove(result);
    const int status = run(dir.path("shape.pdf"), result, "1").status;
    EXPECT_EQ(status, 0);
    if (status != 0)
        return {};
    CMarkup doc = load(result);
    return paragraphTexts(doc);
}

// The paragraphs follow the reading order of the page shapes whose order the layout pins (two
// columns of unequal widths whose right column starts higher, titles over a head at the
// margin, a thesis page's margin notes), through the program as the reader starts it.
TEST(RunnelCommonDatas, ParagraphsOfEveryPageShapeInReadingOrder) {
    Folder dir;
    for (const testsupport::ReadingPage& shape : testsupport::readingPages()) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(testsupport::partsInOrder(shapeParagraphs(dir, shape.draw), shape.parts),
                  shape.parts);
    }
}

// Whole paragraphs of the paragraph shapes (justified columns with a small indent, short
// documents whose lines stand at the top of their pages, relation signs between blanks), as the
// reader gets them to read aloud.
TEST(RunnelCommonDatas, ParagraphsOfEveryParagraphShapeWhole) {
    Folder dir;
    for (const testsupport::ParagraphShape& shape : testsupport::paragraphShapes()) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(shapeParagraphs(dir, shape.draw), shape.paragraphs);
    }
}

// Accents drawn as glyphs of their own, as TeX draws them, reach the paragraphs composed with
// their letters: one run over a document with a page per shape.
TEST(RunnelCommonDatas, ParagraphsReadAccentsDrawnApartComposedWithTheirLetters) {
    Folder dir;
    QFile pdf(dir.path("accents.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    const std::string bytes = testsupport::accentShapesPdf();
    pdf.write(bytes.data(), qint64(bytes.size()));
    pdf.close();
    const QString result = dir.path("accents.xml");
    ASSERT_EQ(run(dir.path("accents.pdf"), result, "1").status, 0);
    CMarkup doc = load(result);
    std::vector<std::string> expected;
    for (const testsupport::AccentShape& shape : testsupport::accentShapes())
        expected.push_back(shape.text);
    EXPECT_EQ(paragraphTexts(doc), expected);
}

} // namespace
