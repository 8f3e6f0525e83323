// Favourites in the running main window: the store behind the main window's operations, the
// group rows and dialogs, and the hidden favourites page the home tab builds.
#include "homefixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "home/favorites/addtofavoritegroupdlg.h"
#include "home/favorites/editfavoritegroupdlg.h"
#include "home/favorites/favoriteform.h"
#include "home/favorites/favoritegroupitem.h"
#include "home/favorites/favoritegrouplist.h"
#include "home/favorites/favoriteitem.h"
#include "home/favorites/favoritelist.h"
#include "home/favorites/favoritelistheader.h"
#include "home/favorites/favoritelistactions.h"
#include "foundation/widgets/menuex.h"
#include "foundation/widgets/themehelper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace hometest;

namespace {

// Runs the favourites feature from both ends: through the main window's store calls, and through
// the dialogs and page widgets a user clicks. SetUp empties both tables and refreshes the page, so
// each test starts with only the built-in "全部" entry. Helpers insert rows by plain SQL, which the
// page shows only after another refresh, and read results back as short strings for whole-list
// comparison. Dialogs open inside the call that needs them, so their answers must be queued before
// that call.
class FavoritesTest : public HomeWindow {
protected:
    void SetUp() override {
        HomeWindow::SetUp();
        db = window->publicDatabase()->sqliteHelp();
        db->exec("DELETE FROM favorite_files");
        db->exec("DELETE FROM favorite_folder");
        form = qobject_cast<FavoriteForm*>(home->page("favorite_form"));
        ASSERT_NE(form, nullptr);
        // The page was built before the tables were emptied, so it has to read them again.
        form->refresh();
    }
    // The folder text is a run of group codes, each closed by a semicolon: "a1;b1;" puts the
    // document in two groups, and an empty text in none.
    void addFile(const QString& title, const QString& folder, const QString& path, qint64 atime) {
        ASSERT_TRUE(db->exec("INSERT INTO favorite_files (title, folder, pathname, atime) VALUES (?, ?, ?, ?)",
                             {title, folder, path, atime}));
    }
    void addGroup(const QString& name, const QString& code) {
        ASSERT_TRUE(db->exec("INSERT INTO favorite_folder VALUES (?, ?, 0)", {name, code}));
    }
    // Gives one "name:count" text for each entry in the order the store returns them, so one
    // comparison covers names, counts and order.
    QStringList groups() {
        QStringList shown;
        for (const FavoriteFolderInfo& g : window->getFavoriteFolderCounts())
            shown << QString("%1:%2").arg(g.name).arg(g.count);
        return shown;
    }
    // Reads titles from the store, while rowTitles reads them from the page's widgets. The code
    // "all" stands for "全部".
    QStringList titles(const QString& code) {
        QStringList shown;
        for (const FavoriteFileInfo& f : window->getFavoriteFiles(code))
            shown << f.title;
        return shown;
    }
    // Answers the add-to-group dialog: clicks the rows of the given names, then OK.
    static ScopedDialogAnswers::Action chooseGroups(QStringList names, bool accept = true) {
        // The names are captured by value because the action runs later, when the dialog opens,
        // after the caller's temporary list is gone.
        return [names, accept](const ModalRequest& r) {
            auto* dialog = qobject_cast<AddtoFavoriteGroupDlg*>(r.dialog);
            if (!dialog)
                return QVariant(int(QDialog::Rejected));
            // A click toggles a box, so naming a row checks it only because rows start unchecked.
            for (FavoriteGroupItem* row : dialog->list->findChildren<FavoriteGroupItem*>())
                if (names.contains(row->name()))
                    row->checkBox->click();
            // With accept false the boxes have still been clicked, so a cancelled dialog is one
            // that had something to lose.
            return QVariant(int(accept ? QDialog::Accepted : QDialog::Rejected));
        };
    }
    QStringList rowTitles() {
        QStringList shown;
        for (FavoriteItem* row : form->favorite_list->items())
            shown << row->info().title;
        return shown;
    }
    // Finds the row afresh by name at each use, so tests need not hold a row pointer across a
    // change of the list. Returns null when no row has the name.
    FavoriteGroupItem* groupRow(const QString& name) {
        for (FavoriteGroupItem* row : form->group_list->items())
            if (row->name() == name)
                return row;
        return nullptr;
    }
    // Both pointers are borrowed from the running window, set anew for each test and not deleted
    // here.
    SqliteHelp* db = nullptr;
    FavoriteForm* form = nullptr;
};

TEST_F(FavoritesTest, StoreCountsAssignsAndDeletesWithQuotesIntact) {
    // The tables are empty, so "全部" is an entry the store adds by itself and not a stored group.
    EXPECT_EQ(groups(), QStringList({"全部:0"}));
    // The apostrophe would end an SQL text literal if the name were pasted into a statement
    // instead of bound.
    window->addFavoriteFolder("it's");
    window->addFavoriteFolder("B");
    const QVector<FavoriteFolderInfo> made = window->getFavoriteFolderCounts();
    ASSERT_EQ(made.size(), 3);
    EXPECT_FALSE(made[0].editable);
    // Made within the same second or not, two groups never share a code.
    EXPECT_NE(made[1].code, made[2].code);
    EXPECT_EQ(made[1].code, made[1].code.toLower());
    // The codes are kept because the later steps look groups up by code, which must survive the
    // rename.
    const QString a = made[1].code, b = made[2].code;

    const QString quoted = "/docs/O'Brien's notes.v2.pdf";
    {
        ScopedDialogAnswers answers;
        answers.push(chooseGroups({"it's", "B"}));
        // One queued answer serves both paths, so the dialog is asked once for the whole call.
        window->addFavoriteFiles({quoted, "/docs/plain.pdf"});
    }
    EXPECT_EQ(groups(), QStringList({"全部:2", "it's:2", "B:2"}));
    QStringList inA = titles(a);
    // Both documents were added in one call, so their order is not part of this check and sorting
    // removes it.
    inA.sort();
    // Only the last suffix is cut from the title: "O'Brien's notes.v2.pdf" keeps its ".v2".
    EXPECT_EQ(inA, QStringList({"O'Brien's notes.v2", "plain"}));

    // Assigning again replaces the groups and keeps the row and its place; no group at all
    // leaves it under "全部" only.
    db->exec("UPDATE favorite_files SET atime = 50 WHERE pathname = ?", {quoted});
    {
        ScopedDialogAnswers answers;
        answers.push(chooseGroups({"B"}));
        window->addFavoriteFiles({quoted});
        answers.push(chooseGroups({}));
        window->addFavoriteFiles({"/docs/plain.pdf"});
    }
    // The quoted document moved from two groups to B alone and the plain one to none, which gives
    // 0 and 1 while "全部" stays at 2.
    EXPECT_EQ(groups(), QStringList({"全部:2", "it's:0", "B:1"}));
    // A count of 1 shows the row was updated, not added again, and the time 50 set above shows it
    // was not stamped anew. The returned query is owned by the caller.
    std::unique_ptr<QSqlQuery> q(db->getQuery("SELECT count(*), min(atime), min(folder) FROM "
                                              "favorite_files WHERE pathname = ?", {quoted}));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);
    EXPECT_EQ(q->value(1).toInt(), 50);
    EXPECT_EQ(q->value(2).toString(), b + ";");

    // A deleted group's documents stay under "全部" only; a rename keeps the code.
    window->renameFavoriteFolder("it's also", a);
    window->deleteFavoriteFolder(b);
    // The quoted document was only in B, yet the total is still 2: deleting a group takes no
    // document with it.
    EXPECT_EQ(groups(), QStringList({"全部:2", "it's also:0"}));

    // Rows equal in title, folder and path go together.
    addFile("twin", "x;", "/t.pdf", 1);
    addFile("twin", "x;", "/t.pdf", 2);
    // No group with the code "x" exists, so this lookup goes by the codes in the document rows
    // alone.
    const QVector<FavoriteFileInfo> twins = window->getFavoriteFiles("x");
    ASSERT_EQ(twins.size(), 2);
    // One twin is passed and both go, because the differing times 1 and 2 play no part in the
    // match.
    window->deleteFavoriteFiles({twins.first()});
    EXPECT_TRUE(titles("x").isEmpty());
    window->deleteFavoriteFiles(window->getFavoriteFiles("all"));
    EXPECT_EQ(groups(), QStringList({"全部:0", "it's also:0"}));
}

TEST_F(FavoritesTest, GroupRowsAndDialogs) {
    FavoriteGroupItem row;
    row.setData("G", "c", 0, true);
    EXPECT_EQ(row.countLabel->text(), "共0篇");
    // isHidden reports whether a widget itself was hidden, so it works on a row that is never
    // shown, where isVisible would be false for everything.
    EXPECT_TRUE(row.checkBox->isHidden());
    EXPECT_FALSE(row.pushButton->isHidden());
    row.setData("全部", "all", 3, false);
    EXPECT_TRUE(row.pushButton->isHidden());

    addGroup("one", "c1");
    addGroup("two", "c2");
    addGroup("three", "c3");
    AddtoFavoriteGroupDlg dialog;
    // The groups must be stored before this call. It lists the three stored ones and leaves "全部"
    // out.
    dialog.loadGroups();
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    const auto rows = dialog.list->findChildren<FavoriteGroupItem*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->countLabel->isHidden());
    // The click goes to the row widget, not its box. A row click selects that row alone, so the
    // code changes from "c1;" to "c3;", and clicking the selected row again clears it.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(dialog.checkedGroupCodes(), "c1;");
    QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(dialog.checkedGroupCodes(), "c3;");
    QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(dialog.checkedGroupCodes(), "");
    // Clicks on the boxes add up instead. The third row is clicked first, yet the result is
    // "c1;c3;", so codes follow row order and not click order.
    rows[2]->checkBox->click();
    rows[0]->checkBox->click();
    EXPECT_EQ(dialog.checkedGroupCodes(), "c1;c3;");

    EditFavoriteGroupDlg edit;
    QPushButton* ok = edit.buttonBox->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    // OK is enabled when the text differs from the name set here. Emptying the field counts as a
    // change, and typing "old" again disables the button.
    edit.setName("old");
    edit.nameEdit->setText("");
    EXPECT_TRUE(ok->isEnabled());
    edit.nameEdit->setText("old");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(edit.windowTitle(), "编辑分组");

    // A blank name is taken as typed; a cancelled add-to-group dialog changes nothing. The
    // dialog opens centred over the window, not where the window manager would drop it.
    ScopedDialogAnswers answers;
    // Starts far off, at a distance of 2000, so the check below fails if the answer never runs.
    QPoint offCentre(1000, 1000);
    answers.push([&](const ModalRequest& r) {
        auto* d = qobject_cast<EditFavoriteGroupDlg*>(r.dialog);
        d->nameEdit->setText("   ");
        // Measured inside the answer, while the dialog is open. The allowance of 2 below leaves
        // room for halved odd sizes being rounded.
        offCentre = QRect(d->pos(), d->size()).center() - window->geometry().center();
        return QVariant(int(QDialog::Accepted));
    });
    form->add_group->click();
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
    EXPECT_EQ(form->group_list->items().last()->name(), "   ");
    answers.push(chooseGroups({"one"}, false));
    window->addFavoriteFiles({"/docs/x.pdf"});
    EXPECT_TRUE(titles("all").isEmpty());
}

// The page's title stands at 18 points in both themes (the sheet's base font does not win).
TEST_F(FavoritesTest, TheTitleIsEighteenPointsInBothThemes) {
    for (const int theme : {2, 1}) {
        SCOPED_TRACE(theme);
        ThemeHelper::setAppearance(theme);
        ThemeHelper::setStyleSheet();
        // Style sheet fonts are applied when a widget is polished, which Qt may put off until it
        // is shown, and this page is hidden.
        form->recent_label->ensurePolished();
        EXPECT_EQ(form->recent_label->font().pointSize(), 18);
        EXPECT_EQ(form->recent_label->text(), QStringLiteral("收藏"));
    }
}

TEST_F(FavoritesTest, PageSelectsGroupsChecksRowsAndRemoves) {
    addGroup("A", "a1");
    addGroup("B", "b1");
    addFile("old", "a1;", "/docs/old.pdf", 100);
    addFile("new", "a1;b1;", "/docs/new.pdf", 300);
    addFile("mid", "", "/docs/mid.pdf", 200);
    form->refresh();
    QStringList names;
    for (FavoriteGroupItem* row : form->group_list->items())
        names << row->name() + (row->isChecked() ? "*" : "");
    EXPECT_EQ(names, QStringList({"全部*", "A", "B"}));
    // Rows run from the newest time to the oldest: 300, 200, 100.
    EXPECT_EQ(rowTitles(), QStringList({"new", "mid", "old"}));
    EXPECT_TRUE(form->actions->isHidden());

    // Clicking the group that is already selected keeps it selected and its rows listed.
    QTest::mouseClick(groupRow("全部"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(rowTitles().size(), 3);
    QTest::mouseClick(groupRow("A"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(groupRow("全部")->isChecked());
    EXPECT_TRUE(groupRow("A")->isChecked());
    // "mid" carries no code, so it is listed under "全部" and drops out of A.
    EXPECT_EQ(rowTitles(), QStringList({"new", "old"}));

    // Checking every row sets the header box; unchecking one clears it.
    const auto rows = form->favorite_list->items();
    rows[0]->checkBox->click();
    EXPECT_FALSE(form->header->isChecked());
    EXPECT_FALSE(form->actions->isHidden());
    rows[1]->checkBox->click();
    EXPECT_TRUE(form->header->isChecked());
    rows[0]->checkBox->click();
    EXPECT_FALSE(form->header->isChecked());
    EXPECT_FALSE(form->actions->isHidden());

    // Another group comes unchecked; header and bar keep their state.
    QTest::mouseClick(groupRow("B"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(form->favorite_list->checkedItems().size(), 0);
    EXPECT_FALSE(form->actions->isHidden());

    // "移除" in a group view removes the document everywhere.
    form->header->checkBox->click();
    // B lists only "new", and the header box has just checked it. That document was also in A, so
    // the counts fall from 3, 2 and 1 to 2, 1 and 0.
    form->findChild<QPushButton*>("remove")->click();
    EXPECT_EQ(groups(), QStringList({"全部:2", "A:1", "B:0"}));
    EXPECT_TRUE(form->actions->isHidden());
    EXPECT_FALSE(form->header->isChecked());
    EXPECT_TRUE(rowTitles().isEmpty());

    // The header box on an empty list shows the bar; "移动到" opens the dialog with nothing.
    form->header->checkBox->click();
    EXPECT_FALSE(form->actions->isHidden());
    ScopedDialogAnswers answers;
    answers.push(chooseGroups({"A"}));
    form->findChild<QPushButton*>("moveto")->click();
    // The dialog appears even with no row checked, and accepting it changes no group.
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(groups(), QStringList({"全部:2", "A:1", "B:0"}));

    // Deleting the selected group through its menu leaves no row selected.
    QTest::mouseClick(groupRow("A"), Qt::LeftButton, {}, QPoint(3, 3));
    groupRow("A")->pushButton->click();
    // The button click before this opens the menu on A's row. The second action is the one that
    // deletes the group.
    form->group_list->menu()->actions().at(1)->trigger();
    // Triggering an action from code does not close the popup, so it is hidden by hand.
    form->group_list->menu()->hide();
    for (FavoriteGroupItem* row : form->group_list->items())
        EXPECT_FALSE(row->isChecked()) << row->name().toStdString();
    QTest::mouseClick(groupRow("全部"), Qt::LeftButton, {}, QPoint(3, 3));
    // "old" has lost its group but remains under "全部".
    EXPECT_EQ(rowTitles(), QStringList({"mid", "old"}));
}

TEST_F(FavoritesTest, OpeningAFavouriteGoesThroughTheMainWindow) {
    addFile("gone", "", "/nowhere/gone.pdf", 1);
    form->refresh();
    QSignalSpy opens(window.get(), &MainWindow::openRequested);
    // value(0) gives null for an empty list, so the assertion below reports it instead of an index
    // failure.
    FavoriteItem* row = form->favorite_list->items().value(0);
    ASSERT_NE(row, nullptr);
    // A press and a release apart is a drag, not a click.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(opens.count(), 0);

    ScopedDialogAnswers answers;
    QString shown;
    // Queued before the click because the message opens later, from the event loop. The text of
    // every label is joined, so the check does not depend on which label holds the message.
    answers.push([&shown](const ModalRequest& r) {
        for (QLabel* label : r.dialog->findChildren<QLabel*>())
            shown += label->text();
        r.dialog->reject();
        return QVariant();
    });
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0), (QVariantList{"/nowhere/gone.pdf", QString()}));
    // Where the path leads is looked at off the window's thread; the message follows.
    EXPECT_TRUE(testsupport::waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains("文件已不存在，已在本地删除、重命名或移动目录！")) << shown.toStdString();
    // A document that cannot be found stays in the favourites.
    EXPECT_EQ(rowTitles(), QStringList({"gone"}));
}

} // namespace
