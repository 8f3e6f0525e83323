// The find dialog in a real main window (offscreen): the find, previous and next actions, the
// hit list and its rich text, the scopes, the option rules, the local-folder request, the
// summary colour per theme, full screen, and closing the window while a search runs.
#include "eventwait.h"
#include "servedmainwindow.h"
#include "findtestsupport.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/render/documentrelease.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "search/find/contentfinder.h"
#include "search/find/searchdialog.h"
#include "shell/window/mainwindow.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>


using findtest::makePdf;

namespace {

// Turns a label's rich text back into what the user reads: tags vanish and &lt; becomes <.
// Comparing that text shows that escaping has lost nothing.
QString plain(const QString& rich)
{
    QTextDocument doc;
    doc.setHtml(rich);
    return doc.toPlainText();
}

// Runs the dialog inside a whole main window. dialog and actions are borrowed from the window and
// are valid only until it is reset.
class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        dialog = window->searchDialog();
        ASSERT_NE(dialog, nullptr);
        actions = &window->findChild<MainWindowRibbon*>()->actions();
    }
    void TearDown() override
    {
        // The window goes first, so that threads started while its documents close are joined too,
        // before the temporary folder is removed.
        window.reset();
        joinDocumentCloseThreads();
    }

    // Finds a widget by the object name given in buildForm. The result is null if the name or the
    // type does not match.
    template <class T> T* child(const char* name) const
    {
        return dialog->findChild<T*>(QLatin1String(name));
    }
    // A failed ASSERT leaves this helper only, not the test that called it; the same holds for
    // showDialog and searchFor.
    void open(const QString& path) { ASSERT_EQ(window->openFile(path), 1) << path.toStdString(); }
    // Shows the dialog through the ribbon's find action, as the user does.
    void showDialog()
    {
        // The action is a toggle, so triggering it while it is checked would hide the dialog
        // again.
        if (!actions->searchAct->isChecked())
            actions->searchAct->trigger();
        ASSERT_TRUE(dialog->isVisible());
    }
    // Types the keyword key by key, because the search button is enabled from textEdited, which
    // setText does not emit. Returns once the search has ended, so the results can be read right
    // after it.
    void searchFor(const QString& keyword)
    {
        auto* input = child<QLineEdit>("lineEdit");
        input->clear();
        QTest::keyClicks(input, keyword);
        ASSERT_TRUE(child<QPushButton>("pushButton_search")->isEnabled());
        // Has to exist before Return is pressed, or a quick finish would be missed.
        QSignalSpy finished(dialog->finder(), &ContentFinder::searchFinishSignal);
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitForSignals(finished));
        // The dialog's own queued OnSearchFinish ends the search.
        ASSERT_TRUE(testsupport::waitFor([&] { return !dialog->isSearching(); }));
    }
    // The cells hold label widgets, not item texts. A row without a label gives an empty string.
    QString rowText(int row) const
    {
        auto* label = qobject_cast<QLabel*>(child<QTableWidget>("tableWidget")->cellWidget(row, 0));
        return label ? label->text() : QString();
    }
    // Asked for anew at each use, since the active view changes with the tabs.
    PageRender* activeView() const { return window->findActiveView(); }

    QTemporaryDir dir;
    FakeServices services;
    std::unique_ptr<MainWindow> window;
    SearchDialog* dialog = nullptr;
    MainActions* actions = nullptr;
};

// Walks through three ways to show or hide the dialog: the find action, the page menu's command
// and the close button. The action's check mark has to agree with the dialog after each of them.
TEST_F(SearchDialogTest, DialogSitsBesideThePageStackHiddenAndFollowsTheFindAction)
{
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), window->pageStack()->parentWidget()); // the splitter
    open(makePdf(dir, "a.pdf", 1, {{1, {"text"}}}));
    ASSERT_TRUE(actions->searchAct->isEnabled());
    actions->searchAct->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(actions->searchAct->isChecked());
    // Before any search: no summary, no stepping, no notice, no searching row.
    for (const char* name : {"label_searchResult", "pushButton_left", "pushButton_right",
                             "label_noResult", "label_noResultText", "label_searching",
                             "pushButton_stop"})
        EXPECT_FALSE(child<QWidget>(name)->isVisible()) << name;
    // Nothing has been typed yet.
    EXPECT_FALSE(child<QPushButton>("pushButton_search")->isEnabled());
    actions->searchAct->trigger();
    // The second trigger unchecks the action, which hides the dialog.
    EXPECT_FALSE(dialog->isVisible());
    // The page menu's entry goes through the host, which inverts the action first.
    window->runCommand("search");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(actions->searchAct->isChecked());
    // The close button hides it and the find action follows.
    child<QPushButton>("pushButton_close")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FALSE(actions->searchAct->isChecked());
}

// Covers both ways into a search: the button stays disabled, and Return, which does not go through
// the button, must be turned away by the search itself.
TEST_F(SearchDialogTest, BlankKeywordKeepsTheButtonDisabled)
{
    open(makePdf(dir, "a.pdf", 1, {{1, {"text"}}}));
    showDialog();
    auto* input = child<QLineEdit>("lineEdit");
    QTest::keyClicks(input, "   ");
    EXPECT_FALSE(child<QPushButton>("pushButton_search")->isEnabled());
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(dialog->isSearching());
    EXPECT_EQ(dialog->resultRowCount(), 0);
}

// A plain QLineEdit would open a menu on a right click and select "alpha" on a double click; this
// field must do neither, while pasting by key still works.
TEST_F(SearchDialogTest, KeywordFieldShowsNoMenuSelectsNoWordAndStillPastesByKey)
{
    open(makePdf(dir, "a.pdf", 1, {{1, {"text"}}}));
    showDialog();
    auto* input = child<QLineEdit>("lineEdit");
    QTest::mouseClick(input, Qt::LeftButton);
    QTest::keyClicks(input, "alpha beta");
    // Puts the cursor between "al" and "pha", so its rectangle gives a point that lies on the word
    // for both mouse events.
    input->setCursorPosition(2);
    const QPoint onAlpha = input->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();

    // The request a right click on the field makes.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onAlpha, input->mapToGlobal(onAlpha));
    QApplication::sendEvent(input, &rightClick);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    // A popup left open would catch the mouse events that follow and make the later checks fail
    // for the wrong reason.
    if (popup)
        popup->close();

    QTest::mouseDClick(input, Qt::LeftButton, Qt::NoModifier, onAlpha);
    EXPECT_TRUE(input->selectedText().isEmpty());
    EXPECT_EQ(input->text(), "alpha beta");

    QApplication::clipboard()->setText(" gamma");
    // Goes to the end without selecting, so the paste appends and replaces nothing.
    input->end(false);
    QTest::keySequence(input, QKeySequence::Paste);
    EXPECT_EQ(input->text(), "alpha beta gamma");
}

// Page 2 has no text, so the two hits are on pages 1 and 3 and a move between rows shows up as a
// jump of two pages. The characters < and > around the first hit check the escaping.
TEST_F(SearchDialogTest, HitsAreListedInRedAndRowsAndActionsMoveTheView)
{
    const QString path = makePdf(dir, "hits.pdf", 3,
                                 {{1, {"a < b WORD c > d"}}, {3, {"another word here"}}});
    open(path);
    showDialog();
    searchFor("word");
    ASSERT_EQ(dialog->resultRowCount(), 2);
    // Upper case in the document, lower case typed: still the coloured part.
    EXPECT_TRUE(rowText(0).contains("<font color=#CC0000><H>WORD</H></font>")) << rowText(0).toStdString();
    // The document's own < and > come back as text, so they were not taken for tags.
    EXPECT_EQ(plain(rowText(0)), "a < b WORD c > d");
    // Column 1 holds the page, counted from 1.
    auto* page = qobject_cast<QLabel*>(child<QTableWidget>("tableWidget")->cellWidget(1, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), "<font>3</font>");
    EXPECT_TRUE(child<QLabel>("label_searchResult")->text().contains(">2</font>"));

    // The first hit is current and shown; the next action moves the row and the view.
    EXPECT_EQ(dialog->currentResultRow(), 0);
    ASSERT_NE(activeView()->currentSelection(), nullptr);
    EXPECT_EQ(activeView()->currentSelection()->page(), 1);
    // The actions stop at the ends of the list and do not wrap: on row 0 there is only a next hit,
    // on row 1 only a previous one.
    EXPECT_TRUE(actions->nextResultAct->isEnabled());
    EXPECT_FALSE(actions->prevResultAct->isEnabled());
    actions->nextResultAct->trigger();
    EXPECT_EQ(dialog->currentResultRow(), 1);
    EXPECT_EQ(activeView()->currentSelection()->page(), 3);
    EXPECT_FALSE(actions->nextResultAct->isEnabled());
    EXPECT_TRUE(actions->prevResultAct->isEnabled());
    actions->prevResultAct->trigger();
    EXPECT_EQ(activeView()->currentSelection()->page(), 1);

    // After stop, picking a hit does nothing until the next search.
    window->stopFindSearch();
    auto* table = child<QTableWidget>("tableWidget");
    // The current row does move to the hit on page 3, but the view has to stay on page 1.
    table->setCurrentCell(1, 0);
    EXPECT_EQ(activeView()->currentSelection()->page(), 1);
}

// The notice takes the place of the table, and the button is usable again for the next keyword.
TEST_F(SearchDialogTest, NoHitsShowTheEmptyNotice)
{
    open(makePdf(dir, "none.pdf", 1, {{1, {"nothing to see"}}}));
    showDialog();
    searchFor("absent");
    EXPECT_EQ(dialog->resultRowCount(), 0);
    EXPECT_TRUE(child<QLabel>("label_noResultText")->isVisible());
    EXPECT_FALSE(child<QTableWidget>("tableWidget")->isVisible());
    EXPECT_TRUE(child<QPushButton>("pushButton_search")->isEnabled());
}

// The documents are opened as a, b, c, yet c is expected on top because it is the current one. b
// has no hit and gets no entry, which leaves two documents.
TEST_F(SearchDialogTest, AllOpenDocumentsListTheCurrentOneFirst)
{
    const QString a = makePdf(dir, "a.pdf", 1, {{1, {"key one"}}});
    const QString b = makePdf(dir, "b.pdf", 1, {{1, {"no match"}}});
    const QString c = makePdf(dir, "c.pdf", 2, {{2, {"key key"}}});
    open(a);
    open(b);
    open(c); // the current one
    showDialog();
    child<QComboBox>("comboBox")->setCurrentIndex(1);
    searchFor("key");
    auto* tree = child<QTreeWidget>("treeWidget");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), c);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), a);
    // The totals count documents and hits separately: c has two hits on page 2 and a has one, so 2
    // documents and 3 hits.
    EXPECT_TRUE(child<QLabel>("label_searchResult")->text().contains(">2</font></b>个文档"));
    EXPECT_TRUE(child<QLabel>("label_searchResult")->text().contains(">3</font></b>个实例"));
    // Picking a hit of the other document brings its tab forward and shows the hit there.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    EXPECT_EQ(dialog->currentFilePath(), a);
    // The active view is now another object than before the pick, because the tab has changed.
    ASSERT_NE(activeView(), nullptr);
    EXPECT_EQ(activeView()->filePath(), a);
    ASSERT_NE(activeView()->currentSelection(), nullptr);
    EXPECT_EQ(activeView()->currentSelection()->page(), 1);
}

// The rules are driven through the boxes alone; no document and no visible dialog are needed. The
// first part follows onlyNote, which forces includeNote on, and the table below covers the boxes
// that clear others.
TEST_F(SearchDialogTest, OptionRulesFollowTheStartPage)
{
    auto* onlyNote = child<QCheckBox>("onlyNote_checkBox");
    auto* fileName = child<QCheckBox>("filename_checkBox");
    auto* catalog = child<QCheckBox>("dir_checkBox");
    auto* includeNote = child<QCheckBox>("includeNote_checkBox");
    onlyNote->setChecked(true);
    EXPECT_TRUE(includeNote->isChecked());
    EXPECT_FALSE(includeNote->isEnabled());
    EXPECT_FALSE(fileName->isEnabled());
    EXPECT_FALSE(catalog->isEnabled());
    // The property holds text, so it is compared with a string and not with a bool.
    EXPECT_EQ(includeNote->property("isCheckable").toString(), "false");
    onlyNote->setChecked(false);
    EXPECT_TRUE(includeNote->isEnabled());
    // Unchecking onlyNote frees the box but does not restore its earlier state.
    EXPECT_TRUE(includeNote->isChecked());
    EXPECT_EQ(includeNote->property("isCheckable").toString(), "true");

    // From a clean state: checking a box unchecks and disables others; unchecking frees them.
    const auto reset = [&] {
        // Unchecking comes before enabling, because the rules that fire on an uncheck also change
        // which boxes are enabled. The second loop then has the last word.
        for (QCheckBox* box : {onlyNote, fileName, catalog, includeNote})
            box->setChecked(false);
        for (QCheckBox* box : {onlyNote, fileName, catalog, includeNote})
            box->setEnabled(true);
    };
    // Each entry is a box and the boxes it locks. catalog and includeNote do not appear in each
    // other's list, as they may be checked together. onlyNote has no entry because it switches
    // includeNote on and does not clear it.
    const struct {
        QCheckBox* box;
        std::vector<QCheckBox*> locked;
    } rules[] = {{fileName, {onlyNote, catalog, includeNote}},
                 {catalog, {onlyNote, fileName}},
                 {includeNote, {onlyNote, fileName}}};
    for (const auto& rule : rules) {
        reset();
        rule.box->setChecked(true);
        for (QCheckBox* other : rule.locked) {
            EXPECT_FALSE(other->isChecked()) << other->objectName().toStdString();
            EXPECT_FALSE(other->isEnabled()) << other->objectName().toStdString();
        }
        rule.box->setChecked(false);
        for (QCheckBox* other : rule.locked)
            EXPECT_TRUE(other->isEnabled()) << other->objectName().toStdString();
    }
}

// In this scope the dialog does no searching itself but sends a description of the search out
// through the window. The folder and the keyword contain quotes, a backslash and Chinese
// characters, which must survive the trip through JSON.
TEST_F(SearchDialogTest, LocalFolderScopeHandsAJsonRequestToTheStartPage)
{
    showDialog();
    // Listens on the window, not on the dialog, so the relay between the two is tested as well.
    QSignalSpy relayed(window.get(), &MainWindow::onReceiveRequestLocalSearchOnSearchDlg);
    child<QComboBox>("comboBox")->setCurrentIndex(2);
    EXPECT_TRUE(child<QLabel>("localSearchLabel")->isVisible());
    EXPECT_FALSE(child<QTableWidget>("tableWidget")->isVisible());
    dialog->setFolderPath(QStringLiteral("/data/我的 \"papers\""));
    child<QCheckBox>("scan_checkBox")->setChecked(true);
    child<QCheckBox>("checkBox")->setChecked(true);
    QTest::keyClicks(child<QLineEdit>("lineEdit"), "a \"quoted\" \\ k");
    child<QPushButton>("pushButton_search")->click();
    ASSERT_EQ(relayed.size(), 1);
    // No search of the dialog's own has been started.
    EXPECT_FALSE(dialog->isSearching());
    // Parsing the text and comparing values leaves the key order and the way of escaping free.
    const QJsonObject request =
        QJsonDocument::fromJson(relayed[0].at(0).toString().toUtf8()).object();
    EXPECT_TRUE(request["status"].toBool());
    EXPECT_TRUE(request["search"].toBool());
    EXPECT_EQ(request["keyWords"].toString(), "a \"quoted\" \\ k");
    // The path travels as an array, here with a single entry.
    EXPECT_EQ(request["searchPath"].toArray(), QJsonArray{QStringLiteral("/data/我的 \"papers\"")});
    const QJsonArray conditions = request["conditions"].toArray();
    ASSERT_EQ(conditions.size(), 2);
    // The first object holds the scan and only-note options. scan_checkBox was checked above, so
    // COND_SCAN is true.
    EXPECT_EQ(conditions[0].toObject(),
              (QJsonObject{{"COND_SCAN", true}, {"COND_ONLY_NOTE", false}}));
    // checkBox is the case option, so COND_CASE is true; boxes that were not touched must be sent
    // as false and not left out.
    EXPECT_EQ(conditions[1].toObject(),
              (QJsonObject{{"COND_CASE", true}, {"COND_FULLAndHALF", false},
                           {"COND_ONLY_Title", false}, {"COND_CATALOG", false},
                           {"COND_NOTE", false}}));
}

// The summary's counts and the hits take the theme's colours, also when the theme changes
// after the search.
TEST_F(SearchDialogTest, ResultColoursFollowTheTheme)
{
    open(makePdf(dir, "a.pdf", 1, {{1, {"tone"}}}));
    showDialog();
    const auto switchTo = [](int appearance) {
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(appearance);
        ThemeHelper::setStyleSheet();
    };
    // The search runs under appearance 2, so the loop first checks freshly made results, then a
    // change to 1, then the way back to 2.
    switchTo(2);
    searchFor("tone");
    ASSERT_EQ(child<QTableWidget>("tableWidget")->rowCount(), 1);
    for (int appearance : {2, 1, 2}) {
        SCOPED_TRACE(appearance);
        // No new search is made, so the summary and the hit must be coloured again by the theme
        // change alone.
        switchTo(appearance);
        EXPECT_TRUE(child<QLabel>("label_searchResult")->text().contains(
            appearance == 2 ? "#E1E1E1" : "#1F5FCC"));
        EXPECT_TRUE(rowText(0).contains(appearance == 2 ? "#FF8A80" : "#CC0000"));
        // Recolouring must not touch the text or escape it a second time.
        EXPECT_EQ(plain(rowText(0)), "tone");
    }
    // The theme is shared by the whole test program, so it is put back for the tests that follow.
    ThemeHelper::resetForTest();
}

// Leaving full screen must bring the dialog back without the find action being triggered again.
TEST_F(SearchDialogTest, FullScreenHidesTheDialogAndLeavingGivesItBack)
{
    open(makePdf(dir, "a.pdf", 1, {{1, {"text"}}}));
    showDialog();
    window->setFullscreen(true);
    EXPECT_FALSE(dialog->isVisible());
    window->setFullscreen(false);
    EXPECT_TRUE(dialog->isVisible());
    // The home page hides it too.
    window->onClickHome();
    EXPECT_FALSE(dialog->isVisible());
}

// Results belong to the document they came from, so they go when that document's tab closes and
// stay when another one does.
TEST_F(SearchDialogTest, ClosingTheTabOfItsDocumentClearsTheResults)
{
    const QString a = makePdf(dir, "a.pdf", 1, {{1, {"word"}}});
    const QString b = makePdf(dir, "b.pdf", 1, {{1, {"word"}}});
    open(a);
    open(b);
    showDialog();
    searchFor("word");
    // Both documents contain the word, but the default scope searches the current one, b, so there
    // is one row.
    ASSERT_EQ(dialog->resultRowCount(), 1);
    // Tab 1 is a. Once it is closed, b moves up to index 1, so the second call with the same index
    // closes the document that was searched.
    window->closeTab(1); // the other document: the results stay
    // Gives queued calls time to run; without it a delayed clearing would go unnoticed by the next
    // check.
    QTest::qWait(20);
    EXPECT_EQ(dialog->resultRowCount(), 1);
    window->closeTab(1);
    // The clearing may come through the event loop, so it is waited for and not expected at once.
    EXPECT_TRUE(testsupport::waitFor([&] { return dialog->resultRowCount() == 0; }));
}

// 60 pages with four hits each make 240, enough to keep the worker busy when the window goes.
TEST_F(SearchDialogTest, ClosingTheWindowDuringASearch)
{
    std::map<int, std::vector<std::string>> texts;
    for (int page = 1; page <= 60; ++page)
        texts[page] = {"many many many many"};
    open(makePdf(dir, "big.pdf", 60, texts));
    showDialog();
    QTest::keyClicks(child<QLineEdit>("lineEdit"), "many");
    child<QPushButton>("pushButton_search")->click();
    // The flag is set within the click itself, with no event loop in between.
    EXPECT_TRUE(dialog->isSearching());
    // Lets the worker hand over some hits first, so that the window is destroyed in the middle of
    // the delivery and not before it. The worker may then be held in a blocking call to this very
    // thread.
    QTest::qWait(20);
    window.reset(); // must neither hang nor crash
    SUCCEED();
}

} // namespace
