/*
 * Holds the pointer to the installed host and finds the main window through an application
 * property.
 */
#include "web/bridgehost.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace {
BridgeHost* g_host = nullptr;
}

BridgeHost::~BridgeHost() {
    // Destroying a host that was already replaced must leave its successor installed.
    if (g_host == this)
        g_host = nullptr;
}

BridgeHost* BridgeHost::instance() {
    return g_host;
}
void BridgeHost::install(BridgeHost* host) {
    g_host = host;
}

bool BridgeHost::isRecentLocalDocument(const QString&) {
    return false;
}

QWidget* programMainWindow() {
    if (!qApp)
        return nullptr;
    return qobject_cast<QWidget*>(qApp->property("mainWindow").value<QObject*>());
}
