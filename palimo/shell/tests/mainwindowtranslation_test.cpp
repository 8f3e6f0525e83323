// A document's translation view in the running main window: the full-screen action follows the
// open view, and switching tabs hides the view of the document behind and brings it back with
// its tab.
#include "documentwindowfixture.h"
#include "ribbonpress.h"

#include "document/translation/translationversions.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/showurlform.h"
#include "../../web/tests/fakeview.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <eventwait.h>

namespace {

class MainWindowTranslation : public DocumentWindowTest {
protected:
    void TearDown() override {
        DocumentWindowTest::TearDown();
        QDir(g_translateRootDir).removeRecursively();
    }
    // A translation of a's document lies on disk and the document allows translating; the
    // translation page's path. The document's own analysis reports first: arriving later, it
    // would take the permission back.
    QString placeTranslation(MdiChild* a) {
        EXPECT_TRUE(testsupport::waitFor([a] { return !a->commonDatasPath().isEmpty(); }));
        const QString page = g_translateRootDir + "/" + a->fileMd5() + "/compare.html";
        QDir().mkpath(QFileInfo(page).absolutePath());
        QFile(page).open(QIODevice::WriteOnly);
        CommonDatasValues data;
        data.IsTranslationAllowed = "true";
        a->setCommonData(data);
        return page;
    }
    FakeViews fakeViews;
};

} // namespace

TEST_F(MainWindowTranslation, TheViewFollowsItsTabAndTheFullScreenActionFollowsTheView) {
    ASSERT_TRUE(open(makePdf("a.pdf", 2)));
    MdiChild* a = window->activeMdiChild();
    const QString page = g_translateRootDir + "/" + a->fileMd5() + "_Enhanced/compare.html";
    QDir().mkpath(QFileInfo(page).absolutePath());
    QFile(page).open(QIODevice::WriteOnly);
    a->detectTranslateVersions();
    a->createTranslateView();
    a->showTranslateArea(page);
    ShowUrlForm* form = a->translateView();
    EXPECT_TRUE(testsupport::waitFor([&] { return !actions().fullScreenAct->isEnabled(); }));

    ASSERT_TRUE(open(makePdf("b.pdf", 1)));
    EXPECT_TRUE(testsupport::waitFor([&] { return actions().fullScreenAct->isEnabled(); }));
    EXPECT_FALSE(form->isVisibleTo(a));

    window->titleBar()->setCurrentTab(1);
    EXPECT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() == a; }));
    EXPECT_TRUE(testsupport::waitFor([&] { return form->isVisibleTo(a); }));
}

TEST_F(MainWindowTranslation, TheRibbonActionAndThePageMenuEntryToggleTheTranslation) {
    PageRender* view = open(makePdf("a.pdf", 2));
    ASSERT_TRUE(view);
    MdiChild* a = window->activeMdiChild();
    const QString page = placeTranslation(a);

    actions().fullTranslateAct->trigger();
    ASSERT_TRUE(a->translateView());
    EXPECT_TRUE(a->translateView()->isVisibleTo(a));
    EXPECT_EQ(FakeViews::of(*a->translateView())->navigations.last(),
              "file:///" + QDir::fromNativeSeparators(page));

    QAction* entry = view->findChild<QAction*>(QStringLiteral("translateAct"));
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_FALSE(a->translateView()->isVisibleTo(a));
}

// A translation found on disk that has no record yet gets one when the user opens it, and the
// home page's translation list hears of it once.
TEST_F(MainWindowTranslation, OpeningATranslationWithoutARecordAnnouncesItToTheHomeList) {
    ASSERT_TRUE(open(makePdf("found.pdf", 2)));
    MdiChild* a = window->activeMdiChild();
    placeTranslation(a);
    QSqlQuery(window->publicDatabase()->sqliteHelp()->database())
        .exec("delete from translate_files");
    QSignalSpy announced(window.get(), &MainWindow::onReceiveAddTranslateSig);

    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fullTranslateAct));
    ASSERT_TRUE(a->translateView());
    ASSERT_EQ(announced.count(), 1);
    const QJsonObject row =
        QJsonDocument::fromJson(announced.first().first().toString().toUtf8()).object();
    EXPECT_TRUE(row.value("result").toBool());
    EXPECT_EQ(row.value("id").toString(), a->fileId());
    EXPECT_EQ(row.value("filename").toString(), "found");
    EXPECT_EQ(row.value("state").toInt(), 1);

    // Hidden and shown again: the record stands, nothing more is announced.
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fullTranslateAct));
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fullTranslateAct));
    EXPECT_EQ(announced.count(), 1);
}
