/*
 * Forwards what the page's bridge reports to the view, which is also this object's parent and so
 * outlives it.
 */
#include "cefbridge.h"

#include "qcefview.h"

#include <QUrl>

CefBridge::CefBridge(QCefView* view) : QObject(view), m_view(view) {}

void CefBridge::invokeMethod(const QString& method, const QVariantList& arguments,
                             const QString& sender) {
    m_view->handleBridgeCall(method, arguments, QUrl(sender));
}

void CefBridge::escapeLeft() {
    m_view->handleEscapeLeft();
}

void CefBridge::listening() {
    m_view->handlePageListening();
}
