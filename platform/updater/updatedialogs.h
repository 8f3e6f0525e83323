// The update layer's own dialogs, in Chinese. Each function makes a dialog without parent that
// the caller runs (through the dialog runner) and deletes. GUI thread only; nothing throws.
#pragma once

#include <QString>

class QDialog;

// The newer version on offer with the buttons "跳过此版本", "稍后提醒" and "安装更新", which end
// the dialog with updater::SkipThisVersion, RemindLater and InstallUpdate. Object name
// "updaterNewVersion".
QDialog* makeNewVersionDialog(const QString& appName, const QString& currentVersion,
                              const QString& newVersion);

// A one-button notice ("确定") with the title "软件更新" and the given object name.
QDialog* makeUpdateNotice(const QString& objectName, const QString& text, bool warning);
