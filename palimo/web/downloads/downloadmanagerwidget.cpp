/*
 * Shows downloads as rows in a popup and keeps three things in step: the stored records, the rows
 * in the item layout, and a web page that lists the same downloads. Records become history rows at
 * construction; a new download is recorded, started and then given a row, and a one-second timer
 * refreshes the rows that are not history. Messages leave through sendMessageToJS, which reaches
 * runPageCall while a view is attached; the page's calls enter through onInvokeMethod. Whenever
 * rows change, updatePopupHeight recomputes m_showRect, the geometry that showPopup and the resize
 * calls apply.
 */
#include "web/downloads/downloadmanagerwidget.h"

#include "foundation/files/jsontext.h"
#include "shell/window/mainwindow.h"
#include "web/browser/browserwindow.h"
#include "web/browser/tabwidget.h"
#include "web/downloads/downloadwidget.h"
#include "web/pagescript.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <qcefdownloaditem.h>
#include <qcefview.h>

namespace {
// The object name is functional: findChild and connectSlotsByName find the buttons by it. The
// button has no parent yet; the layout it is added to supplies one.
QPushButton* headerButton(const char* name, const QString& toolTip) {
    auto* button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

DownloadManagerWidget::DownloadManagerWidget(QWidget* parent, SqliteHelp* database)
    : QDialog(parent),
      m_records(database ? database : MainWindow::getSqliteHelp(MainWindow::instance())) {
    buildUi();
    // Taken after buildUi so it has the width of 480; later code changes just its height, and the
    // position comes from outside this class's row handling.
    m_showRect = rect();
    setWindowFlags(Qt::Drawer | Qt::FramelessWindowHint);
    // Must exist before loadHistory, because addRow calls updatePopupHeight, which shows or hides
    // this label.
    m_zeroItemsLabel = new QLabel(QStringLiteral("暂无数据"), this);
    m_zeroItemsLabel->move(210, 54);
    loadHistory();
    auto* close = findChild<QPushButton*>(QStringLiteral("pbt_close"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &DownloadManagerWidget::refresh);
    m_refreshTimer->start(1000);
    setAttribute(Qt::WA_StyledBackground);
    // With an empty history addRow never ran, so the height and the "no data" label are still
    // unset without this call.
    updatePopupHeight();
}

void DownloadManagerWidget::buildUi() {
    setObjectName(QStringLiteral("DownloadManagerWidget"));
    resize(480, 130);
    setWindowTitle(tr("Downloads"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(2, 2, 2, 2);

    auto* header = new QHBoxLayout;
    header->setObjectName(QStringLiteral("horizontalLayout"));
    header->setSpacing(0);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSizeConstraint(QLayout::SetMinimumSize);
    header->addSpacerItem(new QSpacerItem(5, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* title = new QLabel(tr("下载"));
    title->setObjectName(QStringLiteral("label_ownTile"));
    QFont font = title->font();
    font.setPointSize(14);
    title->setFont(font);
    header->addWidget(title);
    // An empty label that takes the free width of the header; mousePressEvent uses its area as the
    // handle for dragging the frameless window.
    m_labelForWindowMove = new QLabel;
    m_labelForWindowMove->setObjectName(QStringLiteral("label_forWindowMove"));
    m_labelForWindowMove->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_labelForWindowMove->setMaximumHeight(40);
    header->addWidget(m_labelForWindowMove);
    header->addWidget(headerButton("pbt_moreDownloadList", QStringLiteral("更多下载内容")));
    header->addWidget(headerButton("pbt_clearDownloadList", QStringLiteral("清空下载记录")));
    auto* close = headerButton("pbt_close", QString());
    close->setFixedWidth(30);
    header->addWidget(close);
    outer->addLayout(header);

    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("m_scrollArea"));
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setMinimumHeight(70);
    m_scrollArea->setMaximumHeight(390);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->verticalScrollBar()->setStyleSheet(QStringLiteral("width:5px"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_items = new QWidget;
    m_items->setObjectName(QStringLiteral("m_items"));
    m_items->setFixedWidth(480);
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setObjectName(QStringLiteral("m_itemsLayout"));
    m_itemsLayout->setSpacing(5);
    m_itemsLayout->setContentsMargins(10, 10, 10, 10);
    m_itemsLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // This stretch stays the last item of the layout and pushes the rows to the top.
    // updatePopupHeight subtracts it from the item count, so adding another fixed item would throw
    // the height off.
    m_itemsLayout->addSpacerItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(m_items);
    outer->addWidget(m_scrollArea);
    // Has to come after the buttons are named and in the widget tree. It connects the
    // on_pbt_..._clicked slots by name; pbt_close has no such slot and is connected in the
    // constructor.
    QMetaObject::connectSlotsByName(this);
}

void DownloadManagerWidget::loadHistory() {
    const QList<DownloadRecord> records = m_records.history();
    for (const DownloadRecord& r : records) {
        addRow(new DownloadWidget(r.id, r.saveName, r.path, r.size, r.url, r.date, r.isDeleted,
                                  r.rowid));
    }
    // Continues the numbering of new rows after the last stored record. Records with rowids 1, 2
    // and 5, in that order, appear as 5, 2, 1 from the top, since each is inserted at the top, and
    // the next download gets 6.
    m_sortCounter = records.isEmpty() ? 0 : records.last().rowid;
}

// Goes from top to bottom and skips the stretch, whose widget() is null. The list is a copy, so
// callers can take rows out of the layout while looping over it.
QList<DownloadWidget*> DownloadManagerWidget::rows() const {
    QList<DownloadWidget*> rows;
    for (int i = 0; i < m_itemsLayout->count(); ++i) {
        if (auto* row = qobject_cast<DownloadWidget*>(m_itemsLayout->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

// Capturing the row pointer is fine because the connections end when the row, their sender, is
// destroyed. Inserting into the layout makes the row a child of m_items, which then owns it.
void DownloadManagerWidget::addRow(DownloadWidget* row) {
    connect(row, &DownloadWidget::openLocalFile, this,
            [this, row](const QString& path) { openRule(row, path, false); });
    connect(row, &DownloadWidget::openLocalFileDir, this,
            [this, row](const QString& path) { openRule(row, path, true); });
    connect(row, &DownloadWidget::removeClicked, this,
            [this](DownloadWidget* self, const QString&) { removeRow(self); });
    connect(row, &DownloadWidget::setIsDeletedFlag, this,
            [this](const QString& id) { m_records.markDeleted(id); });
    m_itemsLayout->insertWidget(0, row, 0, Qt::AlignTop);
    updatePopupHeight();
}

// Works out the height from the number of rows: none gives 110, one gives 91 + 61 = 152, three
// give 334, and four or more give 405 with the rest reached by scrolling. It changes m_showRect
// but not the window, so callers have to resize or call showPopup for it to take effect.
void DownloadManagerWidget::updatePopupHeight() {
    const int n = m_itemsLayout->count() - 1;
    int height = 405;
    if (n <= 0)
        height = 110;
    else if (n <= 3)
        height = 91 * n + 61;
    m_zeroItemsLabel->setVisible(n <= 0);
    m_showRect.setHeight(height);
}

void DownloadManagerWidget::downloadRequested(QSharedPointer<QCefDownloadItem> item,
                                              QString path) {
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // One id ties the record, the row and the later finish() together; the lambda below keeps its
    // own copy because it runs long after this method has returned.
    const QString id = DownloadRecords::newId();
    m_records.add(id, item->suggestedFileName(), item->url().toString(), item->totalBytes(),
                  date);
    const QString native = QDir::toNativeSeparators(path);
    // An empty path turns the second argument true; with a path given it is false.
    item->start(native, native.isEmpty());
    auto* row = new DownloadWidget(item, id, date, ++m_sortCounter);
    addRow(row);
    // Stores the final path before telling the page, so a page that reacts by asking for the file
    // finds the finished record.
    connect(row, &DownloadWidget::setDoneFlag, this,
            [this, id](const QString& donePath, const QString& json) {
                m_records.finish(id, donePath);
                emit sendMessageToJS(QStringLiteral("toZekaddNewDownload"), json);
            });
    // Shown from the event loop shortly after this call has returned, with the height that addRow
    // has just computed.
    QTimer::singleShot(10, this, &DownloadManagerWidget::showPopup);
}

// Geometry is set before showing, so the popup appears in place at the right size instead of
// jumping.
void DownloadManagerWidget::showPopup() {
    setGeometry(m_showRect);
    show();
}

void DownloadManagerWidget::refresh() {
    // Searches the children of m_items, not the layout; that works because inserting a row makes
    // it a child of m_items.
    for (DownloadWidget* row : m_items->findChildren<DownloadWidget*>()) {
        if (!row->isHistory())
            row->updateWidget();
    }
}

// Handles a click on a row. The same path is checked for both uses, and folder merely picks the
// signal. If it is gone, the record and the row are marked deleted before toJson() is read, so the
// page is sent the row as it is after the change.
void DownloadManagerWidget::openRule(DownloadWidget* row, const QString& path, bool folder) {
    if (QFileInfo(path).exists()) {
        if (folder)
            emit openLocalFileDir(path);
        else
            emit openLocalFile(path);
        return;
    }
    m_records.markDeleted(row->id());
    row->markDeleted(false);
    emit sendMessageToJS(QStringLiteral("toZekFileIsDeleted"),
                         getStringFromJsonObject(row->toJson()));
}

// The page names a record by id; the file is the one the record stores, never a page's path.
void DownloadManagerWidget::openFromPage(const QString& id, bool folder) {
    const QString path = m_records.pathOf(id);
    // A record without a path is treated like one whose file has gone.
    if (!path.isEmpty() && QFileInfo(path).exists()) {
        if (folder)
            emit openLocalFileDir(path);
        else
            emit openLocalFile(path);
        return;
    }
    // The record is marked even when no row has this id; the page is told just when a row is
    // found, since the message is built from the row.
    m_records.markDeleted(id);
    for (DownloadWidget* row : rows()) {
        if (row->id() == id) {
            row->markDeleted(false);
            emit sendMessageToJS(QStringLiteral("toZekFileIsDeleted"),
                                 getStringFromJsonObject(row->toJson()));
            break;
        }
    }
}

// The layout item goes at once, so the height and rows() are right immediately, while the object
// lives until the event loop runs. Deleting it directly would destroy a row that is still emitting
// removeClicked. Until then it remains a child of m_items, hence the hide().
void DownloadManagerWidget::takeRow(DownloadWidget* row) {
    m_itemsLayout->removeWidget(row);
    row->hide();
    row->deleteLater();
}

// Removal from the popup: the page did not ask for it and so has to be told.
void DownloadManagerWidget::removeRow(DownloadWidget* row) {
    m_records.remove(row->id());
    emit sendMessageToJS(QStringLiteral("toZekdeleteFile"),
                         getStringFromJsonObject(row->toJson()));
    takeRow(row);
    updatePopupHeight();
    // Applies the new height to the window; going from three rows to two, for example, shrinks it
    // from 334 to 243.
    resize(m_showRect.size());
}

// Removal asked for by the page, so no message goes back. A row whose download is not done is left
// alone, as is an unknown id.
void DownloadManagerWidget::deleteRecord(const QString& id) {
    for (DownloadWidget* row : rows()) {
        if (row->id() == id && row->isDone()) {
            m_records.remove(id);
            takeRow(row);
            break;
        }
    }
    updatePopupHeight();
    resize(m_showRect.size());
}

// Drops rows whether or not their download is done, unlike deleteRecord. fromPage suppresses the
// message, since a page that asked for this already knows.
void DownloadManagerWidget::clearAll(bool fromPage) {
    m_records.clear();
    for (DownloadWidget* row : rows())
        takeRow(row);
    if (!fromPage)
        emit sendMessageToJS(QStringLiteral("toZekClearDownList"), QString());
    updatePopupHeight();
    resize(m_showRect.size());
}

// Answers the page by calling the function it named. Downloads not yet done are left out, and with
// none finished an empty object is still sent. QJsonObject sorts its keys, so the page receives
// the items by id, not in row order.
void DownloadManagerWidget::sendDownloadListToJS(const QString& callback) {
    QJsonObject list;
    for (DownloadWidget* row : rows()) {
        if (!row->isDone())
            continue;
        const QJsonObject item = row->toJson();
        qDebug() << item;
        list.insert(row->id(), item);
    }
    emit sendMessageToJS(callback, getStringFromJsonObject(list));
}

// One view is attached at a time. The old connections are dropped first; otherwise attaching the
// same view twice would run its calls twice. A null view simply detaches.
void DownloadManagerWidget::getQCEFViewFromMainwindow(QCefView* view,
                                                      BrowserWindow* browserWindow) {
    disconnect(m_invokeConnection);
    disconnect(m_messageConnection);
    m_cefView = view;
    m_browserWindow = browserWindow;
    if (!view)
        return;
    m_invokeConnection = connect(view, &QCefView::invokeMethod, this,
                                 &DownloadManagerWidget::onInvokeMethod);
    m_messageConnection = connect(this, &DownloadManagerWidget::sendMessageToJS, this,
                                  &DownloadManagerWidget::runPageCall);
}

// Closing some other tab must not detach the list page, hence the comparison. Clearing the pointer
// keeps later messages from reaching a view that is closing.
void DownloadManagerWidget::cefWebViewClose(QCefView* view) {
    if (!view || view != m_cefView)
        return;
    m_cefView = nullptr;
    disconnect(m_invokeConnection);
    disconnect(m_messageConnection);
}

// Query and fragment are removed before comparing, so the list address followed by ?x=1#top still
// counts while a different path does not.
bool DownloadManagerWidget::pageIsListPage() const {
    if (!m_cefView)
        return false;
    QUrl shown(m_cefView->url());
    shown.setFragment(QString());
    shown.setQuery(QString());
    return shown.toString() == QLatin1String(kListPage);
}

void DownloadManagerWidget::onInvokeMethod(int, qlonglong, QString method,
                                           QVariantList arguments) {
    // Checked on every call, because the attached view may have moved to another page since it was
    // attached.
    if (!pageIsListPage())
        return;
    // A missing argument reads as an empty string, so a call with too few arguments does not index
    // past the end.
    const auto arg = [&arguments](int i) {
        return i < arguments.size() ? arguments.at(i).toString() : QString();
    };
    // The delete call has the record id as its first argument, the two open calls as their second.
    // Unknown names are ignored, as other calls arrive through the same signal.
    if (method == QLatin1String("zekGetDownloadList"))
        sendDownloadListToJS(arg(0));
    else if (method == QLatin1String("zekDeleteDownloadList"))
        deleteRecord(arg(0));
    else if (method == QLatin1String("zekAllDeleteDownloadList"))
        clearAll(true);
    else if (method == QLatin1String("zekOpenDownloadFile"))
        openFromPage(arg(1), false);
    else if (method == QLatin1String("zekOpenDownloadFileDir"))
        openFromPage(arg(1), true);
}

void DownloadManagerWidget::runPageCall(const QString& name, const QString& text) {
    if (!m_cefView)
        return;
    // An empty result means no call could be built from this name and text, so nothing is run.
    QString code = pagescript::callbackCall(name, text);
    if (code.isEmpty())
        return;
    // Puts an empty string literal in front of the last character, which has to be the closing
    // bracket: f() has size 3, so the insertion at 2 gives f(''). The page function then gets an
    // empty string instead of undefined.
    if (text.isEmpty())
        code.insert(code.size() - 1, QStringLiteral("''"));
    m_cefView->executeJavascriptWithResult(0, code, QString(), QString());
}

// If the list page is already attached, its tab is brought forward and the popup stays open;
// otherwise the page is requested and the popup hides. The slot name is what connects it to the
// button.
void DownloadManagerWidget::on_pbt_moreDownloadList_clicked() {
    if (m_browserWindow && m_cefView) {
        m_browserWindow->tabWidget()->setCurrentWidget(m_cefView);
        return;
    }
    emit openUrlInBrowser(QString::fromLatin1(kListPage));
    hide();
}

void DownloadManagerWidget::on_pbt_clearDownloadList_clicked() {
    clearAll(false);
}

void DownloadManagerWidget::mousePressEvent(QMouseEvent* e) {
    // The event can come from a child, so the global position is mapped to this widget, the system
    // in which the label's geometry is given.
    if (m_labelForWindowMove->geometry().contains(mapFromGlobal(e->globalPos()))) {
        m_pressGlobalPos = e->globalPos();
        m_pressPos = e->pos();
        m_dragOrigin = pos();
        // Keeps the moves coming when the pointer leaves the window, and doubles as the drag flag
        // that mouseMoveEvent tests.
        grabMouse();
    }
    QDialog::mousePressEvent(e);
}

// The window keeps its offset to the pointer: from origin (100, 100), pressed at (150, 110) and
// now at (170, 115), it moves to (120, 105). Global positions are used because local ones shift as
// the window moves.
void DownloadManagerWidget::mouseMoveEvent(QMouseEvent* e) {
    if (mouseGrabber() == this)
        move(m_dragOrigin + (e->globalPos() - m_pressGlobalPos));
    QDialog::mouseMoveEvent(e);
}

void DownloadManagerWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Ends the drag; without it this widget would keep receiving all mouse input.
    releaseMouse();
    QDialog::mouseReleaseEvent(event);
}
