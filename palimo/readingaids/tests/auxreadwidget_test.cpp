// The information panel itself: its form, the copy text and its notice, the attribute page
// (sizes, a generated A4 page, opened before the data), the close button; and in the running
// main window, the information tab of a document window showing that document's result, looked
// up and corrected through the stand-in.
#include "analysedmainwindow.h"
#include "document/mdichild.h"
#include "document/pageleftarea.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/render/documentrelease.h"
#include "panelfixture.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"
#include "readingaids/info/xmlutils.h"
#include "shell/window/mainwindow.h"

#include <pdffixture.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextBlock>
#include <QTextLayout>

using namespace readingaidstest;

namespace {

using Panel = PanelFixture;

TEST_F(Panel, FormStartsOnTheInformationPageWithTheOtherType) {
    auto* p = showPanel();
    EXPECT_EQ(p->objectName(), "AuxReadWidget");
    EXPECT_EQ(form().comboBox->count(), 6);
    EXPECT_EQ(form().comboBox->currentText(), "其他");
    EXPECT_TRUE(form().widget_attr->isHidden());
    EXPECT_TRUE(form().label_issueno->isHidden());
    EXPECT_EQ(form().label_title->property("layer").toString(), "1");
    EXPECT_EQ(form().label_fileName->text(), "-");
    EXPECT_EQ(form().scrollArea->geometry().top(), 40);
    QSignalSpy close(p, &AuxReadWidget::requestClose);
    p->setCloseButtonVisible(false);
    EXPECT_TRUE(form().pbt_ar_close->isHidden());
    p->setCloseButtonVisible(true);
    form().pbt_ar_close->click();
    EXPECT_EQ(close.size(), 1);
    p->setWindowTitle("文档信息");
    EXPECT_EQ(form().label_ar_title->text(), "文档信息");
}

TEST_F(Panel, CopyPutsEveryFieldOnTheClipboard) {
    g_strCloudAuth.clear();
    writeResult("标题", {"甲", "乙"}, "摘要正文", {"K1", "K2"});
    showPanel();
    form().label_doi2->setText("10.1/x");
    form().pbt_copy->click();
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        "类型\n其他\n\n标题\n标题\n\n作者\n甲\n乙\n\n\n来源\n\n\nDOI\n10.1/x\n\n发表时间\n\n\n"
        "期\n\n\n摘要\n摘要正文\n\n关键词\nK1\nK2\n");
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "所选内容已复制到剪切板");
}

// A long title, of the most kept (230 characters) or cut to it, opens at its first line.
TEST_F(Panel, ALongTitleOpensAtItsFirstLine) {
    g_strCloudAuth.clear();
    const QString words = QStringLiteral("Deep reading of long titles in document panels ");
    for (const int length : {230, 300}) {
        SCOPED_TRACE(length);
        writeResult(words.repeated(8).left(length));
        showPanel();
        QPlainTextEdit* edit = form().pte_title;
        ASSERT_EQ(edit->toPlainText().size(), 230);
        EXPECT_TRUE(edit->toPlainText().startsWith(words));
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    }
}

// The title wraps between words ("C/yclic", "Attent/ion" were cut); a word wider than the line
// alone is broken inside.
TEST_F(Panel, ATitleWrapsBetweenWordsAndBreaksOnlyAWordWiderThanTheLine) {
    g_strCloudAuth.clear();
    const struct {
        const char* title;
        bool wordsWhole;
    } cases[] = {
        {"Cyclic Attention Networks for Long Document Understanding with Structured Sparse "
         "Attention and Recurrent Memory",
         true},
        {"Pneumonoultramicroscopicsilicovolcanoconiosisandotherexceptionallylongcompoundwords"
         "withoutanyspaces",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        writeResult(QString::fromLatin1(c.title));
        showPanel();
        QPlainTextEdit* edit = form().pte_title;
        ASSERT_EQ(edit->toPlainText(), QString::fromLatin1(c.title));
        const QTextBlock block = edit->document()->firstBlock();
        QTextLayout* layout = block.layout();
        ASSERT_GT(layout->lineCount(), 1) << "the title fits one line: no wrap to look at";
        const QString text = block.text();
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int at = layout->lineAt(i).textStart();
            const bool insideWord = text.at(at - 1).isLetter() && text.at(at).isLetter();
            EXPECT_EQ(insideWord, !c.wordsWhole) << "line " << i << " starts at \""
                                                 << text.mid(at, 12).toStdString() << "\"";
        }
        for (int i = 0; i < layout->lineCount(); ++i)
            EXPECT_LE(layout->lineAt(i).naturalTextWidth(), edit->viewport()->width());
    }
}

TEST_F(Panel, TypeListWritesTheResult) {
    g_strCloudAuth.clear();
    writeResult("标题");
    showPanel();
    EXPECT_EQ(readFileType(result), 5); // added by the refresh
    form().comboBox->setCurrentIndex(2);
    EXPECT_EQ(readFileType(result), 2);
}

TEST_F(Panel, AttributePageOfAGeneratedA4Document) {
    g_strCloudAuth.clear();
    document = dir.filePath("a4 paper.pdf");
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 12, "A4");
    pdf.save(document.toStdString());
    // Last changed before it was made, as a copied file can be: the creation time shown is the
    // change's (also where the file system records no creation time).
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)),
                                 QFileDevice::FileModificationTime));
    file.close();
    writeResult("标题");
    showPanel();
    form().pbt_attr_header->click();
    EXPECT_TRUE(form().widget_info->isHidden());
    EXPECT_EQ(form().label_fileName->text(), "a4 paper");
    EXPECT_EQ(form().label_filePath->text(), dir.path());
    EXPECT_EQ(form().label_fileSize->text(), "20.99cm x 29.70cm");
    EXPECT_EQ(form().label_fileType->text(), "PDF 文件");
    EXPECT_EQ(form().label_mTime->text(), "2020-01-02 03:04:05");
    EXPECT_EQ(form().label_cTime->text(), "2020-01-02 03:04:05");
    form().pbt_info_header->click();
    EXPECT_TRUE(form().widget_attr->isHidden());
}

// A document and folder named with markup: the attribute page shows both names as they stand.
TEST_F(Panel, AttributePageShowsNamesMadeOfMarkupAsTheyStand) {
    g_strCloudAuth.clear();
    const QString folder = dir.filePath("<b>folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString stem =
        QStringLiteral("<a href=smb:%2F%2Fevil%2Fx><font size=7 color=red>RED LINK NAME");
    document = folder + "/" + stem + ".pdf";
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 12, "A4");
    pdf.save(document.toStdString());
    writeResult("标题");
    showPanel();
    form().pbt_attr_header->click();
    struct Case {
        QLabel* label;
        QString text;
    } cases[] = {{form().label_fileName, stem}, {form().label_filePath, folder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->textFormat(), Qt::PlainText);
    }
}

TEST_F(Panel, FileSizesAcrossTheMegabyteBoundary) {
    g_strCloudAuth.clear();
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{1536, "1.50 KB"},
                 {1048575, "1024.00 KB"},
                 {1048576, "1.00 MB"},
                 {3 * 1048576 / 2, "1.50 MB"}};
    for (const auto& c : cases) {
        document = dir.filePath(QString("size%1.bin").arg(c.bytes));
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(c.bytes);
        file.close();
        showPanel();
        form().pbt_attr_header->click();
        EXPECT_EQ(form().label_fileByte->text(), c.text);
        EXPECT_EQ(form().label_fileSize->text(), ""); // the engine cannot open it
    }
}

TEST_F(Panel, AttributesOpenedBeforeTheDataStayUnknown) {
    panel = std::make_unique<AuxReadWidget>();
    panel->show();
    form().pbt_attr_header->click();
    panel->setAuxReadingData(dir.path(), result, document);
    form().pbt_info_header->click();
    form().pbt_attr_header->click();
    EXPECT_EQ(form().label_fileName->text(), "-");
    EXPECT_EQ(form().label_fileByte->text(), "-");
}

// The information tab of a document window in the running main window.
class InformationTab : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ASSERT_TRUE(window.start(dir.filePath("runnel"), "#!/bin/sh\n"));
    }
    void TearDown() override {
        window.window.reset();
        PanelFixture::TearDown();
    }
    int searches() {
        int n = 0;
        for (const FakeRequest& request : services.requests())
            n += request.path == "/dededeziz/odata/search";
        return n;
    }
    AnalysedMainWindow window;
};

TEST_F(InformationTab, ActivatingTabFourShowsLooksUpAndCorrectsTheResult) {
    document = dir.filePath("tabbed.pdf");
    testsupport::PdfFixture pdf;
    pdf.addPage(300, 400);
    pdf.text(40, 60, 14, "Tab four");
    pdf.save(document.toStdString());
    BackGroundTask* task = window->backgroundTask();
    QSignalSpy ownRuns(task, &BackGroundTask::SigCreateAuxReadFinished);
    ASSERT_EQ(window->openFile(document), 1);
    auto* child = qobject_cast<MdiChild*>(window->findMdiChild(document)->widget());
    ASSERT_NE(child, nullptr);
    // The open queues the document's own analysis; its stand-in ends with nothing, and the
    // report of that end must not come after the results this test hands over (on a loaded
    // machine it came after them and emptied the panel).
    ASSERT_TRUE(waitUntil([&] { return !ownRuns.isEmpty(); }));
    AuxReadWidget* info = child->auxReadWidget();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->parentWidget(), child->leftArea()->widget(PageLeftArea::DocumentInfo));
    EXPECT_EQ(info->parentWidget()->objectName(), "tab_4");

    writeCommon(true);
    writeResult("提取的标题", {"作者甲"});
    services.route(
        "POST", "/dededeziz/odata/search",
        FakeReply::json(
            R"({"count":1,"datas":[{"type":"JNLA","title":"发表的标题","creator":"作者甲;作者乙"}]})"));
    emit task->SigCommonDatasFinished(dir.path(), common, child->filePath());
    emit task->SigCreateAuxReadFinished(dir.path(), result, child->filePath());
    spin(100);
    EXPECT_EQ(searches(), 0) << "the tab is not shown yet";

    child->leftArea()->setCurrentTab(PageLeftArea::DocumentInfo);
    ASSERT_TRUE(waitUntil([&] { return readTitle(result) == "发表的标题"; }));
    EXPECT_EQ(searches(), 1);
    EXPECT_FALSE(info->form().pbt_ar_close->isHidden()); // the fixed left area
    EXPECT_EQ(info->form().pte_title->toPlainText(), "发表的标题");
    EXPECT_EQ(readAuthors(result), (QStringList{"作者甲", "作者乙"}));
    EXPECT_EQ(info->form().comboBox->currentText(), "期刊论文");

    // The panel's close button closes the left area.
    const int before = child->mainSplitter()->sizes().value(0);
    info->form().pbt_ar_close->click();
    EXPECT_NE(child->mainSplitter()->sizes().value(0), before);
}

} // namespace
