// The translation tips the user may switch off: tip kinds 6, 7 and 9 of the tip box, each
// remembered under its own settings key once the user ticked "不再提示".
#pragma once

#include <QString>

class QWidget;

// 0 without showing anything when the main settings store holds true under key. Otherwise the
// tip box's result (0 for "确定", +10 with the check box ticked, -1 for its close button, -2
// without a parent); a non-zero multiple of 10 stores true under key. Callers read a multiple
// of 10 (0 included) as confirmation. GUI thread; modal through the dialog seam.
int showTranslateTipOnce(QWidget* parent, const QString& key, int tipKind);
