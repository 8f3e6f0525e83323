// PrintDialog: construction, the printer and paper lists, and the end of the dialog.
#include "print/dialog/printdialog.h"

#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/widgets/themehelper.h"
#include "print/dialog/intvalidatorex.h"
#include "print/printengine.h"
#include "ui_printdialog.h"

#include <QButtonGroup>
#include <QIcon>
#include <QListView>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTabBar>

// The category is defined once, here; the part of the class with confirm() only declares it.
Q_LOGGING_CATEGORY(lcPrintDlg, "printDlg")

PrintDialog::PrintDialog(QWidget* parent, const QString& documentPath, int currentPage,
                         const QString& notePath)
    : QBaseShowDialog(parent, Qt::WindowFlags()), m_ui(new Ui::PrintDialog),
      m_currentPage(currentPage) {
    // Comes first because the later steps use the child widgets and button groups it creates.
    setupForm();
    m_job = PrintEngine::newJob();
    m_job->updateOptions(
        [this](PrintOptions& o) { o.m_previewSize = m_ui->print_preview->size(); });
    m_job->openDocument(documentPath, notePath);
    m_pageCount = m_job->pageCount();
    setupValidators(m_pageCount);
    // Signals are not connected yet and m_currentSheet is still 0, so filling the printer list
    // runs no slot and the preview request made on the way queues nothing.
    setupPrintInfo();
    // Connected before fillCombos(), so the entries selected there reach the slots, but after
    // setupValidators(), whose starting texts reach none.
    connectSignals();
    fillCombos();
    m_ui->print_type_1->setChecked(true);
    // setChecked() emits nothing when the form already has this radio checked, so the signal is
    // sent by hand and printTypeToggled() runs in either case.
    emit m_typeGroup->idToggled(0, true);

    // Started only after the job has its document, because the worker renders from that job. From
    // here on the thread must be joined before the object goes.
    m_previewThread = std::thread(&PrintDialog::previewWorker, this);
    m_currentSheet = 1;
    m_sheetCount = m_job->sheetCount();
    // There is no page button behind this call, so it only clamps sheet 1 to the sheets that
    // exist, asks for its preview and sets the buttons and label.
    turnPage();
    // Follows the filling of the combos and the connecting of the slots, so restored choices meet
    // controls that are ready.
    readSettings();
    m_ui->button_box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    m_ui->button_box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined first.
// The warning box holds a pointer to m_warningLayout; deleting it here, before the members are
// destroyed, keeps that pointer valid for the box's whole life.
PrintDialog::~PrintDialog() {
    stopPreview();
    delete m_warningBox;
}

void PrintDialog::setupForm() {
    m_ui->setupUi(this);
    QPushButton* ok = m_ui->button_box->button(QDialogButtonBox::Ok);
    // eventFilter() recognises the OK button by this object name, so the two must change together.
    ok->setObjectName(QStringLiteral("print"));
    ok->installEventFilter(this);
    // The theme's own ×: the form's dark one hardly shows on the dark title bar.
    m_ui->print_close->setIcon(QIcon(ThemeHelper::picPath() + QStringLiteral("print_close.png")));
    if (ThemeHelper::isDarkTheme()) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setStyleSheet(QStringLiteral("QDialog { border: 1px solid grey; }"));
    } else {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    }
    // setWindowFlags() above replaces the whole set of flags, so this single change has to come
    // after it.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The window is hidden first because stopPreview() may have to wait for a sheet that is still
    // being rendered.
    connect(m_ui->print_close, &QPushButton::clicked, this, [this] {
        hide();
        stopPreview();
        reject();
    });
    // OK is not connected here: the event filter catches its press and runs confirm(), which may
    // refuse to close.
    connect(m_ui->button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The range examples do not fit beside the field: a mark there holds them in its tool tip.
    m_ui->excla->setPixmap(
        QPixmap(ThemeHelper::picPath() + QStringLiteral("msgbox_icon_ExclamationPoint.png"))
            .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_ui->excla->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ui->print_type_tab->tabBar()->hide();
    // Hidden widgets still work: orientation_auto and print_scale_user join the groups below and
    // can be selected by id from code.
    for (QWidget* w :
         {static_cast<QWidget*>(m_ui->use_qt_print), static_cast<QWidget*>(m_ui->excla_2),
          static_cast<QWidget*>(m_ui->print_duplex_longedge),
          static_cast<QWidget*>(m_ui->print_duplex_shortedge), static_cast<QWidget*>(m_ui->v_line),
          static_cast<QWidget*>(m_ui->orientation_auto),
          static_cast<QWidget*>(m_ui->print_scale_user),
          static_cast<QWidget*>(m_ui->print_custom_scale)})
        w->hide();

    // idToggled hands these ids to the slots, so renumbering a button changes what its slot
    // receives. The orientation ids are the same as those of the group in PaperSetupDialog.
    m_orientationGroup = new QButtonGroup(this);
    m_orientationGroup->addButton(m_ui->orientation_auto, 0);
    m_orientationGroup->addButton(m_ui->orientation_portrait, 1);
    m_orientationGroup->addButton(m_ui->orientation_landscape, 2);
    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(m_ui->print_type_1, 0);
    m_typeGroup->addButton(m_ui->print_type_2, 1);
    m_typeGroup->addButton(m_ui->print_type_3, 2);
    m_scaleGroup = new QButtonGroup(this);
    m_scaleGroup->addButton(m_ui->print_scale_auto, 0);
    m_scaleGroup->addButton(m_ui->print_scale_100, 1);
    m_scaleGroup->addButton(m_ui->print_scale_user, 2);
}

void PrintDialog::setupValidators(int pageCount) {
    m_ui->print_copies->setValidator(new IntValidatorEx(1, 99, m_ui->print_copies));
    m_ui->print_custom_scale->setValidator(new IntValidatorEx(10, 200, m_ui->print_custom_scale));
    // One validator serves both grid fields. setValidator() takes no ownership, so it belongs to
    // the dialog and not to either field.
    auto* grid = new IntValidatorEx(1, 10, this);
    m_ui->print_multi_col->setValidator(grid);
    m_ui->print_multi_row->setValidator(grid);
    m_ui->print_multi_col->setText(QStringLiteral("2"));
    m_ui->print_multi_row->setText(QStringLiteral("1"));
    // This only steers typing: numbers without a leading zero, joined by commas or hyphens, as in
    // 1-3,7. A lone 5 stays intermediate, and 9-2 passes although it runs backwards;
    // validatePageRange() makes the check against the document.
    m_ui->print_page_range->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^([1-9][0-9]*)(([,-]{1})([1-9][0-9]*))+$")),
                             m_ui->print_page_range));
    m_ui->print_page_range->setInputMethodHints(Qt::ImhPreferLatin);
    // The whole document is the starting range, 1-12 for twelve pages.
    m_ui->print_page_range->setText(QStringLiteral("%1-%2").arg(1).arg(pageCount));
    m_ui->print_page_range->setEnabled(m_ui->print_custom_page->isChecked());
    // eventFilter() needs the focus events of these fields.
    for (QWidget* w : {m_ui->print_copies, m_ui->print_page_range, m_ui->print_custom_scale})
        w->installEventFilter(this);
}

void PrintDialog::connectSignals() {
    using Self = PrintDialog;
    // In Qt 5 currentIndexChanged also exists with a QString argument, so the int version has to
    // be picked explicitly.
    const auto index = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_ui->print_color, index, this, &Self::printColorChanged);
    connect(m_ui->printers, index, this, &Self::printerChanged);
    connect(m_ui->print_paper_set, index, this, &Self::paperChanged);
    connect(m_ui->print_subset, index, this, &Self::printSubsetChanged);
    connect(m_ui->print_page_per_paper, index, this, &Self::pagePerPaperChanged);
    connect(m_ui->print_multi_order, index, this, &Self::multiOrderChanged);
    connect(m_ui->print_booklet_subset, index, this, &Self::printBookletSubsetChanged);
    connect(m_ui->print_binding_line, index, this, &Self::printBindingLineChanged);
    // Switching radios in an exclusive group emits idToggled twice, with false for the button left
    // and true for the one chosen, so a slot must look at its bool.
    connect(m_typeGroup, &QButtonGroup::idToggled, this, &Self::printTypeToggled);
    connect(m_orientationGroup, &QButtonGroup::idToggled, this, &Self::orientationChanged);
    connect(m_scaleGroup, &QButtonGroup::idToggled, this, &Self::printScaleToggled);
    connect(m_ui->print_all_page, &QRadioButton::toggled, this, &Self::printRangeChanged);
    connect(m_ui->print_cur_page, &QRadioButton::toggled, this, &Self::printRangeChanged);
    // Slots run in the order they were connected, so the range field is already enabled or
    // disabled when printRangeChanged() runs for this radio.
    connect(m_ui->print_custom_page, &QRadioButton::toggled, this,
            [this](bool on) { m_ui->print_page_range->setEnabled(on); });
    connect(m_ui->print_custom_page, &QRadioButton::toggled, this, &Self::printRangeChanged);
    // Three controls share this slot, and its bool alone does not tell which of them changed.
    connect(m_ui->print_duplex, &QCheckBox::toggled, this, &Self::printDuplexChanged);
    connect(m_ui->print_duplex_longedge, &QRadioButton::toggled, this, &Self::printDuplexChanged);
    connect(m_ui->print_duplex_shortedge, &QRadioButton::toggled, this, &Self::printDuplexChanged);
    for (QCheckBox* box : {m_ui->print_collate_copies, m_ui->print_reverse_order,
                           m_ui->use_qt_print, m_ui->print_note, m_ui->print_page_border_2,
                           m_ui->print_auto_center, m_ui->print_auto_rotate})
        connect(box, &QCheckBox::toggled, this, &Self::printOptionChanged);
    connect(m_ui->print_page_range, &QLineEdit::textChanged, this, &Self::pageRangeChanged);
    connect(m_ui->print_multi_col, &QLineEdit::textChanged, this, &Self::printMultiChanged);
    connect(m_ui->print_multi_row, &QLineEdit::textChanged, this, &Self::printMultiChanged);
    connect(m_ui->print_copies, &QLineEdit::textChanged, this, &Self::printCopiesChanged);
    connect(m_ui->print_custom_scale, &QLineEdit::textChanged, this, &Self::printScaleChanged);
    connect(m_ui->print_setup_paper, &QPushButton::clicked, this, &Self::setupPaper);
    // turnPage() finds out which button was pressed from the sender's object name, so these four
    // names in the form are part of the logic.
    for (QPushButton* b : {m_ui->page_first, m_ui->page_previous, m_ui->page_next, m_ui->page_last})
        connect(b, &QPushButton::clicked, this, &Self::turnPage);
    // The signal is emitted on the preview thread; queuing it makes the slot run on the GUI
    // thread, where widgets may be touched.
    connect(this, &Self::previewImageReady, this, &Self::updatePreviewImage, Qt::QueuedConnection);
    connect(
        this, &Self::previewFailed, this,
        [this](int sheet) {
            // A failure for a sheet the user has since left must not replace the preview of the
            // current one.
            if (sheet == m_currentSheet)
                m_ui->print_preview->showFailure();
        },
        Qt::QueuedConnection);
}

// The slots connected to these combos receive an index, not a text, so entries cannot be reordered
// or inserted without adapting the slots.
void PrintDialog::fillCombos() {
    const auto fill = [](QComboBox* combo, const QStringList& entries) {
        combo->setView(new QListView(combo));
        combo->addItems(entries);
        combo->setCurrentIndex(0);
    };
    fill(m_ui->print_color, {QStringLiteral("彩色"), QStringLiteral("灰度")});
    fill(m_ui->print_subset, {QStringLiteral("范围内的所有页"), QStringLiteral("所有奇数页"),
                              QStringLiteral("所有偶数页")});
    // The index is not the number of pages: index 3 stands for 9 pages, index 4 for 16, and index
    // 5 is the custom entry.
    fill(m_ui->print_page_per_paper,
         {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("9"),
          QStringLiteral("16"), QStringLiteral("自定义")});
    fill(m_ui->print_multi_order, {QStringLiteral("横向"), QStringLiteral("横向反序"),
                                   QStringLiteral("纵向"), QStringLiteral("纵向反序")});
    fill(m_ui->print_booklet_subset,
         {QStringLiteral("双面"), QStringLiteral("仅正面"), QStringLiteral("仅反面")});
    fill(m_ui->print_binding_line, {QStringLiteral("靠左"), QStringLiteral("靠右")});
    m_ui->printers->setView(new QListView(m_ui->printers));
    m_ui->print_paper_set->setView(new QListView(m_ui->print_paper_set));
}

void PrintDialog::setupPrintInfo() {
    const QList<PrinterRecord> printers = PrinterSeam::availablePrinters();
    m_ui->printers->clear();
    qCDebug(lcPrintDlg) << "print list " << printers.size();
    // The first printer is the fallback when none is marked as default; -1 means there is no
    // printer at all.
    m_printerIndex = printers.isEmpty() ? -1 : 0;
    for (int i = 0; i < printers.size(); ++i) {
        // Each printer is added at its own list position, so m_printerIndex is valid for both the
        // combo and the list.
        m_ui->printers->addItem(printers[i].description);
        if (printers[i].isDefault)
            m_printerIndex = i;
    }
    // Index -1 clears the selection, which is when the combo shows its placeholder text.
    m_ui->printers->setCurrentIndex(m_printerIndex);
    // Without a printer the box and the greyed button say why nothing can be printed.
    const QString none = QStringLiteral("未安装打印机");
    m_ui->printers->setPlaceholderText(none);
    m_ui->printers->setToolTip(printers.isEmpty() ? none : QString());
    QPushButton* ok = m_ui->button_box->button(QDialogButtonBox::Ok);
    ok->setToolTip(printers.isEmpty() ? QStringLiteral("未安装打印机，无法打印") : QString());
    ok->setEnabled(!printers.isEmpty());
    // Called directly, since printerChanged() is not connected yet when the constructor gets here.
    updatePrinter();
}

void PrintDialog::updatePrinter() {
    QPushButton* ok = m_ui->button_box->button(QDialogButtonBox::Ok);
    // clear() and the first addItem() change the current index; without the blocker paperChanged()
    // would run with these passing values.
    const QSignalBlocker quiet(m_ui->print_paper_set);
    m_ui->print_paper_set->clear();
    const QList<PrinterRecord> printers = PrinterSeam::availablePrinters();
    // The printer list is fetched afresh and may be shorter than when the index was taken. On this
    // path the job keeps its previous printer, and the paper list stays empty.
    if (m_printerIndex < 0 || m_printerIndex >= printers.size()) {
        ok->setEnabled(false);
        return;
    }
    const PrinterRecord printer = printers[m_printerIndex];
    // Stays at the first paper when the printer's default size is not in its own list.
    int paper = 0;
    for (int i = 0; i < printer.pageSizes.size(); ++i) {
        m_ui->print_paper_set->addItem(printer.pageSizes[i].name());
        if (printer.pageSizes[i].id() == printer.defaultPageSize.id())
            paper = i;
    }
    m_ui->print_paper_set->setCurrentIndex(printer.pageSizes.isEmpty() ? -1 : paper);
    // Also enables the button again after a change from a printer without page sizes to one that
    // has some.
    ok->setEnabled(!printer.pageSizes.isEmpty());
    // Printer, name and paper index go in together, because the index only has meaning within this
    // printer's pageSizes.
    m_job->updateOptions([&](PrintOptions& o) {
        o.m_printerInfo = printer;
        o.m_printerName = printer.name;
        o.m_paperIndex = printer.pageSizes.isEmpty() ? -1 : paper;
    });
    requestPreview();
}

// The order matters: the flag tells the worker to quit, stop() releases it from takeFront(), and
// only then can join() return. A sheet being rendered is finished first, so this can block. A
// second call does no harm, as the thread is no longer joinable. m_closing is never reset, so the
// preview cannot be started again.
void PrintDialog::stopPreview() {
    m_closing = true;
    m_requests.stop();
    if (m_previewThread.joinable())
        m_previewThread.join();
}

// Its owner gives it no place, so it takes Qt's own for a dialog: centred over the window it
// prints from, asked of the desktop as it is shown. Left to the window manager it stood at the
// screen's top left where none placed it (or one that puts a new window where it overlaps least).
void PrintDialog::showEvent(QShowEvent* event) {
    // QBaseShowDialog's own handler is passed over here, while the mouse handlers below do call
    // theirs.
    QDialog::showEvent(event);
}

// Dragging the dialog by any free spot (it may have no system frame).
void PrintDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Global coordinates are kept because local ones would shift along with the moving window.
        m_dragPosition = event->globalPos();
    }
    QBaseShowDialog::mousePressEvent(event);
}

void PrintDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        // Moves by the distance since the last event: with the pointer going from (500, 300) to
        // (510, 305), a window at (100, 100) goes to (110, 105). The stored position must then
        // advance, or the same distance would be added again.
        move(pos() + event->globalPos() - m_dragPosition);
        m_dragPosition = event->globalPos();
    }
    QBaseShowDialog::mouseMoveEvent(event);
}

void PrintDialog::mouseReleaseEvent(QMouseEvent* event) {
    // The release of whichever button ends the drag.
    m_dragging = false;
    QBaseShowDialog::mouseReleaseEvent(event);
}
