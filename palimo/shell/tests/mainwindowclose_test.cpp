// The closing sequence through the real main window: the close-tabs question and its answers,
// the whole-document OCR question, a document that refuses to close, the wait for the web
// forms, the privacy notice's version bookkeeping and the clean-up of the cache folder.
#include "documentwindowfixture.h"
#include "dialoganswers.h"

#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/safepaths.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/services/accounttables.h"
#include "foundation/services/servicehosts.h"
#include "ribbon/window/mdichildproxy.h"
#include "shell/start/readerengine.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/showurlform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <eventwait.h>

namespace {

// A document window that may run a whole-document OCR and may refuse to close.
class FakeDocument : public MdiChildProxy {
public:
    bool isFullOcrRunning() const override { return ocrRunning; }
    void pauseFullOcr() override { paused = true; }
    void resumeFullOcr() override { paused = false; }
    bool ocrRunning = false;
    bool paused = false;
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

class MainWindowClose : public DocumentWindowTest {
protected:
    void TearDown() override {
        g_mainWindowClosing.store(false);
        g_moduleConfig = QJsonObject();
        DocumentWindowTest::TearDown();
    }
    QStringList openDocuments(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << makePdf(QString("doc%1.pdf").arg(i), 1);
            open(paths.last());
        }
        return paths;
    }
    int documentCount() const { return window->mdiArea()->subWindowList().size(); }

    // Answers the close-tabs box: optionally ticks its check box, then clicks button.
    QSize boxSize;
    bool boxHasParent = true;
    ScopedDialogAnswers::Action clickCloseTabs(int button, bool tick,
                                               bool* secondDisabled = nullptr) {
        return [=, this](const ModalRequest& r) {
            auto* box = qobject_cast<OwnMessageBox*>(r.dialog);
            EXPECT_TRUE(box && box->objectName() == "closeTabsBox");
            if (!box)
                return QVariant(-1);
            boxSize = box->size() - QSize(2 * box->margin(), 2 * box->margin());
            boxHasParent = box->parent() != nullptr;
            if (tick)
                box->checkBox()->setChecked(true);
            if (secondDisabled)
                *secondDisabled = !box->button(1)->isEnabled();
            box->button(button)->click();
            return QVariant();
        };
    }
};

TEST_F(MainWindowClose, OneDocumentClosesWithoutAQuestion) {
    openDocuments(1);
    ScopedDialogAnswers answers;
    EXPECT_TRUE(window->closeAllDocuments());
    EXPECT_TRUE(answers.requests().isEmpty());
    EXPECT_EQ(documentCount(), 0);
    EXPECT_TRUE(g_mainWindowClosing.load());
    EXPECT_TRUE(QSettings().contains("MainWindow-geomery")); // the window settings were written
}

TEST_F(MainWindowClose, CloseTabsQuestionClosesTheCurrentTabOrAllAndCanBeRemembered) {
    const QStringList paths = openDocuments(3);
    ScopedDialogAnswers answers;

    // "关闭当前标签": only the active tab goes, the program stays.
    answers.push(clickCloseTabs(1, false));
    EXPECT_FALSE(window->closeAllDocuments());
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(boxSize, QSize(455, 242));
    EXPECT_FALSE(boxHasParent);
    EXPECT_TRUE(testsupport::waitFor([&] { return documentCount() == 2; }));
    EXPECT_FALSE(window->findMdiChild(paths.at(2)));
    EXPECT_FALSE(g_mainWindowClosing.load());

    // Dismissed: nothing closes.
    answers.push(QVariant(-1));
    EXPECT_FALSE(window->closeAllDocuments());
    EXPECT_EQ(documentCount(), 2);

    // "关闭所有标签" with "总是关闭所有标签": the current-tab button is disabled while ticked,
    // everything closes and the question is not asked again.
    bool secondDisabled = false;
    answers.push(clickCloseTabs(0, true, &secondDisabled));
    EXPECT_TRUE(window->closeAllDocuments());
    EXPECT_TRUE(secondDisabled);
    EXPECT_EQ(documentCount(), 0);
    EXPECT_EQ(QSettings().value("APP/CLOSE_MUL_TAGS"), QVariant(false));

    g_mainWindowClosing.store(false);
    openDocuments(2);
    const int asked3 = answers.requests().size();
    EXPECT_TRUE(window->closeAllDocuments());
    EXPECT_EQ(answers.requests().size(), asked3);
}

TEST_F(MainWindowClose, RunningOcrIsPausedAskedAndResumedOnCancel) {
    auto* ocr = new FakeDocument;
    ocr->ocrRunning = true;
    window->addDocumentWindow(ocr, QIcon(), "ocr");
    ScopedDialogAnswers answers;
    answers.push(QVariant(1)); // "取消"
    EXPECT_FALSE(window->closeAllDocuments());
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_FALSE(ocr->paused);
    EXPECT_EQ(documentCount(), 1);

    answers.push(QVariant(0)); // "确定" for this document: its OCR stays paused
    EXPECT_TRUE(window->confirmCloseDocumentWhileOcr(window->mdiArea()->subWindowList().value(0)));
    EXPECT_TRUE(ocr->paused);
    ocr->ocrRunning = false;
}

TEST_F(MainWindowClose, ARefusingDocumentKeepsTheProgramOpenAndWritesNothing) {
    auto* stubborn = new FakeDocument;
    stubborn->refuseClose = true;
    window->addDocumentWindow(stubborn, QIcon(), "stubborn");
    ScopedDialogAnswers answers;
    EXPECT_FALSE(window->closeAllDocuments());
    EXPECT_FALSE(window->isClosing());
    EXPECT_FALSE(g_mainWindowClosing.load());
    EXPECT_FALSE(QSettings().contains("MainWindow-geomery"));
    EXPECT_EQ(documentCount(), 1);
    // The program's own close command stops at the same document and keeps running.
    window->closeWindow();
    EXPECT_FALSE(window->isClosing());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(documentCount(), 1);
    stubborn->refuseClose = false;
}

TEST_F(MainWindowClose, TheWindowClosesOnlyAfterEveryWebFormReported) {
    auto* first = new ShowUrlForm(window.get());
    auto* second = new ShowUrlForm(window.get());
    QSignalSpy firstDone(first, &ShowUrlForm::closeFinished);
    QSignalSpy secondDone(second, &ShowUrlForm::closeFinished);
    ScopedDialogAnswers answers;
    EXPECT_FALSE(window->close()); // deferred until the forms report
    EXPECT_TRUE(testsupport::waitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(firstDone.size(), 1);
    EXPECT_EQ(secondDone.size(), 1);
}

TEST_F(MainWindowClose, AHigherAgreementVersionShowsThePrivacyNoticeOnceAtTheNextStart) {
    QSettings().setValue("Services/productSite", "https://site.example.org");
    const auto serverVersion = [](int version) {
        g_moduleConfig = QJsonDocument::fromJson(
                             QString(R"({"isValid":true,"module":{"protocol":{"version":%1}}})")
                                 .arg(version)
                                 .toUtf8())
                             .object();
    };
    const auto closeAndRestart = [&] {
        window->closeWindow();
        QTest::qWait(300); // the exit action quits 100 ms later; let that pass here
        window.reset();
        joinDocumentCloseThreads();
        g_mainWindowClosing.store(false);
    };
    ScopedDialogAnswers answers;
    // The first version is stored without a notice.
    serverVersion(3);
    closeAndRestart();
    EXPECT_EQ(QSettings().value("PRIVACY_OLD_VERSION").toInt(), 3);
    EXPECT_FALSE(QSettings().value("PRIVACY_SHOW", false).toBool());

    startWindow();
    serverVersion(4);
    closeAndRestart();
    EXPECT_EQ(QSettings().value("PRIVACY_OLD_VERSION").toInt(), 4);
    EXPECT_TRUE(QSettings().value("PRIVACY_SHOW").toBool());

    // The next start shows the notice over a dimmed window, then never again.
    QString text;
    QString noticeName;
    bool dimmed = false;
    answers.push([&](const ModalRequest& r) {
        for (QLabel* label : r.dialog->findChildren<QLabel*>())
            text += label->text();
        dimmed = window->findChild<QWidget*>("privacyDimming") != nullptr;
        noticeName = r.dialog->objectName();
        return QVariant(0);
    });
    startWindow();
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
    EXPECT_EQ(noticeName, "privacyNotice");
    EXPECT_TRUE(dimmed);
    EXPECT_TRUE(text.contains("https://site.example.org/protocol/UseAgreement.html"));
    EXPECT_TRUE(text.contains("https://site.example.org/protocol/privacyAgreement.html"));
    EXPECT_FALSE(window->findChild<QWidget*>("privacyDimming"));
    EXPECT_FALSE(QSettings().value("PRIVACY_SHOW").toBool());
}

// The cache folder goes with what is inside it; links, in its place or inside it, go as links.
TEST_F(MainWindowClose, CleanupRemovesTheCacheFolderWithoutFollowingLinks) {
    QTemporaryDir outside;
    const QString kept = outside.filePath("kept.txt");
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QString cache = getPrivateTempDir() + "/ZekCache";

    QDir().mkpath(cache + "/run1");
    QFile::link(outside.path(), cache + "/run1/linked");
    QFile::link(kept, cache + "/file-link");
    window->cleanup();
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(QFile::exists(kept));

    ASSERT_TRUE(QFile::link(outside.path(), cache));
    window->cleanup();
    EXPECT_FALSE(QFileInfo(cache).isSymLink());
    EXPECT_TRUE(QFile::exists(kept));
}

} // namespace

// Closing a tab whose document is being translated asks first; only the first button lets the
// tab go, and a tab that stays still follows its events.
TEST_F(MainWindowClose, ATabBeingTranslatedClosesOnlyOnTheTipsFirstButton) {
    openDocuments(1);
    MdiChild::setTranslationJobs({[](const QString&) { return true; }, {}});
    ScopedDialogAnswers answers;
    answers.push(QVariant(-1)); // the box closed
    emit window->titleBar()->tabBar()->tabCloseRequested(1); // the tab's close button
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(documentCount(), 1);
    EXPECT_EQ(window->titleBar()->tabCount(), 2);
    EXPECT_FALSE(window->activeMdiChild()->isClosing());
    answers.push(QVariant(0)); // "确定"
    emit window->titleBar()->tabBar()->tabCloseRequested(1);
    EXPECT_EQ(answers.requests().size(), 2);
    EXPECT_TRUE(testsupport::waitFor([this] { return documentCount() == 0; }));
    MdiChild::setTranslationJobs({});
}
