// Presses a button that pops up a menu, as a user does, and clicks one of its entries.
// Header-only; for test programs that link Qt Widgets.
#pragma once

#include <eventwait.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace testsupport {

// Presses button and, once a menu has popped up, records its entries (when entries is given)
// and clicks the one reading choose. False when no menu came.
inline bool pressAndChoose(QAbstractButton* button, const QString& choose,
                           QStringList* entries = nullptr) {
    bool popped = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        popped = true;
        for (QAction* a : menu->actions()) {
            if (entries)
                *entries << a->text();
            if (a->text() == choose)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
        if (menu->isVisible())
            menu->close();
    });
    poll.start();
    QTest::mousePress(button, Qt::LeftButton);
    waitFor([&] { return popped; });
    poll.stop();
    if (QApplication::mouseButtons() != Qt::NoButton || button->isDown())
        QTest::mouseRelease(button, Qt::LeftButton);
    return popped;
}

} // namespace testsupport
