/*
 * Fetches the appcast, offers its newest item when that is newer than the version the program
 * reported, then downloads the installer, verifies its signature and launches it. Network replies
 * come back through signals, and m_busy is set while one is awaited so that a second check is
 * refused. m_reply, m_downloadDir, m_downloadFile and m_progress describe the current transfer,
 * and cancelDownload winds them up. A dialog can run an event loop in which the session gets
 * deleted, so transfer state is settled before a dialog opens and members are left alone
 * afterwards unless the session is known to exist.
 */
#include "updatersession.h"
#include "downloadprogress.h"
#include "dsasignature.h"
#include "updatedialogs.h"
#include "versioncompare.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

const char kSkipKey[] = "SkipThisVersion";
const int kTransferTimeoutMs = 30000;
const int kDayMs = 24 * 3600 * 1000;

bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// The installer's name inside its own fresh folder: the address's last segment reduced to
// letters, digits, ".", "-" and "_"; "installer" when nothing is left.
QString installerFileName(const QUrl& url) {
    QString name = QFileInfo(url.path()).fileName();
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
    // "/get/My%20App-2.0.exe" has become "MyApp-2.0.exe" here. Leading dots go as well, so a
    // segment ".." cannot name the parent folder and ends as "installer".
    while (name.startsWith('.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("installer") : name.left(120);
}

void defaultLaunch(const QString& installerPath) {
#ifdef Q_OS_WIN
    // In its own folder, never the folder the program was started from.
    QProcess::startDetached(installerPath, QStringList(), QFileInfo(installerPath).absolutePath());
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(installerPath).absolutePath()));
#endif
}

} // namespace

QString UpdaterState::readValue(const char* name) const {
    if (!hasConfigMethods || !configMethods.config_read)
        return memoryStore.value(QString::fromLatin1(name));
    // The callback gets the capacity in characters, 512, not in bytes. The zero fill ends the text
    // even if the callback writes no terminator after a shorter value.
    char16_t buffer[512] = {};
    const int bytes =
        configMethods.config_read(name, buffer, sizeof buffer / sizeof buffer[0], configMethods.user_data);
    if (bytes <= 0)
        return QString();
    return QString::fromUtf16(buffer);
}

void UpdaterState::writeValue(const char* name, const QString& value) {
    if (!hasConfigMethods || !configMethods.config_write) {
        memoryStore.insert(QString::fromLatin1(name), value);
        return;
    }
    const std::u16string text = value.toStdU16String();
    configMethods.config_write(name, text.c_str(), configMethods.user_data);
}

UpdaterSession::UpdaterSession(UpdaterState& state)
    : m_state(state), m_network(new QNetworkAccessManager(this)) {
    // Redirects are followed, except from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// The reply's deleteLater is harmless here: the network manager, a child, deletes it anyway.
UpdaterSession::~UpdaterSession() { cancelDownload(); }

bool UpdaterSession::isAcceptableUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") ||
            (scheme == QLatin1String("http") && isLoopback(url.host())));
}

QNetworkReply* UpdaterSession::get(const QUrl& url) {
    QNetworkRequest request(url);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Set here so that a changed process-wide default cannot switch the certificate check off.
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
    }
    // Limits the time without any data, not the whole transfer, so a slow but steady download may
    // take longer than 30 seconds.
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(m_state.appName, m_state.appVersion));
    return m_network->get(request);
}

bool UpdaterSession::check(bool withUi) {
    if (m_busy)
        return false;
    const QUrl url(m_state.appcastUrl, QUrl::StrictMode);
    if (!isAcceptableUrl(url)) {
        if (withUi)
            notice(QStringLiteral("updaterError"), QStringLiteral("未设置有效的更新地址，无法检查更新。"),
                   true);
        return true;
    }
    m_busy = true;
    QNetworkReply* reply = get(url);
    // Remembered so that the destructor, through cancelDownload, can abort an appcast request as
    // well as a download.
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, withUi] { onAppcastFinished(reply, withUi); });
    return true;
}

// May be called again: the timer is created once, and start begins its 24 hours anew. A daily
// check that falls into a running transfer is dropped, not queued.
void UpdaterSession::startAutomaticChecks() {
    if (!m_dailyTimer) {
        m_dailyTimer = new QTimer(this);
        m_dailyTimer->setInterval(kDayMs);
        connect(m_dailyTimer, &QTimer::timeout, this, [this] { check(false); });
    }
    m_dailyTimer->start();
    check(false);
}

void UpdaterSession::stopAutomaticChecks() {
    if (m_dailyTimer)
        m_dailyTimer->stop();
}

void UpdaterSession::onAppcastFinished(QNetworkReply* reply, bool withUi) {
    reply->deleteLater();
    // Cleared before offer, because the download that may follow sets it again.
    m_busy = false;
    if (reply->error() != QNetworkReply::NoError) {
        if (withUi)
            notice(QStringLiteral("updaterError"),
                   QStringLiteral("检查更新失败，请检查网络连接后再试。"), true);
        return;
    }
    const Appcast appcast = parseAppcastText(reply->readAll());
    const AppcastItem* newest = newestAppcastItem(appcast);
    if (!newest) {
        if (withUi)
            notice(QStringLiteral("updaterError"), QStringLiteral("无法读取更新信息，请稍后再试。"),
                   true);
        return;
    }
    offer(*newest, withUi);
}

void UpdaterSession::offer(const AppcastItem& item, bool withUi) {
    const QString version = item.version();
    if (compareVersions(version, m_state.appVersion) <= 0) {
        if (withUi)
            notice(QStringLiteral("updaterNoUpdate"),
                   QStringLiteral("当前版本 %1 已是最新版本。").arg(m_state.appVersion), false);
        return;
    }
    // A check the user asked for shows even a skipped version; a quiet one respects the skip.
    if (!withUi && m_state.readValue(kSkipKey) == version)
        return;
    // win_sparkle_cleanup can delete this session from inside the dialog's event loop; the guard
    // then reads null and no member is touched.
    const QPointer<UpdaterSession> alive(this);
    const int choice =
        runDialog(makeNewVersionDialog(m_state.appName, m_state.appVersion, version));
    if (!alive) // cleaned up while the dialog was open
        return;
    // One version is stored at a time: after skipping 2.1, quiet checks pass over 2.1 but offer
    // 2.2. RemindLater stores nothing, so the next check offers the same version again.
    if (choice == updater::SkipThisVersion)
        m_state.writeValue(kSkipKey, version);
    else if (choice == updater::InstallUpdate)
        download(item);
}

void UpdaterSession::download(const AppcastItem& item) {
    const QUrl url(item.url, QUrl::StrictMode);
    if (!isAcceptableUrl(url)) {
        notice(QStringLiteral("updaterError"), QStringLiteral("更新文件的下载地址无效。"), true);
        return;
    }
    // Checked before anything is fetched, since a download without a key could not be verified and
    // so never launched.
    if (m_state.publicKeyPem.isEmpty()) {
        notice(QStringLiteral("updaterError"),
               QStringLiteral("缺少校验更新文件所需的公钥，无法安装更新。"), true);
        return;
    }
    const QString base =
        m_state.downloadFolder.isEmpty() ? QDir::tempPath() : m_state.downloadFolder;
    QDir().mkpath(base);
    m_downloadDir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/update-XXXXXX"));
    if (!m_downloadDir->isValid()) {
        m_downloadDir.reset();
        notice(QStringLiteral("updaterError"), QStringLiteral("无法创建下载文件夹，更新未下载。"), true);
        return;
    }
    // The installer must outlive this object, so every later exit that gives the file up has to go
    // through dropDownload.
    m_downloadDir->setAutoRemove(false);
    m_downloadFile = std::make_unique<QFile>(m_downloadDir->filePath(installerFileName(url)));
    if (!m_downloadFile->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        dropDownload();
        notice(QStringLiteral("updaterError"), QStringLiteral("无法写入更新文件，更新未下载。"), true);
        return;
    }
    m_busy = true;
    QNetworkReply* reply = get(url);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Aborting makes finished report an error, and onDownloadFinished then deletes the partial
        // file and shows the failure notice.
        if (m_downloadFile && m_downloadFile->write(reply->readAll()) < 0)
            reply->abort();
        // Qt paces its own progress signal; every arrival counts here.
        else if (m_downloadFile && m_progress)
            m_progress->setProgress(m_downloadFile->size(),
                                    reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // item is copied into the lambda, as the appcast it comes from is gone by the time the
    // download ends.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, item] { onDownloadFinished(reply, item); });
    m_progress = new DownloadProgressWindow(m_state.appName, item.version());
    giveToOwner(m_progress);
    connect(m_progress.data(), &DownloadProgressWindow::cancelRequested, this,
            &UpdaterSession::cancelDownload);
    m_progress->show();
}

void UpdaterSession::cancelDownload() {
    if (m_reply) {
        // Disconnected first because abort emits finished, which would otherwise bring up the
        // failure notice for a transfer the user stopped.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_busy = false;
    dropDownload();
    closeProgress();
}

void UpdaterSession::closeProgress() {
    if (!m_progress)
        return;
    m_progress->disconnect(this);
    m_progress->hide();
    // Not deleted at once: this may be running inside the window's own cancelRequested signal.
    m_progress->deleteLater();
    m_progress = nullptr;
}

void UpdaterSession::onDownloadFinished(QNetworkReply* reply, const AppcastItem& item) {
    reply->deleteLater();
    m_busy = false;
    closeProgress();
    if (!m_downloadFile)
        return;
    // Writes what arrived since the last readyRead. The flush brings a full disk to light here,
    // before the signature check.
    const bool written = reply->error() == QNetworkReply::NoError &&
                         m_downloadFile->write(reply->readAll()) >= 0 && m_downloadFile->flush();
    const QString path = m_downloadFile->fileName();
    m_downloadFile->close();
    if (!written) {
        dropDownload();
        notice(QStringLiteral("updaterError"), QStringLiteral("下载更新失败，请稍后再试。"), true);
        return;
    }
    QString why;
    if (!verifyDsaSignature(m_state.publicKeyPem, path, item.dsaSignature.toLatin1(), &why)) {
        qWarning("updater: the installer's signature check failed (%s); the download is deleted",
                 qPrintable(why));
        dropDownload();
        notice(QStringLiteral("updaterBadSignature"),
               QStringLiteral("更新文件的签名校验失败，已删除下载的文件。"), true);
        return;
    }
    // Releasing both objects before the launch keeps a later cancelDownload, also from the
    // destructor, from deleting the installer.
    m_downloadFile.reset();
    m_downloadDir.reset(); // the verified installer stays (auto-removal is off)
    if (m_state.installerLauncher)
        m_state.installerLauncher(path);
    else
        defaultLaunch(path);
}

// Does nothing when no download exists, so it can be called in any state. The folder is removed
// explicitly because auto-removal is off.
void UpdaterSession::dropDownload() {
    if (m_downloadFile) {
        m_downloadFile->close();
        m_downloadFile->remove();
        m_downloadFile.reset();
    }
    if (m_downloadDir) {
        m_downloadDir->remove();
        m_downloadDir.reset();
    }
}

void UpdaterSession::giveToOwner(QDialog* dialog) const {
    // Passing the window flags keeps the dialog a window of its own; setParent with the parent
    // alone would embed it in the owner.
    if (m_state.dialogOwner && !dialog->parentWidget())
        dialog->setParent(m_state.dialogOwner, dialog->windowFlags());
}

int UpdaterSession::runDialog(QDialog* dialog) {
    giveToOwner(dialog);
    const int result = m_state.dialogRunner ? m_state.dialogRunner(dialog) : dialog->exec();
    // Only locals are used after the dialog has run, as the session may no longer exist.
    delete dialog;
    return result;
}

void UpdaterSession::notice(const QString& objectName, const QString& text, bool warning) {
    runDialog(makeUpdateNotice(objectName, text, warning));
}
