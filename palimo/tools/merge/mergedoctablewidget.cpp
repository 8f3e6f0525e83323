/*
 * Keeps two parallel lists in step: the table's rows, each a single cell widget, and m_records,
 * where the record at an index describes the row at that index. Inserting, removing and swapping
 * change both before a signal goes out, so receivers read matching state. User input travels from
 * a control through rowOfSender to the row's record and leaves as a signal. The way back to the
 * screen is buildRow, showStatus and applyMoveRule, which must follow a change made in code.
 */
#include "tools/merge/mergedoctablewidget.h"

#include "foundation/widgets/elidedlabel.h"
#include "foundation/widgets/themehelper.h"
#include "tools/merge/mergespinbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Makes one named section of a row and hands its layout back through the last argument. buildRow
// reuses a single pointer for this, so whatever it adds lands in the section made last; the order
// of its statements matters.
QWidget* part(QWidget* row, const char* name, QHBoxLayout** layout) {
    auto* w = new QWidget(row);
    w->setObjectName(QLatin1String(name));
    *layout = new QHBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return w;
}

QPushButton* operationButton(QWidget* parent, const char* name, const QString& icon,
                             const QString& disabledIcon) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(20, 30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton {border: none;background: transparent;font-size: 18px;font-weight: bold;}"));
    // With an empty disabledIcon only the normal picture is set, and Qt derives the disabled look
    // from it.
    QIcon pictures(ThemeHelper::picPath() + icon);
    if (!disabledIcon.isEmpty())
        pictures.addFile(ThemeHelper::picPath() + disabledIcon, QSize(), QIcon::Disabled);
    button->setIcon(pictures);
    return button;
}

MergeSpinBox* rangeBox(QWidget* parent, const char* name, const MergeFileRecord& r, int value) {
    auto* box = new MergeSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(50);
    // A 0 at either end means there is no range to edit: the box is held at 0 to 0 and disabled.
    // Otherwise a 12-page document with start page 3 gets the limits 1 to 12 and shows 3.
    const bool ranged = r.startPage != 0 && r.endPage != 0;
    // The limits come before the value because a spin box clamps setValue to its current range.
    // With QSpinBox's default of 0 to 99, page 150 would turn into 99.
    box->setRange(ranged ? 1 : 0, ranged ? r.pageCount : 0);
    box->setEnabled(ranged);
    box->setValue(value);
    return box;
}

} // namespace

MergeDocTableWidget::MergeDocTableWidget(QWidget* parent) : QTableWidget(parent) {
    // The one stretched column carries the cell widgets; what looks like several columns are parts
    // inside each row.
    setColumnCount(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(40);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setAttribute(Qt::WA_StyledBackground);
}

// Works from the record alone and leaves the status display and the move buttons to showStatus and
// applyMoveRule, which callers run once the row is in the table. A control that sends a signal has
// to stay exactly two levels below the returned widget, or rowOfSender no longer finds its row.
QWidget* MergeDocTableWidget::buildRow(const MergeFileRecord& r) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(10);

    QHBoxLayout* l = nullptr;
    QWidget* name = part(row, "namePart", &l);
    l->setSpacing(8);
    auto* check = new QCheckBox(name);
    check->setObjectName(QStringLiteral("rowCheckbox"));
    check->setFocusPolicy(Qt::StrongFocus);
    check->setChecked(r.checked);
    // An unchecked document that failed to load cannot be checked, but one that is checked stays
    // enabled so it can still be unchecked.
    check->setEnabled(r.checked || r.status != LoadFailed);
    // Unlike toggled, clicked stays silent on setChecked, so headerCheckboxClicked and
    // markRunResult do not come back through this slot.
    connect(check, &QCheckBox::clicked, this, &MergeDocTableWidget::rowCheckboxClicked);
    auto* label = new ElidedLabel(name);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setText(r.displayName);
    label->setToolTip(r.displayName);
    l->addWidget(check);
    l->addWidget(label, 1);

    QWidget* pages = part(row, "pagesPart", &l);
    auto* count = new QLabel(QString::number(r.pageCount), pages);
    count->setObjectName(QStringLiteral("pageCount"));
    count->setAlignment(Qt::AlignCenter);
    l->addWidget(count);

    QWidget* range = part(row, "rangePart", &l);
    l->setSpacing(2);
    MergeSpinBox* start = rangeBox(range, "startSpinBox", r, r.startPage);
    MergeSpinBox* end = rangeBox(range, "endSpinBox", r, r.endPage);
    auto* dash = new QLabel(QStringLiteral("—"), range);
    dash->setFixedSize(10, 10);
    dash->setAlignment(Qt::AlignCenter);
    l->addStretch();
    l->addWidget(start);
    l->addWidget(dash);
    l->addWidget(end);
    l->addStretch();
    // valueChanged also fires for values set in code. Connecting after rangeBox has filled the
    // boxes keeps the initial values away from the slots, which could not find the row yet, as it
    // is not in the table.
    connect(start, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MergeDocTableWidget::on_startSpinBox_valueChanged);
    connect(end, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MergeDocTableWidget::on_endSpinBox_valueChanged);
    connect(start, &MergeSpinBox::focusLost, this, &MergeDocTableWidget::on_mergeSpinBox_focusLost);
    connect(end, &MergeSpinBox::focusLost, this, &MergeDocTableWidget::on_mergeSpinBox_focusLost);

    QWidget* status = part(row, "statusPart", &l);
    l->setContentsMargins(10, 0, 0, 0);
    auto* icon = new QLabel(status);
    icon->setObjectName(QStringLiteral("statusIcon"));
    icon->setFixedWidth(18);
    auto* text = new QPushButton(status);
    text->setObjectName(QStringLiteral("statusText"));
    text->setFixedSize(53, 20);
    connect(text, &QPushButton::clicked, this, &MergeDocTableWidget::on_button_statusText_clicked);
    l->addStretch();
    l->addWidget(icon);
    l->addWidget(text);
    l->addStretch();

    QWidget* operation = part(row, "operationPart", &l);
    l->setContentsMargins(10, 0, 10, 0);
    QPushButton* up = operationButton(operation, "moveUpButton", QStringLiteral("doc_movetop_normal.png"),
                                      QStringLiteral("doc_movetop_dis.png"));
    QPushButton* down = operationButton(operation, "moveDownButton",
                                        QStringLiteral("doc_movebottom_nornal.png"),
                                        QStringLiteral("doc_movebottom_dis.png"));
    QPushButton* remove = operationButton(operation, "deleteButton", QStringLiteral("delete3.png"), QString());
    connect(up, &QPushButton::clicked, this, &MergeDocTableWidget::moveRowUp);
    connect(down, &QPushButton::clicked, this, &MergeDocTableWidget::moveRowDown);
    connect(remove, &QPushButton::clicked, this, &MergeDocTableWidget::deleteRow);
    l->addStretch();
    l->addWidget(up);
    l->addWidget(down);
    l->addWidget(remove);
    l->addStretch();

    // The stretches 9, 1, 4, 3 and 3, the left margin and the spacing repeat those of the header
    // in MergeDocumentDialog::buildForm. Change both together, or the titles no longer stand above
    // their columns.
    layout->addWidget(name, 9);
    layout->addWidget(pages, 1);
    layout->addWidget(range, 4);
    layout->addWidget(status, 3);
    layout->addWidget(operation, 3);
    return row;
}

// The search is recursive, so it finds the parts as well as the controls inside them.
QWidget* MergeDocTableWidget::rowPart(int row, const char* objectName) const {
    QWidget* cell = cellWidget(row, 0);
    return cell ? cell->findChild<QWidget*>(QLatin1String(objectName)) : nullptr;
}

// Needs a valid index into m_records, since at() does not accept any other.
void MergeDocTableWidget::showStatus(int row) {
    const MergeFileRecord& r = m_records.at(row);
    if (auto* icon = qobject_cast<QLabel*>(rowPart(row, "statusIcon"))) {
        const QString picture = mergeStatusIcon(r.status);
        // An empty picture name clears the label, so the icon of an earlier status does not
        // remain.
        icon->setPixmap(picture.isEmpty() ? QPixmap()
                                          : QPixmap(ThemeHelper::picPath() + picture)
                                                .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if (auto* text = qobject_cast<QPushButton*>(rowPart(row, "statusText"))) {
        text->setText(mergeStatusText(r.status));
        text->setCursor(mergeStatusHasTip(r.status) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        text->setProperty("status", r.status);
        // Style sheet rules that select on a property are not evaluated again when it changes;
        // unpolish and polish apply those for the new status.
        text->style()->unpolish(text);
        text->style()->polish(text);
    }
}

void MergeDocTableWidget::insertFileRow(const MergeFileRecord& record, int row) {
    // Bounded by the count before the insertion, so rowCount() itself appends: with 3 rows, 9
    // becomes 3 and -1 becomes 0.
    row = qBound(0, row, rowCount());
    insertRow(row);
    m_records.insert(row, record);
    setCellWidget(row, 0, buildRow(record));
    // Reads the record and looks up widgets in the cell, so both must be in place by now.
    showStatus(row);
    applyMoveRule();
}

void MergeDocTableWidget::clearFileRows() {
    for (int row = rowCount() - 1; row >= 0; --row)
        removeRow(row);
    // Emptied before the signal, so a receiver that calls hasLoadedRow or hasCheckedRow gets
    // false.
    m_records.clear();
    emit SigTableIsEmpty();
}

void MergeDocTableWidget::removeFileRow(int row) {
    // Also catches the -1 that deleteRow passes on when no row was found.
    if (row < 0 || row >= rowCount())
        return;
    removeRow(row);
    m_records.removeAt(row);
    // The number is the position the row had; by now it belongs to the following row or to none.
    emit SigTableDeleteRow(row);
    applyMoveRule();
}

bool MergeDocTableWidget::hasCheckedRow() const {
    for (const MergeFileRecord& r : m_records)
        if (r.checked)
            return true;
    return false;
}

bool MergeDocTableWidget::hasLoadedRow() const {
    for (const MergeFileRecord& r : m_records)
        if (r.status == Loaded)
            return true;
    return false;
}

bool MergeDocTableWidget::allSelectableRowsChecked() const {
    // Stays false for an empty table or one with only failed rows, so neither counts as fully
    // checked.
    bool any = false;
    for (const MergeFileRecord& r : m_records) {
        if (r.status == LoadFailed)
            continue;
        if (!r.checked)
            return false;
        any = true;
    }
    return any;
}

// Climbs from the sending control to its part and on to the row widget, then looks for that widget
// among the cells. Comparing at the time of the signal means no control stores an index that an
// insertion, removal or swap would make stale. Returns -1 outside a signal call and for widgets of
// a row that swapRows has replaced.
int MergeDocTableWidget::rowOfSender() const {
    auto* widget = qobject_cast<QWidget*>(sender());
    QWidget* cell = widget && widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr;
    for (int row = 0; cell && row < rowCount(); ++row)
        if (cellWidget(row, 0) == cell)
            return row;
    return -1;
}

// Goes over all rows, because a change at one end also affects its neighbour: appending a row lets
// the former last one move down. A single row has both buttons disabled.
void MergeDocTableWidget::applyMoveRule() {
    for (int row = 0; row < rowCount(); ++row) {
        if (QWidget* up = rowPart(row, "moveUpButton"))
            up->setEnabled(row > 0);
        if (QWidget* down = rowPart(row, "moveDownButton"))
            down->setEnabled(row < rowCount() - 1);
    }
}

// Both rows are rebuilt from the exchanged records; the old widgets go later, so the clicked
// button is not deleted under its own signal.
void MergeDocTableWidget::swapRows(int row, int other) {
    m_records.swapItemsAt(row, other);
    for (int r : {other, row}) {
        setCellWidget(r, 0, buildRow(m_records.at(r)));
        showStatus(r);
    }
    applyMoveRule();
}

void MergeDocTableWidget::moveRowUp() {
    const int row = rowOfSender();
    // Covers -1 for a row not found as well as the top row, which has nowhere to go.
    if (row <= 0)
        return;
    swapRows(row, row - 1);
    emit SigTableOrderChanged();
}

void MergeDocTableWidget::moveRowDown() {
    const int row = rowOfSender();
    if (row < 0 || row >= rowCount() - 1)
        return;
    swapRows(row, row + 1);
    emit SigTableOrderChanged();
}

void MergeDocTableWidget::deleteRow() {
    removeFileRow(rowOfSender());
}

void MergeDocTableWidget::rowCheckboxClicked() {
    const int row = rowOfSender();
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (row < 0 || !box)
        return;
    // Stored before the signal, because the dialog's handler reads the new state back through
    // isFileRowChecked.
    m_records[row].checked = box->isChecked();
    emit SigTableCheckboxClicked(row);
}

void MergeDocTableWidget::on_button_statusText_clicked() {
    const int row = rowOfSender();
    if (row >= 0 && mergeStatusHasTip(m_records.at(row).status))
        emit SigTableMergeFailedTip(row);
}

void MergeDocTableWidget::on_startSpinBox_valueChanged(int value) {
    setRangeEnd(&MergeFileRecord::startPage, value);
}

void MergeDocTableWidget::on_endSpinBox_valueChanged(int value) {
    setRangeEnd(&MergeFileRecord::endPage, value);
}

// The pointer to member picks startPage or endPage, so both boxes share one path into the record.
// The value is stored before the signal goes out.
void MergeDocTableWidget::setRangeEnd(int MergeFileRecord::*end, int value) {
    const int row = rowOfSender();
    if (row < 0)
        return;
    m_records[row].*end = value;
    emit SigTablePageRangeChanged(row);
}

void MergeDocTableWidget::on_mergeSpinBox_focusLost() {
    const int row = rowOfSender();
    if (row >= 0)
        emit SigTableSpinBoxLostFocus(row);
}

void MergeDocTableWidget::headerCheckboxClicked(bool checked) {
    for (int row = 0; row < rowCount(); ++row) {
        auto* box = qobject_cast<QCheckBox*>(rowPart(row, "rowCheckbox"));
        // Skips rows whose box is disabled, so the header cannot check a document that failed to
        // load.
        if (!box || !box->isEnabled())
            continue;
        box->setChecked(checked);
        // setChecked sends no clicked, so the record is written here. No signal goes out either;
        // the caller refreshes what depends on the checks.
        m_records[row].checked = checked;
    }
}

void MergeDocTableWidget::tableRowMergeSucceed(int row) {
    markRunResult(row, MergeSucceeded, QString());
}

void MergeDocTableWidget::tableRowMergeFailed(int row, QString statusTip) {
    markRunResult(row, MergeFailed, statusTip);
}

// A handled row leaves the next run unless checked again; its box stays as enabled as it was.
void MergeDocTableWidget::markRunResult(int row, int status, const QString& statusTip) {
    if (row < 0 || row >= m_records.size())
        return;
    if (auto* box = qobject_cast<QCheckBox*>(rowPart(row, "rowCheckbox")))
        box->setChecked(false);
    m_records[row].checked = false;
    m_records[row].status = status;
    // Only a failure replaces the stored tip; a success leaves the earlier text in the record.
    if (status == MergeFailed)
        m_records[row].statusTip = statusTip;
    showStatus(row);
}
