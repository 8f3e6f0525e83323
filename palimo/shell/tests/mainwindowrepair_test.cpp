// The garbled-text repair commands through the real main window, with a scripted repair worker:
// the mask while a job runs, the end of a good and of a failed job, books left alone, and
// discarding the repair mapping (only when signed in, and only the mapping files).
#include "documentwindowfixture.h"
#include "dialoganswers.h"

#include "foundation/files/notepaths.h"
#include "foundation/process/processstate.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"
#include "ribbon/mdichildproxy.h"
#include "shell/repair/fontrepairmask.h"
#include "shell/repair/fontrepairworker.h"
#include "scriptedrepair.h"

#include <QAction>
#include <QLabel>
#include <QSqlQuery>

namespace {

class MainWindowRepair : public DocumentWindowTest {
protected:
    void SetUp() override {
        setFontRepairWorkerFactory([this] { return worker = new ScriptedRepair; });
        DocumentWindowTest::SetUp();
    }
    void TearDown() override {
        setFontRepairWorkerFactory({});
        g_loginInfo.isLogin = g_loginInfo.isValid = 0;
        DocumentWindowTest::TearDown();
    }
    FontRepairMask* mask() const { return window->findChild<FontRepairMask*>(); }
    int autofixOf(const QString& id) const {
        QSqlQuery q(window->publicDatabase()->sqliteHelp()->database());
        q.prepare("select autofix from recent_files where id=?");
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // Answers the next message box, keeping its text.
    ScopedDialogAnswers::Action readBox(QString* text) {
        return [text](const ModalRequest& r) {
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                *text += label->text();
            return QVariant(0);
        };
    }
    ScriptedRepair* worker = nullptr;
};

TEST_F(MainWindowRepair, AJobRunsUnderTheMaskAndItsEndIsReported) {
    const QString path = makePdf("garbled.pdf", 1);
    open(path);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(QTest::qWaitFor([&] { return autofixOf(child->fileId()) == 0; }, 5000));
    QSignalSpy announced(window->backgroundTask(), &BackGroundTask::SigFixGarbledCodeSuccessed);
    ScopedDialogAnswers answers;

    // A failed job: the failure notice, nothing recorded.
    QString text;
    answers.push(readBox(&text));
    actions().enhancedRepairAct->trigger();
    ASSERT_EQ(worker->calls, QStringList{path + ":1:1"});
    ASSERT_TRUE(mask() && mask()->isVisible());
    EXPECT_EQ(mask()->text(), "修复中,请稍候...");
    emit worker->jobDone(false, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.pending() == 0; }, 5000));
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_TRUE(text.contains("修复失败")) << text.toStdString();
    EXPECT_EQ(autofixOf(child->fileId()), 0);
    EXPECT_FALSE(child->isAutoFixed());
    EXPECT_TRUE(announced.isEmpty());

    // A good job: the success message, the repaired state and the analysis told.
    text.clear();
    answers.push(readBox(&text));
    actions().garbledRepairAct->trigger();
    EXPECT_EQ(worker->calls.last(), path + ":1:0");
    emit worker->jobDone(true, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.pending() == 0; }, 5000));
    EXPECT_TRUE(text.contains("修复成功")) << text.toStdString();
    EXPECT_EQ(autofixOf(child->fileId()), 2);
    EXPECT_TRUE(child->isAutoFixed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return announced.size() == 1; }, 5000));
    EXPECT_EQ(announced.value(0).value(0).toString(), path);
}

TEST_F(MainWindowRepair, ABookWindowIsNotRepaired) {
    window->addDocumentWindow(new MdiChildProxy, QIcon(), "book");
    window->fixPDFEmbededFont();
    window->fixPDFEmbededFont_enhance();
    EXPECT_TRUE(worker->calls.isEmpty());
    EXPECT_FALSE(mask() && mask()->isVisible());
}

TEST_F(MainWindowRepair, ClearingTheMappingNeedsASignInAndRemovesOnlyMappingFiles) {
    const QString path = makePdf("mapped.pdf", 1);
    open(path);
    const QString folder = getToUnicodeDir(path);
    for (const char* name : {"f1.tounicode", "f2.tounicode", "m.jpg"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ScopedDialogAnswers answers;
    QAction* restore = actions().restoreDataAct;
    ASSERT_TRUE(restore->isEnabled());
    restore->trigger(); // not signed in: the login pop-up, a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.requests().size() == 1; }, 5000));
    EXPECT_TRUE(QFile::exists(folder + "/f1.tounicode"));

    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    restore->trigger();
    EXPECT_FALSE(QFile::exists(folder + "/f1.tounicode"));
    EXPECT_FALSE(QFile::exists(folder + "/f2.tounicode"));
    EXPECT_TRUE(QFile::exists(folder + "/m.jpg"));
    EXPECT_TRUE(window->activeMdiChild()->getPageRender(0)->pageCount() > 0);
}

} // namespace
