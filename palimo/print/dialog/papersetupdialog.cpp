/*
 * Fills a form from a snapshot of the job's options, checks the margins against the chosen paper
 * when the user accepts, and copies the form into a job on request. The paper travels as an index
 * into the printer's list of page sizes, so the combo must keep that list's order. Orientation is
 * stored as the button group's id: 0 automatic, 1 portrait, 2 landscape.
 */
#include "print/dialog/papersetupdialog.h"

#include "foundation/dialogs/ownmessagebox.h"
#include "print/printengine.h"
#include "ui_papersetupdialog.h"

#include <QButtonGroup>
#include <QListView>

// The job must not be null and must outlive the dialog, since accept() reads its options again.
PaperSetupDialog::PaperSetupDialog(QWidget* parent, PrintEngine* job)
    : QDialog(parent), m_ui(new Ui::PaperSetupDialog), m_job(job)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_orientationGroup = new QButtonGroup(this);
    m_orientationGroup->addButton(m_ui->orientation_auto, 0);
    m_orientationGroup->addButton(m_ui->orientation_portrait, 1);
    m_orientationGroup->addButton(m_ui->orientation_landscape, 2);
    m_ui->print_paper_set->setView(new QListView(m_ui->print_paper_set));
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &PaperSetupDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &PaperSetupDialog::reject);

    const PrintOptions o = job->options();
    // Without a printer nothing is added here, so accept() has no page size to check the margins
    // against.
    if (!o.m_printerInfo.isNull()) {
        for (const QPageSize& size : o.m_printerInfo.pageSizes)
            m_ui->print_paper_set->addItem(size.name());
        m_ui->print_paper_set->setCurrentIndex(o.m_paperIndex);
    }
    // An id outside the group yields no button, and the form's own preset then stands.
    if (QAbstractButton* b = m_orientationGroup->button(o.m_orientation))
        b->setChecked(true);
    m_ui->margin_top->setValue(o.m_marginTop);
    m_ui->margin_bottom->setValue(o.m_marginBottom);
    m_ui->margin_left->setValue(o.m_marginLeft);
    m_ui->margin_right->setValue(o.m_marginRight);
}

PaperSetupDialog::~PaperSetupDialog() = default;

void PaperSetupDialog::setOrientationButton(int id, bool visible, bool enabled)
{
    // Ids 1 and 2 are the other way round than in m_orientationGroup, so a checkedId() cannot be
    // passed in unconverted.
    QAbstractButton* b = id == 0   ? static_cast<QAbstractButton*>(m_ui->orientation_auto)
                         : id == 1 ? m_ui->orientation_landscape
                         : id == 2 ? m_ui->orientation_portrait
                                   : nullptr;
    if (!b)
        return;
    b->setVisible(visible);
    b->setEnabled(enabled);
}

void PaperSetupDialog::applyTo(PrintEngine* job) const
{
    const int paper = m_ui->print_paper_set->currentIndex();
    const int orientation = m_orientationGroup->checkedId();
    job->updateOptions([&](PrintOptions& o) {
        o.m_paperIndex = paper;
        // checkedId() is -1 when no radio is checked; the job then keeps its orientation.
        if (orientation >= 0 && orientation <= 2)
            o.m_orientation = orientation;
        o.m_marginTop = m_ui->margin_top->value();
        o.m_marginBottom = m_ui->margin_bottom->value();
        o.m_marginLeft = m_ui->margin_left->value();
        o.m_marginRight = m_ui->margin_right->value();
    });
}

// Margins wider or taller than the paper (99 + 99 mm on A5) would leave nothing to print on.
void PaperSetupDialog::accept()
{
    const PrintOptions o = m_job->options();
    const int paper = m_ui->print_paper_set->currentIndex();
    if (paper >= 0 && paper < o.m_printerInfo.pageSizes.size()) {
        const QSizeF mm = o.m_printerInfo.pageSizes[paper].size(QPageSize::Millimeter);
        const int orientation = m_orientationGroup->checkedId();
        // Automatic orientation may turn the paper for a landscape page: both ways must fit.
        const double narrow = orientation == 0 ? std::min(mm.width(), mm.height())
                              : orientation == 2 ? mm.height()
                                                 : mm.width();
        // A5 is 148 x 210 mm: portrait limits left plus right to 148, landscape to 210, and
        // automatic uses 148 in both directions. Side margins of 99 + 99 = 198 therefore pass only
        // in landscape.
        const double low = orientation == 0 ? std::min(mm.width(), mm.height())
                           : orientation == 2 ? mm.width()
                                              : mm.height();
        const int across = m_ui->margin_left->value() + m_ui->margin_right->value();
        const int down = m_ui->margin_top->value() + m_ui->margin_bottom->value();
        // A sum equal to the paper size is refused too, as it leaves a printable strip of zero.
        if (across >= narrow || down >= low) {
            showWarningBox(this, QStringLiteral("页边距超出了纸张大小，请减小页边距。"));
            return;
        }
    }
    QDialog::accept();
}
