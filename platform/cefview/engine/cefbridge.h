// CefBridge: the object behind the page's bridge, one per view, published on the view's web
// channel. The channel lives in the program's own script world, so pages reach it only through
// the bridge script's one call; it hands each call, with the address of the document that made
// it, to its view, which decides whether that document may be answered.
#pragma once

#include <QObject>
#include <QVariantList>

class QCefView;

class CefBridge : public QObject {
    Q_OBJECT
public:
    explicit CefBridge(QCefView* view);
    Q_INVOKABLE void invokeMethod(const QString& method, const QVariantList& arguments,
                                  const QString& sender);
    // The user pressed Escape in the page and the page left it alone.
    Q_INVOKABLE void escapeLeft();
    // The page's document has connected its bridge: it hears Escape from now on.
    Q_INVOKABLE void listening();

private:
    QCefView* m_view;
};
