/*
 * Builds the merge form, wires it up and keeps its buttons in line with the file table. The
 * constructor creates all widgets first and connects them afterwards, so initial values trigger no
 * handler. From then on the table's signals lead to small handlers that ask the table for its
 * present state and derive from it the start button, the select-all box, the open buttons and
 * which of two pages is shown. The table's records are the source of truth; the form keeps no copy
 * of them. The destructor ends a merge thread that is still running before the widgets go.
 */
#include "tools/merge/mergedocumentdialog.h"

#include "foundation/widgets/themehelper.h"
#include "tools/merge/mergedocsthread.h"
#include "tools/merge/mergedoctablewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Returns the widget under its own type, so creating, naming and assigning fit in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* headerLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = named(new QLabel(text, parent), name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

MergeDocumentDialog::MergeDocumentDialog(QWidget* parent) : QDialog(parent) {
    // Comes before everything that uses a member widget: connectForm and the lines after it
    // dereference what is created here.
    buildForm();
    setWindowTitle(QStringLiteral("%1").arg(QStringLiteral("合并文档")));
    setWindowIcon(QIcon());
    setFixedSize(800, 580);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint);
    // Its tips (the ⓘ beside 自动生成目录, a row's full name) explain the form whether or not it
    // is the active window: where no window manager runs, none is made active again once a
    // dialog it opened has closed, and Qt shows tips of active windows only.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    connectForm();
    m_suffix->hide();
    setOpenButtonsVisible(false);
    // Routes the table's events through eventFilter, which waits for the mouse to leave it.
    m_table->installEventFilter(this);
    showEmptyPage(true);
}

MergeDocumentDialog::~MergeDocumentDialog() {
    // A run still going when the dialog goes is stopped and waited for, so the worker never
    // outlives the table it reports to.
    if (m_mergeThread) {
        // Set before wait(), which has no time limit here and blocks the GUI thread until the
        // worker returns.
        g_mergeStopped = true;
        // Disconnected before the pending calls are removed; the other way round, a report sent in
        // between would be queued again.
        m_mergeThread->disconnect(this);
        // A row report the worker waits on is dropped, which lets it go on to its end.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        m_mergeThread->wait();
        // Only after wait(), because destroying a QThread that is still running aborts the
        // program.
        delete m_mergeThread;
    }
}

void MergeDocumentDialog::buildForm() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 20, 36, 20);
    setMinimumSize(800, 580);

    auto* formatRow = new QHBoxLayout;
    m_docType = named(new QComboBox(this), "comboBox_docType");
    m_docType->addItems({QStringLiteral("ZEK"), QStringLiteral("PDF")});
    m_docType->setPlaceholderText(QStringLiteral("请选择"));
    m_docType->setEditable(false);
    // Adding items to an empty combo box selects the first one. Going back to -1 shows the
    // placeholder and makes picking ZEK, index 0, a real change that emits currentIndexChanged.
    m_docType->setCurrentIndex(-1);
    m_addFile = named(new QPushButton(QStringLiteral("添加文件"), this), "pushButton_addFile");
    m_addFolder =
        named(new QPushButton(QStringLiteral("添加文件夹"), this), "pushButton_addFolder");
    auto* clear = named(new QWidget(this), "widget_clear");
    auto* clearLayout = new QHBoxLayout(clear);
    clearLayout->setContentsMargins(0, 0, 0, 0);
    // The clear-list text button alone: an icon button beside it had neither picture nor action.
    m_clearList = named(new QPushButton(QStringLiteral("清空列表"), clear), "pushButton_clearList");
    clearLayout->addWidget(m_clearList);
    // These wait for a format: on_comboBox_docType_currentIndexChanged enables them.
    for (QPushButton* b : {m_addFile, m_addFolder, m_clearList})
        b->setEnabled(false);
    formatRow->addWidget(named(new QLabel(QStringLiteral("文档格式："), this), "label_doctype"));
    formatRow->addWidget(m_docType);
    formatRow->addWidget(m_addFile);
    formatRow->addWidget(m_addFolder);
    formatRow->addStretch();
    formatRow->addWidget(clear);
    layout->addLayout(formatRow);

    // Holds the table and the empty page in one layout, so whichever showEmptyPage makes visible
    // takes the space.
    auto* listArea = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_mergeTable = named(new QWidget(listArea), "mergeTable");
    m_mergeTable->setMinimumSize(730, 305);
    auto* tableLayout = new QVBoxLayout(m_mergeTable);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    auto* header = named(new QWidget(m_mergeTable), "header");
    header->setFixedHeight(32);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 0, 0);
    headerLayout->setSpacing(10);
    auto* titleCheck = named(new QWidget(header), "titleCheckWidget");
    auto* titleLayout = new QHBoxLayout(titleCheck);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_selectAll = named(new QCheckBox(titleCheck), "header_selectAll");
    // Enabled through updateSelectAllState once the table has a loaded row.
    m_selectAll->setEnabled(false);
    titleLayout->addWidget(m_selectAll);
    titleLayout->addWidget(named(new QLabel(QStringLiteral("名称"), titleCheck), "header_name"), 1);
    // The stretches 9, 1, 4, 3 and 3 with a left margin and spacing of 10 are those of the rows in
    // MergeDocTableWidget::buildRow, which keeps the titles above their parts.
    headerLayout->addWidget(titleCheck, 9);
    headerLayout->addWidget(headerLabel(QStringLiteral("页数"), "header_pages", header), 1);
    headerLayout->addWidget(headerLabel(QStringLiteral("页面范围"), "header_pageRange", header), 4);
    headerLayout->addWidget(headerLabel(QStringLiteral("状态"), "header_status", header), 3);
    headerLayout->addWidget(headerLabel(QStringLiteral("操作"), "header_operation", header), 3);
    m_table = named(new MergeDocTableWidget(m_mergeTable), "tableWidget_select");
    tableLayout->addWidget(header);
    tableLayout->addWidget(m_table);
    listLayout->addWidget(m_mergeTable);
    // Called once listArea has its layout, since the page adds itself to that layout.
    buildEmptyPage(listArea);
    layout->addWidget(listArea, 1);

    auto* options = new QHBoxLayout;
    m_autoGenerDir =
        named(new QCheckBox(QStringLiteral("自动生成目录"), this), "checkBox_autoGenerDir");
    // Has to agree with the initial value of m_autoOutline, which is true: the member follows the
    // box only when the user clicks it.
    m_autoGenerDir->setChecked(true);
    auto* setDir = named(new QPushButton(this), "pushButton_setDir");
    setDir->setIcon(QIcon(QStringLiteral(":/theme/light/about.png")));
    setDir->setToolTip(QStringLiteral("按文件名生成一级目录"));
    auto* moreSet = named(new QWidget(this), "widget_moreSet");
    auto* moreLayout = new QHBoxLayout(moreSet);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    m_moreSet = named(new QPushButton(QStringLiteral("更多设置"), moreSet), "pushButton_moreSet");
    moreLayout->addWidget(m_moreSet);
    options->addWidget(m_autoGenerDir);
    options->addWidget(setDir);
    options->addStretch();
    options->addWidget(moreSet);
    layout->addLayout(options);

    auto* nameRow = new QHBoxLayout;
    m_outputName =
        named(new QLineEdit(QStringLiteral("合并文档"), this), "lineEdit_outPutFileName");
    // The limit holds for setText as well as for typing, so a name of 90 characters set in code
    // keeps its first 84.
    m_outputName->setMaxLength(84);
    m_suffix = named(new QLabel(QStringLiteral(".pdf"), this), "label_suffix");
    m_openFile = named(new QPushButton(QStringLiteral("打开"), this), "pushButton_openFile");
    m_openDir = named(new QPushButton(QStringLiteral("打开文件夹"), this), "pushButton_openDir");
    nameRow->addWidget(
        named(new QLabel(QStringLiteral("输出文件名："), this), "label_outPutFileName"));
    nameRow->addWidget(m_outputName, 1);
    nameRow->addWidget(m_suffix);
    nameRow->addWidget(m_openFile);
    nameRow->addWidget(m_openDir);
    layout->addLayout(nameRow);

    auto* dirRow = new QHBoxLayout;
    m_outputDirLabel = named(new QLabel(this), "label_outPutFileDir");
    // Shows a folder name as it is; by default a label would render text that looks like markup as
    // rich text.
    m_outputDirLabel->setTextFormat(Qt::PlainText);
    m_browseDir =
        named(new QPushButton(QStringLiteral("选择"), this), "pushButton_browSelectOutPutDir");
    dirRow->addWidget(named(new QLabel(QStringLiteral("输出位置："), this), "label_outPutDir"));
    dirRow->addWidget(m_outputDirLabel, 1);
    dirRow->addWidget(m_browseDir);
    layout->addLayout(dirRow);

    auto* startRow = new QHBoxLayout;
    m_startMerge =
        named(new QPushButton(QStringLiteral("开始合并"), this), "pushButton_startMerge");
    // Stays off until a handler finds a checked row in the table.
    m_startMerge->setEnabled(false);
    startRow->addStretch();
    startRow->addWidget(m_startMerge);
    layout->addLayout(startRow);
}

void MergeDocumentDialog::buildEmptyPage(QWidget* listArea) {
    m_emptyPage = named(new QWidget(listArea), "emptyPage");
    auto* layout = new QVBoxLayout(m_emptyPage);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    m_emptyPicture = new QLabel(m_emptyPage);
    m_emptyPicture->setFixedSize(90, 101);
    // Scaled without regard to proportions, so the picture fills the label's fixed size exactly.
    m_emptyPicture->setPixmap(
        QPixmap(ThemeHelper::picPath() + QStringLiteral("doc_selectfile.png"))
            .scaled(90, 101, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_emptyText = named(
        new QLabel(QStringLiteral("请先选择文档格式，暂不支持PDF与ZEK格式之间合并"), m_emptyPage),
        "label_empty_text");
    m_emptyText->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(m_emptyPicture, 0, Qt::AlignCenter);
    layout->addWidget(m_emptyText, 0, Qt::AlignCenter);
    layout->addStretch();
    listArea->layout()->addWidget(m_emptyPage);
}

void MergeDocumentDialog::connectForm() {
    connect(m_docType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MergeDocumentDialog::on_comboBox_docType_currentIndexChanged);
    connect(m_addFile, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_addFile_clicked);
    connect(m_addFolder, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_addFolder_clicked);
    connect(m_browseDir, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_browSelectOutPutDir_clicked);
    connect(m_clearList, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_clearList_clicked);
    connect(m_startMerge, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_startMerge_clicked);
    // clicked rather than toggled, because updateSelectAllState sets this box in code. With
    // toggled, unchecking one row of five would clear the header box, which would in turn uncheck
    // the other four.
    connect(m_selectAll, &QCheckBox::clicked, this,
            &MergeDocumentDialog::on_header_selectAll_clicked);
    connect(m_autoGenerDir, &QCheckBox::clicked, this,
            &MergeDocumentDialog::on_checkBox_autoGenerDir_clicked);
    connect(m_openFile, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_openFile_clicked);
    connect(m_openDir, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_openDir_clicked);
    connect(m_moreSet, &QPushButton::clicked, this,
            &MergeDocumentDialog::on_pushButton_moreSet_clicked);
    connect(m_outputName, &QLineEdit::textChanged, this,
            &MergeDocumentDialog::on_lineEdit_outPutFileName_textChanged);

    // Table and dialog live in the same thread, so these handlers run inside the table's emit.
    // They may read the table, which has already updated its records, but the table method that
    // emitted has not returned yet.
    connect(m_table, &MergeDocTableWidget::SigTableIsEmpty, this,
            &MergeDocumentDialog::tableIsEmpty);
    connect(m_table, &MergeDocTableWidget::SigTableDeleteRow, this,
            &MergeDocumentDialog::tableDeleteRow);
    connect(m_table, &MergeDocTableWidget::SigTableMergeFailedTip, this,
            &MergeDocumentDialog::tableMergeFailedTip);
    connect(m_table, &MergeDocTableWidget::SigTableCheckboxClicked, this,
            &MergeDocumentDialog::tableCheckboxClicked);
    connect(m_table, &MergeDocTableWidget::SigTablePageRangeChanged, this,
            &MergeDocumentDialog::tablePageRangeChanged);
    connect(m_table, &MergeDocTableWidget::SigTableOrderChanged, this,
            &MergeDocumentDialog::tableOrderChanged);
    connect(m_table, &MergeDocTableWidget::SigTableSpinBoxLostFocus, this,
            &MergeDocumentDialog::tableSpinBoxLostFocus);
    // The direct connection makes emit return only after the message slot has finished, so the
    // sender goes on once the message has been dealt with.
    connect(this, &MergeDocumentDialog::SigShowSharedMessageDialog, this,
            &MergeDocumentDialog::showSharedMessageDialog, Qt::DirectConnection);
    connect(this, &MergeDocumentDialog::SigSelectFileLoadingFailed, this,
            &MergeDocumentDialog::selectFileLoadingFailed, Qt::DirectConnection);
}

// Sees the table's events because the constructor installed it there. A range box that loses the
// focus reports it through on_mergeSpinBox_focusLost and SigTableSpinBoxLostFocus, which ends in
// tableSpinBoxLostFocus.
bool MergeDocumentDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the table takes the focus, so a range box being edited loses it and is checked.
    if (watched == m_table && event->type() == QEvent::Leave)
        setFocus();
    // The Leave event is not consumed above, so the usual handling still follows.
    return QDialog::eventFilter(watched, event);
}

// Both buttons act on m_outputPath, the result of an earlier run. Handlers for a changed list,
// check, range or order therefore hide them, as that result no longer reflects the form.
void MergeDocumentDialog::setOpenButtonsVisible(bool visible) {
    m_openFile->setVisible(visible);
    m_openDir->setVisible(visible);
}

void MergeDocumentDialog::showEmptyPage(bool empty) {
    m_mergeTable->setVisible(!empty);
    m_emptyPage->setVisible(empty);
}

// An index of -1 means no format is chosen and leaves the form as it stands. Any other opens the
// add and clear buttons and changes the empty page from asking for a format to asking for files.
void MergeDocumentDialog::on_comboBox_docType_currentIndexChanged(int index) {
    if (index == -1)
        return;
    for (QPushButton* b : {m_addFile, m_addFolder, m_clearList})
        b->setEnabled(true);
    // The second picture has other proportions, so the label is resized along with it from 90 by
    // 101 to 114 by 94.
    m_emptyPicture->setFixedSize(114, 94);
    m_emptyPicture->setPixmap(
        QPixmap(ThemeHelper::picPath() + QStringLiteral("doc_draggeFile.png"))
            .scaled(114, 94, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_emptyText->setText(QStringLiteral("点击按钮添加文件/文件夹"));
}

// The box is enabled only if some row still has the status Loaded, so a list of nothing but failed
// or already merged rows disables it. Setting the check here does not reach the rows.
void MergeDocumentDialog::updateSelectAllState(bool checked) {
    m_selectAll->setEnabled(m_table->hasLoadedRow());
    m_selectAll->setChecked(checked);
}

void MergeDocumentDialog::on_header_selectAll_clicked() {
    // The box has already changed when clicked arrives, so isChecked() is the state the user wants
    // for the rows.
    m_table->headerCheckboxClicked(m_selectAll->isChecked());
    // Asked of the table rather than taken from the header box, because rows with a disabled box
    // do not follow it.
    m_startMerge->setEnabled(m_table->hasCheckedRow());
    setOpenButtonsVisible(false);
}

// One unchecked row is enough to clear the header box, while setting it takes all selectable rows.
// With three loaded rows, checking the second changes nothing in the header and checking the third
// as well as the others sets it. Rows that failed to load do not count.
void MergeDocumentDialog::tableCheckboxClicked(int row) {
    if (m_table->isFileRowChecked(row)) {
        if (m_table->allSelectableRowsChecked())
            updateSelectAllState(true);
    } else {
        updateSelectAllState(false);
    }
    m_startMerge->setEnabled(m_table->hasCheckedRow());
    setOpenButtonsVisible(false);
}

// Runs after the row and its record are gone, so the counts are already the new ones and the old
// index is of no use. Losing the last row leads to the same reset as clearing the list.
void MergeDocumentDialog::tableDeleteRow(int) {
    if (m_table->rowCount() == 0) {
        tableIsEmpty();
        return;
    }
    m_limitReached = false;
    m_startMerge->setEnabled(m_table->hasCheckedRow());
    setOpenButtonsVisible(false);
    // Removing a row can also set the header box: with rows checked, unchecked and checked,
    // deleting the middle one leaves only checked rows.
    updateSelectAllState(m_table->allSelectableRowsChecked());
}

// Reached from the table's clear signal and from tableDeleteRow for the last row. Restores the
// default output name and frees the format box, but keeps the chosen format, so files can be added
// again at once.
void MergeDocumentDialog::tableIsEmpty() {
    m_limitReached = false;
    m_docType->setEnabled(true);
    m_startMerge->setEnabled(false);
    m_outputName->setText(QStringLiteral("合并文档"));
    setOpenButtonsVisible(false);
    // With no rows left hasLoadedRow is false, so this disables the header box as well as clearing
    // it.
    updateSelectAllState(false);
    showEmptyPage(true);
}

// The new value is already in the table's record; only the open buttons need to react.
void MergeDocumentDialog::tablePageRangeChanged(int) {
    setOpenButtonsVisible(false);
}

void MergeDocumentDialog::tableOrderChanged() {
    setOpenButtonsVisible(false);
}

void MergeDocumentDialog::on_checkBox_autoGenerDir_clicked() {
    // Copies the choice into the member at each click, so both hold the same value.
    m_autoOutline = m_autoGenerDir->isChecked();
}

void MergeDocumentDialog::on_pushButton_openFile_clicked() {
    // Only passes the path on; opening the document is left to whoever is connected.
    emit openLocalFile(m_outputPath);
}

void MergeDocumentDialog::on_pushButton_openDir_clicked() {
    emit openFilePos(m_outputPath);
}
