/*
 * Turns the picture records of an analysed document into a list of thumbnails and keeps it in step
 * with a separate reader window. Loading needs a press of the start button and a setDocument call,
 * in either order; the later one calls loadImages, which reads the records into m_groups and
 * starts the worker. imagesPreLoading fills m_thumbnails there and signals the GUI thread, where
 * handleImagesLoadingFinished joins the worker and walks m_groups again to build the rows. A row's
 * selection passes to the reader's strip, whose own selection comes back to
 * onImageSelectionChanged as a request to render.
 */
#include "search/pictures/piclistwidget.h"

#include "docora.h"
#include "foundation/process/workerguard.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "readingaids/info/xmlutils.h"
#include "search/pictures/picchildwidget.h"
#include "search/pictures/picreadwidget.h"
#include "search/pictures/picturerender.h"
#include "ui_piclistwidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QResizeEvent>
#include <QScreen>
#include <system_error>

namespace {
// One hook shared by the whole process. The worker reads it without a lock, so it has to be set
// while no list is loading.
std::function<void()>& renderedHook() {
    static std::function<void()> hook;
    return hook;
}

const QString kNoPictures = QStringLiteral("当前文档中没有图片或存在暂不支持的图片格式");
constexpr int kTitleLeft = 15;
const QString kOfd = QStringLiteral("当前文档为OFD格式，暂不支持一键读图");
} // namespace

void PiclistWidget::setPictureRenderedHook(std::function<void()> hook) {
    renderedHook() = std::move(hook);
}

PiclistWidget::PiclistWidget(QWidget* parent) : QWidget(parent), ui(new Ui::PiclistWidget) {
    // setupUi also connects the slots named on_object_signal, which is why the buttons and the
    // list have no connect below; renaming either side drops the connection without a compile
    // error.
    ui->setupUi(this);
    ui->label_nl_title->setTextFormat(Qt::PlainText);
    ui->label_nl_title->setText(windowTitle());
    ui->label_nl_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->label_nl_title->setStyleSheet(QStringLiteral("background-color: transparent;"));

    m_dividingLine = new QFrame(this);
    m_dividingLine->setObjectName(QStringLiteral("dividingLine"));
    m_dividingLine->setFrameShape(QFrame::HLine);
    m_dividingLine->setGeometry(10, 41, 300, 1);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    ui->listWidget->setIconSize(QSize(180, 120));
    ui->listWidget->setStyleSheet(
        QStringLiteral("QScrollBar{width: 5px;}QScrollBar::handle:vertical{border-radius:2px;}"));

    // Without a parent the reader is a window of its own, and Qt does not delete it with the
    // panel; the destructor does.
    m_reader = new PicReadWidget(nullptr);
    m_reader->hide();
    placeReader();
    connect(m_reader, &PicReadWidget::imageSelectionChanged, this,
            &PiclistWidget::onImageSelectionChanged);
    connect(m_reader, &PicReadWidget::turnToOriginPosition, this,
            &PiclistWidget::onTurnToOriginPosition);
    // The two windows follow each other by row number. The strip's answer goes to
    // onImageSelectionChanged, which leaves the list's selection alone, so the signals do not run
    // in a circle.
    connect(this, &PiclistWidget::tableWidget_itemSelection_changed, m_reader,
            &PicReadWidget::tableWidget_itemSelection_changed);
    connect(this, &PiclistWidget::loadingGifStart, this, &PiclistWidget::on_loadingGifStart);
    connect(this, &PiclistWidget::loadingGifEnd, this, &PiclistWidget::on_loadingGifEnd);
    // Emitted on the worker thread for a receiver of the GUI thread, so the automatic connection
    // queues the call and the rows are built on the GUI thread.
    connect(this, &PiclistWidget::imagesLoadingFinished, this,
            &PiclistWidget::handleImagesLoadingFinished);
    connect(this, &PiclistWidget::imagesLoadingFailed, this,
            &PiclistWidget::handleImagesLoadingFailed);

    m_loadingLabel = new QLabel(this);
    m_loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingMovie =
        new QMovie(ThemeHelper::picPath() + QStringLiteral("loading.gif"), QByteArray(), this);
    m_loadingMovie->setScaledSize(QSize(88, 88));
    m_loadingLabel->setMovie(m_loadingMovie);
    m_loadingLabel->hide();
    ui->pbt_read->setEnabled(false);
    ui->warnWidget->hide();
    QFont font(QStringLiteral("Source Han Sans CN"));
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    ui->warn_text->setFont(font);

    attachCustomTitleBarForDialog(*m_reader, true);
    setAttribute(Qt::WA_StyledBackground);
}

// The worker uses m_groups and m_thumbnails through this, so it has to end before the members go.
// It looks at m_stop between pictures, so the join waits for the picture in hand at most.
PiclistWidget::~PiclistWidget() {
    m_stop = true;
    if (m_worker.joinable()) {
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach(); // cannot join itself
        else
            m_worker.join();
    }
    delete m_reader;
}

// isHidden asks whether the label itself was hidden, so the answer holds even while the panel is
// not on screen.
bool PiclistWidget::isLoadingShown() const {
    return !m_loadingLabel->isHidden();
}

void PiclistWidget::setDocument(const QString& cacheFolder, const QString& resultPath,
                                const QString& documentPath) {
    // An OFD document is turned away before anything is stored: the paths, m_documentSet and the
    // reader keep what they had.
    if (QFileInfo(documentPath).suffix() == QLatin1String("ofd")) {
        ui->pushButton_nl_start->setEnabled(false);
        // Pressed before the document arrived: the wait ends with the reason.
        if (m_startRequested) {
            m_startRequested = 0;
            emit loadingGifEnd();
            showNotice(kOfd);
        }
        return;
    }
    m_cacheFolder = cacheFolder;
    m_resultPath = resultPath;
    m_documentPath = documentPath;
    m_reader->setDocumentPath(documentPath);
    m_documentSet = 1;
    if (m_startRequested) {
        // The button was pressed earlier and the loading animation is already running; this call
        // does the work that press could not start.
        loadImages();
    } else if (!m_analysisFailure.isEmpty() && hasPictureResult() && m_shown.count == 0) {
        // The pictures came after all: they are there to extract.
        ui->warnWidget->hide();
        ui->pushButton_nl_start->show();
    }
}

void PiclistWidget::setFilePath(const QString& path) {
    if (!path.isEmpty())
        m_commonDataPath = path;
}

// Handles three states: a notice already up gets the new reason, a picture result on disk leaves
// the list startable with the reason kept for later, and otherwise the start button gives way to
// the reason.
void PiclistWidget::setAnalysisFailure(const QString& reason) {
    m_analysisFailure = reason;
    if (!ui->warnWidget->isHidden()) {
        showNotice(reason);
        return;
    }
    if (m_documentSet && hasPictureResult())
        return; // the list is built as asked; it tells why when it shows nothing
    // No picture result will come: the list says why at once, with nothing to start.
    m_startRequested = 0;
    ui->pushButton_nl_start->hide();
    emit loadingGifEnd();
    showNotice(reason);
}

// A relative result path is taken from the cache folder; an absolute one stands as it is.
QString PiclistWidget::pictureResultPath() const {
    return QFileInfo(m_resultPath).isAbsolute() ? m_resultPath
                                                : QDir(m_cacheFolder).filePath(m_resultPath);
}

bool PiclistWidget::hasPictureResult() const {
    return !m_cacheFolder.isEmpty() && !m_resultPath.isEmpty() &&
           QFileInfo(pictureResultPath()).isFile();
}

// Kept in a QPointer, so a view destroyed before the panel reads as null in
// onImageSelectionChanged.
void PiclistWidget::setPageView(PageRender* view) {
    m_pageView = view;
}

// Switches the close button alone; the panel's own visibility is not touched.
void PiclistWidget::setPanelVisible(bool visible) {
    ui->pbt_nl_close->setVisible(visible);
}

void PiclistWidget::on_PiclistWidget_windowTitleChanged(const QString& title) {
    ui->label_nl_title->setText(title);
    ui->label_nl_title->repaint();
}

void PiclistWidget::on_pbt_nl_close_clicked() {
    emit requestClose();
}

// Without a document yet, the request stays in m_startRequested and the animation runs until
// setDocument or setAnalysisFailure settles it.
void PiclistWidget::on_pushButton_nl_start_clicked() {
    m_startRequested = 1;
    ui->pushButton_nl_start->hide();
    emit loadingGifStart();
    if (m_documentSet)
        loadImages();
}

// An empty text keeps what the label already says; the callers use this when they have no reason
// of their own to give.
void PiclistWidget::showNotice(const QString& text) {
    if (!text.isEmpty())
        ui->warn_text->setText(text);
    ui->warnWidget->show();
    ui->warnWidget->raise();
}

void PiclistWidget::loadImages() {
    // The request is used up here, so a later setDocument does not load again because of it.
    m_startRequested = 0;
    const QString result = pictureResultPath();
    if (!hasPictureResult()) {
        emit loadingGifEnd();
        showNotice(m_analysisFailure);
        return;
    }
    const QSize pageSize = firstPageSize(m_documentPath);
    readPicInfos(result, m_groups, pageSize);
    if (m_groups.isEmpty()) {
        // With no groups there is no worker to wait for; the handler is called directly to end the
        // animation and show the notice.
        handleImagesLoadingFinished();
        return;
    }
    m_stop = false;
    // m_groups is complete before the thread starts, and the worker only reads it.
    m_worker = std::thread([this] { imagesPreLoading(); });
}

void PiclistWidget::imagesPreLoading() {
    void* document = openPictureDocument(m_documentPath);
    if (!document) {
        emit imagesLoadingFailed();
        return;
    }
    // A picture that throws (no memory for it) ends the loading there: those so far stand.
    workerguard::run("picture list", [&] {
        // The tests on count and saveReturn must stay the same as in handleImagesLoadingFinished,
        // because thumbnails and rows are matched by position alone.
        for (const PagePictures& group : qAsConst(m_groups)) {
            if (m_stop)
                break;
            if (group.count == 0)
                continue;
            for (const PictureInfo& picture : group.pictures) {
                if (m_stop)
                    break;
                if (picture.saveReturn != 1)
                    continue;
                QImage image = renderPicture(document, picture, 30.0f, 120);
                if (!image.isNull())
                    image = image.scaled(QSize(180, 120), Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
                // A failed render is appended as a null image too. Were the second of three
                // pictures left out, the third thumbnail would land on the second row.
                m_thumbnails.append(image);
                if (renderedHook())
                    renderedHook()();
            }
        }
    });
    // The handle is closed before the signal, which is the worker's last act, so the join in the
    // handler has next to nothing to wait for.
    docora_7(document);
    emit imagesLoadingFinished();
}

void PiclistWidget::handleImagesLoadingFailed() {
    if (m_worker.joinable())
        m_worker.join();
    emit loadingGifEnd();
    showNoPictureNotice();
}

void PiclistWidget::handleImagesLoadingFinished() {
    // After the join no one appends to m_thumbnails any more, so addItem can read it without a
    // lock.
    if (m_worker.joinable())
        m_worker.join();
    emit loadingGifEnd();
    QPointer<PiclistWidget> self(this);
    int i = 0;
    for (const PagePictures& group : m_groups) {
        // i counts rows, not groups, and is tested once before each group: with pages of 2, 3 and
        // 4 pictures the events run at 0 and 5. They may delete this widget, hence the check of
        // self before any member is used again.
        if (i % 5 == 0) {
            ui->listWidget->viewport()->update();
            QCoreApplication::processEvents();
            if (!self)
                return; // closed meanwhile
        }
        if (group.count == 0)
            continue;
        for (const PictureInfo& picture : group.pictures) {
            if (picture.saveReturn != 1)
                continue;
            addItem(picture, i);
            ++i;
        }
    }
    if (i > 0)
        ui->pbt_read->setEnabled(true);
    else
        showNoPictureNotice();
}

void PiclistWidget::addItem(const PictureInfo& picture, int index) {
    auto* item = new QListWidgetItem();
    // value gives a null image when the worker ended early and has no entry at index; the row is
    // still made, with its page label and no picture.
    const QImage thumbnail = m_thumbnails.value(index);
    auto* row = new PicChildWidget(QPixmap::fromImage(thumbnail), picture.page);
    item->setSizeHint(QSize(180, 120));
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
    // The row, its record and the strip's icon are added together, so one row number finds the
    // same picture in all three.
    ++m_shown.count;
    m_shown.pictures.append(picture);
    m_reader->addImage(QPixmap::fromImage(thumbnail));
}

// The reason for a failed analysis comes first. A scanned document keeps the text already in the
// label, and other documents get kNoPictures.
void PiclistWidget::showNoPictureNotice() {
    if (!m_analysisFailure.isEmpty()) {
        showNotice(m_analysisFailure);
        return;
    }
    QString isScanFile;
    if (!m_commonDataPath.isEmpty())
        isScanFile = readCommonDatas(m_commonDataPath).isScanFile;
    showNotice(isScanFile == QLatin1String("true") ? QString() : kNoPictures);
}

void PiclistWidget::on_listWidget_itemSelectionChanged() {
    const int row = ui->listWidget->currentRow();
    if (row < 0 || row >= m_shown.pictures.size())
        return;
    // The old border is cleared before the new one is set, so the row keeps its border when both
    // are the same. m_previousRow starts at 0, where clearing an unset style changes nothing.
    if (auto* previous = qobject_cast<PicChildWidget*>(
            ui->listWidget->itemWidget(ui->listWidget->item(m_previousRow))))
        previous->imageLabel()->setStyleSheet(QString());
    if (auto* current =
            qobject_cast<PicChildWidget*>(ui->listWidget->itemWidget(ui->listWidget->item(row))))
        current->imageLabel()->setStyleSheet(QStringLiteral("border: 1px solid #E7605E;"));
    const PictureInfo& p = m_shown.pictures[row];
    emit rowitemSelectionChanged(p.page, p.left, p.top);
    m_previousRow = row;
    emit tableWidget_itemSelection_changed(row);
    if (!m_reader->isHidden())
        m_reader->raise();
}

void PiclistWidget::on_pbt_read_clicked() {
    attachCustomTitleBarForDialog(*m_reader, true);
    if (m_reader->isHidden()) {
        // A reader hidden while maximized is first brought back to its normal state, so that
        // placeReader's size and position apply when it is shown.
        if (m_reader->isMaximized()) {
            m_reader->showNormal();
            m_reader->hide();
            placeReader();
        }
        m_reader->show();
    } else {
        m_reader->raise();
    }
    // Called directly because the strip reports nothing when this row is already its current one,
    // and the picture would then not be rendered.
    onImageSelectionChanged(m_previousRow);
    emit tableWidget_itemSelection_changed(m_previousRow);
}

void PiclistWidget::onImageSelectionChanged(int index) {
    // Remembered even while the reader is hidden, and before the range check;
    // onTurnToOriginPosition therefore checks the range itself.
    m_readerIndex = index;
    if (!m_reader->isVisible())
        return;
    // The panel's own window's view: another document window may be the active one.
    if (!m_pageView || !m_pageView->document() || index < 0 || index >= m_shown.pictures.size())
        return;
    const PictureInfo& p = m_shown.pictures[index];
    // Rendered afresh, at a higher scale and dpi than the thumbnail, with the page view's own
    // document handle, which ties this call to the GUI thread.
    const QImage image = renderPicture(m_pageView->document(), p, 80.0f, 300);
    m_reader->showImage(p.path, QPixmap::fromImage(image), p.page, p.index, p.bRot);
}

void PiclistWidget::onTurnToOriginPosition() {
    if (m_readerIndex >= 0 && m_readerIndex < m_shown.pictures.size()) {
        const PictureInfo& p = m_shown.pictures[m_readerIndex];
        emit rowitemSelectionChanged(p.page, p.left, p.top);
    }
    m_reader->hide();
}

void PiclistWidget::on_loadingGifStart() {
    m_loadingLabel->show();
    m_loadingLabel->raise();
    m_loadingMovie->start();
}

void PiclistWidget::on_loadingGifEnd() {
    m_loadingMovie->stop();
    m_loadingLabel->hide();
}

void PiclistWidget::placeReader() {
    const QWidget* main = window();
    const int w = main->width(), h = main->height();
    const QPoint g = main->mapToGlobal(QPoint(0, 0));
    // For a main window of 1600 × 900 at (100, 50) and a panel 320 wide, the reader becomes 800 ×
    // 495 at x = 320 + 240 + 100 = 660 and y = 202.5 + 50, cut to 252.
    m_reader->resize(int(w * 0.5), int(h * 0.55));
    m_reader->move(int(width() + w * 0.15 + g.x()), int(h * 0.225 + g.y()));
}

void PiclistWidget::resizeEvent(QResizeEvent* event) {
    const int w = event->size().width(), h = event->size().height();
    QLabel* title = ui->label_nl_title;
    // Set in from the left border as the other panels' titles are.
    title->setGeometry(kTitleLeft, 10, w - kTitleLeft, title->height());
    ui->pbt_nl_close->move(w - ui->pbt_nl_close->width() - 5, 10);
    // QRect's bottom is the last row inside, so one more gives the first row below the title. It
    // is read after the title was placed: a title 30 high at y = 10 gives b = 40, and at h = 600
    // main_widget is 550 high.
    const int b = title->geometry().bottom() + 1;
    ui->main_widget->setGeometry(0, 40, w, h - b - 10);
    ui->pushButton_nl_start->setGeometry(w / 2 - 50, h / 2 - 15, 100, 30);
    m_loadingLabel->setGeometry(0, b, w, h - b);
    ui->warnWidget->setGeometry(0, h / 3, w, 180);
    m_dividingLine->resize(w - 20, 1);
    QWidget::resizeEvent(event);
}
