/*
 * Passes page calls to the view, its parent, which deletes it.
 */
#include "cefbridge.h"

#include "qcefview.h"

CefBridge::CefBridge(QCefView* view) : QObject(view), m_view(view) {}

void CefBridge::invokeMethod(const QString& method, const QVariantList& arguments) {
    m_view->handleBridgeCall(method, arguments);
}
