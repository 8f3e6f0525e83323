// MainWindow: the cloud drive's process-wide paths and token table, the token thread, and the
// page bridge's host.
#include "shell/window/mainwindow.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "accounts/workgetaccesstocken.h"
#include "shell/web/mainwindowbridgehost.h"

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

    m_tokenThread = new WorkGetAccessTocken(this);
    connect(m_tokenThread, &WorkGetAccessTocken::onLoginStateChange, this,
            &MainWindow::onLoginStateChange);
    connect(m_tokenThread, &WorkGetAccessTocken::onCheckLoginFinishedForInit, this,
            &MainWindow::onCheckLoginFinishedForInit);
    m_tokenThread->start(QThread::InheritPriority);
}

void MainWindow::saveCloudReadPos(const QString& cloudId, const QString& json) {
    // Signed out there is no mirror to write to; the recent-files row still gets the position.
    if (!HWCloudState::userReadInfoDbPath().isEmpty())
        OperatorHWCloud::updateFileLastReadPosInfo(cloudId, json);
}
