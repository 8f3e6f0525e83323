/*
 * Holds the document rows of one group, rebuilt by load, and answers the page's questions about
 * which are checked. Each row's signals end here: a click becomes an open request emitted on the
 * main window, and a tick is passed on as itemChecked together with its row. Everything that looks
 * at rows goes through items(), because replaced rows remain children until the event loop deletes
 * them.
 */
#include "home/favorites/favoritelist.h"

#include "foundation/widgets/frame/stylewidget.h"
#include "home/favorites/favoriteitem.h"
#include "shell/window/mainwindow.h"

#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

FavoriteList::FavoriteList(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
}

QVector<FavoriteItem*> FavoriteList::items() const {
    QVector<FavoriteItem*> rows;
    for (FavoriteItem* row : findChildren<FavoriteItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (!row->property("retired").toBool())
            rows << row;
    return rows;
}

// Replaces all rows, so earlier checks are lost. The new rows keep the order in which the main
// window returns the files.
void FavoriteList::load(const QString& code) {
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    const QVector<FavoriteFileInfo> files =
        window ? window->getFavoriteFiles(code) : QVector<FavoriteFileInfo>();
    for (FavoriteItem* row : items()) {
        disconnect(row, &FavoriteItem::clicked, this, &FavoriteList::itemClicked);
        disconnect(row, &FavoriteItem::toggled, this, &FavoriteList::itemToggled);
        m_layout->removeWidget(row);
        // items() skips marked rows, so checks left in them no longer count while they wait for
        // deletion.
        row->setProperty("retired", true);
        row->hide();
        row->deleteLater();
    }
    m_layout->removeItem(m_spacer);
    // Top edge of the next row and finally the list's height: three rows of 94 pixels sit at 0, 94
    // and 188 and give 282.
    int height = 0;
    for (const FavoriteFileInfo& file : files) {
        auto* row = new FavoriteItem(this);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setData(file);
        row->setGeometry(0, height, width(), row->height());
        connect(row, &FavoriteItem::clicked, this, &FavoriteList::itemClicked);
        connect(row, &FavoriteItem::toggled, this, &FavoriteList::itemToggled);
        m_layout->addWidget(row);
        row->show();
        height += row->height();
    }
    m_layout->addItem(m_spacer);
    resize(width(), height);
    update();
}

QVector<FavoriteItem*> FavoriteList::checkedItems() const {
    QVector<FavoriteItem*> checked;
    for (FavoriteItem* row : items())
        if (row->isChecked())
            checked << row;
    return checked;
}

// True for an empty list, since no row fails the test. FavoriteForm::itemChecked asks only after a
// row was ticked, so there is at least one row then.
bool FavoriteList::allChecked() const {
    for (FavoriteItem* row : items())
        if (!row->isChecked())
            return false;
    return true;
}

// Emits no itemChecked, because the rows' setChecked is silent; the caller updates the header and
// the action bar itself.
void FavoriteList::setAllChecked(bool checked) {
    for (FavoriteItem* row : items())
        row->setChecked(checked);
}

// The records are copied first and handed over in a single call. The rows themselves are not
// touched here; they change with the next load.
void FavoriteList::removeChecked() {
    QVector<FavoriteFileInfo> files;
    for (FavoriteItem* row : checkedItems())
        files << row->info();
    if (auto* window = qobject_cast<MainWindow*>(MainWindow::instance()))
        window->deleteFavoriteFiles(files);
}

// The signal is emitted on the main window's behalf, so whatever is connected to its openRequested
// does the opening.
void FavoriteList::itemClicked() {
    auto* row = qobject_cast<FavoriteItem*>(sender());
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    if (row && window)
        emit window->openRequested(row->path(), QString());
}

// Adds the row to the signal, as a row's toggled() carries only the new state.
void FavoriteList::itemToggled(bool checked) {
    if (auto* row = qobject_cast<FavoriteItem*>(sender()))
        emit itemChecked(row, checked);
}

void FavoriteList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawStyledBackground(this, painter);
}

// Nothing is needed here: Qt passes the resize to the layout separately from this handler, and the
// layout fits the rows to the new width.
void FavoriteList::resizeEvent(QResizeEvent*) {}
