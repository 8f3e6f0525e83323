// The closing sequence of the main window: the questions before anything closes, the documents
// to reopen, the workers stopped, the web forms waited for; the privacy notice at start and the
// clean-up of the cache folder when the application quits.
#include "shell/window/mainwindow.h"

#include "accounts/workgetaccesstocken.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/safepaths.h"
#include "foundation/process/programloop.h"
#include "foundation/services/accounttables.h"
#include "foundation/services/servicehosts.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/view/pagerender.h"
#include "print/printengine.h"
#include "readingaids/translation/translatethreadpool.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "shell/start/readerengine.h"
#include "tools/convertdialog/convertfileformaturldialog.h"
#include "web/showurlform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

// The exit action's own delay before the event loop ends.
constexpr int kQuitDelayMs = 100;
// How long the close waits for the web forms' pages to report closed.
constexpr int kWebFormCloseLimitMs = 2000;
// An unattended close (a terminating signal) ends the event loop after this at the latest.
constexpr int kUnattendedCloseLimitMs = 4000;
constexpr int kModalRetryMs = 50;
// How long the exit waits for the digests of documents closed before theirs were read (their
// reading positions are stored under ids made from them).
constexpr int kDigestsAtExitLimitMs = 8000;

// The agreement version the server reports ("module" / "protocol" / "version"); 0 when missing.
int serverAgreementVersion() {
    return g_moduleConfig.value(QStringLiteral("module"))
        .toObject()
        .value(QStringLiteral("protocol"))
        .toObject()
        .value(QStringLiteral("version"))
        .toInt();
}

} // namespace

int MainWindow::askConfirm(const QString& text) {
    if (m_closingUnattended)
        return 0; // every question of an unattended close takes its closing answer
    OwnMessageBoxButton ok;
    ok.geometry = QRect(300, 129, 90, 30);
    ok.objectName = QStringLiteral("msgOkQPushButton");
    OwnMessageBoxButton cancel;
    cancel.geometry = QRect(418, 129, 90, 30);
    cancel.text = QStringLiteral("取消");
    cancel.objectName = QStringLiteral("msgCancleQPushButton");
    QList<OwnMessageBoxButton*> buttons{&ok, &cancel};
    OwnMessageBoxLayout layout;
    // Over the middle of the window, wherever the window is.
    layout.boxRect = QRect(mapToGlobal(rect().center()) - QPoint(276, 93), QSize(551, 185));
    layout.title = QStringLiteral("提示");
    layout.text = text;
    layout.textRect = QRect(82, 65, 440, 60);
    layout.checkBox = false;
    layout.checkBoxRect = QRect();
    layout.buttons = &buttons;
    OwnMessageBox box(1, &layout, this);
    return DialogSeam::exec(&box) % 10;
}

void MainWindow::closeWindow() {
    MyTranslateThreadPool* pool = MyTranslateThreadPool::instance();
    if (pool->hasRunningTask()) {
        if (askConfirm(QStringLiteral("有正在翻译中的文档，确定要关闭程序吗？")) != 0)
            return;
        pool->terminateAll();
    }
    if (g_moduleConfig.value(QStringLiteral("isValid")).toBool()) {
        QSettings settings;
        const int server = serverAgreementVersion();
        const int stored = settings.value(QStringLiteral("PRIVACY_OLD_VERSION"), 0).toInt();
        if (stored == 0) {
            settings.setValue(QStringLiteral("PRIVACY_OLD_VERSION"), server);
        } else if (stored < server) {
            settings.setValue(QStringLiteral("PRIVACY_OLD_VERSION"), server);
            settings.setValue(QStringLiteral("PRIVACY_SHOW"), true);
        }
    }
    m_closing = true;
    closeReadAloudDialog();
    if (!parentWidget() && !documentsClosedForExit() && !closeAllDocuments()) {
        // The user kept a document open: the program goes on running normally.
        m_closing = false;
        return;
    }
    stopBackgroundAnalysis();
    stopUpdateThread();
    if (QWidget* popup = getMemberRightsInfoDialog())
        if (auto* dialog = qobject_cast<QDialog*>(popup))
            dialog->accept();
    if (m_ribbon)
        m_ribbon->actions().exitAct->trigger();
    // The exit closes the top-level windows in no fixed order and gives up at one that stays
    // open; the × must not end there, with the documents closed and the program marked as
    // closing but the window still up (every later × would then find nothing to ask and give
    // up at the same window). This window closes itself and the program ends with it. A close
    // that waits for the web forms finishes on its own.
    if (isVisible() && m_webFormCloseCount <= 0)
        close();
}

// True when an earlier close already closed the documents and is still under way (it waits for
// the web forms): they are not closed again, that would store an empty reopen list. A closing
// mark with documents open is one a close left behind without finishing: they are asked about.
bool MainWindow::documentsClosedForExit() const {
    return g_mainWindowClosing.load() && (!m_mdiArea || m_mdiArea->subWindowList().isEmpty());
}

bool MainWindow::confirmCloseWhileOcr() {
    QList<MdiChildProxy*> paused;
    if (m_mdiArea) {
        for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
            auto* document = qobject_cast<MdiChildProxy*>(sub->widget());
            if (document && document->isFullOcrRunning()) {
                document->pauseFullOcr();
                paused.append(document);
            }
        }
    }
    if (paused.isEmpty())
        return true;
    if (askConfirm(QStringLiteral("有文档正在全文OCR识别中，确定要关闭程序吗？")) == 0)
        return true;
    for (MdiChildProxy* document : paused)
        document->resumeFullOcr();
    return false;
}

bool MainWindow::confirmCloseDocumentWhileOcr(QMdiSubWindow* window) {
    auto* document = window ? qobject_cast<MdiChildProxy*>(window->widget()) : nullptr;
    if (!document || !document->isFullOcrRunning())
        return true;
    document->pauseFullOcr();
    if (askConfirm(QStringLiteral("文档正在全文OCR识别中，确定要关闭文档吗？")) == 0)
        return true;
    document->resumeFullOcr();
    return false;
}

// The close-tabs question: -1 dismissed, 1 the current tab only, 0 all, 10 all and never ask
// again.
int MainWindow::askCloseTabs() {
    if (m_closingUnattended)
        return 0; // all of them, without remembering the answer
    OwnMessageBoxButton all;
    all.geometry = QRect(164, 180, 122, 33);
    all.text = QStringLiteral("关闭所有标签");
    all.objectName = QStringLiteral("msgOkQPushButton");
    OwnMessageBoxButton current;
    current.geometry = QRect(308, 180, 122, 33);
    current.text = QStringLiteral("关闭当前标签");
    current.objectName = QStringLiteral("msgCancleQPushButton");
    QList<OwnMessageBoxButton*> buttons{&all, &current};
    OwnMessageBoxLayout layout;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    layout.boxRect =
        QRect(topLeft.x() + (width() - 455) / 2, topLeft.y() + (height() - 242) / 2, 455, 242);
    layout.closeButtonRect = QRect(413, 5, 20, 20);
    layout.titleHeight = 30;
    layout.titleRect = QRect(21, 5, 200, 70);
    layout.iconRect = QRect(46, 79, 22, 22);
    layout.text = QStringLiteral("选择关闭所有标签还是当前标签？");
    layout.textRect = QRect(79, 79, 350, 50);
    layout.checkBox = true;
    layout.checkBoxText = QStringLiteral("总是关闭所有标签");
    layout.checkBoxRect = QRect(79, 126, 300, 30);
    layout.buttons = &buttons;
    OwnMessageBox box(1, &layout, nullptr);
    box.setObjectName(QStringLiteral("closeTabsBox"));
    // Closing only the current tab cannot be remembered.
    if (QCheckBox* check = box.checkBox())
        connect(check, &QCheckBox::toggled, box.button(1), &QWidget::setDisabled);
    return DialogSeam::exec(&box);
}

// The documents open now are the ones to reopen; then each closes, which stores its reading
// position. False when one of them stays open or the user keeps them.
bool MainWindow::closeAllDocuments() {
    if (!m_mdiArea)
        return true;
    // The program runs while its documents are asked about: a closing mark an earlier close
    // left behind must not hold the window's state meanwhile (it is set again at the end).
    g_mainWindowClosing.store(false);
    if (!confirmCloseWhileOcr())
        return false;
    if (m_preferences.askBeforeClosingTabs && m_mdiArea->subWindowList().size() > 1) {
        const int answer = askCloseTabs();
        if (answer % 10 == -1)
            return false;
        if (answer % 10 == 1) {
            closeSubWindowTab(m_mdiArea->activeSubWindow() ? m_mdiArea->activeSubWindow()
                                                           : m_mdiArea->currentSubWindow());
            return false;
        }
        if (answer == 10) {
            m_preferences.askBeforeClosingTabs = false;
            QSettings().setValue(QStringLiteral("APP/CLOSE_MUL_TAGS"), false);
        }
    }
    if (m_preferences.openLastFiles)
        storeDocumentsToReopen();
    if (PrintEngine::isPrinting() && !m_closingUnattended &&
        DialogSeam::question(this, QStringLiteral("注意"),
                             QStringLiteral("当前打印任务未完成，是否要停止？"),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    stopPrintWorker();
    m_closing = true;
    m_mdiArea->closeAllSubWindows();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        m_closing = false;
        return false;
    }
    if (!settleDocumentDigests(kDigestsAtExitLimitMs))
        qWarning("palimo: a document's digest was not read in time; closing without storing "
                 "what waited for it");
    writeSettings();
    g_mainWindowClosing.store(true);
    return true;
}

void MainWindow::storeDocumentsToReopen() {
    QString paths;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* document = qobject_cast<MdiChildProxy*>(sub->widget());
        if (!document)
            continue;
        QString path;
        if (PageRender* view = document->getPageRender(2)) {
            view->setActiveView(false);
            path = view->filePath();
            for (auto it = m_yktPackages.cbegin(); it != m_yktPackages.cend(); ++it)
                if (it.value() == path)
                    path = it.key();
        } else {
            path = document->filePath(); // a book window
        }
        if (!path.isEmpty())
            paths += path + QLatin1Char(';');
    }
    m_preferences.openLastFilePaths = paths;
    QSettings().setValue(QStringLiteral("APP/OPEN_LAST_FILE_PATH"), paths);
}

void MainWindow::stopPrintWorker() {
    PrintEngine::stopPrint();
    PrintEngine::clearJobs(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close that did not come through closeWindow (the exit shortcut, the window manager)
    // still asks its questions and saves before anything goes.
    if (!documentsClosedForExit() && !closeAllDocuments()) {
        event->ignore();
        return;
    }
    if (waitForWebForms()) {
        event->ignore();
        return;
    }
    // The thread leaves its loop (a renewal's wait too); its object joins it when the window is
    // destroyed.
    if (m_tokenThread)
        m_tokenThread->stop();
    if (m_ready)
        releaseCloudStatusIcons();
    if (QPointer<ConvertFileFormatUrlDialog>& dialog = ConvertFileFormatUrlDialog::instance()) {
        delete dialog.data();
        dialog.clear();
    }
    QMainWindow::closeEvent(event);
    // The program ends with its main window, whatever other window is still shown (a pinned
    // screenshot, a pop-up) and however the close came: a close deferred for the web forms
    // comes back here long after the exit action gave up on it.
    if (g_mainWindowClosing.load())
        quitProgramLoop(kQuitDelayMs);
}

bool MainWindow::waitForWebForms() {
    if (m_webFormCloseCount > 0)
        return true; // a wait runs: its end closes the window again
    if (m_webFormCloseCount == 0)
        return false;
    QList<QPointer<ShowUrlForm>> forms;
    for (ShowUrlForm* form : ShowUrlForm::liveInstances())
        forms << form;
    m_webFormCloseCount = forms.size();
    if (forms.isEmpty())
        return false;
    for (ShowUrlForm* form : qAsConst(forms)) {
        // Once per form: its report, or its end when its owner deleted it before its page
        // reported (a document window's AI pane goes with the closed document).
        auto counted = std::make_shared<bool>(false);
        const auto done = [this, counted] {
            if (std::exchange(*counted, true))
                return;
            webFormClosed();
        };
        connect(form, &ShowUrlForm::closeFinished, this, done);
        connect(form, &QObject::destroyed, this, done);
    }
    // A page that never reports must not keep the program alive.
    QTimer::singleShot(kWebFormCloseLimitMs, this, [this] {
        if (m_webFormCloseCount > 0) {
            m_webFormCloseCount = 1;
            webFormClosed();
        }
    });
    for (const QPointer<ShowUrlForm>& form : qAsConst(forms))
        if (form)
            form->closeCefView();
    return m_webFormCloseCount > 0;
}

void MainWindow::webFormClosed() {
    if (m_webFormCloseCount > 0 && --m_webFormCloseCount == 0)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::closeOnTerminationSignal() {
    if (!m_closingUnattended) {
        m_closingUnattended = true;
        // The last resort: whatever still holds the close, the event loop ends in time.
        quitProgramLoop(kUnattendedCloseLimitMs);
    }
    // A modal step open now is dismissed first: its loop would hold the close, and the
    // document it works on must not go from under it. The close follows once it has returned.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(kModalRetryMs, this, &MainWindow::closeOnTerminationSignal);
        return;
    }
    if (!isVisible() && g_mainWindowClosing.load())
        return; // closed already; the quit is under way
    closeWindow();
}

void MainWindow::cleanup() {
    const QString privateDir = getPrivateTempDir();
    if (privateDir.isEmpty())
        return;
    const QString cache = privateDir + QStringLiteral("/ZekCache");
    const QFileInfo info(cache);
    // A link in the folder's place goes as a link: what it points at is not ours.
    if (info.isSymLink())
        QFile::remove(cache);
    else if (info.isDir())
        removeDirectory(cache);
}

void MainWindow::privacyCheck() {
    if (!QSettings().value(QStringLiteral("PRIVACY_SHOW"), false).toBool())
        return;
    const QString site = serviceBaseUrl(ServiceHost::ProductSite);
    const QString style = QStringLiteral("style=\"color:#0070EC; text-decoration:none;\"");
    const QString agreement = QStringLiteral("<a %1 href=\"%2/protocol/UseAgreement.html\">"
                                             "《palimo使用协议》</a>")
                                  .arg(style, site);
    const QString privacy = QStringLiteral("<a %1 href=\"%2/protocol/privacyAgreement.html\">"
                                           "《palimo隐私政策》</a>")
                                .arg(style, site);
    m_privacyButton = std::make_unique<OwnMessageBoxButton>();
    m_privacyButton->geometry = QRect(370, 193, 100, 34);
    m_privacyButton->text = QStringLiteral("知道了");
    m_privacyButton->backgroundColor = QStringLiteral("#FF5A00");
    m_privacyButton->textColor = QStringLiteral("white");
    m_privacyButtons = std::make_unique<QList<OwnMessageBoxButton*>>();
    m_privacyButtons->append(m_privacyButton.get());
    m_privacyLayout = std::make_unique<OwnMessageBoxLayout>();
    OwnMessageBoxLayout& l = *m_privacyLayout;
    l.frameless = false;
    l.boxRect = QRect(0, 0, 500, 254);
    l.showCloseButton = false;
    l.titleLine = true;
    l.title = QStringLiteral("温馨提示");
    l.iconKind = 0;
    l.iconRect = QRect();
    l.textAlignment = Qt::AlignTop;
    l.textRect = QRect(29, 28, 440, 159);
    l.checkBox = false;
    l.checkBoxRect = QRect();
    l.buttonCount = 1;
    l.buttons = m_privacyButtons.get();
    l.text =
        QStringLiteral("<p>亲爱的用户，欢迎您信任并使用palimo!<br><br>我们依据相关法律对%1及%2"
                       "进行了更新，并向您推送本提示。请您在点击之前仔细阅读并充分理解相关条款，"
                       "方便您了解自己的相关权利。<br><br>你可以通过阅读完整版%1及%2"
                       "了解详细信息。</p>")
            .arg(agreement, privacy);
    l.textIsOwnMarkup = true;
    delete m_privacyNotice.data();
    m_privacyNotice = new OwnMessageBox(1, m_privacyLayout.get(), this);
    m_privacyNotice->setObjectName(QStringLiteral("privacyNotice"));
    QTimer::singleShot(3000, this, &MainWindow::showPrivacyNotice);
}

void MainWindow::showPrivacyNotice() {
    if (!m_privacyNotice)
        return;
    m_privacyNotice->move(geometry().center() - QPoint(250, 127));
    auto* dimming = new QWidget(this);
    dimming->setObjectName(QStringLiteral("privacyDimming"));
    dimming->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,50%);"));
    dimming->setGeometry(rect());
    dimming->show();
    DialogSeam::exec(m_privacyNotice);
    dimming->close();
    delete dimming;
    QSettings().setValue(QStringLiteral("PRIVACY_SHOW"), false);
}
