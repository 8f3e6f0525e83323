#pragma once
// The test side of the reader's window probe (PALIMO_UI_PROBE): reads the window's state from a
// running program and says whether its ribbon serves the document in front. Header-only; for
// the on-screen tests and the start stress run.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

namespace windowprobe {

// The window's state, or an empty object while the program does not answer.
inline QJsonObject read(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return {};
    QByteArray reply;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(2000))
        reply += socket.readAll();
    reply += socket.readAll();
    return QJsonDocument::fromJson(reply).object();
}

// The shown tool button with text, or an empty object.
inline QJsonObject button(const QJsonObject& state, const QString& text) {
    for (const QJsonValue& value : state.value(QStringLiteral("buttons")).toArray())
        if (value.toObject().value(QStringLiteral("text")).toString() == text)
            return value.toObject();
    return {};
}

inline int viewPage(const QJsonObject& state) {
    return state.value(QStringLiteral("view")).toObject().value(QStringLiteral("page")).toInt();
}

// Empty when the ribbon serves the document name of pages pages: the view on page (any page
// when 0), the boxes saying its page and zoom, the status bar naming the document and 下一页
// enabled exactly while a next page exists; else what differs.
inline QString ribbonProblem(const QJsonObject& state, const QString& name, int pages,
                             int page = 0) {
    const QJsonObject view = state.value(QStringLiteral("view")).toObject();
    if (view.isEmpty())
        return QStringLiteral("no active page view");
    const int at = view.value(QStringLiteral("page")).toInt();
    const int zoom = view.value(QStringLiteral("zoom")).toInt();
    const QString pageBox = state.value(QStringLiteral("pageBox")).toString();
    const QString zoomBox = state.value(QStringLiteral("zoomBox")).toString();
    const QString status = state.value(QStringLiteral("status")).toString();
    if (page > 0 && at != page)
        return QStringLiteral("the view is on page %1, not %2").arg(at).arg(page);
    if (view.value(QStringLiteral("pages")).toInt() != pages)
        return QStringLiteral("the view counts %1 pages").arg(view.value("pages").toInt());
    if (pageBox != QStringLiteral("%1/%2").arg(at).arg(pages))
        return QStringLiteral("page box %1 on page %2").arg(pageBox).arg(at);
    if (zoomBox != QStringLiteral("%1%").arg(zoom))
        return QStringLiteral("zoom box %1 at %2%").arg(zoomBox).arg(zoom);
    if (status != name)
        return QStringLiteral("the status bar says %1").arg(status);
    const bool next = button(state, QStringLiteral("下一页")).value("enabled").toBool();
    if (next != (at < pages))
        return QStringLiteral("下一页 is %1 on page %2").arg(next ? "enabled" : "greyed").arg(at);
    return QString();
}

// Why a key pressed now would not reach the active page view, or an empty text: the window
// manager has not made a window of the program active yet (the X focus is elsewhere, and the key
// goes there), or the focus inside it is not in the page view.
inline QString keyboardProblem(const QJsonObject& state) {
    bool active = false;
    for (const QJsonValue& window : state.value(QStringLiteral("windows")).toArray())
        active = active || window.toObject().value(QStringLiteral("active")).toBool();
    if (!active)
        return QStringLiteral("no window of the program is active");
    if (!state.value(QStringLiteral("view")).toObject().value(QStringLiteral("focused")).toBool())
        return QStringLiteral("the page view does not have the keyboard focus");
    return QString();
}

} // namespace windowprobe
