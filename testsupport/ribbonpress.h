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
inline bool pressRibbonButton(QWidget& window, QAction* action) {
    auto* bar = window.findChild<SARibbonBar*>();
    if (!bar)
        return false;
    for (int index = -1; index < bar->categoryPages().size(); ++index) {
        if (index >= 0)
            bar->setCurrentIndex(index);
        QApplication::processEvents();
        for (auto* button : bar->findChildren<QToolButton*>())
            if (button->defaultAction() == action && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
    }
    return false;
}
} // namespace testsupport
