/*
 * Keeps the column of group rows in line with the main window's groups and remembers which code is
 * current. reload replaces every row, and the current code, not a row pointer, carries the
 * selection across. A row's menu request stores that row in m_menuItem; edit and remove then act
 * on it, change the group through the main window and reload. Replaced rows live on until the
 * event loop deletes them, so the other methods reach rows through items().
 */
#include "home/favorites/favoritegrouplist.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/widgets/menuex.h"
#include "home/favorites/editfavoritegroupdlg.h"
#include "home/favorites/favoriteform.h"
#include "home/favorites/favoritegroupitem.h"
#include "shell/window/mainwindow.h"

#include <QCursor>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// Null when there is no main window or the instance is of another type, so callers test the
// result.
MainWindow* mainWindow() {
    return qobject_cast<MainWindow*>(MainWindow::instance());
}
} // namespace

FavoriteGroupList::FavoriteGroupList(QWidget* parent) : StyleWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
    m_menu = new MenuEx(this);
    m_menu->addAction(QStringLiteral("编辑"), this, &FavoriteGroupList::edit);
    m_menu->addAction(QStringLiteral("删除"), this, &FavoriteGroupList::remove);
}

// deleteLater leaves a replaced row among the children for a while; the "retired" mark keeps it
// out, or it would still be checked and resized with the new ones.
QVector<FavoriteGroupItem*> FavoriteGroupList::items() const {
    QVector<FavoriteGroupItem*> rows;
    for (FavoriteGroupItem* row : findChildren<FavoriteGroupItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (!row->property("retired").toBool())
            rows << row;
    return rows;
}

// Old rows are disconnected, marked and hidden at once but deleted later, so a row whose signal is
// still being handled stays valid.
void FavoriteGroupList::reload() {
    for (FavoriteGroupItem* row : items()) {
        if (m_form)
            disconnect(row, &FavoriteGroupItem::clicked, m_form, &FavoriteForm::itemClicked);
        disconnect(row, &FavoriteGroupItem::contextMenu, this, &FavoriteGroupList::itemContextMenu);
        m_layout->removeWidget(row);
        row->setProperty("retired", true);
        row->hide();
        row->deleteLater();
    }
    // removeItem only takes the spacer out without deleting it, so the same one goes back below
    // the new rows.
    m_layout->removeItem(m_spacer);
    MainWindow* window = mainWindow();
    const QVector<FavoriteFolderInfo> groups =
        window ? window->getFavoriteFolderCounts() : QVector<FavoriteFolderInfo>();
    // Running top edge of the next row and, at the end, the column's height: two rows of 58 pixels
    // sit at 0 and 58 and give 116.
    int height = 0;
    for (const FavoriteFolderInfo& group : groups) {
        auto* row = new FavoriteGroupItem(this);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setData(group.name, group.code, group.count, group.editable);
        row->setGeometry(0, height, width(), row->height());
        if (m_form)
            connect(row, &FavoriteGroupItem::clicked, m_form, &FavoriteForm::itemClicked);
        connect(row, &FavoriteGroupItem::contextMenu, this, &FavoriteGroupList::itemContextMenu);
        m_layout->addWidget(row);
        row->show();
        // If no group has the current code, no row is checked.
        if (group.code == m_currentCode)
            row->setChecked(true);
        height += row->height();
    }
    m_layout->addItem(m_spacer);
    resize(width(), height);
    update();
}

// Unchecking comes before checking, so passing the code that is already current leaves its row
// checked. The member changes only after the loop, which still needs the old code. Loading the
// documents is left to the caller.
void FavoriteGroupList::setCurrentCode(const QString& code) {
    for (FavoriteGroupItem* row : items()) {
        if (row->code() == m_currentCode) {
            row->setChecked(false);
            row->update();
        }
        if (row->code() == code) {
            row->setChecked(true);
            row->update();
        }
    }
    m_currentCode = code;
}

// popup returns at once, so the row is kept for the action that may follow. The pointer is a
// QPointer and turns null if the row is deleted first.
void FavoriteGroupList::itemContextMenu() {
    m_menuItem = qobject_cast<FavoriteGroupItem*>(sender());
    m_menu->popup(QCursor::pos());
}

void FavoriteGroupList::remove() {
    if (!m_menuItem)
        return;
    if (MainWindow* window = mainWindow())
        window->deleteFavoriteFolder(m_menuItem->code());
    reload();
}

void FavoriteGroupList::edit() {
    if (!m_menuItem)
        return;
    EditFavoriteGroupDlg dialog(nullptr, this);
    dialog.setName(m_menuItem->name());
    // The row is tested again because events run while the dialog is open and a reload in that
    // time may have deleted it.
    if (DialogSeam::exec(&dialog) != QDialog::Accepted || !m_menuItem)
        return;
    if (MainWindow* window = mainWindow())
        window->renameFavoriteFolder(dialog.name(), m_menuItem->code());
    reload();
}

// Rows take the new width at once and keep their own height.
void FavoriteGroupList::resizeEvent(QResizeEvent* event) {
    StyleWidget::resizeEvent(event);
    for (FavoriteGroupItem* row : items())
        row->resize(event->size().width(), row->height());
}
