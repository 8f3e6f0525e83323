// PrintDialog: the slots that write the user's choices into the print job.
#include "print/dialog/printdialog.h"

#include "print/dialog/papersetupdialog.h"
#include "print/printengine.h"
#include "ui_printdialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"

#include <QButtonGroup>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPrintDlg)

void PrintDialog::printColorChanged(int index)
{
    m_job->updateOptions([&](PrintOptions& o) { o.m_colorMode = index; });
    requestPreview();
}

void PrintDialog::printTypeToggled(int id, bool on)
{
    // The button that goes off signals too; only the one that goes on may write to the job.
    if (!on)
        return;
    m_ui->print_type_tab->setCurrentIndex(id);
    if (id == 0) {
        m_job->updateOptions([&](PrintOptions& o) {
            o.m_printType = 0;
            // A grid left over from another type would spoil the sheet count: 8 pages with 2 per
            // sheet left in place would count as 4 sheets instead of 8.
            o.m_columns = o.m_rows = o.m_pagesPerSheet = 1;
            o.m_orientation = m_orientationGroup->checkedId();
        });
        m_ui->orientation_auto->show();
        m_ui->orientation_auto->setChecked(true);
        m_ui->orientation_portrait->setEnabled(true);
    } else if (id == 1) {
        m_job->updateOptions([](PrintOptions& o) { o.m_printType = 1; });
        // The other types overwrite the grid, so the chosen preset, or the custom numbers, are put
        // into the job again.
        pagePerPaperChanged(m_ui->print_page_per_paper->currentIndex());
        m_ui->orientation_portrait->setEnabled(true);
        m_ui->orientation_auto->hide();
    } else if (id == 2) {
        // A booklet side is two pages side by side on landscape paper. Portrait is disabled below
        // so that the user cannot break that layout.
        m_job->updateOptions([](PrintOptions& o) {
            o.m_printType = 2;
            o.m_columns = 2;
            o.m_rows = 1;
            o.m_pagesPerSheet = 2;
            o.m_orientation = 2;
        });
        m_ui->orientation_auto->hide();
        m_ui->orientation_landscape->setChecked(true);
        m_ui->orientation_portrait->setEnabled(false);
    }
    refreshPages();
}

void PrintDialog::printerChanged(int index)
{
    m_printerIndex = index;
    updatePrinter();
}

void PrintDialog::paperChanged(int index)
{
    qCDebug(lcPrintDlg) << "paper changed " << index;
    m_job->updateOptions([&](PrintOptions& o) { o.m_paperIndex = index; });
    requestPreview();
}

void PrintDialog::setupPaper()
{
    PaperSetupDialog dialog(this, m_job);
    const int type = m_job->options().m_printType;
    if (type == 1 || type == 2)
        dialog.setOrientationButton(0, false, false);
    if (type == 2)
        dialog.setOrientationButton(2, true, false);
    attachCustomTitleBarForDialog(dialog, false);
    if (DialogSeam::exec(&dialog) == QDialog::Accepted) {
        // The job takes the new paper first and the widgets are then set from a copy of its
        // options, so the slots they fire write back the same values.
        dialog.applyTo(m_job);
        const PrintOptions o = m_job->options();
        m_ui->print_paper_set->setCurrentIndex(o.m_paperIndex);
        selectOrientation(o.m_orientation);
    }
    requestPreview();
}

void PrintDialog::selectOrientation(int id)
{
    if (QAbstractButton* b = m_orientationGroup->button(id))
        b->setChecked(true);
}

void PrintDialog::printRangeChanged(bool on)
{
    // The chosen range is known only from the sender's name, so a call made without a signal does
    // nothing.
    if (!on || !sender())
        return;
    m_rangeName = sender()->objectName();
    const bool current = m_rangeName == QLatin1String("print_cur_page");
    const bool custom = m_rangeName == QLatin1String("print_custom_page");
    if (current) {
        // One page leaves nothing to pick odd or even pages from, or to share a sheet with, so the
        // subset goes back to 0 and only the first print type stays open.
        m_ui->print_subset->setCurrentIndex(0);
        m_ui->print_subset->setEnabled(false);
        m_ui->print_type_2->setEnabled(false);
        m_ui->print_type_3->setEnabled(false);
        m_ui->print_type_1->setChecked(true);
    } else {
        m_ui->print_subset->setEnabled(true);
        for (QAbstractButton* b : m_typeGroup->buttons())
            b->setEnabled(true);
    }
    m_ui->print_page_range->setEnabled(custom);
    if (custom)
        m_ui->print_page_range->setFocus();
    {
        // Unblocked, the new text would reach pageRangeChanged and refresh the pages an extra time
        // when the custom range is chosen. The field restarts at the full range, for 12 pages
        // "1-12".
        const QSignalBlocker quiet(m_ui->print_page_range);
        m_ui->print_page_range->setText(QStringLiteral("1-%1").arg(m_pageCount));
    }
    refreshPages();
}

void PrintDialog::pageRangeChanged(const QString&)
{
    if (m_ui->print_custom_page->isChecked())
        refreshPages();
}

void PrintDialog::printSubsetChanged(int index)
{
    // Stored before the refresh, because PrintEngine::setPageRange takes the subset from the
    // options.
    m_job->updateOptions([&](PrintOptions& o) { o.m_subset = index; });
    refreshPages();
}

void PrintDialog::pagePerPaperChanged(int index)
{
    const bool custom = index == 5;
    m_ui->print_multi_col->setEnabled(custom);
    m_ui->print_multi_row->setEnabled(custom);
    struct Preset {
        int columns, rows, orientation;
    };
    // Columns, rows and orientation for indexes 0 to 4, giving 2, 4, 6, 9 and 16 pages per sheet;
    // index 5 is the custom grid. Index 2 is 3 by 2 with orientation 2, which the engine turns to
    // landscape.
    static const Preset presets[] = {{2, 1, 2}, {2, 2, 1}, {3, 2, 2}, {3, 3, 1}, {4, 4, 1}};
    if (index >= 0 && index < 5) {
        const Preset& p = presets[index];
        // Kept outside the updateOptions call: the button's slot calls updateOptions itself, and
        // the mutex held there is not recursive.
        selectOrientation(p.orientation);
        m_job->updateOptions([&](PrintOptions& o) {
            o.m_columns = p.columns;
            o.m_rows = p.rows;
            o.m_pagesPerSheet = p.columns * p.rows;
            o.m_orientation = p.orientation;
        });
        // Both fields stay quiet, or printMultiChanged would see a half-changed grid: going from 2
        // by 1 to 3 by 3, it would first store 3 by 1.
        const QSignalBlocker quietColumns(m_ui->print_multi_col);
        const QSignalBlocker quietRows(m_ui->print_multi_row);
        m_ui->print_multi_col->setText(QString::number(p.columns));
        m_ui->print_multi_row->setText(QString::number(p.rows));
    } else if (custom) {
        const int columns = m_ui->print_multi_col->text().toInt();
        const int rows = m_ui->print_multi_row->text().toInt();
        m_job->updateOptions([&](PrintOptions& o) {
            o.m_orientation = m_orientationGroup->checkedId();
            if (columns > 0 && rows > 0) {
                o.m_columns = columns;
                o.m_rows = rows;
                o.m_pagesPerSheet = columns * rows;
            }
        });
    }
    refreshPages();
}

void PrintDialog::multiOrderChanged(int index)
{
    if (index < 0 || index > 3)
        return;
    m_job->updateOptions([&](PrintOptions& o) {
        // Index 0 fills rows from the left, 1 rows from the right, 2 columns starting at the left,
        // 3 columns starting at the right. composeNup takes direction 2 as along the rows.
        o.m_multiReverse = (index == 1 || index == 3) ? 1 : 0;
        o.m_multiDirection = index < 2 ? 2 : 1;
    });
    requestPreview();
}

void PrintDialog::printBookletSubsetChanged(int index)
{
    if (index < 0 || index > 2)
        return;
    m_job->updateOptions([&](PrintOptions& o) { o.m_bookletSubset = index; });
    // composeBooklet leaves odd sheets blank for subset 2, so the view starts at sheet 2 there.
    m_currentSheet = index == 2 ? 2 : 1;
    turnPage();
}

void PrintDialog::printBindingLineChanged(int index)
{
    if (index == 0 || index == 1)
        m_job->updateOptions([&](PrintOptions& o) { o.m_bindingLine = index; });
    requestPreview();
}

void PrintDialog::printDuplexChanged(bool on)
{
    int duplex = 0;
    // print_duplex and its two edge buttons share this slot. The job gets 0 for one-sided, 1 for
    // the long edge and 2 for the short edge.
    if (sender() == m_ui->print_duplex) {
        m_ui->print_cur_page->setEnabled(!on);
        // The line parts 双面打印 from its two choices: alone it would be a stray stroke.
        m_ui->v_line->setVisible(on);
        m_ui->print_duplex_longedge->setVisible(on);
        m_ui->print_duplex_shortedge->setVisible(on);
        if (on) {
            m_ui->print_all_page->setChecked(true);
            duplex = m_ui->print_duplex_longedge->isChecked() ? 1 : 2;
        }
    } else if (on) {
        duplex = sender() == m_ui->print_duplex_longedge ? 1 : 2;
    } else {
        return;
    }
    m_job->updateOptions([&](PrintOptions& o) { o.m_duplex = duplex; });
}

void PrintDialog::printOptionChanged(bool on)
{
    const QString name = sender() ? sender()->objectName() : QString();
    qCDebug(lcPrintDlg) << "PrintDialog::printOptionChanged ::::::::: " << name << on;
    bool pagesChange = false;
    // updateOptions runs the lambda before it returns, so pagesChange is settled when it is
    // tested. Only the reverse order changes the page list; the other options ask just for a new
    // preview.
    m_job->updateOptions([&](PrintOptions& o) {
        if (name == QLatin1String("print_collate_copies"))
            o.m_collate = on;
        else if (name == QLatin1String("print_reverse_order"))
            o.m_reverseOrder = on, pagesChange = true;
        else if (name == QLatin1String("use_qt_print"))
            o.m_useQtPrint = on;
        else if (name == QLatin1String("print_note"))
            o.m_printNote = on;
        else if (name == QLatin1String("print_page_border_2"))
            o.m_pageBorder = on;
        else if (name == QLatin1String("print_auto_center"))
            o.m_autoCenter = on;
        else if (name == QLatin1String("print_auto_rotate"))
            o.m_autoRotate = on;
    });
    if (pagesChange)
        refreshPages();
    else
        requestPreview();
}

void PrintDialog::printMultiChanged(const QString&)
{
    const int columns = m_ui->print_multi_col->text().toInt();
    const int rows = m_ui->print_multi_row->text().toInt();
    // While a field is being emptied and retyped it reads as 0, and the job keeps its last valid
    // grid.
    if (columns > 0 && rows > 0)
        m_job->updateOptions([&](PrintOptions& o) {
            o.m_columns = columns;
            o.m_rows = rows;
            o.m_pagesPerSheet = columns * rows;
        });
    refreshPages();
}

void PrintDialog::orientationChanged(int id, bool on)
{
    if (!on)
        return;
    m_job->updateOptions([&](PrintOptions& o) { o.m_orientation = id; });
    requestPreview();
}

// Fit, actual size or a custom percentage: the job composes one-page sheets at that zoom.
void PrintDialog::printScaleToggled(int id, bool on)
{
    if (!on)
        return;
    chooseScale(id == 0 ? 0 : id == 1 ? 100 : m_ui->print_custom_scale->text().toInt());
}

void PrintDialog::printScaleChanged(const QString& text)
{
    // A percentage typed while another scale is chosen waits in the field until printScaleToggled
    // reads it.
    if (m_ui->print_scale_user->isChecked())
        chooseScale(text.toInt());
}

// The job follows the choice; a custom percentage outside its range fits the page instead.
void PrintDialog::chooseScale(int percent)
{
    // m_chosenScale keeps the number as asked for: 250 is remembered here while the job gets 0.
    m_chosenScale = percent;
    const int applied = percent >= 10 && percent <= 200 ? percent : 0;
    m_job->updateOptions([&](PrintOptions& o) { o.m_scaleChoice = applied; });
    requestPreview();
}

void PrintDialog::printCopiesChanged(const QString& text)
{
    m_job->updateOptions([&](PrintOptions& o) { o.m_copies = text.toInt(); });
}
