// The main window's favourites operations: the store on the application database and the
// add-to-group dialog.
#include "shell/window/mainwindow.h"

#include "foundation/dialogs/dialogseam.h"
#include "home/favorites/addtofavoritegroupdlg.h"
#include "home/hometab.h"

namespace {
// Each favourites operation builds a short-lived store over the window's SQLite helper and
// forwards one call to it, so no favourites state is kept here between calls. Adding or deleting
// files then refreshes the home tab if there is one; folder changes and reads leave it as it is.
FavoriteStore storeOf(MainWindow* window) {
    return FavoriteStore(MainWindow::getSqliteHelp(window));
}
} // namespace

void MainWindow::addFavoriteFolder(const QString& name) {
    storeOf(this).addFolder(name);
}

void MainWindow::renameFavoriteFolder(const QString& name, const QString& code) {
    storeOf(this).renameFolder(name, code);
}

void MainWindow::deleteFavoriteFolder(const QString& code) {
    storeOf(this).deleteFolder(code);
}

QVector<FavoriteFolderInfo> MainWindow::getFavoriteFolderCounts() {
    return storeOf(this).folderCounts();
}

QVector<FavoriteFileInfo> MainWindow::getFavoriteFiles(const QString& code) {
    return storeOf(this).files(code);
}

void MainWindow::deleteFavoriteFiles(const QVector<FavoriteFileInfo>& files) {
    storeOf(this).deleteFiles(files);
    if (HomeTab* home = homeTab())
        home->refreshFavorites();
}

void MainWindow::addFavoriteFiles(const QStringList& paths) {
    AddtoFavoriteGroupDlg dialog(nullptr);
    dialog.loadGroups();
    // Groups are loaded before the dialog runs, so they are there to be ticked. Cancelling returns
    // before the store or the home tab is touched.
    if (DialogSeam::exec(&dialog) != QDialog::Accepted)
        return;
    storeOf(this).assign(paths, dialog.checkedGroupCodes());
    if (HomeTab* home = homeTab())
        home->refreshFavorites();
}
