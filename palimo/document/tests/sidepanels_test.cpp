// The catalog and attachments pages of a document window, and page-edit mode from the ribbon,
// through the real main window and generated PDFs.
#include "documentwindowfixture.h"

#include "annotations/objects/linkobject.h"
#include "dialoganswers.h"
#include "document/attachments/attachlistwidget.h"
#include "document/attachments/attachments.h"
#include "document/attachments/attachwidget.h"
#include "document/catalog/catalogwidget.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "document/thumbnails/lazyloadlistwidget.h"
#include "documenttestfiles.h"
#include "eventwait.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/safepaths.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "saribbonbar.h"
#include "saribbonwidgets.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// Tests here act on the active document through child(), which is looked up anew at each call.
// After a second document is opened or brought forward it returns that one, so a test that needs
// the earlier window keeps its pointer.
class SidePanelsTest : public DocumentWindowTest {
protected:
    MdiChild* child() const { return window->activeMdiChild(); }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeTestFile(dir.path(), name, bytes);
    }

    // Comparing the result with a one-element list checks two things at once: the wanted entry is
    // selected, and no earlier selection was left beside it.
    QStringList selectedTitles(CatalogWidget* catalog) const {
        QStringList titles;
        for (QTreeWidgetItem* item : catalog->tree()->selectedItems())
            titles << item->text(0);
        return titles;
    }
};

} // namespace

TEST_F(SidePanelsTest, TheOutlineBecomesAnExpandedTreeAndItsEntriesJumpInPercent) {
    // Pages 842 points (84200 units) high; "A" at 21.05 points (2105 units) down page 3.
    const QString path = dir.filePath("outline.pdf");
    testsupport::PdfFixture f;
    for (int page = 1; page <= 4; ++page) {
        f.addPage(595, 842);
        f.text(40, 60, 14, "Page " + std::to_string(page));
    }
    // 2105 of 84200 units is 2.5 percent of the page height. The jump is compared further down
    // with one to 2 percent, so the fraction is dropped and not rounded up to 3.
    f.outline("A", 3, 21.05);
    // The last argument is the nesting level: A1 and A2 become children of A, while B is a second
    // entry at the top.
    f.outline("A1", 2, 0, 1);
    f.outline("A2", 2, 100, 1);
    f.outline("B", 4);
    f.save(path.toStdString());
    PageRender* view = open(path);
    ASSERT_TRUE(view);
    CatalogWidget* catalog = child()->catalogWidget();
    // The outline reaches the tree some time after open() has returned, so the checks below must
    // wait for the first entry.
    ASSERT_TRUE(
        testsupport::waitFor([catalog] { return catalog->tree()->topLevelItemCount() > 0; }));
    EXPECT_EQ(child()->leftArea()->widget(PageLeftArea::Catalog)->findChild<CatalogWidget*>(),
              catalog);
    EXPECT_EQ(catalog->mode(), CatalogWidget::Outline);
    QTreeWidget* tree = catalog->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "A");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), "A2");
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    // Entries are numbered from 0 in outline order with nested ones counted: A is 0, A1 is 1, A2
    // is 2 and B is 3. Index 4 is just past the end and must select nothing.
    catalog->selectItemByIndex(4);
    EXPECT_TRUE(selectedTitles(catalog).isEmpty());
    const char* const order[] = {"B", "A2", "A1"};
    // Counting down, i = 3 reads order[0], "B", and i = 1 reads order[2], "A1". A1 points at page
    // 2, so reaching page 3 afterwards is the work of entry A alone.
    for (int i = 3; i >= 1; --i) {
        child()->showCatalogItem(i);
        EXPECT_EQ(selectedTitles(catalog), QStringList{order[3 - i]});
    }
    child()->showCatalogItem(0);
    EXPECT_EQ(selectedTitles(catalog), QStringList{"A"});
    EXPECT_EQ(view->currentPage(), 3);
    const QPoint jumped = view->getScrollOffset();
    // Leaving for page 1 first makes the comparison mean something: without it the offset would
    // still match if the second gotoPage did nothing.
    view->gotoPage(1, 0, 0, 0, false);
    view->gotoPage(3, 0, 2, 0, true);
    EXPECT_EQ(view->getScrollOffset(), jumped);
}

TEST_F(SidePanelsTest, AnExtractedCatalogIsAFlatListThatJumpsAndAnEmptyOneThePlaceholder) {
    PageRender* view = open(makePdf("plain.pdf", 6));
    ASSERT_TRUE(view);
    // The first entry lies at yMin 25 of an original height of 100, which is 25 percent down page
    // 5. The second has no rectangle at all and must still be listed.
    const QString xml = writeFile(
        "aux.xml",
        "<Extract><Catalogs>"
        "<Catalog nodeID=\"1\" parentID=\"0\" pageNum=\"5\" OriWidth=\"100\" OriHeight=\"100\">"
        "<text>Five</text><rects><rect xMin=\"0\" yMin=\"25\"/></rects></Catalog>"
        "<Catalog nodeID=\"2\" parentID=\"1\" pageNum=\"6\" OriWidth=\"100\" OriHeight=\"100\">"
        "<text>Six</text></Catalog>"
        "</Catalogs></Extract>");
    // The result is handed in directly, so no extraction has to run; the last argument is the path
    // of the document the result belongs to.
    child()->onAuxReadingFinished(dir.path(), xml, child()->filePath());
    CatalogWidget* catalog = child()->catalogWidget();
    EXPECT_EQ(catalog->mode(), CatalogWidget::Extracted);
    ASSERT_EQ(catalog->tree()->topLevelItemCount(), 2); // the parent id nests nothing
    EXPECT_EQ(catalog->tree()->topLevelItem(1)->text(0), "Six");
    EXPECT_FALSE(catalog->findChild<QWidget*>("widget_tip")->isHidden());
    catalog->selectItemByIndex(0);
    EXPECT_EQ(view->currentPage(), 5);
    const QPoint jumped = view->getScrollOffset();
    view->gotoPage(1, 0, 0, 0, false);
    // The third argument is the 25 percent worked out from yMin and OriHeight. As in the outline
    // test, the view leaves the page first so that the equal offset is earned.
    view->gotoPage(5, 0, 25, 0, true);
    EXPECT_EQ(view->getScrollOffset(), jumped);

    CatalogWidget empty;
    EXPECT_FALSE(empty.loadExtractedCatalog(writeFile("none.xml", "<Extract/>")));
    // This widget is never shown, so isVisible() would be false for all its children. isHidden()
    // reads the child's own state and tells the placeholder from the tree.
    EXPECT_FALSE(empty.findChild<QWidget*>("noCatalog")->isHidden());
    EXPECT_TRUE(empty.tree()->isHidden());
    EXPECT_EQ(empty.findChild<QLabel*>("label_tip2")->text(), QStringLiteral("暂无目录"));
}

namespace {

// Where an attachment of the document base name was extracted to.
QString extracted(const QString& base, const QString& relative) {
    return QDir(zekCacheDir()).filePath(base + "/" + relative);
}

// A file that cannot be opened reads as empty. The callers compare with non-empty contents, so a
// missing file fails their checks as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(SidePanelsTest, AttachmentsAreListedOnceExtractedIntoTheCacheAndOpened) {
    // The second attachment has no name, only a stored path with a backslash, and the third sits
    // between listed ones. A row number therefore stops matching the record number after the
    // third, which the check on zz.txt relies on.
    const QString path = makePdf("report.final.pdf", 1, [](testsupport::PdfFixture& f, int) {
        f.attach("Report.pdf.txt", std::string(1500, 'r'), "", 0);
        f.attach("", std::string(900, 'n'), "sub\\inner.txt");
        f.attach("docora-notes.xml", "<Package/>"); // the engine's own: not listed
        f.attach("zz.txt", "last bytes");
    });
    PageRender* view = open(path);
    ASSERT_TRUE(view);
    MdiChild* w = child();
    AttachListWidget* panel = w->attachListWidget();
    EXPECT_EQ(w->leftArea()->widget(PageLeftArea::Attachments)->findChild<AttachListWidget*>(),
              panel);
    // Nothing is known before the tab is used: opening by name does nothing.
    QStringList opened;
    // The opener only records the path it is given, so no other program is started and the test
    // can read back the extracted file.
    w->attachments()->setOpener([&opened](const QString& p) { opened << p; });
    w->attachments()->on_OpenAttachFile("zz.txt", 0);
    EXPECT_TRUE(opened.isEmpty());

    w->leftArea()->setCurrentTab(PageLeftArea::Attachments);
    ASSERT_EQ(panel->listWidget()->count(), 3);
    w->leftArea()->setCurrentTab(PageLeftArea::Attachments);
    EXPECT_EQ(panel->listWidget()->count(), 3); // listed once
    AttachWidget* first = panel->row(0);
    EXPECT_EQ(first->name(), "Report.pdf.txt");
    // Sizes are cut down to whole kilobytes: 1500 bytes show as 1KB, and the 900 bytes of the next
    // row as 0KB, where rounding to the nearest would give 1KB.
    EXPECT_EQ(first->findChild<QLabel*>("label_size")->text(), "1KB");
    // The time 0 passed to attach is midnight UTC on 1 January 1970; the row shows it as the clock
    // stands eight hours ahead of UTC.
    EXPECT_EQ(first->dateText(), "1970-01-01 08:00");
    // The page label stays hidden until a link to the attachment supplies a page, as the link test
    // below does.
    EXPECT_TRUE(first->findChild<QLabel*>("label_page")->isHidden());
    AttachWidget* unnamed = panel->row(1);
    // With no name of its own the attachment goes by its stored path, its backslash turned into a
    // slash. The same relative path is used under the cache folder.
    EXPECT_EQ(unnamed->name(), "sub/inner.txt");
    EXPECT_EQ(unnamed->findChild<QLabel*>("label_size")->text(), "0KB");

    // A double-click opens by name; the folder is the base name up to the first dot.
    QTest::mouseDClick(unnamed, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], extracted("report", "sub/inner.txt"));
    EXPECT_EQ(readAll(opened[0]), QByteArray(900, 'n'));
    // Letter case is ignored; the record after the unlisted one brings its own bytes.
    w->attachments()->on_OpenAttachFile("ZZ.TXT", 0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(readAll(opened[1]), "last bytes");
    // An attachment left out of the list cannot be reached by name either, so the number of opened
    // paths stays at 2.
    w->attachments()->on_OpenAttachFile("docora-notes.xml", 0);
    EXPECT_EQ(opened.size(), 2);
    // A second open writes the file afresh.
    QFile::remove(opened[1]);
    w->attachments()->on_OpenAttachFile("zz.txt", 0);
    // value(2) gives an empty path if the third open never happened, so the check fails cleanly
    // instead of reading past the end of the list.
    EXPECT_EQ(readAll(opened.value(2)), "last bytes");
}

TEST_F(SidePanelsTest, EachAttachmentRowShowsItsNameElidedToTheRowsFreeWidth) {
    const QString longName = "a long attachment name for a wide panel.pdf";
    const QString path = makePdf("names.pdf", 1, [&longName](testsupport::PdfFixture& f, int) {
        f.attach("inner.txt", "short");
        f.attach(longName.toStdString(), "long");
    });
    ASSERT_TRUE(open(path));
    MdiChild* w = child();
    // The panel is made as the strip's button first shows its page, and shown with it.
    QWidget* page = w->leftArea()->widget(PageLeftArea::Attachments);
    // findChild is used here because attachListWidget() yields a panel even before the tab is
    // used, as the previous test shows, and so could not prove that none exists yet.
    EXPECT_FALSE(page->findChild<AttachListWidget*>());
    QTest::mouseClick(w->leftSideWidget()->tabButton(PageLeftArea::Attachments), Qt::LeftButton);
    AttachListWidget* panel = page->findChild<AttachListWidget*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(w->attachListWidget(), panel);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->listWidget()->count(), 2);
    QLabel* shortLabel = nullptr;
    QLabel* longLabel = nullptr;
    // Rows are told apart by name, not by position: the conditional chooses which of the two
    // pointers receives the label. The ASSERT after the loop fails if either name was not found.
    for (int i = 0; i < 2; ++i)
        (panel->row(i)->name() == longName ? longLabel : shortLabel) =
            panel->row(i)->findChild<QLabel*>("label_desc");
    ASSERT_TRUE(shortLabel && longLabel);
    // The empty text is ruled out because it would fit any width and pass before the label was
    // filled.
    const auto fits = [](QLabel* l) {
        return !l->text().isEmpty() && l->fontMetrics().horizontalAdvance(l->text()) <= l->width();
    };
    // The label spans its row from the left margin to the right one, whatever its text.
    const auto spansRow = [](QLabel* l) {
        // QRect::right() is the last pixel inside, so a margin of 10 ends at width - 11; 5 more
        // pixels are tolerated. In a body 200 wide the exact value is 189 and anything from 184 up
        // is accepted.
        const QWidget* body = l->parentWidget();
        return l->x() == 10 && l->geometry().right() >= body->width() - 11 - 5;
    };
    QSplitter* splitter = w->mainSplitter();
    const int whole = splitter->sizes().value(0) + splitter->sizes().value(1);
    // The order matters: the name starts out elided, must come back whole at 600 and be elided
    // again at 160. A label that kept only its shortened text could not pass the second round. The
    // total of both panes stays the same throughout.
    for (const int width : {250, 600, 160}) {
        SCOPED_TRACE(width);
        splitter->setSizes({width, whole - width});
        // The rows take the list's width less its spacing on either side.
        QListWidget* list = panel->listWidget();
        // New splitter sizes reach the rows and their labels through later layout events, so the
        // texts are read only once widths and eliding have settled.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return panel->row(1)->width() == list->viewport()->width() - 2 * list->spacing() &&
                   spansRow(longLabel) && spansRow(shortLabel) && fits(longLabel);
        }));
        EXPECT_EQ(shortLabel->text(), "inner.txt");
        const QFontMetrics m = longLabel->fontMetrics();
        // The expected text follows from the width the label really got, as the splitter may not
        // grant the size asked for. The check against 600 below then makes sure both outcomes,
        // whole and elided, are exercised.
        const bool shown = m.horizontalAdvance(longName) <= longLabel->width();
        EXPECT_EQ(longLabel->text(),
                  shown ? longName : m.elidedText(longName, Qt::ElideRight, longLabel->width()));
        EXPECT_EQ(shown, width == 600) << splitter->sizes()[0];
        // Where there is hardly any room, elidedText() can return little more than the ellipsis,
        // and the comparison above would still agree. This demands that the start of the name
        // stays readable.
        EXPECT_TRUE(longLabel->text().startsWith("a long"));
        EXPECT_EQ(longLabel->toolTip(), longName);
    }
}

// A stored path loses its leading slash or drive prefix and has its backslashes turned into
// slashes; an empty one falls back to the attachment's name. A path that climbs out of the folder
// gives an empty result: in "a/../../x" the first ".." cancels "a" and the second leaves the
// folder.
TEST(AttachmentPaths, StoredPathsStayInsideTheDocumentsFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const struct {
        const char* stored;
        const char* expected; // relative to the folder; empty = refused
    } cases[] = {
        {"a/b.txt", "a/b.txt"}, {"/etc/x", "etc/x"},
        {"C:\\x", "x"},         {"C:/dir\\y.txt", "dir/y.txt"},
        {"", "name.txt"},       {"../../x", ""},
        {"a/../../x", ""},
    };
    for (const auto& c : cases) {
        const QString target = Attachments::targetPath(folder, c.stored, "name.txt");
        // A null QString compares equal to an empty one, so either form of refusal matches.
        const QString expected = *c.expected ? QDir(folder).filePath(c.expected) : QString();
        EXPECT_EQ(target, expected) << c.stored;
    }
}

TEST_F(SidePanelsTest, ALinkToAnAttachmentGivesItsRowAPageAndAPressJumpsThere) {
    PageRender* view = open(makePdf("linked.pdf", 3, [](testsupport::PdfFixture& f, int page) {
        // The lambda runs for each page of the PDF; without this condition data.txt would be
        // attached three times and the single row expected below would not hold.
        if (page == 1)
            f.attach("data.txt", "data");
    }));
    ASSERT_TRUE(view);
    MdiChild* w = child();
    LinkObject link(0);
    link.page = 3;
    // In hundredths of a point: a square of 10 points, 72 points from the left and 200 points
    // down.
    link.rects.push_back(QRect(7200, 20000, 1000, 1000));
    LinkTarget target;
    target.Type = "FileLink";
    // The link finds its row by this name, so it has to match the name the attachment is listed
    // under.
    target.Aim = "data.txt";
    link.addTarget(target);
    // Tied before the tab was used: the attachments are listed first.
    w->attachments()->on_ReveiveNoteObject(&link, view->document(), view->filePath());
    AttachListWidget* panel = w->attachListWidget();
    ASSERT_EQ(panel->listWidget()->count(), 1);
    EXPECT_EQ(panel->row(0)->page(), 3);
    EXPECT_FALSE(panel->row(0)->findChild<QLabel*>("label_page")->isHidden());
    EXPECT_EQ(panel->row(0)->findChild<QLabel*>("label_page")->text(), QStringLiteral("第3页"));

    // The spy is in place before the row is selected, so the count of 1 shows that selecting and
    // pressing together ask for a single jump.
    QSignalSpy jumps(panel, &AttachListWidget::rowitemSelectionChanged);
    panel->listWidget()->setCurrentRow(0);
    emit panel->listWidget()->itemPressed(panel->listWidget()->item(0));
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps[0][0].toInt(), 3);
    EXPECT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 3; }));
}

TEST_F(SidePanelsTest, ThePageTabShowsTheGridAloneAndLeavingRestoresTheWindow) {
    PageRender* view = open(makePdf("pages.pdf", 5));
    ASSERT_TRUE(view);
    MdiChild* w = child();
    // The page being read becomes the grid's first selection, which is why "2" is expected both
    // from the signal and from the grid.
    view->gotoPage(2, 0, 0, 0, false);
    QList<bool> before;
    for (int i = 0; i < w->mainSplitter()->count(); ++i)
        before << w->mainSplitter()->widget(i)->isVisible();
    // The tab is found by its caption, so the test does not depend on the order of the ribbon's
    // tabs; if the caption is missing, pageTab stays -1 and the ASSERT stops the test.
    QTabBar* tabs = window->findChild<SARibbonBar*>()->ribbonTabBar();
    int pageTab = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("页面"))
            pageTab = i;
    ASSERT_GE(pageTab, 0);
    const int previous = tabs->currentIndex();
    // Both spies must exist before the tab changes: the first selection is announced during the
    // switch itself, and pictures may start arriving right after it.
    QSignalSpy shown(window.get(), &MainWindow::selectChangedInEditPage);
    QSignalSpy pictures(w, &MdiChild::pageThumbnailReady);
    tabs->setCurrentIndex(pageTab);
    LazyLoadListWidget* grid = w->editPageList();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(w->leftSideWidget()->isHidden());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().first().toString(), "2");
    // Every page gets its picture from the renderer.
    ASSERT_TRUE(testsupport::waitFor([grid] { return grid->count() == 5; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return pictures.count() == 5; }));
    // Five pictures that fill a set of five pages mean that no page was drawn twice and none was
    // left out.
    QSet<int> pages;
    for (const QList<QVariant>& picture : pictures) {
        pages << picture[0].toInt();
        EXPECT_FALSE(picture[1].value<QImage>().isNull());
    }
    EXPECT_EQ(pages, (QSet<int>{1, 2, 3, 4, 5}));
    // Pages outside the document give no picture (requests are served in order).
    emit grid->reqeustPage(0);
    emit grid->reqeustPage(99);
    emit grid->reqeustPage(4);
    ASSERT_TRUE(testsupport::waitFor([&] { return pictures.count() == 6; }));
    EXPECT_EQ(pictures.last()[0].toInt(), 4);
    EXPECT_EQ(grid->selectedPagesText(), "2");
    // The grid's selection reaches the page-subset box; the box's choice reaches the grid.
    grid->item(3)->setSelected(true);
    // Item 3 is page 4, as items count from 0. setSelected() adds to the selection, so page 2
    // stays in it.
    EXPECT_EQ(shown.last().first().toString(), "2,4");
    // Emitted on the window in place of a choice in the box. Neighbouring pages are written as a
    // range, so all five read "1-5", while 2 and 4 stayed separate.
    emit w->ownSetEditPageSelectChange(SelectAll, QString());
    EXPECT_EQ(grid->selectedPagesText(), "1-5");

    tabs->setCurrentIndex(previous);
    EXPECT_TRUE(grid->isHidden());
    EXPECT_FALSE(w->leftSideWidget()->isHidden());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(w->mainSplitter()->widget(i)->isVisible(), before[i]) << i;
}

// The main window marks a document closing before it closes its tab: from then on the page-edit
// renderer draws nothing more.
TEST_F(SidePanelsTest, ADocumentMarkedClosingDrawsNoFurtherPagePictures) {
    ASSERT_TRUE(open(makePdf("pages.pdf", 5)));
    MdiChild* w = child();
    QSignalSpy pictures(w, &MdiChild::pageThumbnailReady);
    w->initEditPageList(true);
    LazyLoadListWidget* grid = w->editPageList();
    ASSERT_TRUE(grid);
    // All five pictures have to be in before the document is marked; a late one from the first
    // batch would otherwise be counted against the request for page 3.
    ASSERT_TRUE(testsupport::waitFor([&] { return pictures.count() == 5; }));
    w->markClosing();
    emit grid->reqeustPage(3);
    // There is no event to wait for when nothing should happen. qWait() keeps the event loop
    // running, so a picture drawn by mistake would be delivered and counted.
    QTest::qWait(300);
    EXPECT_EQ(pictures.count(), 5);
}

// Two documents left on the "页面" tab with their own page selections: the page-subset box
// shows the selection of the document whose tab the user brings forward.
TEST_F(SidePanelsTest, ThePageSubsetBoxFollowsTheDocumentBroughtForward) {
    ASSERT_TRUE(open(makePdf("first.pdf", 5)));
    MdiChild* first = child();
    ASSERT_TRUE(open(makePdf("second.pdf", 3)));
    MdiChild* second = child();
    QTabBar* documents = window->titleBar()->tabBar();
    auto* box = window->findChild<MainRibbon*>()->pageSubsetBox()->comboBox();
    // The documents sit at tabs 1 and 2 in the order they were opened. The lambda returns nothing
    // because ASSERT_TRUE leaves its function with a plain return.
    auto bringForward = [&](int tab, MdiChild* expected) {
        QTest::mouseClick(documents, Qt::LeftButton, {}, documents->tabRect(tab).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return child() == expected; }));
    };

    bringForward(1, first);
    clickRibbonTab(QStringLiteral("页面"));
    LazyLoadListWidget* grid = first->editPageList();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(testsupport::waitFor([grid] { return grid->count() == 5; }));
    // A plain click on item 1 replaces the initial selection with page 2; the click with Ctrl on
    // item 3 then adds page 4, giving "2,4".
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(1)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->visualItemRect(grid->item(3)).center());
    ASSERT_EQ(grid->selectedPagesText(), "2,4");
    EXPECT_EQ(box->currentText(), "2,4");

    bringForward(2, second);
    clickRibbonTab(QStringLiteral("页面"));
    ASSERT_TRUE(second->editPageList());
    // The second document was never moved from its first page, so its own selection is "1" and
    // nothing of "2,4" may remain in the box.
    EXPECT_EQ(box->currentText(), "1");

    // Going back and forth once more shows that the box is refilled from the document in front and
    // that the first grid kept its selection while it was behind.
    bringForward(1, first);
    EXPECT_EQ(box->currentText(), "2,4");
    EXPECT_EQ(grid->selectedPagesText(), "2,4");
    bringForward(2, second);
    EXPECT_EQ(box->currentText(), "1");
}

TEST(PageEditRenderer, AWindowDestroyedRightAfterEnteringEndsItsRenderer) {
    QTemporaryDir dir;
    const QString path = dir.filePath("many.pdf");
    testsupport::PdfFixture::savePaper(path.toStdString(), 40);
    // Round 0 destroys the window before any event is processed after entering the mode; the later
    // rounds let one pass of events through first, so the renderer is ended in both states.
    for (int round = 0; round < 3; ++round) {
        // The document is handed to the window and the test never closes it itself, so each round
        // needs a newly opened one.
        const EngineOpen opened = openEngineDocument(path);
        ASSERT_TRUE(opened.document);
        auto w = std::make_unique<MdiChild>(nullptr, nullptr, path, opened.document, opened.context,
                                            QString());
        w->resize(800, 600);
        w->show();
        ASSERT_TRUE(testsupport::waitFor([&w] { return w->getPageRender(0)->pageCount() == 40; }));
        w->initEditPageList(true);
        if (round > 0)
            QCoreApplication::processEvents(); // the first batch asks for pages
        w.reset(); // joins the renderer; a hang fails the test program's time limit
    }
    // The documents may still be closing on their own threads after the windows are gone; they are
    // joined here, before the temporary folder is removed.
    joinDocumentCloseThreads();
}
