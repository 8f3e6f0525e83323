// The start page's local search: the page's request read into folders, keyword and condition
// bits, the search front's notices turned into page messages, and opening a kept hit.
#include "homefixture.h"

#include "home/startform.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "search/find/searchdialog.h"
#include "search/local/localdocumentsearch.h"
#include "search/local/localsearchthread.h"
#include "dialoganswers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace hometest;

namespace {

// Follows a local search from the page's request to the messages it gets back. The request parser
// is tried alone on literal JSON; the window tests then emit the search front's signals by hand,
// so the expected messages do not depend on what a real search finds. The find dialog and the
// folder chooser are worked through their widgets and queued answers, and the last test reads the
// page's built-in scripts as text. docs() is the folder that "文档" in a request stands for, so
// expected paths follow the standard location of the machine running the tests.
QString docs() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

TEST(LocalSearchRequestTest, ConditionsFoldersAndKeyword) {
    // folders and keyword are compared only where start is true; scope and match must be 0 in the
    // requests that start nothing.
    struct Case {
        const char* request;
        bool start;
        uint32_t scope, match;
        QStringList folders;
        QString keyword;
    };
    // In the first case COND_SCAN gives scope 1, while COND_CASE and COND_NOTE give match 1 + 16 =
    // 17, although they sit in different groups. The path splits at the comma and the keyword
    // loses its outer blanks. In the second case the folder " 文档" keeps its leading blank and is
    // therefore not translated: folder names are matched exactly and not trimmed.
    const Case cases[] = {
        {R"({"search":true,"conditions":[{"COND_SCAN":true,"COND_ONLY_NOTE":false},
            {"COND_CASE":true,"COND_NOTE":true}],"searchPath":"文档,/data/papers",
            "keyWords":"  deep learning  "})",
         true, 1, 1 | 16, {docs(), "/data/papers"}, "deep learning"},
        // Grouping does not matter; 1 and "true" are not booleans.
        {R"({"search":true,"conditions":[{"COND_CATALOG":true,"COND_ONLY_NOTE":true},
            {"COND_CASE":1,"COND_FULLAndHALF":"true","COND_ONLY_Title":true}],
            "searchPath":" 文档","keyWords":"x"})",
         true, 2, 8 | 4, {" 文档"}, "x"},
        {R"({"search":"true"})", false, 0, 0, {}, ""},
        {R"({"search":false,"keyWords":"x"})", false, 0, 0, {}, ""},
        {"not json", false, 0, 0, {}, ""},
    };
    for (const Case& c : cases) {
        const LocalSearchRequest parsed = parseLocalSearchRequest(QString::fromUtf8(c.request));
        EXPECT_EQ(parsed.start, c.start) << c.request;
        EXPECT_EQ(parsed.options.scope, c.scope) << c.request;
        EXPECT_EQ(parsed.options.match, c.match) << c.request;
        if (c.start) {
            EXPECT_EQ(parsed.folders, c.folders) << c.request;
            EXPECT_EQ(parsed.keyword, c.keyword) << c.request;
        }
    }
}

// Replies attached to this page's view record the messages the form sends on its own as well as
// the answers to call(), so tests that start a real search look messages up by name.
class StartSearchTest : public HomeWindow {
protected:
    void SetUp() override {
        HomeWindow::SetUp();
        start = qobject_cast<StartForm*>(home->page("start_form"));
        ASSERT_NE(start, nullptr);
    }
    void call(const QString& method, const QVariantList& args) {
        emit start->pageView()->transmitInvokeMethod(1, 0, method, args);
    }
    StartForm* start = nullptr;
};

TEST_F(StartSearchTest, MessagesKeepNamesIntactAndHitsOpenByTheirIds) {
    ScopedDialogAnswers answers; // the main window refuses the made-up documents
    Replies replies(start->pageView());
    // New and empty, so the real search started here has no hits of its own to mix with the ones
    // made below.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    call("localDocumentSearch",
         {QString(R"({"search":true,"conditions":[],"searchPath":"%1","keyWords":"zzz"})")
              .arg(dir.path()),
          "started"});
    // At least one, because notices of the running search may follow the answer; the answer itself
    // must come first.
    ASSERT_GE(replies.count(), 1);
    EXPECT_EQ(replies.name(0), "started");
    EXPECT_EQ(replies.json(0).object(), (QJsonObject{{"status", 200}, {"message", "succeed"}}));
    const int before = replies.count();
    // A request that does not start a search gets no reply under its name. Other messages may
    // still arrive, so the names are checked and not the count.
    call("localDocumentSearch", {R"({"search":false})", "stopped"});
    for (int i = before; i < replies.count(); ++i)
        EXPECT_NE(replies.name(i), "stopped");

    LocalDocumentSearch* front = start->searchFront();
    // The name holds both kinds of quote and a backslash, which must survive the way through JSON,
    // and the folder holds a hyphen, the character that also separates path and number in a hit's
    // id.
    const QString path = R"(/data/a-b/it's "q"\c.pdf)";
    emit front->LocalSearchingFileSignal(path);
    LocalSearchResult result;
    result.count = 2;
    result.path = path;
    LocalSearchHit first;
    first.type = 4;
    first.page = 3;
    // The markers and quotes are part of the text and must reach the page unchanged.
    first.surroundingText = "a <H>hit</H> \"here\"";
    LocalSearchHit second = first;
    second.page = 7;
    result.hits = {first, second};
    emit front->LocalSearchResultSignal(result);
    emit front->LocalSearchFinishSignal({path}, 1);

    // Searches backwards for the newest message of that name, since the real search may have sent
    // an earlier one. If there is none, the empty object makes the field checks fail without
    // ending the test.
    auto message = [&](const QString& name) {
        for (int i = replies.count() - 1; i >= 0; --i)
            if (replies.name(i) == name)
                return replies.json(i).object();
        return QJsonObject();
    };
    EXPECT_EQ(message("toZekUpdateSearchingItem")["filename"].toString(), R"(it's "q"\c.pdf)");
    const QJsonObject found = message("toZekupdateSearchResult");
    EXPECT_EQ(found["location"].toString(), "/data/a-b");
    EXPECT_EQ(found["filetype"].toString(), "pdf");
    const QJsonArray items = found["instanceItems"].toArray();
    ASSERT_EQ(items.size(), 2);
    // A hit's id is the document's path, a hyphen and the hit's index from 0, so the second hit
    // ends in "-1".
    EXPECT_EQ(items[1].toObject()["id"].toString(), path + "-1");
    EXPECT_EQ(items[0].toObject()["surroundingText"].toString(), first.surroundingText);
    const QJsonObject finished = message("toZekfinishSearching");
    EXPECT_EQ(finished["errorCount"].toInt(), 1);
    // The path given to the finish signal comes back as an entry whose title is the file name
    // alone, without the folder.
    EXPECT_EQ(finished["errorList"].toArray()[0].toObject()["title"].toString(), R"(it's "q"\c.pdf)");

    // A kept hit opens its document; an unknown id opens the path part at the start.
    QSignalSpy opens(front, &LocalDocumentSearch::openLocalFile);
    call("jumpToResultDetail", {path + "-1"});
    // No hit has this id, so the path is cut out of it at the last hyphen: "/x/y-z.pdf-9" gives
    // "/x/y-z.pdf". Cutting at the first one would leave "/x/y".
    call("jumpToResultDetail", {"/x/y-z.pdf-9"});
    ASSERT_EQ(opens.count(), 2);
    EXPECT_EQ(opens.at(0).at(0).toString(), path);
    EXPECT_EQ(opens.at(1).at(0).toString(), "/x/y-z.pdf");

    // The find dialog's request reaches the page unchanged.
    emit window->onReceiveRequestLocalSearchOnSearchDlg("{\"search\":true}");
    EXPECT_EQ(replies.name(replies.count() - 1), "toZekselectedLocation");
    EXPECT_EQ(replies.text(replies.count() - 1), "{\"search\":true}");
}

// The find dialog's folder search runs on the start page, so that page comes forward even when
// another home page was showing.
TEST_F(StartSearchTest, FindDialogFolderSearchBringsTheStartPageForward) {
    home->findChild<QPushButton*>("my_recent")->click();
    // Makes sure the start page really is in the background; otherwise the checks after the search
    // would prove nothing.
    ASSERT_TRUE(home->page("start_form")->isHidden());
    Replies replies(start->pageView());

    QAction* find = window->findChild<MainWindowRibbon*>()->actions().searchAct;
    // Triggering a checkable action toggles it, so doing it while the action is already checked
    // would switch the search off again.
    if (!find->isChecked())
        find->trigger();
    SearchDialog* dialog = window->searchDialog();
    ASSERT_TRUE(dialog->isVisible());
    // Index 2 is the folder search. The folder is then set directly, so no chooser opens.
    dialog->findChild<QComboBox*>("comboBox")->setCurrentIndex(2);
    dialog->setFolderPath(docs());
    QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit"), "tone");
    dialog->findChild<QPushButton*>("pushButton_search")->click();

    // Page visibility, the checked button and currentButton() are separate pieces of state and
    // have to change together.
    EXPECT_FALSE(home->page("start_form")->isHidden());
    EXPECT_TRUE(home->page("recent_form")->isHidden());
    EXPECT_TRUE(home->findChild<QPushButton*>("my_start")->isChecked());
    EXPECT_FALSE(home->findChild<QPushButton*>("my_recent")->isChecked());
    EXPECT_EQ(home->currentButton(), home->findChild<QPushButton*>("my_start"));
    ASSERT_GE(replies.count(), 1);
    EXPECT_EQ(replies.name(replies.count() - 1), "toZekselectedLocation");
}

TEST_F(StartSearchTest, FolderChooserAnswersThroughTheDialogSeam) {
    ScopedDialogAnswers answers;
    // One answer for two requests: the second finds nothing queued and behaves like a cancelled
    // dialog.
    answers.push(docs());
    Replies replies(start->pageView());
    call("selectSearchPath", {"chosen"});
    call("selectSearchPath", {"none"});
    ASSERT_EQ(replies.count(), 2);
    EXPECT_EQ(replies.json(0).object(),
              (QJsonObject{{"status", "succeed"}, {"folderPath", docs()}}));
    // A cancelled choice is still answered, with "failed" and an empty path, so the page can tell
    // it from a chosen folder.
    EXPECT_EQ(replies.json(1).object(), (QJsonObject{{"status", "failed"}, {"folderPath", ""}}));
    EXPECT_EQ(answers.requests()[0].title, "选择文件夹");
}

TEST(StartPageResources, TheApplicationIsBuiltInAndWritesTextOnly) {
    EXPECT_TRUE(QFile::exists(":/html/html/start/index.html"));
    // Only the scripts named here are checked, so a new one has to be added to this list.
    for (const char* file : {"bridge", "router", "startview", "recentview", "folderview",
                             "downloadview"}) {
        QFile script(QString(":/html/html/start/js/%1.js").arg(file));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << file;
        // Texts from the program or the disk go into the page as text, never as markup.
        const QByteArray code = script.readAll();
        // A plain search of the bytes: these words may not appear even in a script's comments.
        EXPECT_FALSE(code.contains("innerHTML") || code.contains("insertAdjacentHTML") ||
                     code.contains("document.write"))
            << file;
    }
}

} // namespace
