#pragma once
// Themed action icons: every ribbon icon is a file of the current theme's picture folder
// (ThemeHelper::picPath), and an action remembers the bare file names in its property
// "iconPathData" (Normal file first, then the Disabled one) so that a theme switch can load the
// same names from the other folder.
//
// Free functions; GUI thread only. A missing file gives an icon without that picture; nothing
// fails or throws.
#include <QIcon>
#include <QList>
#include <QStringList>

class QAction;
class QObject;

// The icon of files (one per mode of modes, which has the same length) from the theme folder.
QIcon themedIcon(const QStringList& files, const QList<QIcon::Mode>& modes);
// The usual pairing: the first file Normal, the second (when given) Disabled.
QIcon themedIcon(const QStringList& files);

// A new action with text, parent and the themed icon of files; "iconPathData" is set to files
// when files is not empty. The caller owns (through parent) and registers the action.
QAction* createThemedAction(const QString& text, QObject* parent, const QStringList& files,
                            const QList<QIcon::Mode>& modes);

// Reloads the icon of every action whose icon is not null and whose "iconPathData" is not
// empty from the current theme folder; other actions keep their icons.
void reloadThemedIcons(const QList<QAction*>& actions);

// Registers the ribbon's pictures (they live in a static library); idempotent.
void initRibbonResources();
