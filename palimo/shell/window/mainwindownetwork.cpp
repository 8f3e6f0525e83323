// MainWindow: network changes, reported to the document windows as netChange.
#include "shell/window/mainwindow.h"

#include <QNetworkConfigurationManager>

// The manager is a child of the window and is destroyed with it.
void MainWindow::initNetworkWatch() {
    // QNetworkConfigurationManager is deprecated in Qt, so the warning is silenced up to the
    // matching pop and stays on for other code.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    auto* manager = new QNetworkConfigurationManager(this);
    connect(manager, &QNetworkConfigurationManager::configurationChanged, this,
            [this](const QNetworkConfiguration& configuration) {
                // An invalid configuration gives false before its state is read.
                emit netChange(configuration.isValid() &&
                               configuration.state() == QNetworkConfiguration::Active);
            });
    QT_WARNING_POP
}
