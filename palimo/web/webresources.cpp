/*
 * Registers the built-in web resources once and builds the JavaScript that writes the offline
 * notice into a page and sets its dark class.
 */
#include "web/webresources.h"

#include "web/pagescript.h"

#include <QFile>
#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerWebResources() {
    Q_INIT_RESOURCE(web);
}

void ensureWebResources() {
    static std::once_flag once;
    std::call_once(once, registerWebResources);
}

QString offlineNoticeScript(bool dark) {
    ensureWebResources();
    QFile page(QStringLiteral(":/html/html/noline/noline.html"));
    if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Scripts inserted through innerHTML do not run by themselves, so each is evaluated afterwards
    // in global scope. The theme script comes last because it looks for the notice's element.
    return QStringLiteral("document.body.innerHTML = ") +
           pagescript::stringLiteral(QString::fromUtf8(page.readAll())) +
           QStringLiteral(";Array.prototype.forEach.call(document.body.querySelectorAll('script'),"
                          "function (s) { (0, eval)(s.textContent); });") +
           offlineThemeScript(dark);
}

QString offlineThemeScript(bool dark) {
    return QStringLiteral("if (document.querySelector('.zek_offline')) "
                          "document.body.classList.toggle('zek-dark', %1);")
        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"));
}
