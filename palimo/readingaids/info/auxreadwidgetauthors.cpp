// AuxReadWidget's author rows: three shown (or all once expanded), each a line edit with its
// delete and confirm buttons; every change goes into the result at once.
#include "foundation/widgets/themehelper.h"
#include "readingaids/info/auxchildwidget.h"
#include "readingaids/info/auxeventlistener.h"
#include "readingaids/info/auxlineedit.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/info/auxreadwidgetform.h"
#include "readingaids/info/xmlutils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Above this count pbt_more appears: with 3 authors it stays hidden and all rows show, with 4 the
// last one waits for the expanded state.
constexpr int kCollapsedRows = 3;

QPushButton* rowButton(QWidget* parent, const QString& name, const char* picture,
                       const QString& tip, int size) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size, size);
    button->setIcon(QIcon(ThemeHelper::picPath() + QLatin1String(picture)));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

// Each row counts as rowHeight plus 10, the spacing layoutFieldAreas gives authorsLayout; were
// rowHeight 30, three rows would make 120. Without rows the area keeps the height of one.
void AuxReadWidget::setAuthorsHeight(int rows) {
    ui->widget_authors->setFixedHeight(rows > 0 ? rows * (rowHeight + 10) : rowHeight);
}

// Reads the list from the result again and makes the row widgets anew, so authors and authorCount
// are replaced whatever they held before. With five authors the collapsed state builds rows 1 to
// 3, the expanded one rows 1 to 5.
void AuxReadWidget::rebuildAuthorRows() {
    authors = readAuthors(m_resultPath);
    authorCount = authors.size();
    ui->pbt_more->setVisible(authorCount > kCollapsedRows);
    // The old rows must go first: the new ones carry the same object names, and findChild could
    // otherwise return a widget of the old set.
    clearAuthorRows();
    if (authors.isEmpty()) {
        setAuthorsHeight(0);
        return;
    }
    buildAuthorRows(authorsExpanded || authors.size() <= kCollapsedRows
                        ? authors
                        : authors.mid(0, kCollapsedRows));
    elideAuthorTexts();
}

// Taking an item out of a layout leaves its widget alive as a child of widget_authors, so the
// widgets are deleted by hand. A row's item is the row layout itself, so the last delete frees
// that layout too.
void AuxReadWidget::clearAuthorRows() {
    QVBoxLayout* layout = ui->authorsLayout;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                delete cell->widget();
                delete cell;
            }
        }
        delete item->widget();
        delete item;
    }
}

// Appends one row per entry of list, numbered from firstRow. The number lives only in the object
// names, from which the handlers recover it: one entry with firstRow 4 makes author_4,
// pbt_delete_4 and pbt_confirm_4.
void AuxReadWidget::buildAuthorRows(const QStringList& list, int firstRow) {
    QWidget* area = ui->widget_authors;
    const bool hovered = AuxEventListener::authorsHovered();
    for (int i = firstRow; i < firstRow + list.size(); ++i) {
        auto* row = new QHBoxLayout();
        auto* edit = new AuxLineEdit(area);
        edit->setObjectName(QStringLiteral("author_%1").arg(i));
        edit->setFixedHeight(rowHeight);
        edit->setText(list.at(i - firstRow));
        // An invalid QVariant leaves the dynamic property unset, so without hover the edit has no
        // focusIn at all rather than an empty one.
        edit->setProperty("focusIn", hovered ? QVariant(QStringLiteral("1")) : QVariant());
        QPushButton* remove = rowButton(area, QStringLiteral("pbt_delete_%1").arg(i),
                                        "delete3.png", tr("删除"), rowHeight);
        remove->setVisible(hovered);
        QPushButton* confirm = rowButton(area, QStringLiteral("pbt_confirm_%1").arg(i),
                                         "confirm.png", tr("确定"), rowHeight);
        confirm->hide();
        row->addWidget(edit);
        row->addWidget(remove);
        row->addWidget(confirm);
        ui->authorsLayout->addLayout(row);
        connect(edit, &AuxLineEdit::focusInLineEdit, this, &AuxReadWidget::handleFocusInLineEdit);
        connect(edit, &AuxLineEdit::focusOutLineEdit, this,
                &AuxReadWidget::handleFocusOutLineEdit);
        connect(remove, &QPushButton::clicked, this, &AuxReadWidget::pbt_author_delete);
        connect(confirm, &QPushButton::clicked, this, &AuxReadWidget::pbt_author_confirm);
    }
    setAuthorsHeight(list.size());
}

// Cuts the names held in authors, not the text on show, so repeated calls never shorten a name
// that is already cut. An edit with the focus is skipped, or typing would be overwritten.
void AuxReadWidget::elideAuthorTexts() {
    const int width = ui->widget_authors->width() - rowHeight - 10;
    for (AuxLineEdit* edit : ui->widget_authors->findChildren<AuxLineEdit*>()) {
        const int row = authorRowOf(edit);
        if (row < 1 || row > authors.size() || edit->hasFocus())
            continue;
        edit->setText(edit->fontMetrics().elidedText(authors.at(row - 1), Qt::ElideRight, width));
    }
}

// The row number in a row widget's name ("author_2", "pbt_delete_2"); 0 for anything else.
int AuxReadWidget::authorRowOf(const QObject* object) const {
    if (!object)
        return 0;
    // "pbt_delete_12" yields 12. Without an underscore lastIndexOf gives -1, mid(0) is the whole
    // name, and toInt turns text into 0, which no row uses.
    const QString name = object->objectName();
    return name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt();
}

// Swaps delete for confirm in the sender's row and puts the full name back, since the edit may
// show a cut one. A row just added has no entry in authors yet and keeps its text.
void AuxReadWidget::handleFocusInLineEdit() {
    const int row = authorRowOf(sender());
    QWidget* area = ui->widget_authors;
    if (auto* remove = area->findChild<QPushButton*>(QStringLiteral("pbt_delete_%1").arg(row)))
        remove->hide();
    if (auto* confirm = area->findChild<QPushButton*>(QStringLiteral("pbt_confirm_%1").arg(row)))
        confirm->show();
    if (auto* edit = qobject_cast<AuxLineEdit*>(sender()); edit && row >= 1 && row <= authors.size())
        edit->setText(authors.at(row - 1));
}

void AuxReadWidget::saveAuthorRow(QPushButton* confirmButton) {
    const int row = authorRowOf(confirmButton);
    auto* edit = ui->widget_authors->findChild<AuxLineEdit*>(QStringLiteral("author_%1").arg(row));
    if (!edit)
        return;
    setAuthorText(m_resultPath, edit->text(), row);
    authors = readAuthors(m_resultPath);
    elideAuthorTexts();
}

// Leaving the edit saves its row even without a click on confirm.
void AuxReadWidget::handleFocusOutLineEdit() {
    const int row = authorRowOf(sender());
    QWidget* area = ui->widget_authors;
    auto* confirm = area->findChild<QPushButton*>(QStringLiteral("pbt_confirm_%1").arg(row));
    auto* remove = area->findChild<QPushButton*>(QStringLiteral("pbt_delete_%1").arg(row));
    if (!confirm)
        return; // the row went meanwhile
    saveAuthorRow(confirm);
    if (remove)
        remove->setVisible(AuxEventListener::authorsHovered());
    confirm->hide();
}

void AuxReadWidget::pbt_author_confirm() {
    auto* confirm = qobject_cast<QPushButton*>(sender());
    setFocus(Qt::OtherFocusReason);
    saveAuthorRow(confirm);
}

void AuxReadWidget::pbt_author_delete() {
    const int row = authorRowOf(sender());
    if (authorCount <= 0 || row < 1)
        return;
    // Rows count from 1 and the rebuild renumbers them: once row 2 of 4 is gone, the former row 3
    // is row 2.
    removeAuthor(m_resultPath, row);
    --authorCount;
    rebuildAuthorRows();
}

// Expands first, so that every stored author has its row and the new one lands at the end: four
// authors shown as three become rows 1 to 4, then row 5 is added.
void AuxReadWidget::on_pbt_add_clicked() {
    if (!authorsExpanded)
        on_pbt_more_clicked();
    const int row = authorCount + 1;
    buildAuthorRows(QStringList(QString()), row);
    QWidget* area = ui->widget_authors;
    if (auto* remove = area->findChild<QPushButton*>(QStringLiteral("pbt_delete_%1").arg(row)))
        remove->hide();
    if (auto* confirm = area->findChild<QPushButton*>(QStringLiteral("pbt_confirm_%1").arg(row)))
        confirm->show();
    if (auto* edit = area->findChild<AuxLineEdit*>(QStringLiteral("author_%1").arg(row)))
        edit->setFocus(Qt::OtherFocusReason);
    addAuthor(m_resultPath, QString());
    authors = readAuthors(m_resultPath);
    ++authorCount;
    ui->pbt_more->setVisible(authorCount > kCollapsedRows);
    // buildAuthorRows has just set the height for its single new row, so the height of the whole
    // list has to be set after it.
    setAuthorsHeight(authorCount);
}

void AuxReadWidget::on_pbt_more_clicked() {
    authorsExpanded = !authorsExpanded;
    ui->pbt_more->setText(authorsExpanded ? tr("收起") : tr("更多"));
    ui->pbt_more->setIcon(QIcon(ThemeHelper::picPath() +
                                (authorsExpanded ? QStringLiteral("full_page_pre_grey.png")
                                                 : QStringLiteral("full_page_next_grey.png"))));
    rebuildAuthorRows();
}
