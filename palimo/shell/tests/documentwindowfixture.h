// A test fixture: the real main window, shown and active, with the services stand-in, opening
// PDF documents the test builds, for the tests that work the program as a user does (mouse,
// keys, the title bar, the ribbon).
#pragma once

#include "document/mdichild.h"
#include "foundation/data/sqlitehelp.h"
#include "fakeservices.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pdffixture.h"
#include "servedmainwindow.h"
#include "ribbon/actions/mainactions.h"
#include "saribbonbar.h"
#include "shell/settings/settingdialog.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <digestwait.h>
#include <eventwait.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Documents in the temporary folder are never recorded as recent files, and a test's home lies
// in it: the temporary folder moves below the home for the tests that open documents.
inline bool moveTempFolderBelowHome() {
    const QString temp = QDir::homePath() + "/tmp";
    QDir().mkpath(temp);
    return qputenv("TMPDIR", temp.toUtf8());
}

class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::startServices(services);
        startWindow();
        // The tests share one database: no recent file of an earlier test.
        QSqlQuery(window->publicDatabase()->sqliteHelp()->database())
            .exec("delete from recent_files");
        window->updateRecentFileMenu();
    }
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
    }

    // A new main window, past its initialisation step, shown active at a fixed size that fits
    // the offscreen screen (800 x 600), so menus open where they are asked to.
    // With restoreSettings the window takes its geometry from the settings, as at start-up.
    void startWindow(bool restoreSettings = false) {
        window = std::make_unique<MainWindow>();
        if (restoreSettings)
            window->readSettings(false);
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        if (!restoreSettings)
            window->resize(780, 560);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::kEventDeadlineMs));
    }

    // A PDF of pages 300 x 400 points, each with a line of text; extra draws on them.
    QString makePdf(const QString& name, int pages,
                    const std::function<void(testsupport::PdfFixture&, int page)>& extra = {}) {
        const QString path = dir.filePath(name);
        testsupport::PdfFixture f;
        for (int page = 1; page <= pages; ++page) {
            f.addPage(300, 400);
            f.text(40, 60, 14, "Page " + std::to_string(page) + " of the paper");
            if (extra)
                extra(f, page);
        }
        f.save(path.toStdString());
        return path;
    }

    // Opens path through the opening road and waits until its main view has laid out its pages
    // and the document's digests, which name its notes and records, are taken.
    PageRender* open(const QString& path) {
        EXPECT_EQ(window->openFile(path), 1);
        EXPECT_TRUE(testsupport::waitForDocumentDigest(path));
        MdiChild* child = window->activeMdiChild();
        PageRender* view = child ? child->getPageRender(0) : nullptr;
        // Laid out and settled: a late resize of the window would close what a test opens.
        EXPECT_TRUE(view && testsupport::waitFor([view, child] {
                        return view->pageCount() > 0 && view->getPageRect(0).height() > 0 &&
                               view->currentPage() >= 1 && child->layoutSettled();
                    }));
        return view;
    }

    PageRender* activeView() const {
        MdiChild* child = window->activeMdiChild();
        return child ? child->getPageRender(2) : nullptr;
    }
    MainActions& actions() const { return *window->findChild<MainActions*>(); }

    // Clicks the ribbon's tab of that title, as a user does.
    void clickRibbonTab(const QString& title) {
        QTabBar* tabs = window->findChild<SARibbonBar*>()->ribbonTabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                return;
            }
        ADD_FAILURE() << "no ribbon tab " << title.toStdString();
    }

    // The viewport point of (x, y) points on page (1-based) of view.
    static QPoint viewportPoint(const PageRender* view, int page, double x, double y) {
        const QPoint topLeft = view->getPagePosition(page - 1, true);
        const auto px = [view](double points) {
            return int(points * 100 * view->scale() / 720000.0 + 0.5);
        };
        return topLeft + QPoint(px(x), px(y));
    }

    // The settings page's appearance choice, as its page sends it, then back to the document.
    void switchTheme(int theme) {
        window->showSettingPage(0);
        SettingDialog* settings = window->settingDialog();
        ASSERT_TRUE(settings);
        settings->applySettingValue(
            {{"className", "Apperance"}, {"setName", "overallAppearance"}, {"value", theme}});
        ASSERT_EQ(ThemeHelper::theme(), theme);
        window->titleBar()->setCurrentTab(1);
    }

    const bool tempMovedBelowHome = moveTempFolderBelowHome();
    QTemporaryDir dir{QDir::homePath() + "/docs-XXXXXX"};
    FakeServices services;
    std::unique_ptr<MainWindow> window;
};
