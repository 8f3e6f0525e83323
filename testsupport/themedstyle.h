// The program's style sheet of a theme applied to the whole application, for tests that look at
// widgets in both themes; the scope's end takes it away again. Header-only, for test programs
// that link the reader.
#pragma once

#include "foundation/widgets/themehelper.h"

#include <QApplication>

namespace testsupport {

class ThemedStyle {
public:
    ThemedStyle() = default;
    ~ThemedStyle() {
        ThemeHelper::resetForTest();
        qApp->setStyleSheet(QString());
    }
    // appearance: 1 light, 2 dark.
    void apply(int appearance) {
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(appearance);
        ThemeHelper::setStyleSheet();
    }
    ThemedStyle(const ThemedStyle&) = delete;
    ThemedStyle& operator=(const ThemedStyle&) = delete;
};

} // namespace testsupport
