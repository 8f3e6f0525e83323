/*
 * Decides which local paths a conversion may read or write and which URLs it may upload to or
 * download from. Path checks compare normalised() forms, so different spellings of one place,
 * including symbolic links, match. Inputs must be known files or produced results, whereas a
 * target may be any path inside the input folders except a chosen file or the current document.
 */
#include "tools/convertdialog/convertaccess.h"

#include "foundation/files/safepaths.h"
#include "foundation/services/servicehosts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

bool isSecureOrLoopback(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // Plain http passes only when the host is this machine.
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

} // namespace

QString ConvertAccess::normalised(const QString& path) {
    if (path.isEmpty())
        return QString();
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Resolve the deepest existing ancestor, so a path that does not exist yet still compares
    // with the real place it will be written to.
    QString existing = absolute;
    QString rest;
    // If /home/a/link points to /data and has no "new" inside, /home/a/link/new/x.pdf climbs to
    // the link with rest "new/x.pdf" and gives /data/new/x.pdf. The root check ends the climb.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : "/" + rest);
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : QDir::cleanPath(base + "/" + rest);
}

bool ConvertAccess::isProduced(const QString& path) const {
    const QString p = normalised(path);
    if (p.isEmpty())
        return false;
    if (m_produced.contains(p))
        return true;
    // A produced folder covers everything below it. The added slash keeps /out from also covering
    // /out2.
    for (const QString& produced : m_produced)
        if (QFileInfo(produced).isDir() && p.startsWith(produced + "/"))
            return true;
    return false;
}

bool ConvertAccess::isAllowedInput(const QString& path) const {
    const QString p = normalised(path);
    if (p.isEmpty())
        return false;
    // Entries of m_chosen are compared as stored, so they match only if they were stored
    // normalised; the current document is normalised here.
    return m_chosen.contains(p) || (!m_currentDocument.isEmpty() && p == normalised(m_currentDocument)) ||
           isProduced(path);
}

QStringList ConvertAccess::inputFolders() const {
    QStringList folders = m_defaultFolders;
    for (const QString& chosen : m_chosen)
        folders << QFileInfo(chosen).absolutePath();
    if (!m_currentDocument.isEmpty())
        folders << QFileInfo(m_currentDocument).absolutePath();
    return folders;
}

bool ConvertAccess::isAllowedTarget(const QString& path) const {
    if (path.isEmpty())
        return false;
    const QString p = normalised(path);
    // Refused before the folder test, because these files lie inside the input folders themselves
    // and would pass it, letting an export overwrite its own source.
    if (m_chosen.contains(p) || (!m_currentDocument.isEmpty() && p == normalised(m_currentDocument)))
        return false;
    for (const QString& folder : inputFolders())
        if (!folder.isEmpty() && isPathInsideFolder(p, folder))
            return true;
    return false;
}

bool ConvertAccess::isAllowedUploadUrl(const QString& url, const QString& pageUrl) {
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty() || !isSecureOrLoopback(target))
        return false;
    QStringList hosts;
    QSettings settings;
    const QVariant configured =
        settings.value(QString(kServiceSettingsGroup) + QStringLiteral("/convertUploadHosts"));
    // A setting that exists replaces the page's own origin entirely, so an empty list allows no
    // upload at all.
    if (configured.isValid())
        hosts = configured.toStringList();
    else
        hosts << pageUrl;
    for (QString host : hosts) {
        host = host.trimmed();
        if (host.isEmpty())
            continue;
        // A bare host name is read as https; a loopback http origin has to be written with its
        // scheme.
        if (!host.contains(QLatin1String("://")))
            host.prepend(QStringLiteral("https://"));
        const QUrl origin(host, QUrl::StrictMode);
        if (origin.isValid() && isSecureOrLoopback(origin) && isSameOrigin(target, origin))
            return true;
    }
    return false;
}

bool ConvertAccess::isAllowedDownloadUrl(const QString& url) {
    const QUrl target(url, QUrl::TolerantMode);
    // Unlike uploads, downloads may use plain http to any host; other schemes, such as file, are
    // refused.
    const QString scheme = target.scheme().toLower();
    return target.isValid() && !target.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}
