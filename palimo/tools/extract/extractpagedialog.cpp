/*
 * Lets the user choose which pages of a document to extract and whether they go into one file or
 * one file per page. Typed ranges are validated on each edit and on switching to the custom mode,
 * and the OK button follows the outcome. getSelectedPages turns the state of the widgets into page
 * numbers by taking the chosen range and filtering it through the subset box. A WorkerThread
 * belongs to the dialog; its end is reported back through a queued signal, and the destructor
 * stops it and waits for it.
 */
#include "tools/extract/extractpagedialog.h"

#include "foundation/files/pagerange.h"
#include "tools/extract/workerthread.h"

#include <QButtonGroup>
#include <algorithm>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so it can be created, named and stored or placed in one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Empty text is refused before parsing; for other text a positive result of the parser means that
// the range is valid for pages 1 to pageCount.
bool isValidRange(const QString& text, int pageCount) {
    return !text.isEmpty() && getValidPageFormatTyp_withPageRange(text, 1, pageCount) > 0;
}

} // namespace

// Fills lines greedily and breaks only at commas, so a range such as 8-11 is not torn apart. If
// "1,3" fits the width but "1,3,8-11" does not, the result is the lines "1,3" and "8-11", without
// the comma at the break. An item wider than the width gets a line of its own and sticks out.
QString wrapPageListText(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QString result;
    QString line;
    for (const QString& item : text.split(',')) {
        const QString candidate = line.isEmpty() ? item : line + "," + item;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            result += line + "\n";
            line = item;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        result += line;
    return result;
}

// buildForm must run first, because initPageInfo fills the widgets it creates.
ExtractPageDialog::ExtractPageDialog(const QString& documentPath, const QString& selectedPages,
                                     int pageCount, const QList<QVariant>& orientations, QWidget* parent)
    : QDialog(parent),
      m_documentPath(documentPath),
      m_selectedPages(selectedPages),
      m_pageCount(pageCount),
      m_orientations(orientations) {
    buildForm();
    setWindowTitle(QStringLiteral("提取页面"));
    setFixedSize(500, 450);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowIcon(QIcon());
    m_worker = new WorkerThread(this);
    initPageInfo(selectedPages, pageCount);
    // idClicked and textEdited fire for user input only, not for setChecked or setText. Code that
    // changes these widgets itself must therefore set the OK button and the error state too.
    connect(m_rangeGroup, &QButtonGroup::idClicked, this, &ExtractPageDialog::onPageRangeModeChanged);
    connect(m_rangeEdit, &QLineEdit::textEdited, this, &ExtractPageDialog::onPageRangeEdited);
    // Queued, so the slot runs from the dialog's event loop and not on the thread that emits the
    // signal.
    connect(m_worker, &WorkerThread::taskFinished, this, &ExtractPageDialog::onTaskFinished, Qt::QueuedConnection);
}

// The stop flag is set under the worker's mutex, and the lock is released before wait(); holding
// it longer could block a worker that needs the mutex to finish. The wait is required because
// destroying a QThread that still runs aborts the program.
ExtractPageDialog::~ExtractPageDialog() {
    {
        QMutexLocker lock(&m_worker->m_mutex);
        g_extractStopped = true;
    }
    m_worker->wait();
    delete m_worker;
    delete m_progress;
}

void ExtractPageDialog::buildForm() {
    setObjectName(QStringLiteral("ExtractPageDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(35, 20, 35, 20);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->addWidget(named(new QLabel(QStringLiteral("页面范围："), this), "label_pageRange"), 0, 0, Qt::AlignTop);

    m_nowSel = named(new QRadioButton(QStringLiteral("当前所选择页面"), this), "radioBtn_nowSel");
    m_selectPageInfo = named(new QLabel(this), "label_selectPageInfo");
    // The summary stays on one line; initPageInfo elides it to the label's width, and the tooltip
    // shows the whole list.
    m_selectPageInfo->setWordWrap(false);
    auto* nowRow = new QHBoxLayout;
    nowRow->addWidget(m_nowSel);
    nowRow->addWidget(m_selectPageInfo, 1);
    m_allPage = named(new QRadioButton(QStringLiteral("所有页面"), this), "radioBtn_allPage");
    m_customSet = named(new QRadioButton(QStringLiteral("自定义页面"), this), "radioBtn_customSet");
    m_rangeEdit = named(new QLineEdit(this), "lineEdit_ownSetPageRange");
    m_rangeEdit->setPlaceholderText(QStringLiteral("请输入页面范围"));
    // The field starts locked, and only the custom mode unlocks it.
    m_rangeEdit->setEnabled(false);
    m_rangeEdit->setReadOnly(true);
    m_pageCountLabel = named(new QLabel(this), "label_pageCount");
    auto* customRow = new QHBoxLayout;
    customRow->addWidget(m_customSet);
    customRow->addWidget(m_rangeEdit, 1);
    customRow->addWidget(named(new QLabel(QStringLiteral(" /"), this), "label"));
    customRow->addWidget(m_pageCountLabel);
    customRow->addWidget(named(new QLabel(QStringLiteral("页"), this), "label_2"));
    auto* example = named(new QLabel(QStringLiteral("示例：1,3,8-11"), this), "label_exampleForOwnSet");
    example->setEnabled(false);
    auto* hint = named(new QLabel(this), "label_CustomSetTP");
    hint->setToolTip(QStringLiteral("输入1,3，表示提取第1页和第3页\n输入8-11，表示提取第8页至第11页"));
    m_errorLabel = named(new QLabel(this), "label_errorPageRangeInfo");
    m_errorLabel->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    auto* exampleRow = new QHBoxLayout;
    exampleRow->addWidget(example);
    exampleRow->addWidget(hint);
    exampleRow->addWidget(m_errorLabel, 1);
    auto* ranges = new QVBoxLayout;
    ranges->addLayout(nowRow);
    ranges->addWidget(m_allPage);
    ranges->addLayout(customRow);
    ranges->addLayout(exampleRow);
    grid->addLayout(ranges, 0, 1);

    grid->addWidget(named(new QLabel(QStringLiteral("子范围："), this), "label_pageRange_sub"), 1, 0);
    m_subRange = named(new QComboBox(this), "comboBox_extractMode");
    m_subRange->setEditable(true);
    m_subRange->setMaxVisibleItems(10);
    grid->addWidget(m_subRange, 1, 1);

    grid->addWidget(named(new QLabel(QStringLiteral("提取模式："), this), "label_extractMode"), 2, 0, Qt::AlignTop);
    m_allPageMerge = named(new QRadioButton(QStringLiteral("所有页面为一个文件"), this), "radioBtn_allPageMerge");
    m_perPageOneFile = named(new QRadioButton(QStringLiteral("每一页为一个文件"), this), "radioBtn_perPageOneFile");
    auto* modes = new QVBoxLayout;
    modes->addWidget(m_allPageMerge);
    modes->addWidget(m_perPageOneFile);
    grid->addLayout(modes, 2, 1);
    layout->addLayout(grid);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    m_ok = named(new QPushButton(QStringLiteral("确定"), this), "pushButton_ok");
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), "pushButton_cancle");
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Connected by hand. The slots follow Qt's on_<object>_<signal> naming, so also calling
    // QMetaObject::connectSlotsByName could make each click run its slot twice.
    connect(m_ok, &QPushButton::clicked, this, &ExtractPageDialog::on_pushButton_ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &ExtractPageDialog::on_pushButton_cancle_clicked);

    // The five radio buttons share one parent, and Qt would treat them as a single exclusive set;
    // the two groups keep the range and the mode independent. The ids 0, 1 and 2 are what
    // onPageRangeModeChanged and getSelectedPages test.
    m_rangeGroup = new QButtonGroup(this);
    m_rangeGroup->addButton(m_nowSel, 0);
    m_rangeGroup->addButton(m_allPage, 1);
    m_rangeGroup->addButton(m_customSet, 2);
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->addButton(m_allPageMerge, 0);
    m_modeGroup->addButton(m_perPageOneFile, 1);
}

// With a valid selection the dialog starts on the selected pages; otherwise that option is
// disabled and the custom mode starts with page 1. Meant to run once per dialog, since it appends
// the subset names to the box without clearing it.
void ExtractPageDialog::initPageInfo(const QString& selectedPages, int pageCount) {
    if (isValidRange(selectedPages, pageCount)) {
        // For the selection "1,3,8-11" the count is 6, taken before any subset filter.
        const QString summary = QStringLiteral("共选%1页,已选%2").arg(getPageCountOfPageRange(selectedPages)).arg(selectedPages);
        m_selectPageInfo->setText(summary);
        setSelectPageToolTip();
        m_pageCountLabel->setText(QString::number(pageCount));
        m_nowSel->setEnabled(true);
        m_nowSel->setChecked(true);
        // The label has its final width only after the layout has run, so the text is shortened
        // from the event loop. With the label as context, the call is dropped if the label is
        // destroyed first.
        QTimer::singleShot(1, m_selectPageInfo, [this, summary] {
            m_selectPageInfo->setText(
                m_selectPageInfo->fontMetrics().elidedText(summary, Qt::ElideRight, m_selectPageInfo->width()));
            m_selectPageInfo->adjustSize();
            setSelectPageToolTip();
        });
    } else {
        m_selectPageInfo->clear();
        m_selectPageInfo->setToolTip(QString());
        m_pageCountLabel->clear();
        m_nowSel->setChecked(false);
        m_nowSel->setEnabled(false);
        m_customSet->setChecked(true);
        m_rangeEdit->setText(QStringLiteral("1"));
        m_rangeEdit->setEnabled(true);
        m_rangeEdit->setReadOnly(false);
    }
    // The order is fixed: isPageInSubRange interprets the index of the box, so a reordered or
    // inserted entry needs the same change there.
    for (int id : {PageSubsetAll, PageSubsetOdd, PageSubsetEven, PageSubsetPortrait, PageSubsetLandscape})
        m_subRange->addItem(getPageSubsetName(id));
    m_subRange->setCurrentIndex(0);
    m_allPageMerge->setChecked(true);
    m_errorLabel->clear();
}

void ExtractPageDialog::setSelectPageToolTip() {
    m_selectPageInfo->setToolTip(wrapPageListText(m_selectedPages, m_selectPageInfo->font(), 220));
}

void ExtractPageDialog::setSourceText(const QString& packagePath) {
    m_packagePath = packagePath;
}

// The property is there for style sheet selectors. Qt does not restyle a widget when a dynamic
// property changes, so the style is removed and applied again to make the change visible.
void ExtractPageDialog::setRangeError(bool error) {
    m_errorLabel->setText(error ? QStringLiteral("请输入有效页面") : QString());
    m_rangeEdit->setProperty("isError", error);
    m_rangeEdit->style()->unpolish(m_rangeEdit);
    m_rangeEdit->style()->polish(m_rangeEdit);
}

// Modes 0 and 1 need no typed text, so they enable OK and clear the error whatever the field
// holds. The text is kept and validated again when the user returns to the custom mode.
void ExtractPageDialog::onPageRangeModeChanged(int id) {
    m_selectPageInfo->setEnabled(id == 0);
    if (id == 0 || id == 1) {
        m_rangeEdit->setEnabled(false);
        m_rangeEdit->setReadOnly(true);
        m_ok->setEnabled(true);
        setRangeError(false);
        return;
    }
    if (id != 2)
        return;
    m_rangeEdit->setEnabled(true);
    m_rangeEdit->setReadOnly(false);
    m_rangeEdit->setFocus();
    const QString text = m_rangeEdit->text();
    m_ok->setEnabled(isValidRange(text, m_pageCount));
    // Empty text disables OK here but shows no error, as the user has typed nothing yet. In
    // onPageRangeEdited an emptied field does count as an error.
    setRangeError(!text.isEmpty() && !isValidRange(text, m_pageCount));
}

void ExtractPageDialog::onPageRangeEdited(const QString& text) {
    const bool valid = isValidRange(text, m_pageCount);
    m_ok->setEnabled(valid);
    setRangeError(!valid);
}

// page counts from 1 while m_orientations counts from 0, so page 3 reads entry 2. The value 1
// means landscape; pages beyond the end of the list count as portrait. Without a current entry in
// the box the index is -1 and no page passes.
bool ExtractPageDialog::isPageInSubRange(int page) const {
    const bool landscape = page - 1 < m_orientations.size() && m_orientations.at(page - 1).toInt() == 1;
    switch (m_subRange->currentIndex()) {
    case 0: return true;
    case 1: return page % 2 == 1;
    case 2: return page % 2 == 0;
    case 3: return !landscape;
    case 4: return landscape;
    default: return false;
    }
}

// The result is empty when no mode is checked, when the range yields no pages and also when the
// subset filter leaves none, so callers cannot tell these cases apart.
QVector<int> ExtractPageDialog::getSelectedPages() const {
    QVector<int> pages;
    const int id = m_rangeGroup->checkedId();
    std::vector<int> listed;
    if (id == 0)
        listed = getPageListFromPageRange(m_selectedPages);
    else if (id == 2)
        listed = getPageListFromPageRange(m_rangeEdit->text().trimmed());
    if (id < 0 || ((id == 0 || id == 2) && listed.empty()))
        return pages;
    // Walks the document's pages instead of the parsed list, so the result is ascending, without
    // duplicates and within 1 to m_pageCount, however the range was written. With "1,3,8-11" and
    // the even subset, a document of 12 pages gives 8 and 10.
    for (int page = 1; page <= m_pageCount; ++page) {
        const bool listedPage = id == 1 || std::find(listed.begin(), listed.end(), page) != listed.end();
        if (listedPage && isPageInSubRange(page))
            pages << page;
    }
    return pages;
}
