#pragma once
// The texts the main window's status bar shows that more than one part writes. Plain values;
// nothing throws.
#include <QString>

// Shown when no document is active: the program waits for the user.
inline QString idleStatusText() {
    return QStringLiteral("就绪");
}
