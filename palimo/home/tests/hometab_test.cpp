// The home tab in the running main window: its place in the page stack, its widget tree, page
// switching by side buttons, common folders and the main window's calls, and its life cycle.
#include "homefixture.h"

#include "home/folders/myfolders.h"
#include "foundation/widgets/themehelper.h"
#include "web/homepanels/advform.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <eventwait.h>
#include <functional>
#include <gtest/gtest.h>

using namespace hometest;

namespace {
// Switches the home tab between its pages by button clicks, folder clicks, direct calls and
// emitted signals, then compares the page left showing, the checked button and the signals sent.
// This list is the yardstick for both: the page layout must hold these object names in this order,
// and shownPages walks them to find those not hidden. Closing the tab makes the main window drop
// it, and onClickHome builds another, which the switching table uses to start each row fresh. The
// theme test needs no window and reads the style sheets and pictures from the resources.
const QStringList kPages{"translate_form", "cloud_form",      "about_form",
                         "showURLForm",    "computer_form",   "mydownload_form",
                         "favorite_form",  "recent_form",     "download_form",
                         "start_form"};

// Asks each page whether it was hidden itself, so the answer does not depend on the window being
// on screen. Returning the whole list catches two pages showing at once as well as none.
QStringList shownPages(HomeTab* home) {
    QStringList shown;
    for (const QString& name : kPages)
        if (!home->page(name.toLatin1().constData())->isHidden())
            shown << name;
    return shown;
}

QPushButton* sideButton(HomeTab* home, const QString& name) {
    return home->findChild<QPushButton*>(name);
}

// Folder buttons are kept by id, so the path is first matched to a folder entry and its id then
// gives the button. Returns null when no folder has the path.
QPushButton* folderButton(HomeTab* home, const QString& path) {
    const MyFolders* folders = home->myFolders();
    for (const MyFolderInfo& info : folders->folders())
        if (info.path == path)
            return folders->button(info.id);
    return nullptr;
}

QString documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

// Adds nothing to the shared fixture and gives these tests a suite name of their own.
class HomeTabTest : public HomeWindow {};

TEST_F(HomeTabTest, StandsFirstInTheStackWithItsColumnAndTenPagesInOrder) {
    EXPECT_EQ(window->pageStack()->indexOf(home), 0);
    EXPECT_EQ(window->pageStack()->currentWidget(), home);
    EXPECT_EQ(home->objectName(), "hometab");
    EXPECT_EQ(home->minimumSize(), QSize(624, 300));

    QStringList texts;
    for (const char* name :
         {"my_start", "my_recent", "my_favorite", "my_download", "my_translate", "my_cloud"}) {
        QPushButton* button = sideButton(home, name);
        // Stops here when a button is not found, because the lines below use the pointer.
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(button->minimumHeight(), 35);
        texts << button->text();
    }
    EXPECT_EQ(texts, QStringList({"开始", "最近", "收藏", "我的下载", "翻译", "云文档"}));
    EXPECT_EQ(sideButton(home, "my_recent")->focusPolicy(), Qt::NoFocus);

    // The side column: buttons, line, advertisement panel, then the common folders.
    QLayout* column = home->form().verticalLayout;
    // Six buttons take places 0 to 5, which leaves 6, 7 and 8 for the line, the panel and the
    // folders. The count is asserted first because itemAt gives null past the end.
    ASSERT_EQ(column->count(), 9);
    EXPECT_EQ(column->itemAt(6)->widget()->objectName(), "line_2");
    EXPECT_NE(qobject_cast<ADVForm*>(column->itemAt(7)->widget()), nullptr);
    EXPECT_EQ(column->itemAt(7)->widget()->objectName(), "advWidget");
    EXPECT_EQ(column->itemAt(8)->widget()->objectName(), "mainFolderWidget");

    QStringList order;
    QLayout* area = home->form().verticalLayout_2;
    for (int i = 0; i < area->count(); ++i)
        order << area->itemAt(i)->widget()->objectName();
    // Pages are compared by their place in the layout, hidden ones included.
    EXPECT_EQ(order, kPages);
    EXPECT_EQ(shownPages(home), QStringList({"start_form"}));
    EXPECT_TRUE(sideButton(home, "my_start")->isChecked());
    EXPECT_EQ(home->currentButton(), sideButton(home, "my_start"));
    // The folder column keeps a current button of its own, which must agree with the tab's from
    // the start.
    EXPECT_EQ(home->myFolders()->currentButton(), sideButton(home, "my_start"));
}

// One table over the ways a page changes; each row starts from a fresh home tab showing 开始.
TEST_F(HomeTabTest, SwitchingKeepsExactlyOnePageShowing) {
    ShowUrlForm* view = nullptr;
    struct Case {
        const char* what;
        // The tab comes in as an argument because each row gets a new one, and a pointer captured
        // when the table was built would be to a tab already closed.
        std::function<void(HomeTab*)> act;
        QString page;        // the one page shown afterwards
        QString checked;     // a button expected checked ("" none to check)
        QStringList emitted; // object names (or paths) carried by checkedButtonChanged
        int folderCalls;     // "fetchFolderPath" messages sent to the folder view
    };
    const QString docs = documents();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const std::vector<Case> cases = {
        {"the showing page clicked again", [](HomeTab* h) { sideButton(h, "my_start")->click(); },
         "start_form", "my_start", {}, 0},
        {"another side button", [](HomeTab* h) { sideButton(h, "my_recent")->click(); },
         "recent_form", "my_recent", {"my_recent"}, 0},
        {"the favourites button", [](HomeTab* h) { sideButton(h, "my_favorite")->click(); },
         "favorite_form", "my_favorite", {"my_favorite"}, 0},
        {"switchToPage my_favorite", [](HomeTab* h) { h->switchToPage("my_favorite"); },
         "favorite_form", "my_favorite", {"my_favorite"}, 0},
        {"a folder then a side button",
         [docs](HomeTab* h) {
             folderButton(h, docs)->click();
             // A failed assertion here leaves only this lambda, and the checks after the action
             // still run. It proves the folder page was showing before the side button took over.
             ASSERT_EQ(shownPages(h), QStringList({"showURLForm"}));
             sideButton(h, "my_cloud")->click();
         },
         "cloud_form", "my_cloud", {docs, "my_cloud"}, 2},
        {"the current folder removed (the last one)",
         [](HomeTab* h) {
             MyFolders* folders = h->myFolders();
             // Deletes from the end until the desktop folder is the only one left. None of these
             // is the current button, so they add nothing to the expected signals.
             while (folders->folders().size() > 1)
                 folders->deleteFolder(folders->button(folders->folders().last().id));
             // The last folder must be current when it is deleted, since that is what sends the
             // tab back to the start page. Hence the desktop path, then "my_start", in the
             // expected signals.
             folders->button(folders->folders().first().id)->click();
             folders->deleteFolder(folders->currentButton());
         },
         "start_form", "my_start", {desktop, "my_start"}, 2},
        {"folderButtonClicked with null",
         [](HomeTab* h) {
             // Leaves the start page first, so that going back to it on a null button is a visible
             // change with a signal of its own.
             sideButton(h, "my_translate")->click();
             emit h->myFolders()->folderButtonClicked(nullptr);
         },
         "start_form", "my_start", {"my_translate", "my_start"}, 0},
        {"folderButtonClicked with a folder",
         [docs](HomeTab* h) { emit h->myFolders()->folderButtonClicked(folderButton(h, docs)); },
         "showURLForm", "", {docs}, 1},
        {"switchToPage my_download", [](HomeTab* h) { h->switchToPage("my_download"); },
         "mydownload_form", "my_download", {"my_download"}, 0},
        {"switchToPage with a folder's name", [](HomeTab* h) { h->switchToPage("文档"); },
         "start_form", "my_start", {}, 0},
        {"switchToPage with an unknown name", [](HomeTab* h) { h->switchToPage("nothing"); },
         "start_form", "my_start", {}, 0},
        {"jumptoStartForm while 开始 shows", [](HomeTab* h) { emit h->jumptoStartForm(); },
         "start_form", "my_start", {}, 0},
        {"jumptoStartForm from 最近",
         [](HomeTab* h) {
             // Starting from another page makes the jump send "my_start". The row before it shows
             // that the same jump sends nothing when the start page is already showing.
             sideButton(h, "my_recent")->click();
             emit h->jumptoStartForm();
         },
         "start_form", "my_start", {"my_recent", "my_start"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home tab for every row: close the old one and let the main window rebuild it.
        clearFolderSettings();
        // The folder settings are cleared before the rebuild so that folders deleted by one row do
        // not carry over to the next.
        home->close();
        window->onClickHome();
        // The old pointer belongs to the closed tab, so it must be fetched again before use.
        home = window->homeTab();
        ASSERT_NE(home, nullptr);
        view = home->form().showURLForm;
        // Both recorders are made after the rebuild and before the action, so signals from
        // building the tab are not counted.
        QSignalSpy changed(home, &HomeTab::checkedButtonChanged);
        Replies replies(view);
        c.act(home);
        EXPECT_EQ(shownPages(home), QStringList({c.page}));
        // The row that goes straight to a folder leaves this empty because no side button is
        // expected to be checked.
        if (!c.checked.isEmpty()) {
            EXPECT_TRUE(sideButton(home, c.checked)->isChecked());
            EXPECT_EQ(home->currentButton(), sideButton(home, c.checked));
        }
        QStringList emitted;
        for (const QList<QVariant>& args : changed) {
            auto* button = args.at(0).value<QPushButton*>();
            // Folder buttons carry a "path" property and side buttons do not, so a folder is named
            // by its path and a side button by its object name.
            emitted << (button->property("path").isValid() ? button->property("path").toString()
                                                           : button->objectName());
        }
        EXPECT_EQ(emitted, c.emitted);
        // Only the folder requests are counted, and other messages to the view are passed over.
        // Rows that click a folder and then leave it expect two, the row that only emits the
        // folder signal expects one.
        int folderCalls = 0;
        for (int i = 0; i < replies.count(); ++i)
            folderCalls += replies.name(i) == "fetchFolderPath";
        EXPECT_EQ(folderCalls, c.folderCalls);
    }
}

TEST_F(HomeTabTest, FolderNameMarksItsButtonWithoutChangingThePage) {
    QPushButton* docs = folderButton(home, documents());
    ASSERT_NE(docs, nullptr);
    // "文档" is the name of the documents folder, not of a page. The call checks that folder's
    // button but leaves the current button alone, so both buttons end up checked.
    home->switchToPage("文档");
    EXPECT_TRUE(docs->isChecked());
    EXPECT_EQ(home->currentButton(), sideButton(home, "my_start"));
    EXPECT_TRUE(sideButton(home, "my_start")->isChecked());
}

TEST_F(HomeTabTest, FirstFolderClickLoadsTheFolderRouteOnce) {
    auto* view = FakeViews::of(*home->form().showURLForm);
    folderButton(home, documents())->click();
    // Leaving and coming back makes the second folder click a real page change. The view must
    // still have navigated once, so the loaded route is used again.
    sideButton(home, "my_start")->click();
    folderButton(home, documents())->click();
    ASSERT_EQ(view->navigations.size(), 1);
    EXPECT_TRUE(view->navigations.first().endsWith("#/myfile/"));
}

TEST_F(HomeTabTest, ClosingMakesTheMainWindowBuildANewOne) {
    // A QPointer turns null when its object is destroyed, which lets the test watch the deletion
    // without owning the tab.
    QPointer<HomeTab> old = home;
    old->close();
    // The main window forgets the tab at once, although the object itself is destroyed later from
    // the event loop.
    EXPECT_EQ(window->homeTab(), nullptr);
    window->onClickHome();
    HomeTab* rebuilt = window->homeTab();
    ASSERT_NE(rebuilt, nullptr);
    // Compared before the wait below, since a null pointer after the deletion would differ from
    // any tab and prove nothing.
    EXPECT_NE(rebuilt, old.data());
    EXPECT_EQ(window->pageStack()->indexOf(rebuilt), 0);
    EXPECT_EQ(window->pageStack()->currentWidget(), rebuilt);
    // Qt's own wait: it also runs the deferred deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, testsupport::kEventDeadlineMs));
    // Checked again because the old tab's deletion must not move the new one from its place.
    EXPECT_EQ(window->pageStack()->indexOf(rebuilt), 0);
}

// Both theme sheets carry the home tab's and the common folders' rules, and every picture they
// name exists.
TEST(HomeTheme, SheetsNameTheirPicturesAndThePicturesExist) {
    // The ":/" paths below can be opened only after the resources are registered.
    ThemeHelper::initResources();
    // Paths are relative to a theme's own folder, so each picture has to exist once for light and
    // once for dark.
    const QStringList pictures{"homepage/my_start.svg",       "homepage/my_start_sel.svg",
                               "homepage/my_recent.svg",      "homepage/my_recent_sel.svg",
                               "homepage/my_translate.svg",   "homepage/my_translate_sel.svg",
                               "homepage/my_cloud.svg",       "homepage/my_cloud_sel.svg",
                               "homepage/my_desktop.svg",     "homepage/my_download.svg",
                               "homepage/my_document.svg",    "home_open.png",
                               "myFolder/expandArrow.png",    "myFolder/collapse.png",
                               "myFolder/folderMenu.png",     "myFolder/addFolder.png",
                               "myFolder/cancelFolder.png",   "pc_previous.png",
                               "pc_next.png",                 "pc_up.png",
                               "homepage/zhuye_download.png", "homepage/zhuye_download_sel.png"};
    for (const QString theme : {"light", "dark"}) {
        SCOPED_TRACE(theme.toStdString());
        QFile file(":/qss/theme_" + theme + ".qss");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());
        for (const QString& rule : {"QPushButton#my_start:checked", "QWidget#hometab",
                                    "QPushButton[iconId=\"general\"]", "#folderArrowButton:checked",
                                    "QWidget#FileListItem"})
            EXPECT_TRUE(sheet.contains(rule)) << rule.toStdString();
        for (const QString& picture : pictures) {
            // The pictures for adding a folder and cancelling must exist, but the sheet is not
            // required to name them.
            if (!picture.startsWith("myFolder/addFolder") && !picture.startsWith("myFolder/cancel"))
                EXPECT_TRUE(sheet.contains("$PIC_PATH/" + picture)) << picture.toStdString();
            EXPECT_TRUE(QFile::exists(":/theme/" + theme + "/" + picture)) << picture.toStdString();
        }
        // The side buttons' pictures are SVG: they must draw.
        EXPECT_FALSE(QIcon(":/theme/" + theme + "/homepage/my_start.svg").pixmap(16, 16).isNull());
        // Each sheet is checked for a colour expected of its own theme, so the same text is not
        // asked of both.
        EXPECT_TRUE(sheet.contains(theme == "light" ? "#12FF5A00" : "#474747"));
    }
}
