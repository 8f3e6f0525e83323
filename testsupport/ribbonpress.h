// Presses the ribbon's shown button of an action, as a user does: the quick-access bar's button
// or the one on the ribbon tab that shows it (each tab is brought up in turn until one does).
// Header-only; for test programs that link the reader.
#pragma once

#include "saribbonbar.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace testsupport {
// How the click reaches the button: sent to it, or through its window as the windowing system
// delivers a click, so that an open pop-up menu sees it first.
enum class PressRoute { Button, Window };

inline bool pressRibbonButton(QWidget& window, QAction* action,
                              PressRoute route = PressRoute::Button) {
    auto* bar = window.findChild<SARibbonBar*>();
    if (!bar)
        return false;
    for (int index = -1; index < bar->categoryPages().size(); ++index) {
        if (index >= 0)
            bar->setCurrentIndex(index);
        QApplication::processEvents();
        for (auto* button : bar->findChildren<QToolButton*>()) {
            if (button->defaultAction() != action || !button->isVisible())
                continue;
            if (route == PressRoute::Button) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
            // Through the window only where the user sees it: a wide tab cuts off its last
            // buttons at the window's edge.
            const QPoint at = button->mapTo(&window, button->rect().center());
            if (window.windowHandle() && window.rect().contains(at)) {
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
                return true;
            }
        }
    }
    return false;
}
} // namespace testsupport
