#include "foundation/widgets/notices/escapecloser.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void EscapeCloser::install(QWidget* window, Key key) {
    if (window && !window->findChild<EscapeCloser*>(QString(), Qt::FindDirectChildrenOnly))
        new EscapeCloser(window, key);
}

EscapeCloser::EscapeCloser(QWidget* window, Key key)
    : QObject(window), m_window(window), m_key(key) {
    window->installEventFilter(this);
    if (window->isVisible())
        QCoreApplication::instance()->installEventFilter(this);
}

bool EscapeCloser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        // The application's keys are watched only while the window shows.
        if (event->type() == QEvent::Show)
            QCoreApplication::instance()->installEventFilter(this);
        else if (event->type() == QEvent::Hide)
            QCoreApplication::instance()->removeEventFilter(this);
    }
    // Seen before any shortcut (the main window's Escape picks the select tool): a consumed key
    // accepts the override, which keeps the shortcut from firing.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && m_window->isVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_window->hide();
        if (m_key == Key::PassedOn)
            return false;
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
