/*
 * Turns a menu index into an action of the program. The MainActions signal settingsCenterTriggered
 * enters settingActions, which emits a request signal for the entry, shows a notice, or runs
 * clearBrowserCache itself. The last of these works through the bridge host and further signals.
 */
#include "ribbon/settings/settingscenter.h"

#include "foundation/network/networkcalls.h"
#include "foundation/services/servicehosts.h"
#include "foundation/widgets/notices/toast.h"
#include "ribbon/actions/mainactions.h"
#include "web/bridgehost.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

// The main window is both the QObject parent, which deletes this object, and the widget the
// notices are shown over.
SettingsCenter::SettingsCenter(MainActions& actions, QWidget* mainWindow)
    : QObject(mainWindow), m_actions(actions), m_mainWindow(mainWindow) {
    connect(&actions, &MainActions::settingsCenterTriggered, this, &SettingsCenter::settingActions);
}

QString SettingsCenter::helpManualPath() {
    return QCoreApplication::applicationDirPath() + QDir::separator() +
           QStringLiteral("palimo-help-v9.pdf");
}

QString SettingsCenter::feedbackUrl() {
    return serviceUrl(QLatin1String(ServiceHost::ProductSite), QStringLiteral("/feedback"));
}

void SettingsCenter::settingActions(int index) {
    if (index < 0 || index > 5)
        return;
    if (index <= 4)
        m_actions.settingsCenterMenu->hide();
    switch (index) {
    case 0:
        emit showSettingPage(0);
        break;
    case 1:
        emit openDocument(helpManualPath());
        break;
    // With the network up but an empty feedback address, the entry emits nothing.
    case 2:
        // Offline the feedback page could only come up blank: say why instead, over the
        // window (a notice of its own would stand wherever it stood last).
        if (!isNetworkOnline())
            Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"),
                                      m_mainWindow);
        else if (!feedbackUrl().isEmpty())
            emit openUrlInBrowser(feedbackUrl());
        break;
    case 3:
        clearBrowserCache();
        break;
    case 4:
        emit checkForUpdates();
        break;
    case 5:
        emit showSettingPage(7);
        break;
    }
}

void SettingsCenter::clearBrowserCache() {
    QMenu* menu = m_actions.settingsCenterMenu;
    // The menu stays disabled while the caches are being cleared, so no entry can be chosen from
    // it meanwhile; it is enabled again before the logout command goes out.
    menu->setEnabled(false);
    // The main window clears the browser's cookies and cache (one road for every caller).
    if (BridgeHost* host = BridgeHost::instance())
        host->clearCache();
    emit clearAnalysisCache();
    Toast::instance().showTip(1, tr("清除内嵌浏览器缓存成功。"), m_mainWindow);
    menu->setEnabled(true);
    // The command travels as JSON text with the single key "op", built by QJsonDocument so that
    // quoting is taken care of.
    const QJsonObject logout{{QStringLiteral("op"), QStringLiteral("logout")}};
    emit accountCommand(QString::fromUtf8(QJsonDocument(logout).toJson(QJsonDocument::Indented)));
}
