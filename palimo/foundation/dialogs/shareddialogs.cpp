/*
 * Builds message boxes from layout records, runs colour and folder choosers, and manages the icons
 * of the cloud action. Modal steps pass through DialogSeam and hand back a result code, colour or
 * path; a box shown without blocking goes to the caller instead. The icon functions share the list
 * g_cloudStatusIcons: init fills it, show and shown translate between an index and an action's
 * icon, and release empties it.
 */
#include "foundation/dialogs/shareddialogs.h"

#include "foundation/dialogs/dialogplacement.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/process/processstate.h"
#include "foundation/services/accounttables.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/themehelper.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

QPoint g_mainWindowCenter;

void showMessageBox(QWidget* parent, const QString& title, const QString& text) {
    OwnMessageBoxLayout layout;
    layout.buttonCount = 1;
    layout.showCloseButton = true;
    layout.frameless = ThemeHelper::isDarkTheme();
    layout.title = title;
    // textIsOwnMarkup stays false here, so markup inside a caller's text is shown literally and
    // offers no link.
    layout.text = text;
    OwnMessageBox box(1, &layout, parent);
    // The move needs the finished box's size, so it follows construction and replaces the position
    // the box got there.
    box.move(dialogplacement::centredOver(parent, box.size()));
    DialogSeam::exec(&box);
}

// With a single button the box gives 0, or 10 when ticked, and -1 or -11 when closed, so the -2
// for a null parent cannot be mistaken for an answer.
int showTipMessageBox(int kind, QWidget* parent) {
    if (!parent)
        return -2;
    const QStringList& tips = g_currentMessages.isEmpty() ? g_guestMessages : g_currentMessages;
    OwnMessageBoxLayout layout;
    layout.buttonCount = 1;
    // The translation tips (6, 7 and 9) can be switched off with "不再提示".
    layout.checkBox = kind == 6 || kind == 7 || kind == 9;
    layout.frameless = ThemeHelper::isDarkTheme();
    layout.title = QStringLiteral("提示");
    // value() yields an empty string for a kind outside the list, where operator[] would be out of
    // bounds.
    layout.text = tips.value(kind);
    layout.textIsOwnMarkup = true; // the program's own table of tips
    OwnMessageBox box(1, &layout, parent);
    box.move(dialogplacement::centredOver(parent, box.size()));
    return DialogSeam::exec(&box);
}

void showOwnMessageBox(OwnMessageBoxLayout* layout, QWidget* parent, bool modal, int autoCloseMs,
                       OwnMessageBox** box) {
    auto* created = new OwnMessageBox(1, layout, parent);
    created->setAutoCloseTime(autoCloseMs);
    if (modal) {
        // exec blocks until the box closes, so the caller's record need only last for this call;
        // on the path without blocking it must last as long as the box.
        DialogSeam::exec(created);
        delete created;
        return;
    }
    if (box)
        *box = created;
    created->show();
}

QColor getColorFromDialog(const QColor& initial, QWidget* parent, const QString& title,
                          QColorDialog::ColorDialogOptions options) {
    if (!ThemeHelper::isDarkTheme())
        return DialogSeam::getColor(initial, parent, title, options);
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("选择颜色"));
    if (parent && !parent->windowIcon().isNull())
        dialog.setWindowIcon(parent->windowIcon());
    else if (!QApplication::windowIcon().isNull())
        dialog.setWindowIcon(QApplication::windowIcon());
    attachCustomTitleBarForDialog(dialog, false);
    if (DialogSeam::exec(&dialog) == QDialog::Accepted)
        return dialog.currentColor();
    return initial;
}

QString chooserStartFolder(const QString& path) {
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isAbsolute() && info.isDir())
            return info.absoluteFilePath();
        // For /data/in/a.pdf this is /data/in. For a bare a.pdf, absolutePath() resolves against
        // the working folder, which is why isAbsolute() is tested on the original path as well.
        const QFileInfo folder(info.absolutePath());
        if (info.isAbsolute() && folder.isDir())
            return folder.absoluteFilePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

QString getWritableDirectory(QWidget* parent, const QString& caption, const QString& startFolder,
                             QFileDialog::Options options) {
    // Only a cancel or a writable choice ends the loop; each new round opens at the same
    // startFolder.
    for (;;) {
        const QString folder =
            DialogSeam::getExistingDirectory(parent, caption, startFolder, options);
        if (folder.isEmpty())
            return QString();
        // access() asks the kernel, so access-control lists count, not just the mode bits.
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
            return folder;
        showWarningBox(parent, QStringLiteral("您没有权限在“%1”中选择或保存文件。\n"
                                              "请选择其他路径或与管理员联系获得相应权限后再操作。")
                                   .arg(folder));
    }
}

void initCloudStatusIcons() {
    const char* names[] = {"localfile_cloud", "cloudfile_cloud", "cloudhavenew_cloud"};
    const QString folder = ThemeHelper::picPath();
    for (const char* name : names) {
        auto* icon = new QIcon(folder + QLatin1String(name) + QStringLiteral(".png"));
        const QPixmap grey(folder + QLatin1String(name) + QStringLiteral("_grey.png"));
        // Without a picture for the disabled state, Qt would derive a grey one from the normal
        // picture.
        icon->addPixmap(grey, QIcon::Disabled);
        g_cloudStatusIcons.append(icon);
    }
}

void showCloudStatusIcon(QAction* action, int index) {
    // An index of -1, or any index while the list is empty, gives null and leaves the action
    // unchanged.
    const QIcon* icon = index >= 0 && index < g_cloudStatusIcons.size() ? g_cloudStatusIcons[index]
                                                                       : nullptr;
    if (icon && action->icon().cacheKey() != icon->cacheKey())
        action->setIcon(*icon);
}

int shownCloudStatusIcon(const QAction* action) {
    // Copies of a QIcon share its cache key, so the action's copy still matches the list entry it
    // was set from.
    for (int i = 0; i < g_cloudStatusIcons.size(); ++i)
        if (action->icon().cacheKey() == g_cloudStatusIcons[i]->cacheKey())
            return i;
    return -1;
}

// Take shownIndex before calling: the rebuilt icons have new cache keys, so the action's old icon
// would no longer match and a lookup would give -1.
void rebuildCloudStatusIcons(QAction* action, int shownIndex) {
    if (g_cloudStatusIcons.isEmpty())
        return;
    releaseCloudStatusIcons();
    initCloudStatusIcons();
    showCloudStatusIcon(action, shownIndex);
}

void releaseCloudStatusIcons() {
    // Actions hold their own QIcon copies, so they keep their picture after this; the clear()
    // drops the pointers left dangling.
    qDeleteAll(g_cloudStatusIcons);
    g_cloudStatusIcons.clear();
}
