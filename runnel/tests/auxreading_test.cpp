// Mode 3: harrow's bibliographic sections, saved as harrow leaves them.
#include "articlepages.h"
#include "auxreading.h"
#include "contentsshapes.h"
#include "markupfile.h"
#include "runnelrun.h"
#include "textlinexml.h"

#include <gtest/gtest.h>


using namespace runneltest;

namespace {

// A classified paper carries its keyword occurrences after the keywords; the empty-section
// form of an unreadable or scanned document does not.
const std::vector<std::string> kSections47 = {"Title",    "Authors",       "Abstract",
                                              "KeyWords", "InnerKeyWords", "Catalogs"};
const std::vector<std::string> kEmptySections47 = {"Title", "Authors", "Abstract", "KeyWords",
                                                   "Catalogs"};

TEST(RunnelAuxReading, SectionsOfFields47ForEveryDocument) {
    Folder dir;
    englishPages(dir.path("english.pdf"), 2);
    scannedPages(dir.path("scanned.pdf"));
    textFile(dir.path("x.pdf"));
    for (const QString name : {"english", "scanned", "x"}) {
        const QString result = dir.path(name + ".xml");
        EXPECT_EQ(run(dir.path(name + ".pdf"), result, "3").status, 0) << name.toStdString();
        CMarkup doc = load(result);
        EXPECT_EQ(childTags(doc, "Extract"), name == "english" ? kSections47 : kEmptySections47)
            << name.toStdString();
        EXPECT_FALSE(readFile(result).startsWith("<?xml"));
    }
    EXPECT_EQ(dir.entries().filter("_temp.xml"), QStringList());
}

// The extraction beside the layout step saves what writeAuxReadingResult saves from the
// finished file: for a document it takes from the pages as they are written (notes, not a
// paper) and for one it leaves to the finished file (a paper, loaded whole), and with no file
// at all.
TEST(RunnelAuxReading, BesideTheLayoutStepSavesWhatTheFinishedFileGives) {
    Folder dir;
    testsupport::TextLineXml notes;
    notes.page(1);
    for (int i = 0; i < 12; ++i)
        notes.text("会议纪要第" + std::to_string(i + 1) + "条内容记录",
                   {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    testsupport::TextLineXml article;
    article.page(1).text("中图分类号：TP391 文献标识码：A", {72, 50, 400, 60});
    for (int i = 0; i < 12; ++i)
        article.text("正文第" + std::to_string(i + 1) + "行研究数据与分析结果",
                     {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    const struct {
        const char* name;
        std::string xml; // empty: the layout step writes no file
    } cases[] = {{"notes", notes.xml()}, {"article", article.xml()}, {"none", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string lines = dir.path(QString(c.name) + "_lines.xml").toStdString();
        const QString beside = dir.path(QString(c.name) + "_beside.xml");
        const QString after = dir.path(QString(c.name) + "_after.xml");
        {
            runnel::AuxReadingAlongside extraction;
            if (!c.xml.empty()) {
                MarkupFile file(lines);
                ASSERT_TRUE(file.append(c.xml) && file.commit());
                CMarkup pages(c.xml);
                testsupport::playPages(pages, *extraction.pages());
            }
            EXPECT_TRUE(extraction.writeResult(c.xml.empty() ? std::string() : lines,
                                               beside.toStdString()));
        }
        ASSERT_TRUE(runnel::writeAuxReadingResult(c.xml.empty() ? std::string() : lines,
                                                  after.toStdString()));
        EXPECT_EQ(readFile(beside), readFile(after));
        EXPECT_FALSE(readFile(after).isEmpty());
    }
}

// The entries of a result's Catalogs section: text and page.
std::vector<std::pair<std::string, int>> catalogOf(CMarkup doc) {
    std::vector<std::pair<std::string, int>> entries;
    doc.ResetPos();
    if (!doc.FindElem("Extract") || !doc.IntoElem() || !doc.FindElem("Catalogs") || !doc.IntoElem())
        return entries;
    while (doc.FindElem("Catalog")) {
        const int page = std::stoi(doc.GetAttrib("pageNum"));
        doc.FindChildElem("text");
        entries.emplace_back(doc.GetChildData(), page);
    }
    return entries;
}

// The catalog of the theses whose contents rows are labelled otherwise than their headings, whose
// headings carry the school's name in front, whose contents list themselves, whose rows stand a
// page before their headings or leave out the headings' glosses, or whose contents heads are
// worded or numbered otherwise, or whose contents stand in two columns, as the analysis program
// saves it.
TEST(RunnelAuxReading, CatalogsOfContentsShapes) {
    Folder dir;
    for (const auto* shapes :
         {&testsupport::contentsLabelShapes(), &testsupport::contentsSchoolNameShapes(),
          &testsupport::contentsHeadShapes(), &testsupport::contentsRowShapes(),
          &testsupport::contentsColumnShapes()})
        for (const testsupport::ContentsShape& shape : *shapes) {
            SCOPED_TRACE(shape.name);
            testsupport::PdfFixture pdf;
            testsupport::drawContentsShape(pdf, shape);
            const QString document = dir.path("thesis.pdf");
            const QString result = dir.path("thesis.xml");
            pdf.save(document.toStdString());
            ASSERT_EQ(run(document, result, "3").status, 0);
            EXPECT_EQ(catalogOf(load(result)), shape.catalog);
        }
}

// A first page whose largest line at the top is a running head or a journal's masthead: the
// background analysis gives the largest line below it as the title. A title in letter-spaced
// small capitals keeps its word breaks, and one broken after a colon keeps both lines.
TEST(RunnelAuxReading, TitleUnderARunningHeadOrMasthead) {
    Folder dir;
    for (const auto* table : {&testsupport::titlesUnderMastheads(), &testsupport::titleShapes()})
        for (const testsupport::ArticleCase& c : *table) {
            SCOPED_TRACE(c.name);
            testsupport::PdfFixture pdf;
            c.draw(pdf);
            pdf.save(dir.path("paper.pdf").toStdString());
            ASSERT_EQ(run(dir.path("paper.pdf"), dir.path("paper.xml"), "3").status, 0);
            CMarkup doc = load(dir.path("paper.xml"));
            doc.ResetPos();
            ASSERT_TRUE(doc.FindElem("Extract"));
            doc.IntoElem();
            ASSERT_TRUE(doc.FindElem("Title"));
            ASSERT_TRUE(doc.FindChildElem("text"));
            EXPECT_EQ(std::vector<std::string>{doc.GetChildData()}, c.expected);
        }
}

} // namespace
