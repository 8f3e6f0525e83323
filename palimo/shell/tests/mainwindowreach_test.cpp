// What the user reaches in the real main window by its own controls: full screen shows the page
// from the screen's top edge, the file choosers of the document commands start beside the
// document or in the Documents folder (never in the program's working folder), and the home
// tab's 收藏 button shows the favourites.
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "home/favorites/favoriteform.h"
#include "home/favorites/favoriteitem.h"
#include "home/favorites/favoritelist.h"
#include "home/hometab.h"
#include "ribbonpress.h"
#include "saribbonbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "tools/merge/mergedocumentdialog.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

class MainWindowReach : public DocumentWindowTest {
protected:
    // Whether the window's point at height y, across the middle of the page view, lies on the
    // view (its viewport or the view itself).
    bool onPageView(PageRender* view, int y) const {
        const int x = view->mapTo(window.get(), QPoint(view->width() / 2, 0)).x();
        QWidget* hit = window->childAt(QPoint(x, y));
        return hit && (hit == view || view->isAncestorOf(hit));
    }
    static QString documents() {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
};

// Full screen hides the title bar, the ribbon and the status bar: the page begins at the top
// edge, with no empty band where the document area's own (hidden) tab bar would sit. Out of full
// screen the page begins right below the ribbon.
TEST_F(MainWindowReach, FullScreenShowsThePageFromTheTopEdge) {
    PageRender* view = open(makePdf("full.pdf", 3));
    ASSERT_NE(view, nullptr);
    auto* ribbon = window->findChild<SARibbonBar*>();
    ASSERT_NE(ribbon, nullptr);
    const int belowRibbon = ribbon->mapTo(window.get(), QPoint(0, ribbon->height())).y();
    EXPECT_TRUE(onPageView(view, belowRibbon + 6));

    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fullScreenAct));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return window->isFullScreen() && window->titleBar()->isHidden() && ribbon->isHidden();
    }));
    ASSERT_TRUE(testsupport::waitFor([&] { return onPageView(view, 8); }))
        << "the page starts at " << view->mapTo(window.get(), QPoint(0, 0)).y();

    window->setFullscreen(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return !window->isFullScreen() && ribbon->isVisible(); }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        const int below = ribbon->mapTo(window.get(), QPoint(0, ribbon->height())).y();
        return onPageView(view, below + 6);
    }));
}

// The merge dialog's choosers and the save box of 另存为, pressed as the user does, with the
// folder of the last file dialog unset, stored, or gone.
TEST_F(MainWindowReach, FileChoosersStartBesideTheDocumentOrInDocuments) {
    PageRender* view = open(makePdf("paper.pdf", 2));
    ASSERT_NE(view, nullptr);
    const QString folder = QFileInfo(dir.filePath("paper.pdf")).absolutePath();
    QDir(dir.path()).mkpath("earlier");
    const struct {
        const char* what;
        QString lastDir;    // the stored folder of the last file dialog ("" none)
        QString addStart;   // where 添加文件 starts
        QString saveAsName; // what 另存为 proposes
    } cases[] = {
        {"no folder stored yet", QString(), documents(), documents() + "/paper.pdf"},
        {"a folder stored", dir.filePath("earlier"), dir.filePath("earlier"),
         dir.filePath("earlier/paper.pdf")},
        {"a folder that is gone", dir.filePath("gone"), dir.path(), dir.filePath("paper.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lastDir.isEmpty())
            QSettings().remove("lastDir");
        else
            QSettings().setValue("lastDir", c.lastDir);

        ScopedDialogAnswers answers;
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().mergeDocumentAct));
        auto* merge = window->findChild<MergeDocumentDialog*>();
        ASSERT_NE(merge, nullptr);
        // The output goes beside the document; choosing another starts there.
        EXPECT_EQ(merge->outputDir(), folder);
        QTest::mouseClick(merge->findChild<QPushButton*>("pushButton_browSelectOutPutDir"),
                          Qt::LeftButton);
        QTest::mouseClick(merge->findChild<QPushButton*>("pushButton_addFile"), Qt::LeftButton);
        ASSERT_EQ(answers.requests().size(), 2);
        EXPECT_EQ(answers.requests()[0].kind, ModalRequest::Directory);
        EXPECT_EQ(answers.requests()[0].folder, folder);
        EXPECT_EQ(answers.requests()[1].kind, ModalRequest::OpenFiles);
        EXPECT_EQ(answers.requests()[1].folder, c.addStart);
        merge->reject();
        ASSERT_TRUE(testsupport::waitFor([&] { return !window->findChild<MergeDocumentDialog*>(); }));

        // 另存为 from the file menu under the 文件 button.
        auto* fileButton = window->findChild<QAbstractButton*>("btn_file");
        auto* fileMenu = window->findChild<QMenu*>("fileMenu");
        ASSERT_TRUE(fileButton && fileMenu);
        QTest::mouseClick(fileButton, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([fileMenu] { return fileMenu->isVisible(); }));
        QTest::mouseClick(fileMenu, Qt::LeftButton, Qt::NoModifier,
                          fileMenu->actionGeometry(actions().saveAsAct).center());
        ASSERT_EQ(answers.requests().size(), 3);
        EXPECT_EQ(answers.requests()[2].kind, ModalRequest::SaveFile);
        EXPECT_EQ(answers.requests()[2].folder, c.saveAsName);
    }
}

// The home tab's 收藏 shows the favourites page with what the store holds; a row opens its
// document.
TEST_F(MainWindowReach, TheHomeTabsFavouritesButtonShowsTheFavourites) {
    const QString paper = makePdf("kept.pdf", 1);
    SqliteHelp* db = window->publicDatabase()->sqliteHelp();
    db->exec("DELETE FROM favorite_files");
    ASSERT_TRUE(db->exec("INSERT INTO favorite_files (title, folder, pathname, atime) "
                         "VALUES (?, '', ?, 1)",
                         {QStringLiteral("kept"), paper}));
    HomeTab* home = window->homeTab();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(window->homeIsVisible());
    auto* button = home->findChild<QPushButton*>("my_favorite");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("收藏"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto* page = qobject_cast<FavoriteForm*>(home->page("favorite_form"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(home->page("start_form")->isVisible());
    const QVector<FavoriteItem*> rows = page->favorite_list->items();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->info().title, QStringLiteral("kept"));
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() != nullptr; }));
    EXPECT_EQ(QFileInfo(window->activeMdiChild()->getPageRender(0)->filePath()).canonicalFilePath(),
              QFileInfo(paper).canonicalFilePath());
}

} // namespace
