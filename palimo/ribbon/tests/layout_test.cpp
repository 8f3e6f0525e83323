// The ribbon's categories and pannels, its bars, and the page, zoom and page-subset boxes.
#include "ribbon/bar/pagenumberbox.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "ribbon/bar/zoombox.h"
#include "ribbonfixture.h"
#include "saribbonbar.h"
#include "saribbonbuttongroupwidget.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbontoolbutton.h"
#include "saribbonwidgets.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

TEST(MainRibbonTest, EightCategoriesInOrderWithTheEpubOneHidden) {
    RibbonWindow w;
    SARibbonBar* bar = w.ribbon().bar();
    const QList<SARibbonCategory*> categories = bar->categoryPages();
    // The columns are the tab text, the category's object name and the window title of its first
    // pannel.
    const char* expected[][3] = {{"主页", "categoryMain", "ribbon pannel style select"},
                                 {"标注", "categoryNote", "ribbon note"},
                                 {"视图", "categoryView", "ribbon view"},
                                 {"页面", "categoryEditPage", "ribbon EditPage"},
                                 {"工具", "categoryTool", "ribbon tool"},
                                 {"转换", "categoryConversion", "ribbon conversion"},
                                 {"服务", "categoryService", "ribbon service"},
                                 {"阅读", "categoryForReadEpub", "ribbon readepub"}};
    // Fatal on a mismatch, because the loop indexes the categories up to 7.
    ASSERT_EQ(categories.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar->ribbonTabBar()->tabText(i), QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(categories.at(i)->objectName(), QLatin1String(expected[i][1]));
        EXPECT_EQ(categories.at(i)->pannelList().first()->windowTitle(),
                  QLatin1String(expected[i][2]));
        // Indexes 0 to 6 must be visible and index 7, the reading category, hidden.
        EXPECT_EQ(bar->isCategoryVisible(categories.at(i)), i < 7);
    }
    EXPECT_EQ(categories.at(6)->pannelList().at(1)->windowTitle(), QStringLiteral("webservice"));
    // 132 is the numeric value of Qt::AlignCenter, 128 for vertical plus 4 for horizontal
    // centring.
    EXPECT_EQ(int(categories.at(6)->pannelAlignment()), 132);
    EXPECT_EQ(bar->ribbonTabAlignment(), 132) << "stored default: centred";
    EXPECT_EQ(bar->applicationButton()->text(), QStringLiteral("文件"));
    EXPECT_EQ(bar->applicationButton()->objectName(), QStringLiteral("btn_file"));
    EXPECT_TRUE(bar->applicationButton()->isCheckable());
    EXPECT_NE(bar->minimumModeButton(), nullptr);
    EXPECT_EQ(bar->rightButtonGroup()->spacing(), 15);
}

// Finds buttons by the action they carry, one tab at a time, and checks size, name and pop-up
// behaviour. The last part checks which boxes sit in the widget actions and how the annotation
// tools are grouped.
TEST(MainRibbonTest, PannelsHoldTheirActionsAsLargeOrSmallButtons) {
    RibbonWindow w;
    SARibbonBar* bar = w.ribbon().bar();
    // A tab's buttons are made when it first comes up, as here.
    auto buttonsOf = [&](const char* name) {
        SARibbonCategory* category = bar->categoryByObjectName(QLatin1String(name));
        bar->setCurrentIndex(bar->categoryPages().indexOf(category));
        return category->findChildren<SARibbonToolButton*>();
    };
    // Returns the first button whose default action is the given one, or null; the null result is
    // what later shows that an action is absent from a tab.
    auto find = [](const QList<SARibbonToolButton*>& buttons, QAction* action) {
        for (SARibbonToolButton* b : buttons)
            if (b->defaultAction() == action)
                return b;
        return static_cast<SARibbonToolButton*>(nullptr);
    };
    const QList<SARibbonToolButton*> note = buttonsOf("categoryNote");
    ASSERT_NE(find(note, w.a().diagramLine), nullptr);
    EXPECT_EQ(find(note, w.a().diagramLine)->buttonType(), SARibbonToolButton::SmallButton);
    EXPECT_EQ(find(note, w.a().wavyLineAct)->buttonType(), SARibbonToolButton::LargeButton);
    EXPECT_EQ(find(note, w.a().actionShowNote)->objectName(), QStringLiteral("shownote"));
    EXPECT_EQ(find(buttonsOf("categoryView"), w.a().readBkAct)->popupMode(),
              QToolButton::InstantPopup);
    // 85 px, or wider where the font needs it for the whole label.
    const SARibbonToolButton* toWord = find(buttonsOf("categoryConversion"), w.a().convertPdf2WordAct);
    EXPECT_EQ(toWord->width(), qMax(85, toWord->sizeHint().width()));
    EXPECT_NE(find(buttonsOf("categoryTool"), w.a().garbledRepairMenuAct), nullptr);
    // The wavy line is found on the annotation tab above and must not appear on the main tab too.
    EXPECT_EQ(find(buttonsOf("categoryMain"), w.a().wavyLineAct), nullptr);
    // The view copies of the boxes are the widget actions' default widgets.
    EXPECT_EQ(w.a().pageNumberWidgetAct->defaultWidget(), w.ribbon().viewPageBox());
    EXPECT_EQ(w.a().zoomWidgetAct->defaultWidget(), w.ribbon().viewZoomBox());
    EXPECT_EQ(w.a().editPageInfoAct->defaultWidget(), w.ribbon().pageSubsetBox());
    EXPECT_EQ(w.ribbon().noteToolGroup()->actions().size(), 14);
    EXPECT_TRUE(w.ribbon().noteToolGroup()->isExclusive());
}

// The text of actionShowNote tells the state: it offers the opposite of what is shown, so "隐藏标注"
// means that the notes are visible. The test changes this text to pretend they are hidden.
TEST(MainRibbonTest, ChoosingAnAnnotationToolShowsHiddenNotes) {
    RibbonWindow w;
    CommandRecorder recorder;
    w.assembled->connectCommands(&recorder);
    w.a().highlightAct->setEnabled(true);
    w.a().underlineAct->setEnabled(true);
    w.a().highlightAct->trigger(); // notes are shown: nothing to do
    EXPECT_TRUE(recorder.calls.isEmpty());
    w.a().actionShowNote->setText(QStringLiteral("显示标注"));
    w.a().underlineAct->trigger();
    // Exactly one request to show the notes, and it comes from the second tool; the first tool
    // left the list empty.
    EXPECT_EQ(recorder.calls, QStringList{"showNotes:1"});
    EXPECT_FALSE(w.a().highlightAct->isChecked()) << "one tool at a time";
}

// The window title is the channel for page and zoom. A title set on the view tab's copy must reach
// the main tab's copy too, which is why each check loops over both boxes.
TEST(MainRibbonTest, PageAndZoomBoxesFollowTheViewTitleInBothCopies) {
    RibbonWindow w;
    w.a().pageNumberWidgetAct->defaultWidget()->setWindowTitle(QStringLiteral("5/12"));
    for (PageNumberBox* box : {w.ribbon().viewPageBox(), w.ribbon().mainPageBox()}) {
        EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("5/12"));
        EXPECT_EQ(box->label()->text(), QStringLiteral("第5页"));
    }
    w.ribbon().viewPageBox()->setWindowTitle(QStringLiteral("oops")); // not two parts
    EXPECT_EQ(w.ribbon().mainPageBox()->lineEdit()->text(), QStringLiteral("5/12"));

    // The rows build on each other and cannot be reordered. "150%" selects item (150 - 25) / 25 =
    // 5, "110%" has no item and keeps index 5, and "abc" is refused and keeps the text "110%".
    const struct {
        const char* title;
        const char* text;
        int index;
    } zooms[] = {{"150%", "150%", 5}, {"110%", "110%", 5}, {"abc", "110%", 5}, {"25%", "25%", 0}};
    for (const auto& zoom : zooms) {
        SCOPED_TRACE(zoom.title);
        w.a().zoomWidgetAct->defaultWidget()->setWindowTitle(QLatin1String(zoom.title));
        for (ZoomBox* box : {w.ribbon().viewZoomBox(), w.ribbon().mainZoomBox()}) {
            EXPECT_EQ(box->comboBox()->currentText(), QLatin1String(zoom.text));
            EXPECT_EQ(box->comboBox()->currentIndex(), zoom.index);
        }
    }
    // 25 to 300 in steps of 25 makes twelve items; the count is unchanged after "110%", so a title
    // adds no entry.
    EXPECT_EQ(w.ribbon().mainZoomBox()->comboBox()->count(), 12);
}

// Takes the box through its three ways of changing: a subset chosen from the list, a range shown
// from outside, and a text typed into the field.
TEST(MainRibbonTest, PageSubsetBox) {
    RibbonWindow w;
    PageSubsetBox* box = w.ribbon().pageSubsetBox();
    SARibbonComboBox* combo = box->comboBox();
    ASSERT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("偶数页面"));
    EXPECT_EQ(combo->itemData(5).toInt(), 5);
    EXPECT_EQ(box->label()->text(), QStringLiteral("选中0页"));

    auto* document = new FakeDocument(QStringLiteral("/tmp/seven.pdf"));
    w.add(document);
    // Created before the choice so that the signal is caught, and read again at the end to show
    // that the range sent none.
    QSignalSpy chosen(document, &MdiChildProxy::ownSetEditPageSelectChange);
    combo->setCurrentIndex(5); // "全部取消"
    // Choosing the "none" entry leaves the field empty instead of showing the entry's name.
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_EQ(box->label()->text(), QStringLiteral("选中0页"));
    // Fatal, because the next line reads the first recorded signal.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 5);
    EXPECT_EQ(document->pageSubsetKind(), 5);

    w.ribbon().onSelectChangedInEditPage(QStringLiteral("1-3,5"));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("1-3,5"));
    // "1-3,5" stands for pages 1, 2, 3 and 5, hence four; the list index goes back to -1 because
    // the text is no entry.
    EXPECT_EQ(box->label()->text(), QStringLiteral("选中4页"));
    EXPECT_EQ(document->pageSubsetText(), QStringLiteral("1-3,5"));
    EXPECT_EQ(chosen.count(), 1) << "showing a range is not a subset choice";

    // Forty digits are wider than the 100-pixel combo and bring up the tool tip; the single digit
    // after them must clear it.
    combo->setEditText(QString(40, QLatin1Char('9')));
    EXPECT_FALSE(combo->toolTip().isEmpty());
    combo->setEditText(QStringLiteral("1"));
    EXPECT_TRUE(combo->toolTip().isEmpty());
}

TEST(MainRibbonTest, ServicePageWidthStaysInsideTheRibbon) {
    // A wish of 2000 is cut to 1050, which is 150 less than the ribbon's 1200; 600 fits and comes
    // back unchanged.
    EXPECT_EQ(MainRibbon::serviceWidthFor(2000, 1200), 1050);
    EXPECT_EQ(MainRibbon::serviceWidthFor(600, 1200), 600);
}
