// Update checks of the main window: the update library's set-up and its checks, the own
// appcast check on the update thread, and the maintenance tool's check.
#include "shell/window/mainwindow.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/safepaths.h"
#include "foundation/process/processstate.h"
#include "foundation/process/signalemitter.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/settings/settingscenter.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/update/maintenancetool.h"
#include "shell/update/updateaddresses.h"
#include "shell/update/updatepace.h"
#include "shell/update/updatethread.h"
#include "shell/update/winsparkleconfig.h"

#include "appcast.h"
#include "childprocess.h"
#include "versioncompare.h"
#include "winsparkle.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSettings>
#include <QSslConfiguration>
#include <QTimer>

namespace {

constexpr int kOwnCheckDelayMs = 2000;
constexpr int kToolWaitMs = 30000;
const char kCheckTitle[] = "检查更新";

// A failed association test of this run stops further tests.
bool g_associationTestFailed = false;

} // namespace

// Call once per window: the lambda connections below cannot be made unique, so a second call would
// double them.
void MainWindow::initUpdateChecks() {
    if (m_laterStepsPending) {
        // A document waits for its first page: the updater's set-up (reading its key alone
        // takes some milliseconds) comes after it.
        connect(this, &MainWindow::laterStepsTaken, this, &MainWindow::initWinSparkle,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    } else {
        connect(this, &MainWindow::windowWasShown, this, &MainWindow::initWinSparkle,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        // The program shows the window before this step runs; when the first show took longer
        // than the shown signal's delay, the signal came before the connection above.
        if (isVisible())
            QMetaObject::invokeMethod(this, &MainWindow::initWinSparkle, Qt::QueuedConnection);
    }
    // The signal is emitted on the update thread; with the title bar as context object, the
    // automatic connection queues the lambda to the GUI thread, where widgets may be touched.
    connect(this, &MainWindow::haveNewVersion, m_titleBar,
            [this] { m_titleBar->setHaveNewAppVersion(true); });
    connect(m_titleBar, &TitleBarWithTab::requestUpdateApp, this, [this] { checkUpdate(false); });
    connect(&m_ribbon->settingsCenter(), &SettingsCenter::checkForUpdates, this,
            [this] { checkUpdate(true); });
    QTimer::singleShot(kOwnCheckDelayMs, this, &MainWindow::checkUpdateOwner);
}

void MainWindow::initWinSparkle() {
    win_sparkle_set_appcast_url(appcastAddress().toUtf8().constData());
    win_sparkle_set_app_details(updateCompanyName().toStdU16String().c_str(), u"palimo",
                                applicationVersionText().toStdU16String().c_str());
    win_sparkle_set_dsa_pub_pem(updatePublicKeyPem().constData());
    // 0 turns the library's own schedule off, so its checks start only through checkUpdate; the
    // timed check is checkUpdateOwner's.
    win_sparkle_set_automatic_check_for_updates(0);
    // The library's dialogs are modal steps of the program like any other, and stand over its
    // window as the others do: without an owner, they opened at the screen's middle.
    updater::setDialogRunner([](QDialog* dialog) { return DialogSeam::exec(dialog); });
    updater::setDialogOwner(this);
    updater::setDownloadFolder(getPrivateTempDir());
    win_sparkle_init();
    // Static because the library is handed a pointer to it, which stays valid after this method
    // returns.
    static win_sparkle_config_methods_t methods{winSparkleConfigRead, winSparkleConfigWrite,
                                                winSparkleConfigDelete, nullptr};
    win_sparkle_set_config_methods(&methods);
    // This method can run twice, from the shown signal and from the extra call made for a visible
    // window; the unique connection keeps the slot from being attached twice.
    connect(&g_signalEmitter, &SignalEmitter::ignoreVersion, this,
            &MainWindow::hideNewVersionButton, Qt::UniqueConnection);
    testFileAssociation();
}

void MainWindow::hideNewVersionButton() {
    if (m_titleBar)
        m_titleBar->setHaveNewAppVersion(false);
}

void MainWindow::testFileAssociation() {
    if (g_associationTestFailed ||
        !QSettings().value(QStringLiteral("APP/CHECK_REGISTRY"), true).toBool())
        return;
    // Only the Windows installer registers an installation folder; here it is empty, so there
    // is no installation to compare the program folder with and nothing is tested.
}

// The About box and the settings centre pass true; the title bar's update button passes false.
void MainWindow::checkUpdate(bool bUseCheckUI) {
    if (bUseCheckUI)
        win_sparkle_check_update_with_ui();
    else
        win_sparkle_check_update_without_ui();
}

// Runs on the GUI thread and only decides whether a check is due; the download and the parsing
// happen on the update thread. Without a stored date, last is an invalid QDate, and without a
// stored pace, 1 is used.
void MainWindow::checkUpdateOwner() {
    const QString address = appcastAddress();
    if (address.isEmpty())
        return;
    const QSettings settings;
    const QDate last = settings.value(QStringLiteral("UPDATE/LAST_CHECK_DATE")).toDate();
    const int pace = settings.value(QStringLiteral("UPDATE/CHECK_UPDATE_TIME"), 1).toInt();
    if (!updateCheckDue(pace, last, QDate::currentDate()))
        return;
    // The pointer stays set after the thread has finished, until stopUpdateThread clears it, so
    // there is never a second thread beside the first.
    if (m_updateThread)
        return;
    m_updateThread = new UpdateThread(address);
    // Direct, because the window lives on the GUI thread and an automatic connection would queue
    // parseAppcast there. Connected before start() so that the signal cannot be missed.
    connect(m_updateThread, &UpdateThread::updateXmlReady, this, &MainWindow::parseAppcast,
            Qt::DirectConnection);
    m_updateThread->start(QThread::InheritPriority);
}

// Must run before the window is destroyed, since parseAppcast uses the window from the other
// thread. The wait comes before the delete because destroying a running QThread aborts the
// program. It blocks the GUI thread, so parseAppcast must never wait for that thread. A second
// call does nothing.
void MainWindow::stopUpdateThread() {
    if (!m_updateThread)
        return;
    m_updateThread->stop();
    m_updateThread->wait();
    delete m_updateThread;
    m_updateThread = nullptr;
}

void MainWindow::parseAppcast(QString xml) {
    // Runs on the update thread: only its own settings object and a signal.
    const Appcast appcast = parseAppcastText(xml.toUtf8());
    if (!appcast.wellFormed)
        return;
    QSettings settings;
    // Stored once the list proves well-formed, even if it has no items. A malformed list leaves
    // the old date, so it does not count as a check.
    settings.setValue(QStringLiteral("UPDATE/LAST_CHECK_DATE"), QDate::currentDate());
    if (appcast.items.isEmpty())
        return;
    // Only the first item counts; later ones are not compared.
    const QString version = appcast.items.first().enclosureVersion;
    if (version.isEmpty())
        return;
    // Skipping holds for exactly one version text: with "2.1" skipped, an offered 2.1 stays
    // silent, while 2.2 is reported again.
    const QString skipped = settings.value(QStringLiteral("SkipThisVersion")).toString();
    if (compareVersions(applicationVersionText(), version) < 0 && skipped != version)
        emit haveNewVersion(version);
}

// Works in three steps: ask the tool for the installed version, fetch the newest one through
// getLatestVersion, then offer the update or say there is none. Each failure shows a box and ends
// the check. The GUI thread is blocked while the tool runs.
void MainWindow::checkUpdate2() {
    const QString tool = maintenanceToolPath();
    QProcess process;
    startChild(process, tool, {QStringLiteral("list"), QStringLiteral("-g ifw.*=false")});
    const bool finished = process.waitForFinished(kToolWaitMs);
    // UnknownError is QProcess's initial value and here means that no error occurred. A failed
    // start and a timeout both enter this branch.
    if (!finished || process.error() != QProcess::UnknownError) {
        // Read before kill(), which would replace the text with that of a crashed process.
        const QString error = process.errorString();
        // True after a timeout, when the tool still runs; a tool that never started is already
        // NotRunning. The second wait lets the killed process end before the QProcess is
        // destroyed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kToolWaitMs);
        }
        showMessageBox(this, QString::fromUtf8(kCheckTitle), error);
        return;
    }
    const QByteArray output = process.readAllStandardOutput();
    // No output, broken XML before any package and a package without a version all give an empty
    // text and share the message below.
    const QString installed = output.isEmpty() ? QString() : installedVersionFromToolOutput(output);
    if (installed.isEmpty()) {
        showMessageBox(this, QString::fromUtf8(kCheckTitle),
                       QStringLiteral("更新进程启动失败，请运行Uninstaller.exe"));
        return;
    }
    QString latest;
    QString error;
    getLatestVersion(latest, error);
    // Set for a missing address, a network error or malformed XML, so it is tested before latest
    // is used.
    if (!error.isEmpty()) {
        showMessageBox(this, QString::fromUtf8(kCheckTitle),
                       QStringLiteral("获取最新版本失败，请运行Uninstaller.exe"));
        return;
    }
    if (compareVersions(latest, installed) > 0) {
        QMessageBox box;
        box.setWindowTitle(QString::fromUtf8(kCheckTitle));
        // The h2 tags make the box show rich text, so the version, which comes from the server, is
        // escaped to appear as plain characters.
        box.setText(QStringLiteral("<h2>检测到新版本 ") + latest.toHtmlEscaped() +
                    QStringLiteral("</h2>"));
        box.setInformativeText(QStringLiteral("关闭阅读器启动更新进程"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setDetailedText(QString::fromLocal8Bit(output));
        // The windows close only after Yes and a successful start of the tool; if either is
        // missing, the program stays open. The tool is started detached so that it outlives this
        // process.
        if (DialogSeam::exec(&box) == QMessageBox::Yes &&
            startDetachedChild(tool, {QStringLiteral("--su")}))
            QApplication::closeAllWindows();
        return;
    }
    showNoNewerVersionBox(installed);
}

void MainWindow::showNoNewerVersionBox(const QString& installed) {
    int width = 0;
    int height = 0;
    // Stays the top left corner (0, 0) when the screen size is not available; a 1920 x 1080 screen
    // gives (760, 440).
    QPoint at(0, 0);
    if (getCurrentScreenSize(this, width, height))
        at = QPoint((width - 400) / 2, (height - 200) / 2);
    OwnMessageBoxButton ok;
    ok.text = QStringLiteral("确定");
    ok.geometry = QRect(318, 129, 90, 30);
    ok.objectName = QStringLiteral("ptn_ok");
    QList<OwnMessageBoxButton*> buttons{&ok};
    OwnMessageBoxLayout layout;
    layout.title = QString::fromUtf8(kCheckTitle);
    layout.text = QStringLiteral("当前版本 ") + installed + QStringLiteral(" \n暂无可更新的版本！");
    layout.showCloseButton = false;
    layout.boxRect = QRect(at, QSize(451, 185));
    layout.buttonCount = 1;
    // The layout holds pointers to the local list and, through it, to ok, so both must live until
    // the call below returns.
    layout.buttons = &buttons;
    OwnMessageBox* unused = nullptr;
    showOwnMessageBox(&layout, this, true, 0, &unused);
}

// Waits for the reply in a local event loop, so the caller gets a finished result while window
// events are still delivered. On failure error is filled; on success it is left as passed in, so
// the caller must pass it empty.
void MainWindow::getLatestVersion(QString& version, QString& error) {
    const QString address = updateRepositoryAddress();
    if (address.isEmpty()) {
        error = QStringLiteral("更新服务器未设置");
        return;
    }
    QNetworkAccessManager manager;
    // Follows redirects from http to https, but not from https down to http.
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QEventLoop loop;
    connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QNetworkRequest request{QUrl(address)};
    // A changed copy of the default configuration, so the TLS 1.2 setting applies to this request
    // alone.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2);
    request.setSslConfiguration(tls);
    QNetworkReply* reply = manager.get(request);
    // A reply that is already finished would emit no further signal to quit the loop, and exec()
    // would not return.
    if (!reply->isFinished())
        loop.exec();
    // Deletion is only scheduled here, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        return;
    }
    version = latestVersionFromRepository(reply->readAll(), &error);
}
