/*
 * Composes page and request addresses from fixed paths and the configured hosts, and holds the
 * platform names and the running platform's index. The index starts from the build target and
 * feeds only the server-time request here.
 */
#include "foundation/services/webpageurls.h"
#include "foundation/process/common.h"
#include "foundation/services/servicehosts.h"

#include <QHash>
#include <QSettings>
#include <QSysInfo>

int g_platformIndex =
#if defined(Q_OS_WIN)
    4;
#elif defined(Q_OS_MACOS)
    3;
#else
    // Any target other than Windows and macOS starts with this index.
    2;
#endif

const QStringList& platformNames() {
    static const QStringList names = {"HW_PAD",  "",        "LINUX_OS",  "MAC_OS",
                                      "WINDOWS_OS", "ANDROID", "HARMONY_OS"};
    return names;
}

QString getWebPageUrl(const QString& key) {
    static const QHash<QString, QString> paths = {
        {"translate_infoPage", "/revori/translationModal/translationModal.html"},
        {"translate_select", "/revori/translationModal/translationSelect.html"},
    };
    const auto found = paths.constFind(key);
    return found == paths.constEnd() ? QString() : serviceUrl(ServiceHost::WebPageHost, *found);
}

QString getConvertPageUrl(const QString& key) {
    if (key != QLatin1String("convert_dlg"))
        return QString();
    return serviceUrl(ServiceHost::AppService, "/revori/convert/convert.html");
}

QString getUrlForPrintToPdfFromUrl(QString url) {
    url += QStringLiteral("?isShowAllPage=1");
    qCInfo(commonLogCategory).noquote() << ":::::::" << "strResUrl:" << url;
    return url;
}

QString getSysTimeUrl() {
    const QString endpoint = serviceUrl(ServiceHost::AppService, "/vozod/conf/systime");
    if (endpoint.isEmpty())
        return QString();
    const QString clientId = QSettings().value("IDForUser").toString();
    // The five-argument arg() fills all places in one pass, so a "%3" inside the client id isn't
    // taken for a placeholder. The operating system part is type and version run together, such as
    // "ubuntu22.04". An index outside the name table gives an empty platform.
    return QStringLiteral("%1?clientid=%2&platform=%3&version=%4&ostype=%5")
        .arg(endpoint, clientId, platformNames().value(g_platformIndex),
             QString::fromLatin1(kProgramVersion),
             QSysInfo::productType() + QSysInfo::productVersion());
}
