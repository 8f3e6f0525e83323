// The start page's web application in the real browser, offscreen, inside the running main
// window with its own public.db: the start view's recent documents and quick entries and
// opening one, the search history kept and shown again, the recent view's date groups and a
// rename from its dialog, the folder view over a generated folder, and hostile file names
// shown as text without running.
#include "homefixture.h"

#include "dialoganswers.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/services/searchsites.h"
#include "foundation/widgets/themehelper.h"
#include "home/folders/myfolders.h"
#include "home/recentform.h"
#include "home/startform.h"
#include "search/local/localdocumentsearch.h"
#include "search/local/localsearchthread.h"
#include "pageview/render/documentrelease.h"
#include "pdffixture.h"
#include "realbrowser.h"
#include "web/bridgehost.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <eventwait.h>
#include <gtest/gtest.h>
#include <memory>

using namespace hometest;

namespace {

// A name that runs script when a page puts it in as markup.
const QString kHostile = QStringLiteral("<img src=x onerror=\"window.hostileRan=1\">");

// The main window's bridge answers, except that addresses for the built-in browser are only
// recorded (the tests stay off the network).
class RecordingHost : public BridgeHost {
public:
    // Takes the host that is installed at the time and does not own it. That host must outlive
    // this object, which passes the calls on to it.
    explicit RecordingHost(BridgeHost* inner) : inner(inner) {}
    // The one call that is not passed on: the address is kept in urls for the test to compare.
    void openUrlInBrowser(const QString& url) override { urls << url; }
    bool signInModally() override { return inner->signInModally(); }
    void perCenterSetCurrentMainTab(const QString& page, const QString& tab) override {
        inner->perCenterSetCurrentMainTab(page, tab);
    }
    void closePerCenter() override { inner->closePerCenter(); }
    bool clearCache() override { return inner->clearCache(); }
    bool cloudDriveHasAccessToken() override { return inner->cloudDriveHasAccessToken(); }
    bool cloudStartupCheckFinished() override { return inner->cloudStartupCheckFinished(); }
    MemberRightsInfoDialog* popupDialog() override { return inner->popupDialog(); }
    void releasePopupDialog(MemberRightsInfoDialog* dialog) override {
        inner->releasePopupDialog(dialog);
    }

    // Readable from outside because TearDown puts this host back in place.
    BridgeHost* inner;
    QStringList urls;
};

// Each test writes rows or files behind the page's back, has the page reload, and then works it
// through scripts: run() for an action, value() to wait for what the page should show. Signal
// spies and the table confirm what reached the C++ side.
class StartAppTest : public ::testing::Test {
protected:
    // The order matters: the standard folders exist before dir is made inside one of them, TMPDIR
    // is moved before the window starts, and the window is up before its bridge host is wrapped.
    void SetUp() override {
        qRegisterMetaType<QPushButton*>();
        testsupport::realBrowser();
        clearFolderSettings();
        makeStandardFolders();
        // The test's home lies in the temporary folder, whose documents are never recorded as
        // recent: move the temporary folder aside.
        m_oldTemp = qgetenv("TMPDIR");
        QDir().mkpath(QDir::tempPath() + "/inner");
        qputenv("TMPDIR", (QDir::tempPath() + "/inner").toUtf8());
        // Held by pointer, because the documents folder it lies in is made earlier in SetUp, after
        // the fixture's members are constructed.
        dir = std::make_unique<QTemporaryDir>(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/start-XXXXXX");
        ASSERT_TRUE(dir->isValid());
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        home = window->homeTab();
        ASSERT_NE(home, nullptr);
        start = qobject_cast<StartForm*>(home->page("start_form"));
        recent = qobject_cast<RecentForm*>(home->page("recent_form"));
        ASSERT_TRUE(start && recent);
        db = window->publicDatabase()->sqliteHelp();
        // Starts every test with an empty history, since the tests compare the stored words as a
        // whole.
        db->exec("DELETE FROM searchHistory");
        // The host installed at this moment is wrapped first and replaced afterwards. Wrapping
        // after install would make the recorder forward to itself.
        host = std::make_unique<RecordingHost>(BridgeHost::instance());
        BridgeHost::install(host.get());
        qApp->setProperty("mainWindow", QVariant::fromValue<QObject*>(window.get()));
        // Waits until the application has drawn its start view, so that the tests can query its
        // elements from their first line.
        ASSERT_TRUE(value(startView(), "String(!!document.querySelector('.start-view'))", "true"));
    }
    // Undoes SetUp while the window still exists: the property would otherwise keep a pointer to a
    // deleted window, and the original host has to be back before the recorder is destroyed.
    void TearDown() override {
        qApp->setProperty("mainWindow", QVariant());
        // host is still null when SetUp stopped early, in which case nothing was installed.
        if (host)
            BridgeHost::install(host->inner);
        window.reset();
        joinDocumentCloseThreads(); // the documents the tests opened
        qputenv("TMPDIR", m_oldTemp);
        clearFolderSettings();
    }

    QCefView* startView() const { return start->pageView()->view(); }
    QCefView* recentView() const { return recent->pageView()->view(); }
    // Adds path as a common folder named name and opens it: the folder page's view, or null.
    QCefView* openCommonFolder(const QString& name, const QString& path) {
        MyFolders* folders = home->myFolders();
        MyFolderInfo info;
        info.id = folders->nextFolderId();
        info.name = name;
        info.path = path;
        info.timestamp = QDateTime::currentSecsSinceEpoch();
        // Takes the page address of the first folder in the list, so the new folder opens in the
        // same folder page. value(0) gives an empty entry, and so an empty address, if the list
        // has none.
        info.url = folders->folders().value(0).url;
        folders->addFolder(info, false);
        folders->button(info.id)->click();
        auto* form = qobject_cast<ShowUrlForm*>(home->page("showURLForm"));
        return form ? form->view() : nullptr;
    }
    // Returns the script's value as text. Scripts run for their effect end in "; 1", so that they
    // too finish with a plain value.
    QString run(QCefView* view, const QString& script) {
        return testsupport::pageValue(view, script, testsupport::kEventDeadlineMs);
    }
    // Waits until script gives expected; reports the last value otherwise.
    ::testing::AssertionResult value(QCefView* view, const QString& script,
                                     const QString& expected) {
        // The page changes on its own time, so the script is asked again until it gives the
        // expected text or the deadline passes. The comparison after it decides the result, and a
        // failure then prints the script with the last value seen.
        const QString last = testsupport::waitForPageValue(
            view, script, [&](const QString& v) { return v == expected; },
            testsupport::kEventDeadlineMs);
        if (last == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << script.toStdString() << " gave \""
                                             << last.toStdString() << "\", not \""
                                             << expected.toStdString() << "\"";
    }
    // The time is in seconds since the epoch and sets the entry's place in the list. The path is
    // not checked, so a document that does not exist can be listed as well.
    void addRecent(const QString& id, const QString& path, qint64 timest) {
        ASSERT_TRUE(db->exec("INSERT INTO recent_files (id, pathname, timest, filekind, isShow, "
                             "user_id, lastReadPosInfo) VALUES (?, ?, ?, 0, 1, 'local_user', '')",
                             {id, path, timest}));
    }
    // The page holds the word "paper", which the search test looks for. A name may include a
    // sub-folder, as in "library/a paper.pdf", but that folder has to exist already.
    QString writePdf(const QString& name) {
        const QString path = dir->filePath(name);
        testsupport::PdfFixture pdf;
        pdf.addPage(300, 300);
        pdf.text(40, 100, 12, "paper");
        pdf.save(path.toStdString());
        return path;
    }
    // The texts of the elements selector finds, joined with "|".
    static QString texts(const QString& selector) {
        // The selector is placed between single quotes and must not contain one itself. Two
        // elements "a" and "b" give "a|b", and no match gives an empty string, so order and number
        // are checked in one comparison.
        return QStringLiteral("[...document.querySelectorAll('%1')].map(e => e.textContent)"
                              ".join('|')")
            .arg(selector);
    }
    // Clicks the first element of selector whose text is text.
    void click(QCefView* view, const QString& selector, const QString& text) {
        // The text must match exactly. If no element has it, find() gives undefined and the click
        // throws in the page, so tests wait for the text first. Both arguments go into one arg()
        // call, so a %1 inside the text is not replaced in turn.
        run(view, QStringLiteral("[...document.querySelectorAll('%1')].find(e => e.textContent "
                                 "== %2).click(); 1")
                      .arg(selector, pagescriptLiteral(text)));
    }
    // Uses JSON to quote the text for a script: Li's paper becomes ["Li's paper"], and cutting the
    // first and last character leaves "Li's paper" with its double quotes. Quotes and backslashes
    // inside are escaped by the JSON writer.
    static QString pagescriptLiteral(const QString& text) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    }

    // Declared before window and therefore destroyed after it, so the services are there for as
    // long as the window may ask them.
    FakeServices services;
    ScopedDialogAnswers answers; // every box the window shows is answered, never blocks
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<RecordingHost> host;
    HomeTab* home = nullptr;
    StartForm* start = nullptr;
    RecentForm* recent = nullptr;
    SqliteHelp* db = nullptr;
    QByteArray m_oldTemp;
};

} // namespace

TEST_F(StartAppTest, StartViewListsRecentDocumentsAndQuickEntriesAndOpensOne) {
    const QString paper = writePdf("paper one.pdf");
    // The offsets fix the order: 60 seconds ago comes before 120 seconds ago, so "paper one" is
    // listed above "gone".
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    addRecent("p1", paper, now - 60);
    addRecent("g1", dir->filePath("gone.pdf"), now - 120);
    // The rows were written without the page knowing. The change of sign-in state makes it load
    // the list again.
    start->onSigLoginStateChange(false);
    // The document that does not exist is listed too; its absence is reported when it is clicked,
    // further down.
    EXPECT_TRUE(value(startView(), texts(".recent-list .recent-entry > span:first-child"),
                      "paper one|gone"));

    // The expected names come from the same table the program uses, in its order, so a change to
    // the default sites needs no change here.
    QStringList shown;
    for (const SearchSite& site : searchSites())
        if (site.selected == 1)
            shown << site.name;
    EXPECT_TRUE(value(startView(), texts(".quick-list .quick"), shown.join('|')));

    // A quick entry opens its address in the built-in browser.
    click(startView(), ".quick-list .quick", "ArXiv");
    // The click travels from the page to the host asynchronously, so the address is waited for
    // before it is compared.
    EXPECT_TRUE(testsupport::waitFor([&] { return host->urls.size() == 1; }));
    EXPECT_EQ(host->urls.value(0), "https://arxiv.org/");

    QSignalSpy opens(start, &StartForm::openFile);
    click(startView(), ".recent-list .recent-entry > span:first-child", "paper one");
    EXPECT_TRUE(testsupport::waitFor([&] { return opens.size() == 1; }));
    EXPECT_EQ(opens.value(0).value(0).toString(), paper);
    // A document that is gone is named so.
    click(startView(), ".recent-list .recent-entry > span:first-child", "gone");
    // The signal is sent for the missing document as well, so the count goes to 2. The message in
    // the page is what tells this case from the first.
    EXPECT_TRUE(testsupport::waitFor([&] { return opens.size() == 2; }));
    EXPECT_TRUE(value(startView(), "document.querySelector('.start-view .message').textContent",
                      "文档不存在或已被移动、删除！"));
    // A reload of the list (another document recorded meanwhile) keeps that answer.
    addRecent("p3", writePdf("paper three.pdf"), now + 60);
    start->notifyPage(QStringLiteral("updateRecentList"));
    // (The opened document may be recorded under its own id beside the row made here.)
    EXPECT_TRUE(value(startView(),
                      "document.querySelector('.recent-list .recent-entry > span').textContent",
                      "paper three"));
    // Read once with run() instead of waiting: the message has to have survived the reload, not to
    // appear again later.
    EXPECT_EQ(run(startView(), "document.querySelector('.start-view .message').textContent"),
              QString::fromUtf8("文档不存在或已被移动、删除！"));
    // The next click on the list clears it.
    click(startView(), ".recent-list .recent-entry > span:first-child", "paper three");
    EXPECT_TRUE(testsupport::waitFor([&] { return opens.size() == 3; }));
    EXPECT_TRUE(value(startView(), "document.querySelector('.start-view .message').textContent",
                      ""));
}

// The searches run through the page's own box and button. Between them the test looks at the table
// and has the view rebuilt, so it can tell stored words from those merely still on display.
TEST_F(StartAppTest, SearchWordsAndPlacesAreKeptAndShownAgainAndHitsOpenTheirDocument) {
    writePdf("paper one.pdf");
    // A search typed into the box runs to its end (a start while one runs is not a new search).
    auto search = [&](const QString& word) {
        // The word goes in as a quoted literal, so an apostrophe cannot end the script's string.
        // Setting the value by script is enough here, as the button's click starts the search.
        run(startView(), QStringLiteral("document.getElementById('searchInput').value = %1;"
                                        "document.getElementById('searchButton').click(); 1")
                             .arg(pagescriptLiteral(word)));
        return value(startView(), "document.querySelector('.start-view .progress').textContent",
                     "搜索完成");
    };
    auto stored = [&](int type) {
        // Type 1 holds the words searched for and type 2 the places searched. Rows are joined in
        // the order they were added, so a word stored twice would appear twice.
        std::unique_ptr<QSqlQuery> q(db->getQuery(
            "SELECT itemInfo FROM searchHistory WHERE type = ? ORDER BY id", {type}));
        QStringList items;
        while (q && q->next())
            items << q->value(0).toString();
        return items.join('|');
    };
    // The apostrophe has to pass through the page script, the bridge and the SQL statement and
    // come back unchanged.
    const QString word = QStringLiteral("Li's paper");
    EXPECT_TRUE(search(word));
    // The history need not be written by the time the page reports the end of the search, so both
    // rows are waited for.
    EXPECT_TRUE(testsupport::waitFor([&] { return stored(1) == word && stored(2) == "文档"; }))
        << stored(1).toStdString() << " / " << stored(2).toStdString();

    // Searching the same word again keeps one row.
    EXPECT_TRUE(search(word));
    // The view built afresh lists them from the table.
    run(startView(), "location.hash = '#/recent/'; 1");
    // Waiting for the other view makes sure the start view has really been left. Switching the
    // address back at once might not build it anew.
    EXPECT_TRUE(value(startView(), "String(!!document.querySelector('.recent-view'))", "true"));
    run(startView(), "location.hash = '#/'; 1");
    EXPECT_TRUE(value(startView(), texts(".words .word"), word));
    // The × is part of the expected text: the place is shown together with that sign.
    EXPECT_TRUE(value(startView(), texts(".location"), "文档×"));
    // A second row would give "Li's paper|Li's paper" here, so equality also shows that the
    // repeated search added nothing.
    EXPECT_EQ(stored(1), word);

    // The search of "paper" finds the generated document; its hit opens it.
    QSignalSpy opens(start->searchFront(), &LocalDocumentSearch::openLocalFile);
    EXPECT_TRUE(search("paper"));
    // The file name is followed by a number in full-width brackets, which the pattern leaves open.
    // As ^ and $ enclose the joined texts, a second result would make it fail.
    EXPECT_TRUE(value(startView(), "String(/^paper one\\.pdf（[0-9]+）$/.test([...document."
                                   "querySelectorAll('.result > div:first-child')].map(e => "
                                   "e.textContent).join('|')))",
                      "true"));
    run(startView(), "document.querySelector('.result .hit').click(); 1");
    EXPECT_TRUE(testsupport::waitFor([&] { return opens.size() == 1; }));
    EXPECT_EQ(opens.value(0).value(0).toString(), dir->filePath("paper one.pdf"));
}

TEST_F(StartAppTest, RecentViewGroupsByDateFiltersAndRenamesThroughItsDialog) {
    const QDateTime now = QDateTime::currentDateTime();
    // Groups follow calendar days, so the offsets count back from local midnight and not from the
    // present moment.
    const qint64 dayStart = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 day = 24 * 3600;
    const QString today = writePdf("today.pdf");
    addRecent("t", today, now.toSecsSinceEpoch());
    // Half a day before midnight is yesterday at about noon, whatever the time is now. The next
    // rows lie 3, 20 and 100 days before midnight, well inside the 7-day, one-month and older
    // groups.
    addRecent("y", writePdf("yesterday.pdf"), dayStart - day / 2);
    addRecent("w", writePdf("this week.pdf"), dayStart - 3 * day);
    addRecent("m", writePdf("this month.pdf"), dayStart - 20 * day);
    addRecent("o", writePdf("older.pdf"), dayStart - 100 * day);
    home->switchToPage("my_recent");
    ASSERT_TRUE(value(recentView(), "String(!!document.querySelector('.recent-view'))", "true"));
    // Calls the page's own function to read the list again, since the rows were added straight to
    // the table.
    run(recentView(), "changeListPosition(); 1");
    EXPECT_TRUE(value(recentView(), texts(".recent-view h2.group"),
                      "今天|昨天|最近7天|最近1个月|更早之前"));
    EXPECT_TRUE(value(recentView(), texts(".recent-view .recent-entry .name"),
                      "today|yesterday|this week|this month|older"));

    // The filter keeps the matching entries and their groups.
    run(recentView(), "var f = document.querySelector('.recent-view input[placeholder=\"搜索...\"]');"
                      "f.value = 'THIS'; f.dispatchEvent(new Event('input')); 1");
    // "THIS" finds "this week" and "this month", so case is ignored, and groups left without
    // entries lose their heading. A value set by script raises no input event, so the script sends
    // one itself.
    EXPECT_TRUE(value(recentView(), texts(".recent-view h2.group"), "最近7天|最近1个月"));
    // Emptied again, because the entries renamed next do not match the filter.
    run(recentView(), "var f = document.querySelector('.recent-view input[placeholder=\"搜索...\"]');"
                      "f.value = ''; f.dispatchEvent(new Event('input')); 1");

    // A rename typed into the dialog renames the file and the entry.
    QSignalSpy renames(recent, &RecentForm::changeFileNameAtRecentList);
    // The entry is found by its row id, "t", and the button by its label within that entry.
    run(recentView(), "[...document.querySelector('li[data-id=\"t\"]').querySelectorAll('button')]"
                      ".find(b => b.textContent == '重命名').click(); 1");
    // The dialog starts with the present name without its suffix. Waiting for it also makes sure
    // the dialog is open before the script types into it.
    EXPECT_TRUE(value(recentView(), "document.querySelector('.rename-dialog input').value",
                      "today"));
    run(recentView(), "document.querySelector('.rename-dialog input').value = 'renamed';"
                      "document.querySelector('.rename-dialog button.ok').click(); 1");
    EXPECT_TRUE(testsupport::waitFor([&] { return renames.size() == 1; }));
    // The third argument is the new path. The user typed "renamed", and the suffix .pdf was kept
    // from the old file.
    EXPECT_EQ(renames.value(0).value(2).toString(), dir->filePath("renamed.pdf"));
    EXPECT_TRUE(QFileInfo::exists(dir->filePath("renamed.pdf")));
    EXPECT_FALSE(QFileInfo::exists(today));
    // The entry keeps its place at the top: a rename changes the name in the list but not the
    // order.
    EXPECT_TRUE(value(recentView(), texts(".recent-view .recent-entry .name"),
                      "renamed|yesterday|this week|this month|older"));

    // A refused name leaves the file and shows why.
    run(recentView(), "[...document.querySelectorAll('.recent-entry')].find(li => "
                      "li.querySelector('.name').textContent == 'older').querySelectorAll('button')"
                      ".forEach(b => { if (b.textContent == '重命名') b.click(); }); 1");
    run(recentView(), "document.querySelector('.rename-dialog input').value = 'a:b';"
                      "document.querySelector('.rename-dialog button.ok').click(); 1");
    // The page shows the whole refusal text; its opening words are enough to recognise it.
    EXPECT_TRUE(value(recentView(), "document.querySelector('.recent-view .message').textContent"
                                    ".startsWith('重命名失败')",
                      "true"));
    EXPECT_TRUE(QFileInfo::exists(dir->filePath("older.pdf")));
    // Still the one signal from the successful rename, so the refusal was not announced as a
    // change.
    EXPECT_EQ(renames.size(), 1);
}

TEST_F(StartAppTest, FolderViewListsAGeneratedFolderEntersItAndOpensADocument) {
    // Both levels are made at once, before any file, because the files below are written into
    // folders that must already exist.
    QDir(dir->path()).mkpath("library/inner");
    const QString library = dir->filePath("library");
    writePdf("library/a paper.pdf");
    makeFile(library + "/b book.epub");
    makeFile(library + "/notes.txt");
    writePdf("library/inner/deep.pdf");
    MyFolders* folders = home->myFolders();
    QCefView* view = openCommonFolder("library", library);
    ASSERT_NE(view, nullptr);
    const QString names = texts(".folder-view tbody td.name");
    // notes.txt is left out as it is no supported document, the sub-folder follows the documents,
    // and deep.pdf is absent because it lies one level down.
    EXPECT_TRUE(value(view, names, "a paper.pdf|b book.epub|inner"));
    EXPECT_TRUE(value(view, "document.querySelector('.folder-title').textContent", "library"));
    EXPECT_TRUE(value(view, texts(".folder-view th"), "文件名|文件类型|修改时间|大小"));
    // The cell with index 1 is the second column, the file type; the first row is "a paper.pdf".
    EXPECT_TRUE(value(view, "document.querySelector('.folder-view tbody tr').children[1]"
                            ".textContent", "PDF"));

    // The type filter narrows the documents; folders stay.
    run(view, "var box = [...document.querySelectorAll('.folder-view input[type=checkbox]')]"
              ".find(b => b.value == 'EPUB'); box.checked = true;"
              "box.dispatchEvent(new Event('change')); 1");
    // With EPUB ticked the PDF goes. The sub-folder stays, so it can still be entered while a
    // filter is on.
    EXPECT_TRUE(value(view, names, "b book.epub|inner"));
    run(view, "var box = [...document.querySelectorAll('.folder-view input[type=checkbox]')]"
              ".find(b => b.value == 'EPUB'); box.checked = false;"
              "box.dispatchEvent(new Event('change')); 1");
    // With no box ticked there is no restriction, so the full list returns, not an empty one.
    EXPECT_TRUE(value(view, names, "a paper.pdf|b book.epub|inner"));

    // Entering the sub-folder and opening its document.
    QSignalSpy opens(folders, &MyFolders::openFile);
    // The event is sent to the row itself, found by the exact text of its name cell. The same
    // gesture enters a folder and opens a document.
    auto doubleClick = [&](const QString& name) {
        run(view, QStringLiteral("[...document.querySelectorAll('.folder-view tbody tr')].find("
                                 "tr => tr.querySelector('.name').textContent == %1)"
                                 ".dispatchEvent(new MouseEvent('dblclick')); 1")
                      .arg(pagescriptLiteral(name)));
    };
    doubleClick("inner");
    // The listing of the sub-folder has to be there before the next double click, which looks for
    // a row in it.
    EXPECT_TRUE(value(view, names, "deep.pdf"));
    doubleClick("deep.pdf");
    EXPECT_TRUE(testsupport::waitFor([&] { return opens.size() == 1; }));
    EXPECT_EQ(opens.value(0).value(0).toString(), library + "/inner/deep.pdf");

    // The standard folders carry their own names.
    for (const MyFolderInfo& folder : folders->folders())
        if (folder.name == "文档")
            folders->button(folder.id)->click();
    // The view obtained for "library" now shows the standard folder, and its title must have
    // changed with it.
    EXPECT_TRUE(value(view, "document.querySelector('.folder-title').textContent", "文档"));
}

// The same name is brought into three pages, the start view, the recent view and the folder view,
// as each builds its list separately.
TEST_F(StartAppTest, HostileFileNamesShowAsTextAndRunNothing) {
    const QString name = kHostile + ".pdf";
    // The name has quotes and angle brackets but no slash, so it can be a real file name and the
    // lists show it as they would any other.
    const QString path = writePdf(name);
    addRecent("h", path, QDateTime::currentSecsSinceEpoch());
    start->onSigLoginStateChange(false);
    home->switchToPage("my_recent");
    ASSERT_TRUE(value(recentView(), "String(!!document.querySelector('.recent-view'))", "true"));
    run(recentView(), "changeListPosition(); 1");
    // textContent equals the name only if the page inserted it as text. Taken as markup it would
    // become an img element, which has no text. The two lists drop the suffix; the folder view
    // below keeps it.
    EXPECT_TRUE(value(startView(), texts(".recent-list .recent-entry > span:first-child"), kHostile));
    EXPECT_TRUE(value(recentView(), texts(".recent-view .recent-entry .name"), kHostile));

    QCefView* folderView = openCommonFolder("hostile", dir->path());
    ASSERT_NE(folderView, nullptr);
    EXPECT_TRUE(value(folderView, texts(".folder-view tbody td.name"), name));

    // Runs after the lists are known to be drawn, so an empty page cannot pass. The first check
    // looks for an element made from the name, the second for the variable its script would set.
    for (QCefView* view : QList<QCefView*>{startView(), recentView(), folderView}) {
        EXPECT_EQ(run(view, "String(document.querySelectorAll('#app img').length)"), "0");
        EXPECT_EQ(run(view, "String(window.hostileRan === undefined)"), "true");
    }
}

TEST_F(StartAppTest, BothThemesLoadTheirColours) {
    // Gives an empty string until loading is complete, so a half-loaded page matches neither
    // expectation. After that it joins the dark flag and the computed background, as in
    // "false:rgb(255, 255, 255)".
    const QString look = "document.readyState == 'complete' ? "
                         "document.body.classList.contains('dark') + ':' + "
                         "getComputedStyle(document.body).backgroundColor : ''";
    EXPECT_TRUE(value(startView(), look, "false:rgb(255, 255, 255)"));
    // Appearance 2 is the dark theme and 1 the light one. The change is made before the page is
    // reloaded, so that it loads with the new setting.
    ThemeHelper::setAppearance(2);
    ThemeHelper::setStyleSheet();
    run(startView(), "location.reload(); 1");
    EXPECT_TRUE(value(startView(), look, "true:rgb(43, 43, 43)"));
    // The appearance is set through static functions and does not belong to this window, so the
    // light theme is put back for the tests that follow.
    ThemeHelper::setAppearance(1);
    ThemeHelper::setStyleSheet();
}

