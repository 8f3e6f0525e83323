// AuxReadWidget's field editors for the title, the abstract and the keywords: the field areas'
// layouts, growing with the text, the abstract collapsing beyond six lines, and the corrections
// written into the result.
#include "foundation/widgets/themehelper.h"
#include "readingaids/info/auxchildwidget.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/info/auxreadwidgetform.h"
#include "readingaids/info/xmlutils.h"

#include <QScrollBar>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Counted in QChar units, as QString::size does, not in bytes.
constexpr int kTitleLimit = 230;
// Six lines still show whole and without a button; the seventh makes the abstract collapsible.
constexpr int kCollapsedLines = 6;
// The collapsed abstract shows a little less than its six lines, room for the ellipsis.
constexpr double kCollapsedWidthFactor = 5.6;

QIcon themed(const char* picture) {
    return QIcon(ThemeHelper::picPath() + QLatin1String(picture));
}
} // namespace

// Needs the widgets from AuxReadWidgetForm::setup and has to run before any row or text is laid
// out, as the row code uses authorsLayout unchecked. Each layout is installed by its constructor
// on an area that may have only one. The fixed heights are starting values which the editors
// replace once there is content.
void AuxReadWidget::layoutFieldAreas() {
    AuxReadWidgetForm& f = *ui;
    f.titleLayout = new QVBoxLayout(f.widget_title);
    f.titleLayout->setObjectName(QStringLiteral("titleLayout"));
    f.titleLayout->setSpacing(0);
    f.titleLayout->addWidget(f.pte_title);
    f.pte_title->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A title breaks between words, as it is measured; only a word wider than the line is cut.
    f.pte_title->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    f.pte_title->setReadOnly(true);
    auto* titleRow = new QHBoxLayout();
    titleRow->addStretch();
    titleRow->addWidget(f.pbt_title_chg);
    f.titleLayout->addLayout(titleRow);
    f.pbt_title_chg->hide();
    f.widget_title->setFixedHeight(rowHeight);

    f.authorsLayout = new QVBoxLayout(f.widget_authors);
    f.authorsLayout->setObjectName(QStringLiteral("authorsLayout"));
    f.authorsLayout->setContentsMargins(10, 10, 10, 10);
    // The same 10 is counted per row in setAuthorsHeight; change both together.
    f.authorsLayout->setSpacing(10);
    f.widget_authors->setFixedHeight(rowHeight);

    f.abstractLayout = new QVBoxLayout(f.widget_abstract);
    f.abstractLayout->setObjectName(QStringLiteral("abstractLayout"));
    f.abstractLayout->setSpacing(0);
    f.abstractLayout->addWidget(f.pte_abstract);
    // Breaking anywhere fills each line to the edge, which is what abstractLines assumes when it
    // divides the text's length by the width. Breaks at words would leave gaps and need more lines
    // than it counts.
    f.pte_abstract->setWordWrapMode(QTextOption::WrapAnywhere);
    auto* abstractRow = new QHBoxLayout();
    abstractRow->addStretch();
    abstractRow->addWidget(f.pbt_abs_chg);
    f.abstractLayout->addLayout(abstractRow);
    f.pbt_abs_chg->setIcon(themed("full_page_next_grey.png"));
    f.pbt_abs_chg->setLayoutDirection(Qt::RightToLeft);
    f.pbt_abs_chg->hide();
    f.widget_abstract->setFixedHeight(rowHeight);

    f.kwLayout = new QVBoxLayout(f.widget_keyWords);
    f.kwLayout->setObjectName(QStringLiteral("kwLayout"));
    f.kwLayout->setSpacing(0);
    f.kwLayout->addWidget(f.pte_keyWords);
    f.pte_keyWords->resize(f.widget_keyWords->width(), f.pte_keyWords->minimumHeight());
    f.widget_keyWords->setFixedHeight(rowHeight);
}

// ---- title ----

void AuxReadWidget::title_textChanged() {
    QPlainTextEdit* edit = ui->pte_title;
    const QString text = edit->toPlainText();
    if (text.size() > kTitleLimit) {
        // setPlainText would emit textChanged and enter this slot again. It also puts the cursor
        // at the start, hence the move to the end for someone still typing.
        const QSignalBlocker blocker(edit);
        edit->setPlainText(text.left(kTitleLimit));
        edit->moveCursor(QTextCursor::End);
    }
    const QRect measured = edit->fontMetrics().boundingRect(edit->rect(), Qt::TextWordWrap,
                                                            edit->toPlainText());
    edit->setFixedHeight(qBound(edit->minimumHeight(), measured.height() + 10, 80));
    // The edit's y stands for the margin above and below it, and 20 is the height of the button
    // under it: an edit 50 high at y 9 needs 88.
    ui->widget_title->setFixedHeight(edit->height() + 2 * edit->y() + 20);
    // A title set from the result (not typed) is read from its first line.
    if (!edit->hasFocus()) {
        edit->moveCursor(QTextCursor::Start);
        edit->verticalScrollBar()->setValue(0);
    }
}

// Stores the corrected title first. A look-up follows only while the record has no title of its
// own, and queryByTitle takes its words from the edit, so it searches for the correction.
void AuxReadWidget::on_pbt_title_chg_clicked() {
    setTitleText(m_resultPath, ui->pte_title->toPlainText());
    ui->pbt_title_chg->hide();
    ui->widget_title->focused = false;
    // The look-up may wait in a nested event loop: nothing may follow it.
    if (m_record.title.isEmpty() && isChinese)
        queryByTitle(m_record);
}

// ---- abstract ----

int AuxReadWidget::abstractLines(const QString& text) const {
    const int width = qMax(1, ui->pte_abstract->width());
    return int(std::ceil(double(ui->pte_abstract->fontMetrics().horizontalAdvance(text)) / width));
}

// Collapsed, at most six lines count: 12 lines with a font height of 17 give 6 * 18 + 10 = 118,
// expanded 226. setFixedHeight also replaces the maximum of 144 set in the form.
void AuxReadWidget::setAbstractHeights(int lines) {
    QPlainTextEdit* edit = ui->pte_abstract;
    const int shown = ui->widget_abstract->expanded ? lines : qMin(lines, kCollapsedLines);
    edit->setFixedHeight(shown * (edit->fontMetrics().height() + 1) + 10);
    ui->widget_abstract->setFixedHeight(edit->height() + 2 * edit->y() + 20);
}

// The caption names what the next click does, so the expanded state offers to collapse. Focus puts
// a confirm caption in its place, and the end of editing has to call this again.
void AuxReadWidget::setAbstractButton(bool expanded) {
    ui->pbt_abs_chg->setText(expanded ? tr("收起全文") : tr("阅读全文"));
    ui->pbt_abs_chg->setIcon(
        themed(expanded ? "full_page_pre_grey.png" : "full_page_next_grey.png"));
}

// Shows fullAbstract in full or cut to about six lines, as lineCount and expanded say.
void AuxReadWidget::showAbstract() {
    AuxChildWidget* frame = ui->widget_abstract;
    QPlainTextEdit* edit = ui->pte_abstract;
    // Without the blocker abstract_textChanged would count the lines of the cut text and overwrite
    // lineCount, and with it the length of the full abstract.
    const QSignalBlocker blocker(edit);
    if (frame->lineCount < kCollapsedLines + 1 || frame->expanded)
        edit->setPlainText(fullAbstract);
    else
        edit->setPlainText(edit->fontMetrics().elidedText(
            fullAbstract, Qt::ElideRight, int(kCollapsedWidthFactor * edit->width())));
    setAbstractHeights(frame->lineCount);
}

// Sets the starting state for a newly loaded abstract: 12 lines start collapsed with the button
// shown, 4 lines count as expanded and hide it. lineCount must be set before showAbstract, which
// chooses by it.
void AuxReadWidget::layoutAbstract() {
    AuxChildWidget* frame = ui->widget_abstract;
    frame->lineCount = abstractLines(fullAbstract);
    if (frame->lineCount > kCollapsedLines) {
        if (frame->expanded) {
            frame->expanded = false;
            setAbstractButton(false);
        }
        ui->pbt_abs_chg->show();
    } else {
        if (!frame->expanded) {
            frame->expanded = true;
            setAbstractButton(true);
        }
        ui->pbt_abs_chg->hide();
    }
    showAbstract();
}

void AuxReadWidget::abstract_textChanged() {
    AuxChildWidget* frame = ui->widget_abstract;
    frame->lineCount = abstractLines(ui->pte_abstract->toPlainText());
    setAbstractHeights(frame->lineCount);
}

// One button with two jobs: while the abstract is edited it confirms and stores the text,
// otherwise it flips between collapsed and full.
void AuxReadWidget::on_pbt_abs_chg_clicked() {
    AuxChildWidget* frame = ui->widget_abstract;
    frame->focused = false;
    if (editingAbstract) {
        editingAbstract = false;
        frame->confirmedLineCount = frame->lineCount;
        if (frame->lineCount <= kCollapsedLines)
            ui->pbt_abs_chg->hide();
        setAbstractButton(true);
        setAbstractText(m_resultPath, ui->pte_abstract->toPlainText());
    } else {
        frame->expanded = !frame->expanded;
        setAbstractButton(frame->expanded);
    }
    // Reading comes after the store, so the panel shows what the result now holds; both jobs end
    // here.
    fullAbstract = readAbstract(m_resultPath);
    frame->lineCount = abstractLines(fullAbstract);
    showAbstract();
}

// ---- focus of the title and abstract frames ----

void AuxReadWidget::handleFocusInAuxChildWidget() {
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("widget_title")) {
        ui->pbt_title_chg->show();
    } else if (name == QLatin1String("widget_abstract")) {
        editingAbstract = true;
        ui->widget_abstract->expanded = true;
        {
            // The edit may hold the cut abstract. The full one has to go in before typing starts,
            // because confirming stores whatever the edit holds.
            const QSignalBlocker blocker(ui->pte_abstract);
            ui->pte_abstract->setPlainText(fullAbstract);
        }
        setAbstractHeights(ui->widget_abstract->lineCount);
        ui->pbt_abs_chg->setText(tr("确定"));
        ui->pbt_abs_chg->setIcon(QIcon());
        ui->pbt_abs_chg->show();
    }
}

// Text not confirmed is dropped: both fields are filled again from the result. The abstract stays
// expanded afterwards.
void AuxReadWidget::handleFocusOutAuxChildWidget() {
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("widget_title")) {
        ui->pbt_title_chg->hide();
        ui->pte_title->setPlainText(readTitle(m_resultPath));
    } else if (name == QLatin1String("widget_abstract")) {
        editingAbstract = false;
        setAbstractButton(true);
        if (ui->widget_abstract->confirmedLineCount <= kCollapsedLines)
            ui->pbt_abs_chg->hide();
        fullAbstract = readAbstract(m_resultPath);
        ui->widget_abstract->lineCount = abstractLines(fullAbstract);
        const QSignalBlocker blocker(ui->pte_abstract);
        ui->pte_abstract->setPlainText(fullAbstract);
        setAbstractHeights(ui->widget_abstract->lineCount);
    }
}

// ---- keywords ----

void AuxReadWidget::showKeywords(const QStringList& list) {
    if (list.isEmpty())
        return;
    QStringList lines;
    for (const QString& keyword : list)
        lines << keyword + QLatin1Char(';');
    QPlainTextEdit* edit = ui->pte_keyWords;
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    edit->setFixedHeight(list.size() * 20 + 10);
    ui->widget_keyWords->setFixedHeight(edit->height() + 2 * edit->y());
}
