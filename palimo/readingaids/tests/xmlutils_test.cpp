// The analysis result readers and editors on result files written by the tests: common values,
// document and page text, paragraph regions, the document information and its editors,
// catalog entries, pictures and the ykt descriptor, and what each gives for a bad file.
#include "readingaidstest.h"
#include "readingaids/info/xmlutils.h"

#include <markup.h>

#include <QDateTime>
#include <QRegion>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace readingaidstest;

namespace {

const char kCommonData[] = R"(<Extract>
<CommonDatas><fileType isScanFile="false"/><language isChinese="true"/>
<translate IsTranslationAllowed="true"/><pages pageCount="2"/><fileContent charCount="120"/></CommonDatas>
<FullTextParagraphs>
 <Paragraphs pageNum="1" OriWidth="600" OriHeight="800">
  <Paragraph connectPara="false"><text>A</text><rect xMin="60" yMin="80" xMax="300" yMax="160"/></Paragraph>
  <Paragraph connectPara="true"><text>B</text></Paragraph>
  <Paragraph connectPara="False"><text>C</text></Paragraph>
  <Paragraph connectPara="false"><rect xMin="1" yMin="1" xMax="2" yMax="2"/></Paragraph>
 </Paragraphs>
 <Paragraphs pageNum="2" OriWidth="600" OriHeight="800">
  <Paragraph connectPara="false"><text>D</text><rect xMin="60" yMin="80" xMax="300" yMax="160"/></Paragraph>
  <Paragraph><text>E</text></Paragraph>
 </Paragraphs>
 <Paragraphs pageNum="x"><Paragraph connectPara="false"><text>Z</text></Paragraph></Paragraphs>
</FullTextParagraphs>
</Extract>)";

const char kInformation[] = R"(<Extract>
<Title><text>Title text</text></Title>
<Authors><Author><text>A1</text></Author><Author><text>A2</text></Author><Author/></Authors>
<Abstract><text>The abstract.</text></Abstract>
<KeyWords><KeyWord><text>K1</text></KeyWord><KeyWord><text>K2</text></KeyWord></KeyWords>
<Catalogs>
 <Catalog nodeID="1" parentID="0" pageNum="2" OriWidth="600" OriHeight="800"><text>Intro</text>
  <rects><rect xMin="60" yMin="200" xMax="300" yMax="220"/></rects></Catalog>
 <Catalog nodeID="2" parentID="1" pageNum="3" OriWidth="600" OriHeight="800"><text>No place</text></Catalog>
 <Catalog nodeID="3" parentID="1" pageNum="x" OriWidth="0" OriHeight="0"><text>Empty page</text>
  <rects><rect xMin="60" yMin="200" xMax="300" yMax="220"/></rects></Catalog>
</Catalogs>
</Extract>)";

class XmlUtils : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        writeFile(path, text);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(XmlUtils, CommonValuesAndDocumentAndPageText) {
    const QString path = file("datas.xml", kCommonData);
    const CommonDatasValues values = readCommonDatas(path);
    EXPECT_EQ(QStringList(values),
              (QStringList{"false", "true", "true", "2", "120"}));

    // A capital F continues the text; a paragraph without text adds nothing; the page that is
    // no number counts only for the whole document.
    const struct {
        QList<int> pages;
        QString text;
    } cases[] = {{{}, "\nABC\nDE\nZ"},
                 {{0}, "\nABC"},
                 {{1}, "\nDE"},
                 {{5}, ""},
                 {{0, 1}, "\nABC\nDE\nZ"}};
    for (const auto& c : cases)
        EXPECT_EQ(readFullText(path, c.pages), c.text) << c.pages.size();

    const QString target = dir.filePath("pages.txt");
    writeFile(target, "old content that is longer");
    saveFullTextToFile(path, target, {1, 0});
    EXPECT_EQ(readFile(target), QByteArray("\nDE\nABC"));
}

TEST_F(XmlUtils, ParagraphRegionsMapOntoThePageRectangles) {
    const QString path = file("regions.xml", R"(<Extract><FullTextParagraphs>
 <Paragraphs pageNum="2" OriWidth="600" OriHeight="800">
  <Paragraph><text>x</text><rect xMin="60" yMin="80" xMax="300" yMax="160"/></Paragraph>
  <Paragraph><text>no rectangle</text></Paragraph></Paragraphs>
 <Paragraphs pageNum="1" OriWidth="0" OriHeight="0">
  <Paragraph><text>x</text><rect xMin="60" yMin="80" xMax="300" yMax="160"/></Paragraph></Paragraphs>
 <Paragraphs pageNum="3" OriWidth="600" OriHeight="800">
  <Paragraph><text>x</text><rect xMin="1" yMin="1" xMax="2" yMax="2"/></Paragraph></Paragraphs>
 <Paragraphs pageNum="1" OriWidth="600" OriHeight="800">
  <Paragraph><text>x</text><rect xMin="1" yMin="1" xMax="2" yMax="2"/></Paragraph></Paragraphs>
</FullTextParagraphs></Extract>)");
    // x is not offset by the page's left edge, y is by its top edge.
    const QList<QRect> pages{QRect(10, 0, 600, 800), QRect(10, 1100, 600, 800)};
    QList<QRegion*> regions;
    readParagraphRegions(path, pages, regions);
    ASSERT_EQ(regions.size(), 3); // page 3 lies beyond the rectangles: one empty region, stop
    EXPECT_EQ(*regions[0], QRegion(60, 1180, 240, 80));
    EXPECT_TRUE(regions[1]->isEmpty()); // a page of no size places nothing
    EXPECT_TRUE(regions[2]->isEmpty());
    qDeleteAll(regions);
}

TEST_F(XmlUtils, DocumentInformationAndCatalogEntries) {
    const QString path = file("info.xml", kInformation);
    EXPECT_EQ(readTitle(path), "Title text");
    EXPECT_EQ(readAbstract(path), "The abstract.");
    EXPECT_EQ(readAuthors(path), (QStringList{"A1", "A2", ""}));
    EXPECT_EQ(readKeyWords(path), (QStringList{"K1", "K2"}));

    QList<CatalogDatas> entries;
    readCatalogDatas(path, entries);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].nodeID, 1);
    EXPECT_EQ(entries[0].pageNum, 2);
    EXPECT_EQ(entries[0].text, "Intro");
    EXPECT_FLOAT_EQ(entries[0].x, 0.1f);
    EXPECT_FLOAT_EQ(entries[0].y, 0.25f);
    EXPECT_EQ(entries[1].parentID, 1);
    EXPECT_EQ(entries[1].x, 0.f); // no rectangles
    EXPECT_EQ(entries[2].pageNum, 0);
    EXPECT_EQ(entries[2].x, 0.f); // a page of no size
    EXPECT_EQ(entries[2].y, 0.f);
    // Entries travel in item data and queued signals under their own name.
    EXPECT_NE(QMetaType::type("CatalogDatas"), int(QMetaType::UnknownType));
}

TEST_F(XmlUtils, EditorsWriteCorrectionsBack) {
    const QString path = file("edit.xml", kInformation);
    EXPECT_TRUE(setTitleText(path, "New title"));
    EXPECT_TRUE(setAbstractText(path, "New abstract"));
    EXPECT_TRUE(setAuthorText(path, "B2", 2));
    EXPECT_TRUE(addAuthor(path, "A4"));
    EXPECT_TRUE(addKeyWord(path, "K3"));
    EXPECT_EQ(readTitle(path), "New title");
    EXPECT_EQ(readAbstract(path), "New abstract");
    EXPECT_EQ(readAuthors(path), (QStringList{"A1", "B2", "", "A4"}));
    EXPECT_EQ(readKeyWords(path), (QStringList{"K1", "K2", "K3"}));
    CMarkup doc;
    ASSERT_TRUE(doc.Load(path.toStdString()));
    const QString text = QString::fromStdString(doc.GetDoc());
    EXPECT_TRUE(text.contains(R"(<Author pageNum="0" OriWidth="0" OriHeight="0">)")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"(<rect xMin="0" yMin="0" xMax="0" yMax="0" />)")) << text.toStdString();

    // Out of range removes nothing; in range the n-th goes.
    for (int n : {0, 5, -1})
        EXPECT_TRUE(removeAuthor(path, n));
    EXPECT_EQ(readAuthors(path).size(), 4);
    EXPECT_TRUE(removeAuthor(path, 2));
    EXPECT_TRUE(removeKeyWord(path, 1));
    EXPECT_EQ(readAuthors(path), (QStringList{"A1", "", "A4"}));
    EXPECT_EQ(readKeyWords(path), (QStringList{"K2", "K3"}));

    EXPECT_EQ(readFileType(path), 5);
    ensureFileType(path);
    ASSERT_TRUE(doc.Load(path.toStdString()));
    EXPECT_TRUE(QString::fromStdString(doc.GetDoc()).contains(R"(<FileType type="5" />)"));
    setFileType(path, 3);
    EXPECT_EQ(readFileType(path), 3);
    ensureFileType(path); // present: unchanged
    EXPECT_EQ(readFileType(path), 3);
}

TEST_F(XmlUtils, AddingWithoutTheSectionRewritesTheFileOnly) {
    const QString path = file("noauthors.xml", "<Extract><Title><text>T</text></Title></Extract>");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-2),
                              QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(addAuthor(path, "A"));
    EXPECT_TRUE(readAuthors(path).isEmpty());
    EXPECT_GT(QFileInfo(path).lastModified(), QDateTime::currentDateTime().addDays(-1));
}

TEST_F(XmlUtils, BadFilesGiveDefaults) {
    const QString missing = dir.filePath("missing.xml");
    const QString broken = file("broken.xml", "<Extract><Title>");
    const QString otherRoot = file("other.xml", "<root><Title><text>T</text></Title></root>");
    for (const QString& path : {missing, broken, otherRoot}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(QStringList(readCommonDatas(path)), (QStringList{"", "", "", "", ""}));
        EXPECT_EQ(readFullText(path, {}), "");
        EXPECT_EQ(readTitle(path), "");
        EXPECT_TRUE(readAuthors(path).isEmpty());
        EXPECT_EQ(readFileType(path), 5);
        QList<CatalogDatas> entries;
        readCatalogDatas(path, entries);
        EXPECT_TRUE(entries.isEmpty());
        QList<QRegion*> regions;
        readParagraphRegions(path, {QRect(0, 0, 10, 10)}, regions);
        EXPECT_TRUE(regions.isEmpty());
        EXPECT_FALSE(setTitleText(path, "x"));
        EXPECT_FALSE(addAuthor(path, "x"));
        EXPECT_FALSE(removeKeyWord(path, 1));
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(readFile(broken), QByteArray("<Extract><Title>"));
    const QString target = dir.filePath("never.txt");
    saveFullTextToFile(missing, target, {0});
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(XmlUtils, PicturesKeepTheTenToNinetyPercentBand) {
    const QString path = file("images.xml", R"(<root>
 <page page="1">
  <pic left="0" top="0" right="100" bottom="100" page="1" index="0" width="64" height="48" bRot="0" nBPC="8" saveReturn="1">a.png</pic>
  <pic left="0" top="0" right="900" bottom="500" page="1" index="1">b.png</pic>
  <pic left="50" top="50" right="949" bottom="949" page="1" index="2">c.png</pic>
  <pic left="0" top="0" right="99" bottom="500" page="1" index="3">d.png</pic>
 </page>
 <page page="2"><pic left="0" top="0" right="10" bottom="10">e.png</pic></page>
 <limit files="10000" bytes="1073741824" unsaved="3"/>
</root>)");
    // The limit element runnel adds when it stopped saving pictures is passed over.
    QVector<PagePictures> out;
    readPicInfos(path, out, QSize(1000, 1000));
    ASSERT_EQ(out.size(), 2);
    ASSERT_EQ(out[0].count, 2);
    EXPECT_EQ(out[0].pictures[0].path, "a.png"); // exactly 10 %
    EXPECT_EQ(out[0].pictures[0].nBPC, 8);
    EXPECT_EQ(out[0].pictures[0].saveReturn, 1);
    EXPECT_EQ(out[0].pictures[1].index, 2); // 899 of 1000; 900 (90 %) is dropped
    EXPECT_EQ(out[1].count, 0);
    EXPECT_TRUE(out[1].pictures.isEmpty());

    QVector<PagePictures> none;
    readPicInfos(path, none, QSize(0, 0)); // no page size: nothing passes, nothing divides by zero
    ASSERT_EQ(none.size(), 2);
    EXPECT_EQ(none[0].count, 0);
}

TEST_F(XmlUtils, YktDescriptor) {
    const struct {
        const char* xml;
        bool result;
        QString fileName, length, url;
    } cases[] = {
        {"<root><document><length>12</length><filename>a.pdf</filename></document>"
         "<server><cluster><url>https://h/a</url></cluster></server></root>",
         true, "a.pdf", "12", "https://h/a"},
        {"<root><server><cluster><url>https://h/b</url></cluster></server>"
         "<document><filename>b.pdf</filename></document></root>",
         true, "b.pdf", "old", "https://h/b"},
        {"<root><document><filename>c.pdf</filename></document><server/></root>", false, "c.pdf",
         "old", "old"},
        {"<root/>", true, "old", "old", "old"},
        {"<other/>", false, "old", "old", "old"},
    };
    for (const auto& c : cases) {
        CMarkup doc(c.xml);
        QString fileName = "old", length = "old", url = "old";
        EXPECT_EQ(readYktDocumentXml(doc, fileName, length, url), c.result) << c.xml;
        EXPECT_EQ(fileName, c.fileName) << c.xml;
        EXPECT_EQ(length, c.length) << c.xml;
        EXPECT_EQ(url, c.url) << c.xml;
    }
}

} // namespace
