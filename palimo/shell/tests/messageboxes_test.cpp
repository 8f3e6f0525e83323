// The program's message boxes as their users meet them, in both themes: a box shows only the
// controls it was asked for (no stray 不再提示 check box), every text it holds is whole inside
// it, and no text runs into its buttons.
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "foundation/files/notepaths.h"
#include "home/favorites/favoriteform.h"
#include "home/favorites/favoriteitem.h"
#include "home/favorites/favoritelist.h"
#include "home/hometab.h"
#include "messageboxfaults.h"
#include "ribbonpress.h"
#include "scriptedrepair.h"
#include "shell/repair/fontrepairworker.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

class MessageBoxes : public DocumentWindowTest {
protected:
    void SetUp() override {
        setFontRepairWorkerFactory([this] { return worker = new ScriptedRepair; });
        DocumentWindowTest::SetUp();
    }
    void TearDown() override {
        if (ThemeHelper::theme() == 2)
            switchTheme(1);
        setFontRepairWorkerFactory({});
        DocumentWindowTest::TearDown();
    }
    // The home tab's 收藏 page, through the title bar's home button and the page's own button.
    FavoriteForm* showFavourites() {
        QTest::mouseClick(window->titleBar()->findChild<QPushButton*>("btnHome"), Qt::LeftButton);
        auto* button = window->homeTab()->findChild<QPushButton*>("my_favorite");
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* page = qobject_cast<FavoriteForm*>(window->homeTab()->page("favorite_form"));
        EXPECT_TRUE(page && page->isVisible());
        return page;
    }
    ScriptedRepair* worker = nullptr;
};

TEST_F(MessageBoxes, ABoxShowsOnlyItsOwnControlsAndHoldsItsWholeText) {
    SqliteHelp* db = window->publicDatabase()->sqliteHelp();
    db->exec("DELETE FROM favorite_files");
    int made = 0;
    const struct {
        const char* name;
        QString shows;         // a part of the box's text
        QString askedCheckBox; // the check box the box asks for, if any
        // Brings the box up as a user does, queueing the answers to what comes before it and
        // then the box's own.
        std::function<void(ScopedDialogAnswers&, const ScopedDialogAnswers::Action& box)> raise;
    } cases[] = {
        {"a favourite whose file is gone", "文件已不存在", QString(),
         [&](ScopedDialogAnswers& answers, const ScopedDialogAnswers::Action& box) {
             const QString gone = dir.filePath(QString("gone%1.pdf").arg(++made));
             ASSERT_TRUE(db->exec("INSERT INTO favorite_files (title, folder, pathname, atime) "
                                  "VALUES (?, '', ?, 1)",
                                  {QString("gone%1").arg(made), gone}));
             FavoriteForm* page = showFavourites();
             ASSERT_TRUE(page);
             page->refresh();
             FavoriteItem* row = page->favorite_list->items().value(0);
             ASSERT_TRUE(row);
             answers.push(box);
             QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
         }},
        {"a damaged note file", "损坏的文件已另存为", QString(),
         [&](ScopedDialogAnswers& answers, const ScopedDialogAnswers::Action& box) {
             const QString pdf = makePdf(QString("a paper with damaged notes %1.pdf").arg(++made), 1);
             QFile notes(getNoteXmlPath(pdf, false, QString()));
             ASSERT_TRUE(QDir().mkpath(QFileInfo(notes).path()));
             ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
             notes.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NoteItems>\n<Item ");
             notes.close();
             answers.push(box);
             open(pdf);
         }},
        {"a garbled-text repair that succeeded", "修复成功", QString(),
         [&](ScopedDialogAnswers& answers, const ScopedDialogAnswers::Action& box) {
             open(makePdf(QString("garbled%1.pdf").arg(++made), 1));
             answers.push(QVariant(0)); // the mask over the window while the repair runs
             ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().garbledRepairMenuAct));
             ASSERT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
             ASSERT_TRUE(worker && !worker->calls.isEmpty());
             answers.push(box);
             emit worker->jobDone(true, 2);
         }},
    };
    for (int theme : {2, 1}) {
        SCOPED_TRACE(theme == 2 ? "dark" : "light");
        switchTheme(theme);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ScopedDialogAnswers answers;
            QString text;
            QStringList faults;
            c.raise(answers, [&](const ModalRequest& r) {
                if (auto* label = r.dialog->findChild<QLabel*>("msgTextQLabel"))
                    text = label->text();
                faults = testsupport::messageBoxFaults(r.dialog, c.askedCheckBox);
                r.dialog->reject();
                return QVariant();
            });
            ASSERT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
            EXPECT_TRUE(text.contains(c.shows)) << text.toStdString();
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        }
    }
}

} // namespace
