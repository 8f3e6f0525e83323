// CefBridge: the object behind the page's bridge, one per view, published on the view's web
// channel. Pages reach it only through the bridge script; it hands each call to its view, which
// decides whether the calling page may be answered.
#pragma once

#include <QObject>
#include <QVariantList>

class QCefView;

class CefBridge : public QObject {
    Q_OBJECT
public:
    explicit CefBridge(QCefView* view);
    Q_INVOKABLE void invokeMethod(const QString& method, const QVariantList& arguments);

private:
    QCefView* m_view;
};
