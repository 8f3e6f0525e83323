// PrintDialog: the preview thread, the page list's refresh and stepping through the sheets.
#include "print/dialog/printdialog.h"

#include "foundation/process/workerguard.h"
#include "print/dialog/printpreviewwidget.h"
#include "print/printengine.h"
#include "ui_printdialog.h"

// Runs on the preview thread until the queue is stopped, touching no widget: results leave only
// through the two queued signals.
void PrintDialog::previewWorker()
{
    int sheet = 0;
    while (!m_closing && m_requests.takeFront(sheet)) {
        // Closing may have begun while takeFront() was waiting; testing again avoids starting a
        // render that join() would have to sit through.
        if (m_closing)
            return;
        // Drops the 0 that refreshPages() queues, and sheets that no longer exist after the count
        // has shrunk.
        if (sheet < 1 || sheet > m_sheetCount)
            continue;
        QImage image;
        // A render that throws is reported as failed; one that returns a null image is passed over
        // silently, and the preview keeps what it shows.
        if (!workerguard::run("print preview", [&] { image = m_job->renderSheet(sheet, false); }))
            emit previewFailed(sheet);
        else if (!image.isNull())
            emit previewImageReady(sheet, image);
    }
}

void PrintDialog::requestPreview()
{
    // Sheet 0 means there is nothing to show, so nothing is queued.
    if (m_currentSheet >= 1)
        m_requests.pushFront(m_currentSheet);
}

void PrintDialog::updatePreview()
{
    requestPreview();
}

void PrintDialog::refreshPages()
{
    QString range;
    if (m_rangeName == QLatin1String("print_all_page"))
        range = QStringLiteral("%1-%2").arg(1).arg(m_pageCount);
    else if (m_rangeName == QLatin1String("print_cur_page"))
        range = QString::number(m_currentPage);
    else
        range = m_ui->print_page_range->text();
    // A custom range goes in as typed, perhaps half finished; it is checked only when OK is
    // pressed.
    m_job->setPageRange(range);

    // The old sheet may not exist under the new range, so stepping starts over at 1.
    m_currentSheet = 1;
    m_sheetCount = m_job->sheetCount();
    if (m_sheetCount > 0) {
        turnPage();
        return;
    }
    m_currentSheet = 0;
    for (QPushButton* b : {m_ui->page_first, m_ui->page_previous, m_ui->page_next, m_ui->page_last})
        b->setEnabled(false);
    m_ui->print_preview->setImage(QImage());
    updatePageLabel();
    m_requests.pushFront(0);
}

void PrintDialog::updatePreviewImage(int sheet, QImage image)
{
    // The user may have turned the page while this sheet was being rendered; its late image is
    // then dropped.
    if (sheet == m_currentSheet || sheet == 0)
        m_ui->print_preview->setImage(image);
}

void PrintDialog::turnPage()
{
    const PrintOptions o = m_job->options();
    // Called directly, there may be no sender, or one that is not a page button; the sheet is then
    // only clamped, not moved.
    const QString move = sender() ? sender()->objectName() : QString();
    const int count = m_sheetCount;
    int sheet = m_currentSheet;
    // In a booklet printed on one side only, odd sheets are fronts and even ones backs, so
    // stepping goes by two. With a count of 6 the fronts are 1, 3, 5 and the backs 2, 4, 6, giving
    // a last of 5 or 6.
    const bool oneSide = o.m_printType == 2 && (o.m_bookletSubset == 1 || o.m_bookletSubset == 2);
    const bool fronts = o.m_bookletSubset == 1;
    const int first = oneSide ? (fronts ? 1 : 2) : 1;
    const int last = oneSide ? ((count + 1) / 2) * 2 - (fronts ? 1 : 0) : count;
    const int step = oneSide ? 2 : 1;
    if (move == QLatin1String("page_first"))
        sheet = first;
    else if (move == QLatin1String("page_last"))
        sheet = last;
    else if (move == QLatin1String("page_previous"))
        sheet -= step;
    else if (move == QLatin1String("page_next"))
        sheet += step;
    // This also lifts the restart value 1 to 2 when only backs are shown.
    sheet = std::max(first, std::min(sheet, last));
    // With no sheets the clamp would still give first, so 0 is set here and requestPreview()
    // queues nothing.
    if (count == 0)
        sheet = 0;
    m_currentSheet = sheet;

    // Turns a sheet number into its place among the shown sides: front 5 and back 6 are both the
    // third.
    const auto side = [&](int s) { return fronts ? (s + 1) / 2 : s / 2; };
    const bool atFirst = sheet == first;
    const bool atLast = oneSide ? side(sheet) == side(last) : sheet == count;
    m_ui->page_first->setEnabled(count > 0 && !atFirst);
    m_ui->page_previous->setEnabled(count > 0 && !atFirst);
    m_ui->page_next->setEnabled(count > 0 && !atLast);
    m_ui->page_last->setEnabled(count > 0 && !atLast);
    requestPreview();
    updatePageLabel();
}

void PrintDialog::updatePageLabel()
{
    const PrintOptions o = m_job->options();
    int sheet = m_currentSheet;
    int count = m_sheetCount;
    // The label counts sides, not sheets: with 8 sheets, front 5 reads 3/4, and so does back 6.
    // Sheet 0 stays 0 in both cases.
    if (o.m_printType == 2 && o.m_bookletSubset == 1) {
        sheet = (sheet + 1) / 2;
        count = (count + 1) / 2;
    } else if (o.m_printType == 2 && o.m_bookletSubset == 2) {
        sheet /= 2;
        count /= 2;
    }
    m_ui->page_label->setText(QStringLiteral("%1/%2").arg(sheet).arg(count));
}
