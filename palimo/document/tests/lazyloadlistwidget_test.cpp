// The page-edit grid: batches, selections by kind and by range text, the reported range text,
// and the item zoom; and the find field's paste.
#include "document/thumbnails/lazyloadlistwidget.h"
#include "document/widgets/lineeditwithpaste.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A shown list of `pages` items, all created at once (a large viewport).
struct List {
    LazyLoadListWidget list;
    // The size is set before the pages are added because the first batch depends on the viewport.
    // About 16 x 16 cells of 120 pixels, times 1.5, is far more than the pages these tests add.
    explicit List(int pages, QSize size = QSize(2000, 2000)) {
        list.resize(size);
        list.show();
        list.handleAddImage(pages);
    }
    QString selected() const { return list.selectedPagesText(); }
};

// Page numbers count from 1, and only items already created can appear here, so pages waiting for
// a later batch are absent.
QList<int> selectedPages(const LazyLoadListWidget& list) {
    QList<int> pages;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            pages << i + 1;
    return pages;
}

} // namespace

TEST(LazyLoadList, RangeTextsSelectTheirPagesAndIgnoreWhatDoesNotRead) {
    List l(10);
    ASSERT_EQ(l.list.count(), 10);
    EXPECT_EQ(l.list.item(1)->text(), QStringLiteral("第2页"));
    const struct {
        const char* text;
        // A run past the end is cut at the last page ("8-20" gives 8 to 10), while a single page
        // outside 1 to 10 selects nothing. An empty piece between commas is skipped without losing
        // its neighbours.
        QList<int> pages;
    } cases[] = {
        {"2,4-6", {2, 4, 5, 6}}, {"0", {}},  {"11", {}},     {"-3", {}},
        {"3-", {}},              {"1-2-3", {}}, {"x", {}},   {"8-20", {8, 9, 10}},
        {"1,,3", {1, 3}},
    };
    // The cases share one list, so each also checks that the previous selection was replaced: "0"
    // must clear what "2,4-6" left.
    for (const auto& c : cases) {
        l.list.setSelectItems(SelectRange, QString::fromLatin1(c.text));
        EXPECT_EQ(selectedPages(l.list), c.pages) << c.text;
    }
}

TEST(LazyLoadList, KindsSelectOddEvenOrientationAllAndNone) {
    List one(1);
    one.list.setSelectItems(SelectEven, QString());
    EXPECT_TRUE(selectedPages(one.list).isEmpty());

    LazyLoadListWidget list;
    // Entry i belongs to page i + 1; 0 is portrait and 1 landscape, so pages 2 and 3 are the
    // landscape ones.
    list.setOrientations({0, 1, 1, 0, 0});
    list.resize(2000, 2000);
    list.show();
    list.handleAddImage(5);
    const struct {
        int kind;
        QList<int> pages;
    } cases[] = {{SelectOdd, {1, 3, 5}},       {SelectEven, {2, 4}},
                 {SelectPortrait, {1, 4, 5}},  {SelectLandscape, {2, 3}},
                 {SelectAll, {1, 2, 3, 4, 5}}, {SelectNone, {}}};
    for (const auto& c : cases) {
        list.setSelectItems(c.kind, QString());
        EXPECT_EQ(selectedPages(list), c.pages) << c.kind;
        EXPECT_EQ(list.selectKind(), c.kind);
    }
}

TEST(LazyLoadList, ReportsTheUsersSelectionAsRunsButNotItsOwn) {
    List l(6);
    QSignalSpy reported(&l.list, &LazyLoadListWidget::selectItemsChanged);
    l.list.setSelectItems(SelectAll, QString());
    EXPECT_TRUE(reported.isEmpty());
    // Starts the item-by-item selection from nothing; any report this causes is harmless, since
    // only the last one is compared.
    l.list.clearSelection();
    for (int page : {1, 2, 3, 5})
        l.list.item(page - 1)->setSelected(true);
    EXPECT_EQ(l.selected(), "1-3,5");
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last().first().toString(), "1-3,5");
    // Selecting items directly turns the kind from SelectAll into SelectRange.
    EXPECT_EQ(l.list.selectKind(), SelectRange);
    l.list.clearSelection();
    EXPECT_EQ(l.selected(), "");
}

TEST(LazyLoadList, BatchesFollowTheViewportAndANewBatchJoinsTheSelection) {
    // 600 x 800 pixels: 5 x 6 cells of 120, times 1.5.
    LazyLoadListWidget list;
    list.resize(600, 800);
    list.show();
    // Taken from the real viewport, since a frame or scroll bar may narrow it: at 599 pixels wide
    // only 4 columns fit, giving 6 * 4 * 3 / 2 = 36 instead of 45.
    const int cells = (list.viewport()->height() / 120) * (list.viewport()->width() / 120) * 3 / 2;
    QSignalSpy requests(&list, &LazyLoadListWidget::reqeustPage);
    list.handleAddImage(200);
    EXPECT_EQ(list.loadedCount(), cells);
    EXPECT_EQ(requests.count(), cells);
    EXPECT_EQ(requests.first().first().toInt(), 1);
    list.setSelectItems(SelectOdd, QString());
    // Reaching the end of the scroll range is what makes the list create its next batch.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    ASSERT_GT(list.loadedCount(), cells);
    const QList<int> selected = selectedPages(list);
    // Odd pages among n loaded ones, rounded up: 72 give 36, 45 give 23.
    EXPECT_EQ(selected.size(), (list.loadedCount() + 1) / 2);
    // The first odd page of the second batch: 37 after 36 cells, 47 after 45.
    EXPECT_TRUE(selected.contains(cells + (cells % 2 ? 2 : 1)));

    LazyLoadListWidget tiny;
    tiny.resize(100, 100); // under one cell: no batch
    tiny.show();
    tiny.handleAddImage(10);
    EXPECT_EQ(tiny.loadedCount(), 0);
}

TEST(LazyLoadList, CtrlWheelZoomsWithinItsLimits) {
    List l(3);
    const auto wheel = [&l](int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(l.list.viewport(), &e);
    };
    EXPECT_EQ(l.list.itemSize(), QSize(290, 435));
    wheel(120);
    EXPECT_EQ(l.list.itemSize(), QSize(300, 450));
    EXPECT_EQ(l.list.item(2)->sizeHint(), QSize(300, 450));
    // At 10 pixels a step, 20 steps go from 300 to 500; the rest must change nothing.
    for (int i = 0; i < 30; ++i)
        wheel(120);
    EXPECT_EQ(l.list.itemSize().width(), 500);
    for (int i = 0; i < 60; ++i)
        wheel(-120);
    EXPECT_EQ(l.list.itemSize().width(), 80);
}

TEST(LineEditWithPaste, PastesAtTheCursorOrOverTheSelectionAndNothingWhenEmpty) {
    lineeditwithpaste edit;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("XY");
    edit.setText("abcdef");
    edit.setCursorPosition(3);
    edit.onPaste();
    EXPECT_EQ(edit.text(), "abcXYdef");

    edit.setText("abcdef");
    // Start and length, so "def" is selected and replaced.
    edit.setSelection(3, 3);
    edit.onPaste();
    EXPECT_EQ(edit.text(), "abcXY");

    clipboard->clear();
    edit.setText("abcdef");
    // setText leaves the cursor at the end, so it is moved to show that an empty paste keeps its
    // position.
    edit.setCursorPosition(2);
    edit.onPaste();
    EXPECT_EQ(edit.text(), "abcdef");
    EXPECT_EQ(edit.cursorPosition(), 2);
}
