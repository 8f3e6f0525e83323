/*
 * Prepares crash dumps for one folder and sends those left there by earlier runs. init remembers
 * the folder, the deferred call hands it to uploadPendingDumps, and each send carries a callback
 * that settles the fate of its file. init has to come first, because the deferred call gives up
 * while no folder is known.
 */
#include "foundation/process/crashhandler.h"

#include "crashdump.h"
#include "crashreportsender.h"
#include "foundation/services/servicehosts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace {

QString encoded(const QString& value) {
    // Percent-encoded so a '+' or '/' of the token reaches the service unchanged.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

CrashHandler& CrashHandler::instance() {
    static CrashHandler handler;
    return handler;
}

void CrashHandler::init(const QString& dumpFolder) {
    // Once the crash layer is installed, a further call changes nothing, so m_folder keeps naming
    // the folder it was installed with. It is set before the install, so older dumps can still be
    // uploaded when installing fails.
    if (crash::isInstalled() || dumpFolder.isEmpty())
        return;
    m_folder = dumpFolder;
    if (!crash::install(QFile::encodeName(dumpFolder).toStdString()))
        qWarning() << "crash handler could not be installed for" << dumpFolder;
}

void CrashHandler::uploadPendingDumpsSoon() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || m_folder.isEmpty())
        return;
    const QString folder = m_folder;
    // With app as the context object, the call is dropped if the application goes away first.
    QTimer::singleShot(0, app, [folder] { CrashHandler::instance().uploadPendingDumps(folder); });
}

QUrl CrashHandler::uploadUrl() {
    const QString base = serviceUrl(ServiceHost::AppService, QStringLiteral("/vozod/app/appcrash"));
    if (base.isEmpty())
        return QUrl();
    const QString query =
        QStringLiteral("product=") + encoded(QCoreApplication::applicationName()) +
        QStringLiteral("&version=") + encoded(QCoreApplication::applicationVersion()) +
        QStringLiteral("&clientid=") + encoded(QSettings().value("IDForUser").toString()) +
        QStringLiteral("&guid=") + encoded(QUuid::createUuid().toString()) +
        QStringLiteral("&ostype=") +
        encoded(QSysInfo::productType() + QSysInfo::productVersion()) +
        QStringLiteral("&CloudAuth=") + encoded(serviceSetting(QStringLiteral("crashUploadToken")));
    // The values are already percent-encoded, for example "a+b/c" as "a%2Bb%2Fc", so strict
    // parsing takes the text as it stands instead of repairing it.
    return QUrl(base + QLatin1Char('?') + query, QUrl::StrictMode);
}

int CrashHandler::uploadPendingDumps(const QString& folder) {
    if (folder.isEmpty())
        return 0;
    int started = 0;
    for (const std::string& dump : crash::pendingDumps(QFile::encodeName(folder).toStdString())) {
        // Built anew for each dump, so every upload has its own guid.
        const QUrl url = uploadUrl();
        if (url.isEmpty())
            return started;
        // Made for a dump only: its network access loads the bearer plugins.
        if (!m_sender)
            m_sender = new CrashReportSender(QCoreApplication::instance());
        const QString path = QFile::decodeName(dump.c_str());
        // The callback holds its own copy of path, because the answer may come after this loop has
        // ended.
        const bool ok = m_sender->send(url, QStringLiteral("upload_file_minidump"), path,
                                       [path](bool accepted, const QByteArray&) {
                                           if (accepted)
                                               QFile::remove(path);
                                       });
        // Counts uploads that started, not dumps accepted: three dumps with one refused send give
        // 2.
        if (ok)
            ++started;
    }
    return started;
}
