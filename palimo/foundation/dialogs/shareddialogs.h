#pragma once
// Small dialogs many windows share: a plain message box, the OwnMessageBox wrapper, a colour
// chooser that follows the theme, a folder chooser that insists on a writable folder, and the
// cloud-status icons of the cloud-upload action. Every modal step runs through the dialog seam.
// GUI thread only; nothing throws.
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QPoint>
#include <QString>

class OwnMessageBox;
class QAction;
struct OwnMessageBoxLayout;
class QWidget;

// The main window's centre in global coordinates; (0, 0) until the main window first reports it.
extern QPoint g_mainWindowCenter;

// A modal one-button message box: frameless (own title area) in the dark theme, the system frame
// in the light one. Centred on the parent, else on the main window, else on the primary screen.
void showMessageBox(QWidget* parent, const QString& title, const QString& text);

// A modal one-button box ("确定") over parent with the tip text at index kind of the current
// tip list (the guest list before the account is settled); kinds 6, 7 and 9 also have the check
// box "不再提示". Returns the box's result (+10 with the box ticked), or -2 and shows nothing
// for a null parent.
int showTipMessageBox(int kind, QWidget* parent);

// A kind-1 box from the caller's layout record (which must outlive the box). Modal: runs it and
// destroys it, *box untouched. Not modal: the box is shown and handed over in *box (the caller
// owns it then; box must not be null). autoCloseMs 0 means never.
void showOwnMessageBox(OwnMessageBoxLayout* layout, QWidget* parent, bool modal, int autoCloseMs,
                       OwnMessageBox** box);

// Light theme: Qt's colour dialog (an invalid colour when cancelled). Dark theme: a colour dialog
// with the dark title bar; cancelled gives the initial colour back.
QColor getColorFromDialog(const QColor& initial, QWidget* parent, const QString& title,
                          QColorDialog::ColorDialogOptions options);

// A folder the program may write into, chosen by the user; asks again after a warning while the
// choice is not writable. Empty when the user cancels.
QString getWritableDirectory(QWidget* parent, const QString& caption, const QString& startFolder,
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// The folder a file chooser starts in for a file that belongs with path (a document or a
// folder): path itself when it is a folder, else the folder path lies in when that exists, else
// the user's Documents folder (made when a fresh home has none), else the home folder. Never
// the program's working folder, where a chooser given a bare name or a missing folder opens.
QString chooserStartFolder(const QString& path = QString());

// Builds the three cloud-status icons from the theme's pictures into g_cloudStatusIcons
// (0 local, 1 in the cloud, 2 changed since upload); release deletes them and empties the list.
void initCloudStatusIcons();
void releaseCloudStatusIcons();
// Gives action the cloud-status icon index unless it shows that icon already (a new icon has
// every button of the action lay itself out and repaint); nothing for an icon not built.
void showCloudStatusIcon(QAction* action, int index);
// After a theme switch: builds the icons again (when built) from the theme now in force, and
// gives action the new one of the index shownIndex; nothing for a negative index.
void rebuildCloudStatusIcons(QAction* action, int shownIndex);
// The index of the cloud-status icon action shows; -1 when it shows none of them.
int shownCloudStatusIcon(const QAction* action);
