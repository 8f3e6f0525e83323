/*
 * Shows a document's annotations as rows grouped under page headers, and creates those rows in
 * small batches. m_entries holds the listed objects in page order, and m_entryHasRow says at the
 * same index whether each one has its row yet. A new load starts with onStartLoadNewNotes,
 * collects objects through AddItemToList and shows the first batch on enableLoading; scrolling to
 * the end, entering the panel or collapsing a page brings more. Rows and entries are matched by
 * annotation id, so ids have to be unique. Deleting, opening, importing and exporting are left to
 * the receivers of the panel's signals.
 */
#include "annotations/notelist/notelistwidget.h"

#include "annotations/model/noteobject.h"
#include "annotations/notelist/notepagewidget.h"
#include "annotations/notelist/notewidget.h"
#include "annotations/objects/linkobject.h"
#include "document/attachmentobject.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessageboxlayout.h"
#include "foundation/dialogs/shareddialogs.h"

#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only the first target decides whether a link counts as an attachment.
bool isAttachmentLink(NoteObject* object) {
    auto* link = dynamic_cast<LinkObject*>(object);
    return link && !link->getTargets().empty() &&
           link->getTargets().front().Type == QLatin1String("FileLink");
}

// The cast gives null when the row holds a note instead of a header; noteAt does the reverse. The
// loops below tell the two kinds of row apart this way.
NotePageWidget* headerAt(QListWidget* list, int row) {
    return qobject_cast<NotePageWidget*>(list->itemWidget(list->item(row)));
}

NoteWidget* noteAt(QListWidget* list, int row) {
    return qobject_cast<NoteWidget*>(list->itemWidget(list->item(row)));
}

QPushButton* formButton(QWidget* parent, const char* name, const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(24, 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

} // namespace

NotelistWidget::NotelistWidget(QWidget* parent) : QWidget(parent) {
    setupForm();
    installEventFilter(this);
    m_dividingLine = new QFrame(this);
    m_dividingLine->setObjectName(QStringLiteral("dividingLine"));
    m_dividingLine->setGeometry(10, 41, 300, 1);
    // Binds slots such as on_pbt_nl_close_clicked and on_listWidget_itemPressed by object name. It
    // must run after setupForm has created and named the widgets, and renaming a widget breaks its
    // connection.
    QMetaObject::connectSlotsByName(this);
    connect(m_import, &QPushButton::clicked, this, &NotelistWidget::onImport);
    connect(scrollBar(), &QScrollBar::valueChanged, this, &NotelistWidget::onScroll);
    setupExportButton(true);
    reset();
}

// Builds the title bar and, below it, a scroll area holding two sibling panels: the list and the
// placeholder for an empty list. showEmptyState later switches between them.
void NotelistWidget::setupForm() {
    setObjectName(QStringLiteral("notelistwidget"));
    resize(363, 451);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(150);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);

    auto* bar = new QHBoxLayout();
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(5);
    bar->setContentsMargins(5, -1, 5, -1);
    m_title = new QLabel(this);
    // Plain text makes a title containing markup characters appear exactly as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("label_nl_title"));
    m_title->setMinimumHeight(40);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(m_title);
    m_import = formButton(this, "ptn_nl_import", QStringLiteral("导入标注"));
    bar->addWidget(m_import);
    m_export = formButton(this, "pbt_nl_export", QStringLiteral("导出标注"));
    bar->addWidget(m_export);
    m_visualNoteButton = new QToolButton(this);
    m_visualNoteButton->setObjectName(QStringLiteral("visualNoteToolButton"));
    m_visualNoteButton->setFixedSize(24, 24);
    m_visualNoteButton->setCursor(Qt::PointingHandCursor);
    m_visualNoteButton->setText(QStringLiteral("..."));
    bar->addWidget(m_visualNoteButton);
    bar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("pbt_nl_close"));
    m_close->setFixedSize(20, 20);
    bar->addWidget(m_close);
    layout->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    contentsLayout->setSpacing(5);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(contents);
    layout->addWidget(scroll);

    m_notes = new QWidget(contents);
    m_notes->setObjectName(QStringLiteral("notes"));
    auto* notesLayout = new QVBoxLayout(m_notes);
    notesLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    notesLayout->setSpacing(6);
    notesLayout->setContentsMargins(5, 5, 5, 0);
    m_list = new QListWidget(m_notes);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setStyleSheet(
        QStringLiteral("QScrollBar{width: 5px;}QScrollBar::handle:vertical{border-radius:2px;}"));
    notesLayout->addWidget(m_list);
    contentsLayout->addWidget(m_notes, 1);

    m_notesNull = new QWidget(contents);
    m_notesNull->setObjectName(QStringLiteral("notes_null"));
    auto* nullLayout = new QVBoxLayout(m_notesNull);
    nullLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    // This expanding spacer and its twin at the end keep the picture and the text vertically
    // centred.
    nullLayout->addSpacerItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* picRow = new QHBoxLayout();
    picRow->setObjectName(QStringLiteral("horizontalLayout_7"));
    picRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* picture = new QLabel(m_notesNull);
    picture->setObjectName(QStringLiteral("lable_no_notes"));
    picture->setFixedSize(92, 80);
    picture->setAlignment(Qt::AlignCenter);
    picRow->addWidget(picture);
    picRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    nullLayout->addLayout(picRow);
    nullLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto* tipRow = new QHBoxLayout();
    tipRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    tipRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* tips = new QLabel(QStringLiteral("暂无标注"), m_notesNull);
    tips->setObjectName(QStringLiteral("label_tips"));
    tips->setMinimumSize(56, 14);
    tipRow->addWidget(tips);
    tipRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    nullLayout->addLayout(tipRow);
    nullLayout->addSpacerItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    contentsLayout->addWidget(m_notesNull, 1);
}

// Restores counters, header bookkeeping and sizes, but leaves m_entries, m_entryHasRow and the
// list rows alone. Once those hold anything, call it through onStartLoadNewNotes, which empties
// them too; otherwise m_shownCount would no longer match the rows.
void NotelistWidget::reset() {
    m_pageHasHeader.clear();
    m_pageTotal.clear();
    // AddItemToList looks at this hidden state to know that the first listed object must switch
    // the placeholder off.
    m_notes->hide();
    m_export->setEnabled(false);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_headerRowHeight = 35;
    m_shownCount = 0;
    m_loading = false;
    m_loadEnabled = false;
    m_noteRowHeight = 90;
    m_batchSize = 8;
}

// Loading is switched off by reset, so AddItemToList now only collects objects and leaves their
// rows to a later batch.
void NotelistWidget::onStartLoadNewNotes() {
    reset();
    m_pageVisible.clear();
    m_entries.clear();
    m_entryHasRow.clear();
    m_list->clear();
}

// Creates the first batch from the entries collected so far. From here on AddItemToList may create
// rows itself.
void NotelistWidget::enableLoading() {
    m_loadEnabled = true;
    if (!m_loading)
        loadNextItems();
}

void NotelistWidget::showEmptyState(bool empty) {
    m_notesNull->setVisible(empty);
    m_notes->setVisible(!empty);
    m_export->setEnabled(!empty);
}

void NotelistWidget::AddItemToList(NoteObject* object) {
    if (!object)
        return;
    // The counter is negative outside an import. It goes up before the link check below, so an
    // import that brings only unlisted links still counts as having added something.
    if (m_importAdded >= 0)
        ++m_importAdded;
    // Type 9 is a link; only links that point to an attachment are listed.
    if (object->type == 9 && !isAttachmentLink(object))
        return;
    if (m_notes->isHidden())
        showEmptyState(false);
    m_pageTotal[object->page] += 1;
    m_pageVisible[object->page] = 1;
    // The new entry goes before the first one of a later page, so entries of one page keep their
    // order of arrival. With pages 1, 1, 3 in the list, another object of page 1 gets index 2.
    int index = m_entries.size();
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->page > object->page) {
            index = i;
            break;
        }
    }
    m_entries.insert(index, object);
    // Both lists must be changed at the same index, or the flags would describe the wrong entries.
    m_entryHasRow.insert(index, 0);
    if (!m_loadEnabled)
        return;
    // insertRows puts a row after those already shown for its page. Giving this entry a row ahead
    // of a waiting one of the same page would break the entry order.
    if (index > 0 && !m_entryHasRow[index - 1]) {
        refreshPageHeader(object->page); // it comes with a later batch, its header counts it now
        return;
    }
    insertRows(object);
    m_entryHasRow[index] = 1;
}

// Creates the row of one entry, preceded by a page header if the page has none. The caller sets
// the entry's m_entryHasRow flag afterwards.
void NotelistWidget::insertRows(NoteObject* object) {
    // Counts note rows only, not headers, so that it can be compared with the size of m_entries.
    ++m_shownCount;
    const int page = object->page;
    const bool hadHeader = m_pageHasHeader.value(page) == 1;
    if (!hadHeader) {
        m_pageHasHeader[page] = 1;
        auto* header = new NotePageWidget(this);
        header->setPage(page);
        // The header counts the rows present, while setPageInfo receives the total of entries. For
        // a page with 20 entries, after a first batch of 8 the row count is 8 and the total 20.
        header->setRowCount(1);
        header->setPageInfo(page, m_pageTotal.value(page));
        auto* item = new QListWidgetItem();
        item->setSizeHint(QSize(0, m_headerRowHeight));
        // A header must not be selectable like an annotation.
        item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        m_list->insertItem(insertionRow(page), item);
        m_list->setItemWidget(item, header);
        connect(header, &NotePageWidget::hidePageNotes, this, &NotelistWidget::on_hidePageNotes);
        connect(header, &NotePageWidget::showPageNotes, this, &NotelistWidget::on_showPageNotes);
    }
    auto* row = new NoteWidget(this);
    row->setNoteObject(object);
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(0, m_noteRowHeight));
    // Looked up again after the header went in, so the note lands below its header and below the
    // page's earlier notes.
    const int at = insertionRow(page);
    m_list->insertItem(at, item);
    m_list->setItemWidget(item, row);
    connect(row, &NoteWidget::deleteClicked, this, &NotelistWidget::on_deleteClicked);
    connect(row, &NoteWidget::doubleClicked, this, &NotelistWidget::on_doubleClicked);
    // A header made just now already counts this row; only an older one has to be raised.
    if (hadHeader) {
        const int headerRow = rowOfPage(page);
        if (NotePageWidget* header = headerRow >= 0 ? headerAt(m_list, headerRow) : nullptr) {
            header->setRowCount(header->rowCount() + 1);
            header->setPageInfo(page, m_pageTotal.value(page));
            // A new row starts out visible, so the show button's slot is run when the page is
            // collapsed.
            if (!header->isExpanded())
                header->on_pbt_show_clicked();
        }
    }
    if (object->type == 9)
        emit SIG_LinkNoteObject(object);
}

// Finds the first row of a later page, or the end of the list. With header 1, note 1 and header 3
// in the list, both page 1 and page 2 give row 2.
int NotelistWidget::insertionRow(int page) const {
    for (int row = 0; row < m_list->count(); ++row) {
        if (NotePageWidget* header = headerAt(m_list, row); header && header->page() > page)
            return row;
        if (NoteWidget* note = noteAt(m_list, row); note && note->page() > page)
            return row;
    }
    return m_list->count();
}

int NotelistWidget::rowOfPage(int page) const {
    for (int row = 0; row < m_list->count(); ++row)
        if (NotePageWidget* header = headerAt(m_list, row); header && header->page() == page)
            return row;
    return -1;
}

// A page header shows the page's total of entries, also of those without a row yet.
void NotelistWidget::refreshPageHeader(int page) {
    const int headerRow = rowOfPage(page);
    if (NotePageWidget* header = headerRow >= 0 ? headerAt(m_list, headerRow) : nullptr)
        header->setPageInfo(page, m_pageTotal.value(page));
}

int NotelistWidget::rowOfNote(const QString& id) const {
    for (int row = 0; row < m_list->count(); ++row)
        if (NoteWidget* note = noteAt(m_list, row); note && note->id() == id)
            return row;
    return -1;
}

// Searches by id and not by pointer, because UpdateItemInList may replace the object behind an
// entry.
int NotelistWidget::entryIndexOf(const QString& id) const {
    for (int i = 0; i < m_entries.size(); ++i)
        if (QString::fromStdString(m_entries[i]->id) == id)
            return i;
    return -1;
}

// Gives rows to at most m_batchSize entries. Twenty entries on expanded pages arrive as 8, 8 and
// 4.
void NotelistWidget::loadNextItems() {
    if (m_shownCount == m_entries.size())
        return;
    // New rows can move the scroll bar; while this flag is set, onScroll does not start another
    // batch inside this one.
    m_loading = true;
    int n = m_batchSize;
    // The scan starts from the first entry each time, so entries skipped while their page was
    // collapsed are picked up once it is open again.
    for (int i = 0; i < m_entries.size() && n > 0; ++i) {
        if (m_pageVisible.value(m_entries[i]->page) == 0 || m_entryHasRow[i])
            continue;
        insertRows(m_entries[i]);
        m_entryHasRow[i] = 1;
        --n;
    }
    m_loading = false;
}

void NotelistWidget::setPageRowsHidden(int page, bool hidden) {
    for (int row = 0; row < m_list->count(); ++row)
        if (NoteWidget* note = noteAt(m_list, row); note && note->page() == page)
            m_list->setRowHidden(row, hidden);
}

void NotelistWidget::on_hidePageNotes(int page) {
    // Must be set before loadNextItems, which then skips this page and fills the freed space with
    // entries of other pages.
    m_pageVisible[page] = 0;
    setPageRowsHidden(page, true);
    loadNextItems();
}

void NotelistWidget::on_showPageNotes(int page) {
    m_pageVisible[page] = 1;
    setPageRowsHidden(page, false);
}

// Removes the entry and corrects the page's counts and header. The note's own row is still in the
// list at this point; RemoveItemFromList deletes it afterwards.
void NotelistWidget::forgetEntry(NoteObject* object, bool hadRow) {
    const int i = entryIndexOf(QString::fromStdString(object->id));
    if (i >= 0) {
        m_entries.removeAt(i);
        m_entryHasRow.removeAt(i);
        m_pageTotal[object->page] -= 1;
    }
    // An entry still waiting for its row was never counted in m_shownCount or in the header's row
    // count, so only the displayed total changes.
    if (!hadRow) {
        refreshPageHeader(object->page);
        return;
    }
    --m_shownCount;
    const int headerRow = rowOfPage(object->page);
    NotePageWidget* header = headerRow >= 0 ? headerAt(m_list, headerRow) : nullptr;
    if (!header)
        return;
    header->setRowCount(header->rowCount() - 1);
    // This counts rows, not entries. If other entries of the page are still waiting, insertRows
    // makes a new header when they load, because the flag is cleared here.
    if (header->rowCount() <= 0) {
        QListWidgetItem* item = m_list->item(headerRow);
        m_list->removeItemWidget(item);
        // takeItem hands ownership of the item to the caller, so it has to be deleted here.
        delete m_list->takeItem(headerRow);
        m_pageHasHeader[object->page] = 0;
        return;
    }
    header->setPageInfo(object->page, m_pageTotal.value(object->page));
}

void NotelistWidget::RemoveItemFromList(NoteObject* pObejct) {
    if (!pObejct)
        return;
    const QString id = QString::fromStdString(pObejct->id);
    // Determined before forgetEntry, which needs to know whether a row was counted.
    const bool hadRow = rowOfNote(id) >= 0;
    forgetEntry(pObejct, hadRow);
    if (hadRow) {
        // The row is looked up again because forgetEntry may have deleted the header above it: a
        // note at row 5 is then at row 4.
        const int row = rowOfNote(id);
        QListWidgetItem* item = m_list->item(row);
        // Without this the view would make a neighbouring row current when the item goes.
        if (m_list->currentItem() == item)
            m_list->setCurrentItem(nullptr);
        m_list->removeItemWidget(item);
        delete m_list->takeItem(row);
    }
    if (m_list->count() == 0)
        showEmptyState(true);
}

// Objects that are not listed are ignored. An entry without a row needs only the new pointer,
// since insertRows reads the object when the row is made.
void NotelistWidget::UpdateItemInList(NoteObject* object) {
    if (!object)
        return;
    const QString id = QString::fromStdString(object->id);
    const int i = entryIndexOf(id);
    if (i < 0)
        return;
    m_entries[i] = object; // the page view may hand a new object with the same id
    const int row = rowOfNote(id);
    if (NoteWidget* note = row >= 0 ? noteAt(m_list, row) : nullptr) {
        note->updateDesc(object->description);
        note->setDateText(QString::fromStdString(object->date));
    }
}

void NotelistWidget::UpdateAttachItems(AttachmentObject* record) {
    if (!record)
        return;
    for (int row = 0; row < m_list->count(); ++row) {
        // Rows go by page, not by type: an attachment's row may follow any other annotation.
        NoteWidget* note = noteAt(m_list, row);
        if (!note || note->type() != 9)
            continue;
        // Matching is by file name, so several rows naming the same file all receive the time.
        if (note->attachmentName() == record->fileName)
            note->setAttachTime(record->time);
    }
}

// Follows a selection made elsewhere. setCurrentRow does not raise itemPressed, so
// rowitemSelectionChanged is not sent back. An object that has no row yet is ignored.
void NotelistWidget::OnOutSelectItem(NoteObject* pObejct) {
    if (!pObejct)
        return;
    const int row = rowOfNote(QString::fromStdString(pObejct->id));
    if (row < 0)
        return;
    m_list->setCurrentRow(row);
    // The row exists but its page is collapsed, so the page is opened to reveal it.
    if (m_list->isRowHidden(row)) {
        const int headerRow = rowOfPage(pObejct->page);
        if (NotePageWidget* header = headerRow >= 0 ? headerAt(m_list, headerRow) : nullptr)
            header->on_pbt_show_clicked();
    }
}

// The index counts entries, not list rows, which also include headers. The signal goes out first;
// then batches are loaded until the entry has a row. With entries 0 to 7 shown and all pages
// expanded, index 20 takes two batches.
void NotelistWidget::selectItemAt(int index) {
    if (index < 0 || index >= m_entries.size())
        return;
    NoteObject* entry = m_entries[index];
    emit rowitemSelectionChanged(entry);
    const QString id = QString::fromStdString(entry->id);
    while (entryIndexOf(id) >= 0 && !m_entryHasRow[entryIndexOf(id)]) {
        if (m_loading)
            break;
        const int before = m_shownCount;
        loadNextItems();
        // Entries of a collapsed page are never loaded, so a batch may add nothing; without this
        // exit the loop would not end.
        if (m_shownCount == before)
            break;
    }
    const int row = rowOfNote(id);
    if (row >= 0)
        m_list->setCurrentRow(row);
}

// Pressing a page header does nothing here, because noteAt gives null for its row.
void NotelistWidget::on_listWidget_itemPressed() {
    NoteWidget* note = noteAt(m_list, m_list->currentRow());
    if (!note)
        return;
    const int i = entryIndexOf(note->id());
    if (i >= 0)
        emit rowitemSelectionChanged(m_entries[i]);
}

void NotelistWidget::on_deleteClicked(NoteWidget* note) {
    // Attachment rows, the only ones of type 9, cannot be deleted from this list.
    if (!note || note->type() == 9)
        return;
    const int i = entryIndexOf(note->id());
    if (i >= 0)
        emit deleteClicked(m_entries[i]);
}

// Only attachment rows react; the receiver gets the file name and the page, not the object.
void NotelistWidget::on_doubleClicked(NoteWidget* note) {
    if (note && note->type() == 9 && !note->attachmentName().isEmpty())
        emit SIG_OpenAttachFile(note->attachmentName(), note->page());
}

void NotelistWidget::onScroll(int value) {
    // Reaching the bottom asks for the next batch. A list too short to scroll does not get here,
    // and enterEvent covers that case.
    if (value == scrollBar()->maximum() && !m_loading)
        loadNextItems();
}

QScrollBar* NotelistWidget::scrollBar() {
    if (!m_scrollBar)
        m_scrollBar = m_list->verticalScrollBar();
    return m_scrollBar;
}

// Setting the panel's window title is how its visible heading is changed.
void NotelistWidget::on_notelistwidget_windowTitleChanged(const QString& title) {
    m_title->setText(title);
    m_title->update();
}

void NotelistWidget::on_pbt_nl_close_clicked() { emit requestClose(); }

void NotelistWidget::setCloseButtonVisible(bool visible) { m_close->setVisible(visible); }

void NotelistWidget::setDocumentPath(const QString& path) {
    m_documentPath = path;
    m_documentSuffix = QFileInfo(path).suffix();
    static const QStringList noMerge = {"zek", "vri", "zq", "wem", "ofd"};
    // The suffix is lowered before the lookup, so a file ending in OFD is treated like ofd and
    // gets the plain export button without the merge choice.
    setupExportButton(!noMerge.contains(m_documentSuffix.toLower()));
}

// With merge, the button opens a menu of two export kinds; without it, a click exports the
// annotations alone. Repeated calls are fine: the menu is created once, and the old click
// connection is dropped before a new one is made.
void NotelistWidget::setupExportButton(bool merge) {
    // Only our own click handler goes: the button's menu opens through a connection Qt makes
    // inside setMenu, and setting the same menu again does not make it anew.
    disconnect(m_exportClicked);
    if (merge) {
        if (!m_exportMenu) {
            m_exportMenu = new QMenu(this);
            connect(m_exportMenu->addAction(QStringLiteral("仅导出标注")), &QAction::triggered,
                    this, [this] { exportNotes(false); });
            connect(m_exportMenu->addAction(QStringLiteral("将标注合并到原文并导出")),
                    &QAction::triggered, this, [this] { exportNotes(true); });
        }
        m_export->setMenu(m_exportMenu);
        return;
    }
    // The menu has to be detached, or a click would open it as well as start the export.
    m_export->setMenu(nullptr);
    m_exportClicked =
        connect(m_export, &QPushButton::clicked, this, [this] { exportNotes(false); });
}

// Asks for a target file and emits exportNote with it; nothing is written here. For report.pdf the
// proposed name is report.xml, or report_带标注.pdf when merging.
void NotelistWidget::exportNotes(bool merge) {
    QString caption = QStringLiteral("导出标注");
    QString filter = QStringLiteral("xml(*.xml)");
    // Beside the document (or in the Documents folder), never in the program's working folder.
    const QFileInfo document(m_documentPath);
    QString proposed = chooserStartFolder(m_documentPath) + QLatin1Char('/');
    if (merge) {
        caption = QStringLiteral("将标注合并到原文并导出");
        filter = QStringLiteral("pdf(*.pdf)");
        if (!m_documentPath.isEmpty() && !m_documentSuffix.isEmpty())
            filter = QStringLiteral("%1,(*.%1)").arg(m_documentSuffix);
        // Another name than the document's: in its folder the same name would replace it.
        proposed += document.completeBaseName() + QStringLiteral("_带标注");
        if (!document.suffix().isEmpty())
            proposed += QLatin1Char('.') + document.suffix();
    } else if (!m_documentPath.isEmpty()) {
        proposed += document.completeBaseName() + QStringLiteral(".xml");
    }
    QString selected = filter;
    QString name = DialogSeam::getSaveFileName(this, caption, proposed, filter, &selected);
    if (name.isEmpty())
        return;
    // Takes the extension from the chosen filter: xml(*.xml) yields the pattern *.xml and then
    // .xml, so the name notes becomes notes.xml, while notes.XML stays as it is. A filter without
    // a star leaves the name unchanged.
    const int open = selected.indexOf(QLatin1Char('('));
    const int close = selected.indexOf(QLatin1Char(')'), open + 1);
    QString pattern = open >= 0 && close > open ? selected.mid(open + 1, close - open - 1) : QString();
    const int star = pattern.indexOf(QLatin1Char('*'));
    const QString extension = star >= 0 ? pattern.mid(star + 1) : QString();
    if (!extension.isEmpty() && !name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    emit exportNote(name, merge);
}

void NotelistWidget::onImport() {
    const QString path = DialogSeam::getOpenFileName(this, QStringLiteral("选择文件"), QString(),
                                                     QStringLiteral("xml(*.xml)"));
    if (path.isEmpty())
        return;
    // Judged by what the file added, listed or not, not by whether the list is empty afterwards.
    m_importAdded = 0;
    // The receivers must add the objects during this call. Over a queued connection the counter
    // would still be 0 on the next line, and a failed import would be reported.
    emit importNewNote(path);
    showAutoCloseMessageBox(3);
}

// Kinds 1 and 2 report a successful or failed export, 3 and 4 the same for an import. Any other
// number shows nothing.
void NotelistWidget::showAutoCloseMessageBox(int kind) {
    // During an import, success depends on whether objects were added; otherwise it depends on
    // whether the list has entries. A success with nothing to show for it becomes kind 4.
    if (kind == 3 && (m_importAdded >= 0 ? m_importAdded == 0 : m_entries.isEmpty()))
        kind = 4;
    // Reset before the range check, so the import count ends with whichever kind is passed.
    m_importAdded = -1;
    static const char* const texts[] = {"导出成功", "导出失败", "导入成功", "导入失败，请检查标注文件"};
    if (kind < 1 || kind > 4)
        return;
    const bool wide = kind == 4;
    QRect window(700, 300, wide ? 284 : 164, 46);
    // The fixed position above serves only until a centre with both coordinates positive is known.
    if (g_mainWindowCenter.x() > 0 && g_mainWindowCenter.y() > 0)
        window.moveCenter(g_mainWindowCenter);
    qInfo() << Q_FUNC_INFO << ":::::::" << g_mainWindowCenter << window;
    qInfo() << Q_FUNC_INFO << ":::::::" << window;
    OwnMessageBoxLayout layout;
    layout.boxRect = window;
    layout.showCloseButton = false;
    layout.title.clear();
    layout.titleHeight = 0;
    layout.iconKind = (kind == 1 || kind == 3) ? 1 : 4;
    layout.iconRect = QRect(28, 14, 18, 18);
    layout.text = QString::fromUtf8(texts[kind - 1]);
    layout.textRect = QRect(52, 12, wide ? 228 : 108, 32);
    layout.buttonCount = 0;
    showOwnMessageBox(&layout, this, true, 1500, nullptr);
}

bool NotelistWidget::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the panel itself, so a release on its free area clears the
    // current row. The event is still passed on.
    if (watched == this && event->type() == QEvent::MouseButtonRelease)
        m_list->setCurrentItem(nullptr);
    return QWidget::eventFilter(watched, event);
}

void NotelistWidget::enterEvent(QEvent* event) {
    QWidget::enterEvent(event);
    // Few rows may not fill the view, and then no scrolling can trigger a batch. Each entry of the
    // pointer adds one until 16 rows are shown.
    if (!m_loading && m_shownCount < 2 * m_batchSize)
        loadNextItems();
}

void NotelistWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_close->move(width() - m_close->width() - 5, 10);
    m_dividingLine->resize(width() - 20, 1);
}
