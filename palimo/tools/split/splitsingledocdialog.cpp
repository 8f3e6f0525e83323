/*
 * Builds the split form and ties its OK button to whether the chosen mode has usable input. Three
 * radio buttons with the ids 0, 1 and 2 pick the mode; the id decides which fields are live and is
 * read again when the split starts. The constructor creates the widgets first because its later
 * steps use them, then derives the names and the output folder from the file path. Two globals
 * link the dialog to a running split: one leads the engine's call-back to the dialog, the other
 * asks the run to stop.
 */
#include "tools/split/splitsingledocdialog.h"

#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileidentity.h"
#include "tools/split/myintvalidator.h"
#include "tools/split/myprogressdialog.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

// Atomic because the call-back reads it on another thread while the GUI thread may set or clear
// it.
std::atomic<SplitSingleDocDialog*> g_splitDialog{nullptr};
// Raised by the progress window's cancellation and by the destructor; read by the worker between
// tasks and by the call-back during a save.
std::atomic<bool> g_stopSplit{false};

namespace {

// Hands the widget back with its exact type, so that it can be created, named and placed in one
// expression without a cast.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The width is fixed, but the height is a lower bound that showEvent may raise.
constexpr int kSplitDialogWidth = 538;
constexpr int kSplitDialogHeight = 285;
} // namespace

// A null catalog is allowed and disables the outline mode. The tree is neither copied nor deleted
// here, so it must outlive the dialog.
SplitSingleDocDialog::SplitSingleDocDialog(const QString& filePath, int pageCount,
                                           DocoraCatalogNode* catalog, QWidget* parent)
    : QDialog(parent), m_filePath(filePath), m_pageCount(pageCount), m_catalog(catalog) {
    g_splitDialog = this;
    setFixedSize(kSplitDialogWidth, kSplitDialogHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon());
    // The signal is emitted on the worker's side; the default connection type sees the other
    // thread and queues the slot to the GUI thread.
    connect(this, &SplitSingleDocDialog::tasksFinishPart, this, &SplitSingleDocDialog::onTaskReport);
    buildForm();
    g_stopSplit = false;
    m_pageCountLabel->setText(QStringLiteral("/%1页").arg(pageCount));
    // Queued explicitly, so that the result waits as a posted event which startSplit can deliver
    // itself after joining the worker.
    connect(this, &SplitSingleDocDialog::doWordDone, this, &SplitSingleDocDialog::doWorkFinished,
            Qt::QueuedConnection);

    // Keeps out keystrokes that cannot lead to numbers joined by commas or hyphens, such as
    // letters or a leading zero. It still lets 1-2-3 through: pairing and page bounds are the
    // business of isRangeTextValid.
    m_rangeEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^([1-9][0-9]*)(([,-]{1})([1-9][0-9]*))+$")), m_rangeEdit));
    // With 20 pages, a 5 typed after a 2 is refused, since 25 is above the top.
    m_countEdit->setValidator(new MyIntValidator(1, pageCount, m_countEdit));
    m_rangeEdit->setPlaceholderText(QStringLiteral("请输入页面范围"));
    m_countEdit->setText(QStringLiteral("1"));

    const QFileInfo info(filePath);
    // Only the last suffix is cut off: report.v2.pdf gives the base name report.v2 and the suffix
    // pdf.
    m_baseName = info.completeBaseName();
    m_suffix = info.suffix();
    m_outputSuffix = normalizeZekSuffix(m_suffix);
    m_outputDir = info.path();
    showOutputDir(m_outputDir);

    m_buttonGroup = new QButtonGroup(this);
    // These ids are the mode numbers that on_radioGroup_idClicked and startSplit choose by.
    for (int id = 0; id < 3; ++id)
        m_buttonGroup->addButton(m_radio[id], id);
    m_buttonGroup->setExclusive(true);
    m_radio[0]->setChecked(true);
    m_rangeEdit->setFocus();
    m_radio[2]->setEnabled(catalog != nullptr);

    // Written out by hand to match mode 0, because setChecked sends no idClicked that would do it.
    m_rangeError->hide();
    m_countNote->setEnabled(false);
    m_countEdit->setEnabled(false);
    m_countEdit->setReadOnly(true);
    // The range field starts empty, which isRangeTextValid refuses.
    m_ok->setEnabled(false);
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &SplitSingleDocDialog::on_radioGroup_idClicked);
    setAttribute(Qt::WA_StyledBackground);
}

// A worker still running uses this object's members, and destroying a joinable std::thread ends
// the program, so the thread is joined first.
SplitSingleDocDialog::~SplitSingleDocDialog() {
    if (m_worker.joinable()) {
        // Must come before the join; otherwise the destructor would wait for all the remaining
        // tasks.
        g_stopSplit = true;
        m_worker.join();
    }
    SplitSingleDocDialog* self = this;
    // Clears the pointer only while it still names this dialog, so a dialog created later keeps
    // its registration.
    g_splitDialog.compare_exchange_strong(self, nullptr);
    // The progress window is a child of this dialog's parent, not of this dialog, so Qt would not
    // delete it here.
    delete m_progressDialog;
}

// Creates the widgets, lays them out row by row and connects the edits and buttons. The radio
// buttons get their group and connection in the constructor, once the starting state is set.
void SplitSingleDocDialog::buildForm() {
    setObjectName(QStringLiteral("SplitSingleDocDialog"));
    setWindowTitle(QStringLiteral("拆分文档"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(35, 20, 35, 15);

    auto* modesRow = new QHBoxLayout;
    modesRow->setSpacing(20);
    modesRow->addWidget(named(new QLabel(QStringLiteral("拆分方式："), this), "label_splitWay"), 0,
                        Qt::AlignLeft | Qt::AlignTop);
    auto* modes = new QVBoxLayout;
    m_radio[0] = named(new QRadioButton(QStringLiteral("自定义页面范围"), this), "radioButton_0");
    m_rangeEdit = named(new QLineEdit(this), "lineEdit_0");
    m_pageCountLabel = named(new QLabel(this), "label_pageCount");
    m_tip = named(new QLabel(QStringLiteral("<p>示例：1-2,3-5,8-11</p>"), this), "label_tip");
    m_tip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* info = named(new QLabel(this), "excla_2");
    info->setFixedSize(16, 16);
    info->setScaledContents(true);
    info->setToolTip(QStringLiteral("第1-2页为一个文档，第3-5页为一个文档，\n第8-11页为一个文档"));
    // Hidden by the constructor, then shown or hidden with each edit of the range.
    m_rangeError = named(new QLabel(QStringLiteral("请输入有效页码"), this), "label_2");
    m_rangeError->setStyleSheet(QStringLiteral("color: #FF4040;"));
    auto* rangeRow = new QHBoxLayout;
    rangeRow->setSpacing(2);
    rangeRow->addWidget(m_rangeEdit);
    rangeRow->addWidget(m_pageCountLabel);
    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(m_tip);
    hintRow->addWidget(info);
    hintRow->addWidget(m_rangeError);
    auto* rangeColumn = new QVBoxLayout;
    rangeColumn->setContentsMargins(15, 0, 0, 0);
    rangeColumn->addLayout(rangeRow);
    rangeColumn->addLayout(hintRow);
    auto* mode0 = new QHBoxLayout;
    mode0->setSpacing(5);
    mode0->addWidget(m_radio[0], 0, Qt::AlignTop);
    mode0->addLayout(rangeColumn);
    modes->addLayout(mode0);

    m_radio[1] = named(new QRadioButton(QStringLiteral("按固定页数拆分"), this), "radioButton_1");
    m_countNote = named(new QLabel(QStringLiteral("每隔"), this), "label_note2");
    m_countEdit = named(new QLineEdit(this), "lineEdit_1");
    auto* mode1 = new QHBoxLayout;
    mode1->setSpacing(20);
    mode1->addWidget(m_radio[1]);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(5);
    fields->addWidget(m_countNote);
    fields->addWidget(m_countEdit);
    fields->addWidget(named(new QLabel(QStringLiteral("页保存为一份文档"), this), "label"));
    mode1->addLayout(fields);
    mode1->addStretch();
    modes->addLayout(mode1);
    m_radio[2] = named(new QRadioButton(QStringLiteral("按一级目录拆分"), this), "radioButton_2");
    modes->addWidget(m_radio[2]);
    modesRow->addLayout(modes, 1);
    layout->addLayout(modesRow);

    auto* outputRow = new QHBoxLayout;
    outputRow->setSpacing(20);
    m_outputDirLabel = named(new QLabel(this), "label_outputDir_2");
    // Without this the label would guess the format, and a folder name with tags in it could be
    // drawn as rich text.
    m_outputDirLabel->setTextFormat(Qt::PlainText);
    // The same 295 pixels as the eliding in showOutputDir; change both together.
    m_outputDirLabel->setMaximumWidth(295);
    auto* choose = named(new QPushButton(QStringLiteral("选择"), this), "pushButton_outputDir");
    choose->setCursor(Qt::PointingHandCursor);
    outputRow->addWidget(named(new QLabel(QStringLiteral("输出位置："), this), "label_outputDir"));
    outputRow->addWidget(m_outputDirLabel, 1);
    outputRow->addWidget(choose);
    layout->addLayout(outputRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    m_ok = named(new QPushButton(QStringLiteral("确定"), this), "pushButton_OK");
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), "pushButton_Cancel");
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // textEdited reports the user's edits only, so the constructor's setText on the count field
    // does not run these checks.
    connect(m_rangeEdit, &QLineEdit::textEdited, this, &SplitSingleDocDialog::on_lineEdit_0_textEdited);
    connect(m_countEdit, &QLineEdit::textEdited, this, &SplitSingleDocDialog::on_lineEdit_1_textEdited);
    connect(choose, &QPushButton::clicked, this, &SplitSingleDocDialog::on_pushButton_outputDir_clicked);
    connect(cancel, &QPushButton::clicked, this, &SplitSingleDocDialog::on_pushButton_Cancel_clicked);
    connect(m_ok, &QPushButton::clicked, this, &SplitSingleDocDialog::on_pushButton_OK_clicked);
}

// The theme's sizes are known once the dialog is shown: it grows to hold its buttons whole
// rather than clip them at its bottom edge.
void SplitSingleDocDialog::showEvent(QShowEvent* event) {
    // A layout that needs 300 gives a window of 538 by 300; one that needs 250 keeps 285.
    setFixedSize(kSplitDialogWidth, qMax(kSplitDialogHeight, layout()->minimumSize().height()));
    QDialog::showEvent(event);
}

// An empty path is stored but leaves the name and folder as they are, and startSplit then falls
// back to m_filePath. The suffixes keep following the constructor's path.
void SplitSingleDocDialog::setFilePath(const QString& path) {
    m_displayPath = path;
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    m_outputDir = info.path();
    m_baseName = info.completeBaseName();
    showOutputDir(m_outputDir);
}

// Each comma-separated part must be a page or an ascending pair within 1 to m_pageCount. With 10
// pages, 1-2,5 passes, while 4-3, 0, 11 and the empty part after a trailing comma fail.
// Overlapping parts such as 1-5,3-4 pass.
bool SplitSingleDocDialog::isRangeTextValid() const {
    // Groups 1 and 2 hold a pair and group 3 a single page, so a filled group 3 tells the two
    // forms apart.
    static const QRegularExpression item(QStringLiteral("^(\\d+)-(\\d+)$|^(\\d+)$"));
    const QString text = m_rangeEdit->text();
    if (text.isEmpty())
        return false;
    for (const QString& part : text.split(',')) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return false;
        if (m.capturedLength(3) > 0) {
            // toInt returns 0 for a number too large for an int, and the lower bound then refuses
            // it; the pair below relies on the same.
            const int n = m.captured(3).toInt();
            if (n < 1 || n > m_pageCount)
                return false;
            continue;
        }
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        if (b < a || a < 1 || a > m_pageCount || b < 1 || b > m_pageCount)
            return false;
    }
    return true;
}

// The cut is measured with a 10-point copy of the label's font, whatever size the label itself
// has.
void SplitSingleDocDialog::showOutputDir(const QString& dir) {
    QFont font = m_outputDirLabel->font();
    font.setPointSize(10);
    const QString elided = QFontMetrics(font).elidedText(dir, Qt::ElideRight, 295);
    m_outputDirLabel->setText(elided);
    // The full path is offered only when the text was cut; an empty string removes an earlier
    // tooltip.
    m_outputDirLabel->setToolTip(elided == dir ? QString() : dir);
}

// One check drives the button, the note and the border, so they agree. Emptying the field counts
// as invalid too.
void SplitSingleDocDialog::on_lineEdit_0_textEdited(const QString&) {
    const bool valid = isRangeTextValid();
    m_ok->setEnabled(valid);
    m_rangeError->setVisible(!valid);
    m_rangeEdit->setStyleSheet(valid ? QStringLiteral("border: 1px solid #CCCCCC;")
                                     : QStringLiteral("border: 1px solid #FF4040;"));
}

void SplitSingleDocDialog::on_lineEdit_1_textEdited(const QString& text) {
    // Empty or non-numeric text gives 0, which is below the allowed range.
    const int value = text.toInt();
    m_ok->setEnabled(!text.isEmpty() && value >= 1 && value <= m_pageCount);
}

// Text typed in one mode survives a switch to another, so OK is judged afresh from what the field
// already holds. The count field starts with 1, so choosing mode 1 enables OK at once.
void SplitSingleDocDialog::on_radioGroup_idClicked(int id) {
    if (id < 0 || id > 2)
        return;
    m_rangeEdit->setEnabled(id == 0);
    m_rangeEdit->setReadOnly(id != 0);
    m_pageCountLabel->setEnabled(id == 0);
    m_tip->setEnabled(id == 0);
    m_countNote->setEnabled(id == 1);
    m_countEdit->setEnabled(id == 1);
    m_countEdit->setReadOnly(id != 1);
    if (id == 0) {
        m_rangeEdit->setFocus();
        m_ok->setEnabled(isRangeTextValid());
    } else if (id == 1) {
        m_countEdit->setFocus();
        // Called directly because giving the field the focus sends no textEdited.
        on_lineEdit_1_textEdited(m_countEdit->text());
    } else {
        // The outline mode takes no input, and its button can be clicked only when there is a
        // catalog.
        m_ok->setEnabled(true);
    }
}

void SplitSingleDocDialog::on_pushButton_outputDir_clicked() {
    const QString dir = getWritableDirectory(this, QStringLiteral("选择文件夹"), m_outputDir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result keeps the present folder.
    if (dir.isEmpty())
        return;
    m_outputDir = dir;
    showOutputDir(dir);
}

void SplitSingleDocDialog::on_pushButton_Cancel_clicked() {
    reject();
}

void SplitSingleDocDialog::on_pushButton_OK_clicked() {
    startSplit();
}
