// AuxReadWidget: construction, the result paths, the refresh, the type list, applying the
// online record, the copy text, the two pages, and the header and resizing.
#include "readingaids/info/auxreadwidget.h"

#include "foundation/widgets/notices/toast.h"
#include "readingaids/info/auxchildwidget.h"
#include "readingaids/info/auxeventlistener.h"
#include "readingaids/info/auxreadwidgetform.h"
#include "readingaids/info/xmlutils.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>

namespace {
constexpr int kOtherType = 5;
constexpr int kRelayoutDelayMs = 50;
// A record title this much longer than the extracted one belongs to another paper.
constexpr int kTitleGrowthLimit = 10;
} // namespace

AuxReadWidget::AuxReadWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AuxReadWidgetForm>()) {
    ui->setup(this);
    layoutFieldAreas();
    // Set before comboBox is connected below, so choosing the default row does not call
    // setFileType while there is no result path yet.
    ui->comboBox->setCurrentIndex(kOtherType);
    ui->pbt_more->hide();
    ui->widget_attr->hide();
    ui->label_issueno->hide();
    ui->label_issueno2->hide();
    ui->hLine->setFixedHeight(1);
    ui->label_ar_title->setText(windowTitle());
    dividingLine = new QFrame(this);
    dividingLine->setObjectName(QStringLiteral("dividingLine"));
    dividingLine->setFrameShape(QFrame::HLine);
    dividingLine->setGeometry(10, 41, 300, 1);

    ui->pte_title->installEventFilter(ui->widget_title);
    ui->pte_abstract->installEventFilter(ui->widget_abstract);
    // The listener is a child of the panel, which therefore deletes it; installEventFilter itself
    // takes no ownership.
    ui->widget_authors->installEventFilter(new AuxEventListener(this));
    for (AuxChildWidget* frame : {ui->widget_title, ui->widget_abstract}) {
        connect(frame, &AuxChildWidget::focusInAuxChildWidget, this,
                &AuxReadWidget::handleFocusInAuxChildWidget);
        connect(frame, &AuxChildWidget::focusOutAuxChildWidget, this,
                &AuxReadWidget::handleFocusOutAuxChildWidget);
    }
    connect(ui->pte_title, &QPlainTextEdit::textChanged, this, &AuxReadWidget::title_textChanged);
    connect(ui->pte_abstract, &QPlainTextEdit::textChanged, this,
            &AuxReadWidget::abstract_textChanged);
    connect(this, &AuxReadWidget::queryFileInfoFinished, this, &AuxReadWidget::saveQueryFileInfo);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AuxReadWidget::comboBox_currentIndexChanged);
    // Connects the slots named on_<object>_<signal>, so the children must already carry their
    // object names here. Renaming such a widget or slot silently breaks the link. Slots without
    // the on_ prefix, such as comboBox_currentIndexChanged, need the explicit connections above.
    QMetaObject::connectSlotsByName(this);
}

AuxReadWidget::~AuxReadWidget() {
    closing = true;
}

void AuxReadWidget::setCommonDatasPath(const QString& path) {
    if (!path.isEmpty())
        commonDataPath = path;
}

void AuxReadWidget::setAuxReadingData(const QString& cacheFolder, const QString& resultPath,
                                      const QString& documentPath) {
    Q_UNUSED(cacheFolder)
    dataReady = true;
    this->documentPath = documentPath;
    m_resultPath = resultPath;
    if (!isVisible())
        return;
    // Set before the refresh, because the look-up may run a nested event loop in which a tab
    // change or header click arrives; the flag makes those handlers return instead of starting a
    // second refresh. A hidden panel leaves it false, so activateInfoPage or the header click does
    // the loading later.
    lookupStarted = true;
    refreshInformation();
}

void AuxReadWidget::activateInfoPage() {
    if (!dataReady || lookupStarted)
        return;
    ui->pbt_info_header->setChecked(true);
    ui->widget_info->show();
    ui->widget_attr->hide();
    lookupStarted = true;
    refreshInformation();
}

void AuxReadWidget::setCloseButtonVisible(bool visible) {
    ui->pbt_ar_close->setVisible(visible);
}

// The look-up at the end may wait in a nested event loop during which the panel can go away:
// nothing may follow it here.
void AuxReadWidget::refreshInformation() {
    if (!commonDataPath.isEmpty()) {
        const CommonDatasValues values = readCommonDatas(commonDataPath);
        // Both flags move one way only: isChinese starts true and isScanFile false, and a missing
        // or different value leaves them as they are. Without common data the document therefore
        // counts as Chinese and not scanned, which switches off the title check in
        // saveQueryFileInfo.
        if (values.isChinese == QLatin1String("false"))
            isChinese = false;
        if (values.isScanFile == QLatin1String("true"))
            isScanFile = true;
    }
    // Without a result file there is nowhere to store corrections, so editing is disabled and no
    // online look-up is started.
    if (m_resultPath.isEmpty() || !QFileInfo(m_resultPath).isFile()) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->pte_title, ui->pte_abstract,
                                                           ui->pbt_add, ui->pbt_more})
            w->setEnabled(false);
        return;
    }
    ensureFileType(m_resultPath);
    hasResult = true;
    ui->widget_title->editable = true;
    ui->widget_abstract->editable = true;
    {
        // The row comes from the result file; without the blocker, comboBox_currentIndexChanged
        // would write it straight back.
        const QSignalBlocker blocker(ui->comboBox);
        ui->comboBox->setCurrentIndex(readFileType(m_resultPath));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui->pte_title, ui->pte_abstract, ui->pbt_add})
        w->setEnabled(true);
    ui->pte_title->setPlainText(readTitle(m_resultPath));
    ui->pte_title->setReadOnly(false);
    rebuildAuthorRows();
    fullAbstract = readAbstract(m_resultPath);
    ui->pte_abstract->setPlainText(fullAbstract);
    ui->pte_abstract->setReadOnly(false);
    layoutAbstract();
    const QStringList keywords = readKeyWords(m_resultPath);
    keywordCount = keywords.size();
    showKeywords(keywords);
    // A record kept from an earlier refresh, with a non-zero count, prevents another online
    // search.
    if (m_record.count == 0)
        lookUp();
}

void AuxReadWidget::comboBox_currentIndexChanged() {
    setFileType(m_resultPath, ui->comboBox->currentIndex());
}

// Applies m_record field by field, writing to the result file as well as to the widgets. An empty
// field leaves the extracted value in place.
void AuxReadWidget::saveQueryFileInfo() {
    const Field& r = m_record;
    if (!r.title.isEmpty()) {
        // For a document known to be neither Chinese nor scanned, an extracted title of 40
        // characters accepts a record title of up to 50; at 51 the whole record is dropped, not
        // just its title. This has to stay ahead of the first write, or a rejected record would be
        // partly applied.
        if (!isChinese && !isScanFile &&
            r.title.size() > ui->pte_title->toPlainText().size() + kTitleGrowthLimit)
            return;
        setTitleText(m_resultPath, r.title);
        ui->pte_title->setPlainText(r.title);
        ui->pte_title->setReadOnly(false);
    }
    if (!r.authors.isEmpty()) {
        // Entries are removed from the last number down, so a removal cannot shift the numbers
        // still to be removed.
        for (int n = authorCount; n >= 1; --n)
            removeAuthor(m_resultPath, n);
        for (const QString& author : r.authors)
            addAuthor(m_resultPath, author);
        rebuildAuthorRows();
        authorCount = r.authors.size();
    }
    // A summary ending in "..." is taken as cut short, and the extracted abstract is kept.
    // Otherwise sub and superscript tags are stripped while their text stays, so "H<sub>2</sub>O"
    // becomes "H2O".
    if (!r.summary.isEmpty() && !r.summary.endsWith(QLatin1String("..."))) {
        QString summary = r.summary;
        summary.remove(QRegularExpression(QStringLiteral("<sub>|</sub>|<sup>|</sup>")));
        setAbstractText(m_resultPath, summary);
        fullAbstract = summary;
        ui->pte_abstract->setPlainText(summary);
        ui->pte_abstract->setReadOnly(false);
        layoutAbstract();
    }
    if (!r.keywords.isEmpty()) {
        for (int n = keywordCount; n >= 1; --n)
            removeKeyWord(m_resultPath, n);
        for (const QString& keyword : r.keywords)
            addKeyWord(m_resultPath, keyword);
        showKeywords(r.keywords);
        keywordCount = r.keywords.size();
    }
    // Signals are not blocked here, unlike in refreshInformation: a changed row reaches
    // comboBox_currentIndexChanged, which stores the new type in the result.
    if (!r.type.isEmpty())
        ui->comboBox->setCurrentIndex(documentTypeIndex(r.type));
    // These four values go to the labels only and are not written to the result here. The table
    // holds references into m_record, so it must not outlive this call.
    const struct {
        const QString& value;
        QLabel* label;
    } details[] = {{r.source, ui->label_source2},
                   {r.doi, ui->label_doi2},
                   {r.date, ui->label_ptime2},
                   {r.issue, ui->label_issue2}};
    for (const auto& detail : details)
        if (!detail.value.isEmpty())
            detail.label->setText(detail.value);
}

void AuxReadWidget::on_pbt_copy_clicked() {
    const QString gap = QStringLiteral("\n\n");
    QString text = ui->label_type->text() + '\n' + ui->comboBox->currentText() + gap +
                   ui->label_title->text() + '\n' + ui->pte_title->toPlainText() + gap +
                   ui->label_authors->text() + '\n';
    // Authors and keywords are read back from the result file, so text typed into a row but not
    // yet saved is not copied, whereas the title is taken from its edit as it stands.
    for (const QString& author : readAuthors(m_resultPath))
        text += author + '\n';
    text += gap;
    for (const auto& pair : {qMakePair(ui->label_source, ui->label_source2),
                             qMakePair(ui->label_doi, ui->label_doi2),
                             qMakePair(ui->label_ptime, ui->label_ptime2),
                             qMakePair(ui->label_issue, ui->label_issue2)})
        text += pair.first->text() + '\n' + pair.second->text() + gap;
    // fullAbstract is used because the edit may be showing the collapsed abstract.
    text += ui->label_abstract->text() + '\n' + fullAbstract + gap + ui->label_keyWords->text() +
            '\n';
    for (const QString& keyword : readKeyWords(m_resultPath))
        text += keyword + '\n';
    QApplication::clipboard()->setText(text);
    Toast::instance().showTip(1, tr("所选内容已复制到剪切板"), this);
}

void AuxReadWidget::on_pbt_info_header_clicked() {
    ui->widget_info->show();
    ui->widget_attr->hide();
    if (!dataReady || lookupStarted)
        return;
    lookupStarted = true;
    refreshInformation();
}

void AuxReadWidget::on_pbt_attr_header_clicked() {
    ui->widget_info->hide();
    ui->widget_attr->show();
    if (attributesLoaded)
        return;
    attributesLoaded = true;
    loadFileAttributes();
}

void AuxReadWidget::on_pbt_ar_close_clicked() {
    emit requestClose();
}

void AuxReadWidget::on_AuxReadWidget_windowTitleChanged(const QString& title) {
    ui->label_ar_title->setText(title);
    // repaint() draws the new title at once instead of waiting for the next pass of the event
    // loop.
    ui->label_ar_title->repaint();
}

void AuxReadWidget::resizeEvent(QResizeEvent* event) {
    const int w = event->size().width();
    ui->label_ar_title->setGeometry(0, 0, w, ui->label_ar_title->height());
    ui->pbt_ar_close->move(w - ui->pbt_ar_close->width() - 5, 10);
    // The line starts at x = 10, so taking 20 off the width leaves equal margins: a panel 320 wide
    // gets a line of 300.
    dividingLine->resize(w - 20, dividingLine->height());
    ui->scrollArea->setGeometry(0, 40, w,
                                event->size().height() - ui->label_ar_title->geometry().bottom());
    // The line counts depend on the edits' new width, which the layouts may not have applied yet,
    // hence the delay. Each resize queues its own run, and passing this as context cancels it if
    // the panel is destroyed first.
    QTimer::singleShot(kRelayoutDelayMs, this, [this] {
        title_textChanged();
        layoutAbstract();
    });
    elideAuthorTexts();
    QWidget::resizeEvent(event);
}
