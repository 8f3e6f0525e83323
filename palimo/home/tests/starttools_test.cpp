// The start page's document tools in the real browser, inside the running main window: 拆分文档
// pressed on the start page works on the document whose tab was in front, and a split by the
// outline puts every page in exactly one part, keeps each part's own outline entries and says
// that it is done.
#include "dialoganswers.h"
#include "fakeservices.h"
#include "foundation/widgets/notices/toast.h"
#include "document/mdichild.h"
#include "home/hometab.h"
#include "home/startform.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pdffixture.h"
#include "realbrowser.h"
#include "servedmainwindow.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"
#include "tools/split/splitsingledocdialog.h"
#include "toolsfixture.h"
#include "contrast.h"
#include "urlcatcher.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <docora.h>
#include <eventwait.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

using toolstest::openDocument;
using toolstest::pageTexts;

// The outline as "title@page", children in brackets, entries joined with ";".
QString outlineText(const DocoraCatalogNode* node) {
    QStringList entries;
    for (; node; node = node->next) {
        QString entry = QString::fromStdU16String(std::u16string(node->title, size_t(node->titleLength))) +
                        "@" + QString::number(node->page);
        if (node->child)
            entry += "[" + outlineText(node->child) + "]";
        entries << entry;
    }
    return entries.join(';');
}

QString outlineOf(const QString& path) {
    void* doc = openDocument(path);
    if (!doc)
        return QStringLiteral("(does not open)");
    const QString text = outlineText(docora_252(doc, nullptr, nullptr, nullptr));
    docora_7(doc);
    return text;
}

class StartToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::realBrowser();
        ASSERT_TRUE(dir.isValid());
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        start = qobject_cast<StartForm*>(window->homeTab()->page("start_form"));
        ASSERT_NE(start, nullptr);
        ASSERT_EQ(run("String(!!document.querySelector('.start-view'))", "true"), "true");
    }
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
    }

    // The value of script in the start page once it is expected; the last value otherwise.
    QString run(const QString& script, const QString& expected) {
        return testsupport::waitForPageValue(
            start->pageView()->view(), script, [&](const QString& v) { return v == expected; },
            testsupport::kEventDeadlineMs);
    }
    // Clicks the start page's button that reads text, as the user's click does, once it is
    // live (a press on a greyed one does nothing).
    void pressStartButton(const QString& text) {
        const QString literal =
            QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
                .mid(1)
                .chopped(1);
        ASSERT_EQ(run(QStringLiteral("(() => { const b = [...document.querySelectorAll('button')]"
                                     ".find(e => e.textContent == %1); if (!b) return 'none';"
                                     " if (b.disabled) return 'greyed';"
                                     " b.click(); return 'pressed'; })()")
                          .arg(literal),
                      "pressed"),
                  "pressed");
    }
    // The title bar's home button, pressed.
    void goHome() {
        auto* home = window->titleBar()->findChild<QPushButton*>("btnHome");
        ASSERT_NE(home, nullptr);
        QTest::mouseClick(home, Qt::LeftButton);
        ASSERT_TRUE(window->homeIsVisible());
    }

    // The colours the start page draws, in the light or the dark theme: the text of 拆分文档, of
    // 打开文件 (always live) and the page's ground.
    struct DrawnColours {
        QColor split, open, ground;
    };
    DrawnColours drawnColours(bool dark) {
        run(QStringLiteral("document.body.classList.toggle('dark', %1); 'themed'")
                .arg(dark ? "true" : "false"),
            "themed");
        const QString answer = testsupport::waitForPageValue(
            start->pageView()->view(),
            QStringLiteral("(() => { const b = t => getComputedStyle([...document.querySelectorAll("
                           "'button')].find(e => e.textContent == t)).color;"
                           " return [b('拆分文档'), b('打开文件'),"
                           " getComputedStyle(document.body).backgroundColor].join(';'); })()"),
            [](const QString& value) { return value.count(';') == 2; });
        const auto colour = [](const QString& css) {
            const QStringList parts = QString(css).remove(QRegularExpression("[^0-9,]")).split(',');
            return parts.size() < 3 ? QColor()
                                    : QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        };
        const QStringList parts = answer.split(';');
        if (parts.size() != 3)
            return {};
        return {colour(parts[0]), colour(parts[1]), colour(parts[2])};
    }

    QTemporaryDir dir{QDir::homePath() + "/starttools-XXXXXX"};
    FakeServices services;
    UrlCatcher fileManager{{"file"}};
    std::unique_ptr<MainWindow> window;
    StartForm* start = nullptr;
};

// 拆分文档 works on a document: on the start page it stands greyed while there is none, and a
// press does nothing; it is live once the home tab comes back in front of an open document.
TEST_F(StartToolsTest, SplitStandsGreyedOnTheStartPageWithoutADocument) {
    const QString disabled =
        QStringLiteral("String([...document.querySelectorAll('button')]"
                       ".find(e => e.textContent == '拆分文档').disabled)");
    EXPECT_EQ(run(disabled, "true"), "true");
    // Greyed as drawn, in both themes: its text stands out far less from the ground than a live
    // button's, yet can still be made out.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const DrawnColours drawn = drawnColours(dark);
        ASSERT_TRUE(drawn.split.isValid() && drawn.open.isValid() && drawn.ground.isValid());
        EXPECT_GE(testsupport::contrastRatio(drawn.open, drawn.ground), 4.5);
        EXPECT_LT(testsupport::contrastRatio(drawn.split, drawn.ground), 3.0)
            << drawn.split.name().toStdString() << " on " << drawn.ground.name().toStdString();
        EXPECT_GT(testsupport::contrastRatio(drawn.split, drawn.ground), 1.5);
    }
    drawnColours(false);
    ScopedDialogAnswers answers;
    Toast::instance().dialog()->text()->clear();
    run(QStringLiteral("[...document.querySelectorAll('button')]"
                       ".find(e => e.textContent == '拆分文档').click(); 'pressed'"),
        "pressed");
    testsupport::waitFor([] { return false; }, 300); // a moment for a press to answer
    EXPECT_TRUE(answers.requests().isEmpty());
    EXPECT_TRUE(Toast::instance().dialog()->text()->text().isEmpty());

    const QString paper = dir.filePath("paper.pdf");
    testsupport::PdfFixture pdf;
    pdf.addPage(300, 200);
    pdf.save(paper.toStdString());
    ASSERT_EQ(window->openFile(paper), 1);
    goHome();
    EXPECT_EQ(run(disabled, "false"), "false");
    const DrawnColours live = drawnColours(false);
    EXPECT_EQ(live.split, live.open) << "live, it is drawn as the other tools";
}

TEST_F(StartToolsTest, SplitOnTheStartPageSplitsTheDocumentInFrontByItsOutline) {
    // Seven pages: a title page and a preface before the first chapter, chapter 甲 with a
    // section, chapter 乙.
    const QString book = dir.filePath("书.pdf");
    testsupport::PdfFixture pdf;
    for (int page = 1; page <= 7; ++page) {
        pdf.addPage(300, 200);
        pdf.text(20, 40, 12, "b " + std::to_string(page));
    }
    pdf.outline("甲", 3);
    pdf.outline("甲.1", 4, 100, 1);
    pdf.outline("乙", 6);
    pdf.save(book.toStdString());
    ASSERT_EQ(window->openFile(book), 1);
    // The outline is read in the background after the open, as a reader's first look takes.
    PageRender* view = window->activeMdiChild()->getPageRender(0);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->getCatalog() != nullptr; }));
    goHome();

    ScopedDialogAnswers answers;
    bool splitDialogShown = false;
    answers.push([&](const ModalRequest& r) {
        auto* dialog = qobject_cast<SplitSingleDocDialog*>(r.dialog);
        if (!dialog)
            return QVariant();
        splitDialogShown = true;
        auto* byOutline = dialog->findChild<QRadioButton*>("radioButton_2");
        EXPECT_TRUE(byOutline && byOutline->isEnabled());
        if (byOutline)
            QTest::mouseClick(byOutline, Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton_OK"), Qt::LeftButton);
        return QVariant();
    });
    answers.push(int(QDialog::Accepted)); // the progress window runs to its end
    Toast::instance().dialog()->text()->clear();
    pressStartButton(QStringLiteral("拆分文档"));
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
    ASSERT_TRUE(splitDialogShown) << "the split dialog for the document in front";

    const QString run = dir.filePath("书");
    EXPECT_EQ(QDir(run).entryList(QDir::Files, QDir::Name),
              (QStringList{"拆分自-书_1-2.pdf", "拆分自-书_3-5.pdf", "拆分自-书_6-7.pdf"}));
    // Every page in exactly one part, in order.
    QStringList pages;
    for (const QString& part : {"拆分自-书_1-2.pdf", "拆分自-书_3-5.pdf", "拆分自-书_6-7.pdf"})
        pages += pageTexts(run + "/" + part);
    EXPECT_EQ(pages, (QStringList{"b 1", "b 2", "b 3", "b 4", "b 5", "b 6", "b 7"}));
    // Each part keeps the entries of its pages, numbered as its pages are.
    EXPECT_EQ(outlineOf(run + "/拆分自-书_1-2.pdf"), QString());
    EXPECT_EQ(outlineOf(run + "/拆分自-书_3-5.pdf"), "甲@1[甲.1@2]");
    EXPECT_EQ(outlineOf(run + "/拆分自-书_6-7.pdf"), "乙@1");
    // The end is announced in the program and the folder shown.
    EXPECT_TRUE(Toast::instance().dialog()->text()->text().startsWith(
        QStringLiteral("文档拆分完成，3 个文档已保存到")))
        << Toast::instance().dialog()->text()->text().toStdString();
    EXPECT_EQ(fileManager.urls, QList<QUrl>{QUrl::fromLocalFile(run)});
}

} // namespace
