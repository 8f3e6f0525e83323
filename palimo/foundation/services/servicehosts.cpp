/*
 * Turns entries of the "Services" settings group into base addresses, and compares URLs against
 * them. Both the address builders and the origin check go through configuredBase(), so a value it
 * rejects yields no address and matches no URL. Nothing is cached here, and every call opens its
 * own QSettings on the application's default store.
 */
#include "foundation/services/servicehosts.h"
#include "foundation/process/common.h"

#include <QHostAddress>
#include <QSettings>
#include <QUrl>

bool isLoopbackHost(const QString& host) {
    if (host.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // setAddress() only parses numeric addresses and looks up no names, so any host name other
    // than "localhost" gives false.
    return address.setAddress(host) && address.isLoopback();
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
    const int defaultPort = a.scheme().toLower() == "https" ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

namespace {

QString readServiceValue(const QString& name) {
    QSettings settings;
    return settings.value(QString(kServiceSettingsGroup) + "/" + name).toString().trimmed();
}

// The configured base address of key as a URL; invalid when unset or unusable.
QUrl configuredBase(const QString& key) {
    QString text = readServiceValue(key);
    if (text.isEmpty())
        return QUrl();
    if (!text.contains("://"))
        text.prepend("https://");
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool schemeOk = scheme == "https" || (scheme == "http" && isLoopbackHost(url.host()));
    if (!url.isValid() || url.host().isEmpty() || !schemeOk || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment()) {
        qCWarning(commonLogCategory) << "service address" << key
                                     << "is not an https address; the service stays unreachable";
        return QUrl();
    }
    return url;
}
} // namespace

QStringList serviceHostKeys() {
    return {ServiceHost::AppService,  ServiceHost::AccountHost, ServiceHost::WebPageHost,
            ServiceHost::LiteratureHost, ServiceHost::ProductSite, ServiceHost::SpeechHost,
            ServiceHost::UpdateHost, ServiceHost::ProbeSite,  ServiceHost::DriveHost,   ServiceHost::DriveAccountHost,
            ServiceHost::DriveOAuthHost};
}

QString serviceBaseUrl(const QString& key) {
    const QUrl url = configuredBase(key);
    if (!url.isValid())
        return QString();
    QString text = url.toString(QUrl::FullyEncoded);
    while (text.endsWith('/'))
        text.chop(1);
    return text;
}

QString serviceUrl(const QString& key, const QString& path) {
    const QString base = serviceBaseUrl(key);
    return base.isEmpty() ? QString() : base + path;
}

// Unlike the base addresses, these values are returned untrimmed.
QString serviceSetting(const QString& name, const QString& defaultValue) {
    QSettings settings;
    return settings.value(QString(kServiceSettingsGroup) + "/" + name, defaultValue).toString();
}

bool isTrustedServiceUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "qrc")
        return true;
    // Built-in pages: the browser answers "file:///spec/..." from the program's resources.
    if (scheme == "file")
        return url.host().isEmpty() && QUrl(url).adjusted(QUrl::NormalizePathSegments).path().startsWith("/spec/");
    for (const QString& key : serviceHostKeys()) {
        if (key == ServiceHost::ProbeSite || key == ServiceHost::DriveHost ||
            key == ServiceHost::DriveAccountHost || key == ServiceHost::DriveOAuthHost)
            continue;
        const QUrl base = configuredBase(key);
        // Only the origin counts; a path in the configured base address isn't compared.
        if (base.isValid() && isSameOrigin(url, base))
            return true;
    }
    return false;
}
