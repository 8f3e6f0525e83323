#pragma once
// The status bar's notice while a copy the user asked for is written on a thread of its own
// (runBackgroundCopy): a save of a whole document can take seconds on a slow file system. GUI
// thread; nothing happens without a status bar.
class QStatusBar;

// Shows "正在保存…" in status until endSavingNotice.
void showSavingNotice(QStatusBar* status);
// Gives the bar back the text it showed before, unless something else has been shown since.
void endSavingNotice(QStatusBar* status);
