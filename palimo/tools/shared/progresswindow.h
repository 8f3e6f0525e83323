#pragma once
// The progress window the split and the page extraction share: title "提示", 320 x 125, a title
// bar with only a close button, no icon, and its own cancel button, label and bar under the
// object names the theme styles ("cancleButton", "progressLabel", "progressBar"). It neither
// shows nor resets itself: its run does both. GUI thread only.
#include <QString>

class QProgressDialog;

void dressProgressWindow(QProgressDialog* dialog, const QString& labelText);
