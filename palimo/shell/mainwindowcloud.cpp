// MainWindow: the cloud drive's process-wide paths and token table, and the page bridge's host.
#include "shell/mainwindow.h"

#include "accounts/operatorhwcloud.h"
#include "shell/mainwindowbridgehost.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

void MainWindow::initCloudDrive() {
    // The drive's local copies and refresh tokens are the user's own: owner-only folder.
    const QString localRoot =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/HWCloud");
    if (QDir().mkpath(localRoot))
        QFile::setPermissions(localRoot, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OperatorHWCloud::setLocalPaths(localRoot, systemDataDbPath());
    OperatorHWCloud::checkUserTokenTable(systemDataDbPath(), QStringLiteral("UserTokenTemp"));

    m_bridgeHost = std::make_unique<MainWindowBridgeHost>(this);
    BridgeHost::install(m_bridgeHost.get());
}
