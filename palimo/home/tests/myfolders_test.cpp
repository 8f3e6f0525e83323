// The common folders on their own: a page area and a recording page view, the settings store
// of the test's HOME. Loading, adding through the chooser, removal with the neighbour choice,
// elided names, and the folder route's replies over a generated folder.
#include "homefixture.h"

#include "dialoganswers.h"
#include "foundation/process/processstate.h"
#include "home/folders/myfolders.h"

#include <QFontMetrics>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <eventwait.h>
#include <gtest/gtest.h>

using namespace hometest;

namespace {
// Each test starts with no stored folders, a fresh temporary directory and one page view that all
// MyFolders objects in the test share. Folders reach a test by way of the settings store:
// writeFolder() calls come first, then make() builds an object that reads them. An empty store
// makes that object write the standard folders instead.
class MyFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QSignalSpy can only record a button pointer whose type is registered; the removal test
        // reads it back with value<QPushButton*>().
        qRegisterMetaType<QPushButton*>();
        // Cleared here as well as in TearDown, because groups left by an interrupted run would
        // stop the first-start case from occurring.
        clearFolderSettings();
        makeStandardFolders();
        ASSERT_TRUE(dir.isValid());
        area.resize(300, 600);
        view = new ShowUrlForm(&area, false, false, QSize(10, 10), true);
    }
    void TearDown() override { clearFolderSettings(); }

    // The store is read inside this call, so anything a test wants loaded has to be written before
    // it.
    std::unique_ptr<MyFolders> make() {
        auto folders = std::make_unique<MyFolders>(&area, view);
        folders->loadFolders();
        return folders;
    }
    // Creates the directory as well as naming it. An existing one is accepted, so the same name
    // may be asked for twice.
    QString folder(const QString& name) {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }
    // Top to bottom: the ids of the buttons in the panel.
    static QList<int> buttonIds(MyFolders* folders) {
        // Layout index 0 is the top of the panel. The loop relies on the layout holding widgets
        // only, since a spacer item has a null widget().
        QList<int> ids;
        auto* layout = folders->mainWidget()->findChild<QWidget*>("folderButtonsWidget")->layout();
        for (int i = 0; i < layout->count(); ++i)
            ids << layout->itemAt(i)->widget()->property("id").toInt();
        return ids;
    }
    // Reads the store through its own settings object, so it shows what was saved and not what a
    // MyFolders holds in memory. Only subgroups count; a plain key directly under MyFolder is not
    // listed.
    static QStringList groups() {
        QSettings settings = mainSettings();
        settings.beginGroup("MyFolder");
        return settings.childGroups();
    }

    // Declared first, so it is constructed before the area and destroyed after it.
    FakeViews views;
    QTemporaryDir dir;
    QWidget area;
    ShowUrlForm* view = nullptr;
};
} // namespace

TEST_F(MyFoldersTest, FirstStartWritesTheThreeStandardFolders) {
    auto folders = make();
    // The panel runs opposite to the folder list: the list goes 0, 1, 2 from the desktop on, while
    // the last of them has the top button.
    EXPECT_EQ(buttonIds(folders.get()), QList<int>({2, 1, 0}));
    EXPECT_EQ(groups(), QStringList({"0", "1", "2"}));
    QStringList names, icons;
    for (const MyFolderInfo& info : folders->folders()) {
        names << info.name;
        icons << folders->button(info.id)->property("iconId").toString();
    }
    EXPECT_EQ(names, QStringList({"桌面", "下载", "文档"}));
    EXPECT_EQ(icons, QStringList({"my_desktop", "my_download", "my_document"}));
    // A second run reads them back in the same order.
    auto again = make();
    EXPECT_EQ(buttonIds(again.get()), QList<int>({2, 1, 0}));
}

TEST_F(MyFoldersTest, AnEmptyGroupMeansNoFoldersAndNoDefaults) {
    QSettings settings = mainSettings();
    // One plain key makes the MyFolder group exist without any folder in it. That is enough to
    // tell an emptied list from a first start, so the defaults must not come back.
    settings.setValue("MyFolder/stray", 1);
    settings.sync();
    auto folders = make();
    EXPECT_TRUE(folders->folders().isEmpty());
    EXPECT_TRUE(groups().isEmpty());
}

TEST_F(MyFoldersTest, TheChooserAddsWithTheFirstFreeIdAndDropsDuplicates) {
    writeFolder(0, "a", folder("a"), 100);
    writeFolder(1, "b", folder("b"), 200);
    writeFolder(3, "d", folder("d"), 300);
    writeFolder(4, "bad", folder("bad"), 400);
    QSettings settings = mainSettings();
    settings.setValue("MyFolder/4/id", -1); // a group with id -1 is skipped
    settings.sync();
    auto folders = make();
    ASSERT_EQ(folders->folders().size(), 3);
    // Ids 0, 1 and 3 are loaded, so the gap at 2 is used before anything above 3.
    EXPECT_EQ(folders->nextFolderId(), 2);

    ScopedDialogAnswers answers;
    const QString chosen = folder("chosen");
    // Answers are used up in the order pushed, one per chooser, so the four chooseFolder() calls
    // below must keep this sequence.
    answers.push(QVariant(chosen));
    answers.push(QVariant(chosen));         // the same folder again
    answers.push(QVariant(QString()));      // cancelled
    answers.push(QVariant(g_documentsDir));
    folders->chooseFolder();
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].kind, ModalRequest::Directory);
    EXPECT_EQ(answers.requests()[0].title, "选择文件夹");
    ASSERT_NE(folders->button(2), nullptr);
    EXPECT_EQ(folders->button(2)->property("path").toString(), chosen);
    // The new folder has id 2, between 1 and 3, yet sits on top: position follows the time of
    // adding, not the id.
    EXPECT_EQ(buttonIds(folders.get()).first(), 2);
    EXPECT_EQ(mainSettings().value("MyFolder/2/name").toString(), "chosen");
    // These two calls take the repeated folder and the cancelled dialog. Neither adds anything, so
    // the count stays at three loaded plus one chosen.
    folders->chooseFolder();
    folders->chooseFolder();
    EXPECT_EQ(folders->folders().size(), 4);
    folders->chooseFolder();
    // Now 0 to 3 are taken and the next id is 4: the group skipped at loading for its id of -1
    // does not reserve its number. The documents folder gets its own icon even when added by hand.
    ASSERT_NE(folders->button(4), nullptr);
    EXPECT_EQ(folders->button(4)->property("iconId").toString(), "my_document");
}

// Removal: the neighbour choice over folders 0, 1, 2 (timestamps 100, 200, 300; 2 at the top).
TEST_F(MyFoldersTest, RemovalChoosesTheNeighbourOfTheCurrentFolder) {
    struct Case {
        const char* what;
        QList<int> folders;  // ids present
        int current;         // -1: a side button is current
        int removed;
        int chosen;          // -2: no folderButtonClicked; -1: emitted with null
    };
    // The panel shows 2, 1, 0 from the top. Removing current 1 selects 2 above it; removing
    // current 2, with nothing above, selects 1 below; removing the last folder reports null. When
    // the removed folder is not current, the selection must not move and no signal is sent.
    const std::vector<Case> cases = {
        {"current with a newer neighbour", {0, 1, 2}, 1, 1, 2},
        {"the newest, current", {0, 1, 2}, 2, 2, 1},
        {"the only folder, current", {0}, 0, 0, -1},
        {"not the current one", {0, 1, 2}, 2, 0, -2},
        {"a side button current", {0, 1, 2}, -1, 1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folders that survived the previous case are still stored and would be loaded into
        // this one.
        clearFolderSettings();
        for (int id : c.folders)
            writeFolder(id, QString::number(id), folder(QString::number(id)), 100 * (id + 1));
        auto folders = make();
        // Stands for a button that belongs to no folder, so removing a folder must leave it as the
        // current one.
        QPushButton side;
        folders->setCurrentButton(c.current >= 0 ? folders->button(c.current) : &side);
        QSignalSpy clicked(folders.get(), &MyFolders::folderButtonClicked);
        QSignalSpy removing(folders.get(), &MyFolders::deleteFolderFromHomeTab);
        // QPointer turns null when the button is destroyed, which is what the wait below watches
        // for.
        QPointer<QPushButton> removed = folders->button(c.removed);

        // Through the button's own context menu, as the user does it.
        emit removed->customContextMenuRequested(QPoint(1, 1));
        // The menu is not handed out, so it is looked up by name among the top-level windows. The
        // visibility check passes over a closed menu that still exists from an earlier case.
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "folderContextMenu" && w->isVisible())
                menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        // Checked before the action is triggered, because after that the button is due for
        // deletion.
        EXPECT_EQ(removed->objectName(), "customContextMenuButton");
        // trigger() runs the connected slots but does not close the popup, hence the explicit
        // close() after it.
        menu->actions().first()->trigger();
        menu->close();

        // The removal signal has to be out by now, without waiting; only the destruction of the
        // button comes later.
        ASSERT_EQ(removing.count(), 1);
        // Qt's own wait: it also runs the deferred deletion.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return removed.isNull(); }, testsupport::kEventDeadlineMs));
        EXPECT_FALSE(groups().contains(QString::number(c.removed)));
        EXPECT_EQ(folders->folders().size(), c.folders.size() - 1);
        if (c.chosen == -2) {
            EXPECT_EQ(clicked.count(), 0);
            continue;
        }
        ASSERT_EQ(clicked.count(), 1);
        auto* chosen = clicked.at(0).at(0).value<QPushButton*>();
        if (c.chosen == -1) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            EXPECT_EQ(chosen, folders->button(c.chosen));
            EXPECT_EQ(folders->currentButton(), chosen);
        }
    }
}

TEST_F(MyFoldersTest, ALongNameIsElidedWithTheWholeNameAsToolTip) {
    // Eight characters repeated eight times give 64, too wide for both the starting width of 300
    // and the 420 used below.
    const QString name = QString("很长的文件夹名称").repeated(8);
    writeFolder(0, name, folder("long"), 100);
    auto folders = make();
    // The layout ties the panel's width to the area, so resizing the area further down resizes the
    // button too.
    auto* layout = new QVBoxLayout(&area);
    layout->addWidget(folders->mainWidget());
    area.show();
    QPushButton* button = folders->button(0);
    // The text is filled in only once the button has been laid out, so it can still be empty right
    // after show().
    ASSERT_TRUE(testsupport::waitFor([&] { return !button->text().isEmpty(); }));
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
    EXPECT_LT(button->text().size(), name.size());
    EXPECT_EQ(button->toolTip(), name);
    // A width the layout gives later (a restart lays the panel out after the buttons are made,
    // the user narrows or widens the window) cuts the name again, to that width.
    for (const int width : {200, 420}) {
        SCOPED_TRACE(width);
        area.resize(width, 600);
        ASSERT_TRUE(testsupport::waitFor([&] { return button->width() < width; }));
        // The width left for the text. A button 180 wide leaves 120, and the drawn name must then
        // measure more than 80 and at most 120. The lower bound catches a name still cut for the
        // narrower window after widening.
        const int room = button->width() - 16 - 40 - 4;
        EXPECT_TRUE(testsupport::waitFor([&] {
            const int drawn = QFontMetrics(button->font()).horizontalAdvance(button->text());
            return button->text().endsWith(QChar(0x2026)) && drawn <= room && drawn > room - 40;
        })) << button->text().toStdString() << " in " << room;
    }
}

TEST_F(MyFoldersTest, AMissingFolderIsReportedAndStaysListed) {
    // The path is only composed, not created as folder() would do, so the stored folder points at
    // nothing.
    writeFolder(0, "gone", dir.filePath("gone"), 100);
    auto folders = make();
    ScopedDialogAnswers answers;
    QSignalSpy clicked(folders.get(), &MyFolders::folderButtonClicked);
    folders->button(0)->click();
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(clicked.count(), 0);
    // The refused click must not leave the button looking like the selected folder.
    EXPECT_FALSE(folders->button(0)->isChecked());
    EXPECT_EQ(folders->folders().size(), 1);
}

// ---- The folder route ----

namespace {
// Plays the page's part: a test emits the view's request signals, a living MyFolders answers them,
// and Replies records the callback name and the JSON sent back.
class FolderRouteTest : public MyFoldersTest {
protected:
    QJsonArray list(MyFolders* folders, const QJsonObject& request) {
        // Must exist before the signal is emitted. The reply is expected within the emit itself,
        // so there is no wait, and a fresh recorder per call keeps the count at one.
        Replies replies(view);
        emit view->onReceiveGetContentsFromPath(
            QString::fromUtf8(QJsonDocument(request).toJson()), "onList");
        EXPECT_EQ(replies.count(), 1);
        EXPECT_EQ(replies.name(0), "onList");
        return replies.json(0).array();
    }
    static QStringList names(const QJsonArray& entries) {
        QStringList result;
        for (const QJsonValue& e : entries)
            result << e.toObject().value("realName").toString();
        return result;
    }
};
} // namespace

TEST_F(FolderRouteTest, ListsFilesThenFoldersEachByNameIgnoringCase) {
    const QString root = folder("listing");
    makeFile(root + "/b.PDF");
    // A fixed modification time, so that the reply can be compared with an exact number.
    makeFile(root + "/a.pdf", 1700000000);
    makeFile(root + "/C.Pdf");
    makeFile(root + "/d.txt");
    makeFile(root + "/.hidden.pdf");
    // A directory whose name fits the file pattern. It must still be listed among the folders, and
    // alpha must appear although it does not fit: the extensions filter files only.
    QDir().mkpath(root + "/Zeta.pdf");
    QDir().mkpath(root + "/alpha");
    QDir().mkpath(root + "/.secret");
    auto folders = make();

    const QJsonArray all = list(folders.get(), {{"path", root},
                                                {"extensions", QJsonArray{"*.pdf"}},
                                                {"directory", true}});
    // Plain character order would put C.Pdf before a.pdf and Zeta.pdf before alpha. The two dot
    // files and folders are left out.
    EXPECT_EQ(names(all), QStringList({"a.pdf", "b.PDF", "C.Pdf", "alpha", "Zeta.pdf"}));
    const QJsonObject a = all.at(0).toObject();
    EXPECT_EQ(a.value("displayName").toString(), "a.pdf");
    EXPECT_EQ(a.value("type").toString(), "PDF");
    EXPECT_EQ(a.value("size").toInt(), 1);
    EXPECT_EQ(a.value("lastModifiedTime").toDouble(), 1700000000.0);
    EXPECT_EQ(all.at(3).toObject().value("type").toString(), "文件夹");
    EXPECT_EQ(all.at(3).toObject().value("size").toInt(), 0);

    // Upper-case patterns match lower-case names, and with directory false both folders drop out,
    // Zeta.pdf included.
    EXPECT_EQ(names(list(folders.get(), {{"path", root},
                                         {"extensions", QJsonArray{"*.PDF", "*.TXT"}},
                                         {"directory", false}})),
              QStringList({"a.pdf", "b.PDF", "C.Pdf", "d.txt"}));
    // A missing folder still gets its one reply, an empty array, so the page is not left waiting.
    EXPECT_TRUE(list(folders.get(), {{"path", root + "/missing"}, {"directory", true}}).isEmpty());

    // Not JSON: an empty request, which lists the working folder's files only.
    const QString before = QDir::currentPath();
    QDir::setCurrent(root);
    Replies replies(view);
    emit view->onReceiveGetContentsFromPath("not json {", "onList");
    // The working directory belongs to the whole process, so it is put back before the ASSERT
    // below, which could leave the test early.
    QDir::setCurrent(before);
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(names(replies.json(0).array()), QStringList({"a.pdf", "b.PDF", "C.Pdf", "d.txt"}));
}

TEST_F(FolderRouteTest, NamesWithQuotesBackslashesAndLineBreaksArriveIntact) {
    // Holds a double quote, a backslash followed by t, a single quote and a real line break.
    // Without escaping, the quotes would end a string early and the backslash pair would be read
    // as a tab.
    const QString odd = "q\"uo\\te'\nline";
    const QString root = folder("odd");
    makeFile(root + "/" + odd + ".pdf");
    QDir().mkpath(root + "/" + odd);
    // This is a second directory of that name, directly under the temporary one; the listing uses
    // the one inside root.
    writeFolder(0, odd, folder(odd), 100);
    auto folders = make();
    EXPECT_EQ(names(list(folders.get(), {{"path", root}, {"directory", true}})),
              QStringList({odd + ".pdf", odd}));

    folders->setCurrentButton(folders->button(0));
    Replies replies(view);
    emit view->onReceiveGetCurrentFolderPath("onPath");
    ASSERT_EQ(replies.count(), 1);
    const QJsonObject reply = replies.json(0).object();
    EXPECT_EQ(reply.value("path").toString(), dir.filePath(odd));
    EXPECT_EQ(reply.value("isSysFolder").toInt(), 0);
}

TEST_F(FolderRouteTest, TheDocumentsFolderIsASystemFolder) {
    // Nothing was stored beforehand, so the standard folders are created and id 2 exists.
    auto folders = make();
    folders->setCurrentButton(folders->button(2)); // 文档
    Replies replies(view);
    emit view->onReceiveGetCurrentFolderPath("onPath");
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.json(0).object().value("isSysFolder").toInt(), 1);
    EXPECT_EQ(replies.json(0).object().value("path").toString(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(FolderRouteTest, OpenRequestsPassUpTo260Characters) {
    auto folders = make();
    QSignalSpy opened(folders.get(), &MyFolders::openFile);
    QSignalSpy searched(folders.get(), &MyFolders::requestDocumentSearchOnMyfolder);
    ScopedDialogAnswers answers;
    QString tip;
    // Collects the label texts while the dialog is up, then answers it with 0 so the call can
    // return.
    answers.push([&tip](const ModalRequest& r) {
        for (QLabel* label : r.dialog->findChildren<QLabel*>())
            tip += label->text();
        return QVariant(0);
    });
    const QString ok = "/" + QString(255, 'a') + ".pdf"; // 260 characters
    emit view->requestZekOpenLocalFile(ok, "cb");
    // One character more, 1 + 256 + 4 = 261, is refused with the dialog and does not reach
    // openFile.
    emit view->requestZekOpenLocalFile("/" + QString(256, 'a') + ".pdf", "cb");
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0), QList<QVariant>({ok, QString(), "cb"}));
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].kind, ModalRequest::Dialog);
    EXPECT_TRUE(tip.contains("文档路径过长，无法打开")) << tip.toStdString();
    // The quotes in the path must be passed on as they are, with nothing escaped or stripped.
    emit view->onReceiveRequestDocumentSearchOnMyfolder("/some \"folder\"", "onSearch");
    ASSERT_EQ(searched.count(), 1);
    EXPECT_EQ(searched.at(0), QList<QVariant>({"/some \"folder\"", "onSearch"}));
}
