/*
 * Answers each connection to a local socket with a fresh snapshot of the user interface, and
 * reports drawn notices as they happen. installUiProbe sets up the server; on a connection
 * describe walks the widget tree, gathers one part of the state from each helper and returns it as
 * compact JSON. The helpers keep nothing between calls, and nearly all places go through
 * screenRect, so they share one coordinate system. NoticeReporter works apart from the socket, as
 * an event filter on the whole application.
 */
#include "shell/start/uiprobe.h"

#include "pageview/view/pagerender.h"
#include "ribbon/window/mdichildproxy.h"
#include "saribbonbar.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <qcefview.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

namespace {

// Declared ahead because activeView uses it before its definition.
QJsonObject screenRect(QWidget* widget, const QRect& rect);

// Several children may bear the same name, so the hidden ones are passed over and the first
// visible one wins; null when none is shown.
template <typename T> T* shownChild(QWidget* window, const QString& name) {
    for (T* widget : window->findChildren<T*>(name))
        if (widget->isVisible())
            return widget;
    return nullptr;
}

// Goes from the MDI area to its current subwindow, to the document in it and to that document's
// page view. A missing link at any step, such as no document open, ends in null instead of an
// object.
QJsonValue activeView(QWidget* window) {
    auto* area = window->findChild<QMdiArea*>();
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    auto* document = sub ? qobject_cast<MdiChildProxy*>(sub->widget()) : nullptr;
    PageRender* view = document ? document->getPageRender(2) : nullptr;
    if (!view)
        return QJsonValue::Null;
    // The place is the viewport's, not the whole view's, so a pointer position computed from it
    // falls on the page area and not on a scroll bar.
    QJsonObject state = screenRect(view->viewport(), view->viewport()->rect());
    state.insert(QStringLiteral("page"), view->currentPage());
    state.insert(QStringLiteral("pages"), view->pageCount());
    state.insert(QStringLiteral("zoom"), view->zoomPercent());
    state.insert(QStringLiteral("tool"), view->toolMode());
    state.insert(QStringLiteral("scrollY"), view->verticalScrollBar()->value());
    state.insert(QStringLiteral("notes"), int(view->objects().size()));
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit in a child of the view, so that counts too. Without a focused widget the
    // pointer is null and the result is false.
    state.insert(QStringLiteral("focused"), focus == view || view->isAncestorOf(focus));
    return state;
}

// The texts of the dialogs shown (a message box's text among them).
QJsonArray shownDialogTexts() {
    QJsonArray texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !qobject_cast<QDialog*>(top))
            continue;
        // Each shown dialog gives exactly one string, its visible labels joined by line breaks. A
        // dialog without such labels gives an empty string, so the array's length still tells how
        // many dialogs are up.
        QStringList parts;
        for (QLabel* label : top->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                parts << label->text();
        texts.append(parts.join(QLatin1Char('\n')));
    }
    return texts;
}

// In the screen's own pixels, as pointer events name them: Qt's coordinates are scaled by the
// screen's pixel ratio (1.04 on a 100 dpi X server).
QJsonObject screenRect(QWidget* widget, const QRect& rect) {
    const qreal ratio = widget->devicePixelRatioF();
    const QPoint at = widget->mapToGlobal(rect.topLeft());
    // Each value is scaled and rounded by itself, so x plus w may miss the scaled right edge by a
    // pixel: at ratio 1.04, x 13 and w 13 both become 14, which sums to 28, while the edge at 26
    // scales to 27.
    const auto pixels = [ratio](int logical) { return qRound(logical * ratio); };
    return QJsonObject{{QStringLiteral("x"), pixels(at.x())},
                       {QStringLiteral("y"), pixels(at.y())},
                       {QStringLiteral("w"), pixels(rect.width())},
                       {QStringLiteral("h"), pixels(rect.height())}};
}

QJsonArray tabRects(QTabBar* bar) {
    QJsonArray tabs;
    // The null test stands in the loop condition, so a missing bar gives an empty array and
    // callers need not check first. Array positions equal tab indexes, which lets currentTab point
    // into the array.
    for (int i = 0; bar && i < bar->count(); ++i) {
        QJsonObject tab = screenRect(bar, bar->tabRect(i));
        tab.insert(QStringLiteral("text"), bar->tabText(i));
        tab.insert(QStringLiteral("current"), i == bar->currentIndex());
        tabs.append(tab);
    }
    return tabs;
}

// The search goes through all descendants, including dialogs that window owns; windowButtons is
// the one that stops at the window's border.
QJsonArray shownButtons(QWidget* window) {
    QJsonArray buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // A button with neither text nor name is left out here, as a reader of the list could not
        // tell which one it is.
        if (!button->isVisible() || (button->text().isEmpty() && button->objectName().isEmpty()))
            continue;
        QJsonObject entry = screenRect(button, button->rect());
        entry.insert(QStringLiteral("text"), button->text());
        entry.insert(QStringLiteral("name"), button->objectName());
        entry.insert(QStringLiteral("enabled"), button->isEnabled());
        buttons.append(entry);
    }
    return buttons;
}

// The common form of labels, buttons, fields and notices. The text is passed in because each
// widget class has its own getter for it; kind must be Latin-1.
QJsonObject textEntry(QWidget* widget, const QString& text, const char* kind) {
    QJsonObject entry = screenRect(widget, widget->rect());
    entry.insert(QStringLiteral("text"), text);
    entry.insert(QStringLiteral("name"), widget->objectName());
    entry.insert(QStringLiteral("kind"), QLatin1String(kind));
    entry.insert(QStringLiteral("enabled"), widget->isEnabled());
    return entry;
}

QJsonArray shownTexts(QWidget* window) {
    QJsonArray texts;
    // A tool tip is a top-level label, and findChildren never returns the object it is called on,
    // so window itself is tested first.
    if (auto* label = qobject_cast<QLabel*>(window); label && !label->text().isEmpty())
        texts.append(textEntry(label, label->text(), "tip"));
    // Labels in windows owned by this one are also its descendants. Comparing label->window()
    // keeps them out, so that they appear only under their own window's entry.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->window() == window && !label->text().isEmpty())
            texts.append(textEntry(label, label->text(), "label"));
    return texts;
}

// The shown named text fields of window and of the pages inside it (the ribbon's boxes, the
// browser's address bar), with their texts.
QJsonArray shownFields(QWidget* window) {
    QJsonArray fields;
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        if (field->isVisible() && !field->objectName().isEmpty())
            fields.append(textEntry(field, field->text(), "field"));
    return fields;
}

// The shown buttons of window itself (not of the windows it owns), text or none.
QJsonArray windowButtons(QWidget* window) {
    QJsonArray buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->window() != window)
            continue;
        QJsonObject entry = textEntry(button, button->text(), "button");
        buttons.append(entry);
    }
    return buttons;
}

// For a window that is not a menu the loop runs over an empty list and the result is an empty
// array, so shownWindows can call this for every window.
QJsonArray menuActions(QWidget* window) {
    QJsonArray actions;
    auto* menu = qobject_cast<QMenu*>(window);
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        // actionGeometry is in the menu's own coordinates, which is what screenRect expects
        // together with the menu.
        QJsonObject entry = screenRect(menu, menu->actionGeometry(action));
        entry.insert(QStringLiteral("text"), action->text());
        entry.insert(QStringLiteral("enabled"), action->isEnabled());
        actions.append(entry);
    }
    return actions;
}

QJsonArray shownWindows() {
    QJsonArray windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // The rectangle is the client area, without the frame a window manager draws around it.
        QJsonObject entry = screenRect(window, window->rect());
        entry.insert(QStringLiteral("class"), QLatin1String(window->metaObject()->className()));
        entry.insert(QStringLiteral("name"), window->objectName());
        entry.insert(QStringLiteral("title"), window->windowTitle());
        entry.insert(QStringLiteral("modal"), window->isModal());
        entry.insert(QStringLiteral("active"), window->isActiveWindow());
        // The native window, for a test to ask the desktop where it really stands.
        const QWindow* native = window->windowHandle();
        // winId() would create a native window where there is none, so handle() is asked first and
        // "0" stands for none. The number goes out as a string because a JSON number, held as a
        // double, cannot carry every 64-bit id exactly.
        entry.insert(QStringLiteral("native"),
                     QString::number(native && native->handle() ? native->winId() : 0));
        entry.insert(QStringLiteral("texts"), shownTexts(window));
        entry.insert(QStringLiteral("buttons"), windowButtons(window));
        entry.insert(QStringLiteral("actions"), menuActions(window));
        windows.append(entry);
    }
    return windows;
}

// The notice on show (Toast's dialog, a window of its own or inside another), or null.
QJsonValue shownNotice() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() != QLatin1String("toastDlg") || !widget->isVisible())
            continue;
        auto* text = widget->findChild<QLabel*>(QStringLiteral("infoText"));
        // The first visible match is the answer. The entry has the place of the whole notice but
        // the text of the label inside it, or an empty text without that label.
        return textEntry(widget, text ? text->text() : QString(), "notice");
    }
    return QJsonValue::Null;
}

// Says on the standard error, as "palimo: notice drawn " and the notice's entry as JSON, each
// time the notice has been drawn and its pixels have reached the display: it is up for a second
// only, and a test that asked the probe now and then could miss it on a busy machine.
class NoticeReporter : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, this sees the events of every object in the GUI thread. The
    // widget test makes the cast below valid, and the result is always false, so that no event is
    // held back from its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->objectName() == QLatin1String("toastDlg")) {
            // Reported once the paint has been put on the window, which follows this event.
            QPointer<QWidget> notice(static_cast<QWidget*>(watched));
            // The zero timer runs after control is back in the event loop. By then the notice may
            // be hidden or deleted, which the QPointer and the visibility test catch; with this as
            // the context, the call is dropped if the reporter itself is gone.
            QTimer::singleShot(0, this, [notice] {
                if (!notice || !notice->isVisible())
                    return;
                QGuiApplication::sync(); // the display has taken what was drawn
                auto* text = notice->findChild<QLabel*>(QStringLiteral("infoText"));
                const QJsonObject entry =
                    textEntry(notice, text ? text->text() : QString(), "notice");
                // noquote keeps the JSON's quotation marks unescaped, the compact form keeps the
                // report on one line, and the stream puts the space between the prefix and the
                // JSON.
                qInfo().noquote() << "palimo: notice drawn"
                                  << QString::fromUtf8(
                                         QJsonDocument(entry).toJson(QJsonDocument::Compact));
            });
        }
        return false;
    }
};

// The shown web views with the address of their page.
QJsonArray shownPages() {
    QJsonArray pages;
    for (QWidget* widget : QApplication::allWidgets()) {
        // allWidgets gives every widget of the program, in whichever window; the cast picks out
        // the web views.
        auto* view = qobject_cast<QCefView*>(widget);
        if (!view || !view->isVisible())
            continue;
        QJsonObject entry = screenRect(view, view->rect());
        entry.insert(QStringLiteral("url"), view->url());
        pages.append(entry);
    }
    return pages;
}

// Every key is present in every answer. What is missing shows in the value: an empty text, a null,
// an empty array, or -1 for currentTab.
QByteArray describe(QWidget* window) {
    QJsonObject state;
    auto* status = window->findChild<QStatusBar*>();
    state.insert(QStringLiteral("status"), status ? status->currentMessage() : QString());
    auto* pageBox = shownChild<QLineEdit>(window, QStringLiteral("SARibbonLineEdit_Page"));
    state.insert(QStringLiteral("pageBox"), pageBox ? pageBox->text() : QString());
    auto* zoomBox = shownChild<QComboBox>(window, QStringLiteral("SARibbonComboBox_zoom"));
    state.insert(QStringLiteral("zoomBox"), zoomBox ? zoomBox->currentText() : QString());
    state.insert(QStringLiteral("view"), activeView(window));
    auto* titleBar = window->findChild<TitleBarWithTab*>();
    QTabBar* tabs = titleBar ? titleBar->tabBar() : nullptr;
    state.insert(QStringLiteral("tabs"), tabRects(tabs));
    // QTabBar also gives -1 when it has no current tab, so -1 means either no bar or no tab
    // chosen.
    state.insert(QStringLiteral("currentTab"), tabs ? tabs->currentIndex() : -1);
    auto* ribbon = window->findChild<SARibbonBar*>();
    state.insert(QStringLiteral("ribbonTabs"), tabRects(ribbon ? ribbon->ribbonTabBar() : nullptr));
    state.insert(QStringLiteral("buttons"), shownButtons(window));
    state.insert(QStringLiteral("fields"), shownFields(window));
    state.insert(QStringLiteral("dialogs"), shownDialogTexts());
    state.insert(QStringLiteral("windows"), shownWindows());
    state.insert(QStringLiteral("notice"), shownNotice());
    state.insert(QStringLiteral("pages"), shownPages());
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

} // namespace

void installUiProbe(QWidget* window) {
    const QString path = qEnvironmentVariable("PALIMO_UI_PROBE");
    if (path.isEmpty() || !window)
        return;
    auto* server = new QLocalServer(window);
    // Must be set before listen, which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a run that ended abruptly would make listen fail because the address
    // is in use.
    QFile::remove(path);
    if (!server->listen(path)) {
        qWarning().noquote() << "palimo: the window probe cannot listen on" << path;
        return;
    }
    // Reached only when the server listens, so without a working probe no notice is reported. The
    // server owns the reporter and window owns the server, so all of them go together.
    qApp->installEventFilter(new NoticeReporter(server));
    // The captured window stays valid: the server is its child, and the connection ends with the
    // server.
    QObject::connect(server, &QLocalServer::newConnection, server, [server, window] {
        // Takes all waiting connections at once; a later signal for one already taken finds null
        // and does nothing.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            socket->write(describe(window));
            // Closing waits until the bytes written above have gone out, so the client can read
            // until the end of the stream to get the whole object.
            socket->disconnectFromServer();
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}
