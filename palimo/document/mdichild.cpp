#include "document/mdichild.h"

#include "ribbon/actions/actionids.h"

#include <QAction>

#include "document/floatingbutton.h"
#include "document/leftareastate.h"
#include "document/mdichildleftsidewidget.h"
#include "annotations/notelist/notelistwidget.h"
#include "document/pageleftarea.h"
#include "foundation/files/fileidentity.h"
#include "pageview/shared/documentwindowstate.h"
#include "search/ocr/ocrcontroller.h"
#include "pageview/view/pagerender.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shared/pageviewhost.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QMoveEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

MdiChild::MdiChild(QWidget* mainWindow, QWidget* parent, const QString& path, void* doc,
                   void* openContext, const QString& lastRead)
    : MdiChildProxy(parent), m_mainWindow(mainWindow),
      m_host(dynamic_cast<PageViewHost*>(mainWindow)), m_appliedHidden(g_leftSideHidden),
      m_appliedMode(g_leftAreaMode) {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MdiChild"));
    resize(558, 382);
    QFont f = font();
    f.setPointSize(11);
    setFont(f);
    setAutoFillBackground(false);
    QMetaObject::connectSlotsByName(this);
    installEventFilter(this);

    auto* layout = new QHBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_leftSideWidget = new MdiChildLeftSideWidget(this);
    layout->addWidget(m_leftSideWidget);
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("mdiMainSplitter"));
    layout->addWidget(m_mainSplitter);
    setLayout(layout);
    m_renderSplitter = new QSplitter(Qt::Vertical, m_mainSplitter); // placed after the left area
    m_renderSplitter->setObjectName(QStringLiteral("renderSplitter"));
    m_pageRender =
        new PageRender(m_host, m_renderSplitter, 0, this, path, doc, openContext, lastRead);
    installAnalysisReaders(m_pageRender);

    // The panes and panels are made in their places: a widget tree moved under another parent
    // is styled again as a whole, once per move, and that slowed every document's opening.
    m_leftArea = new PageLeftArea(m_mainSplitter);
    initLeftAreaTabs();
    m_notelistWidget->setDocumentPath(path);
    m_mainSplitter->insertWidget(0, m_leftArea);
    m_renderSplitter->addWidget(m_pageRender);
    m_renderSplitter->setStretchFactor(0, 1);
    m_mainSplitter->insertWidget(1, m_renderSplitter);
    m_mainSplitter->handle(1)->installEventFilter(this);
    ++m_pendingLayouts;
    QTimer::singleShot(100, this, &MdiChild::initialLayout);
    m_mainSplitter->setHandleWidth(6);

    m_floatingButton = new FloatingButton(this);
    m_floatingButton->setVisible(g_leftSideHidden);
    initConnections();
    connect(this, &MdiChild::translateProgressUpdated, this, &MdiChild::updateTranslateProgress);
    connect(this, &MdiChild::translateResultReady, this, &MdiChild::onDecompressTranslateDone);
    setAttribute(Qt::WA_StyledBackground);

    if (g_leftAreaMode == 1)
        leftSideWidgetModeChanged();
    setLeftSideHidden(g_leftSideHidden);
    m_appliedHidden = g_leftSideHidden;
    m_appliedMode = g_leftAreaMode;
}

MdiChild::~MdiChild() {
    stopThumbnails();
    // A run still going stops here, while the window it reports to is whole.
    delete m_ocrController;
    // Children go in creation order, which would delete the main view (and release the shared
    // document) while the split view still uses it.
    delete m_splitPageRender.exchange(nullptr);
    delete m_pageRender;
}

void MdiChild::initLeftAreaTabs() {
    static const char* const titles[PageLeftArea::kPageCount] = {"目录", "标注", "一键读图", "附件",
                                                                 "文档信息"};
    for (int i = 0; i < PageLeftArea::kPageCount; ++i)
        m_leftArea->widget(i)->setWindowTitle(QString::fromUtf8(titles[i]));
    m_notelistWidget = new NotelistWidget(m_leftArea->widget(PageLeftArea::Notes));
    m_notelistWidget->setWindowTitle(QString::fromUtf8(titles[PageLeftArea::Notes]));
    auto* notesLayout = new QVBoxLayout(m_leftArea->widget(PageLeftArea::Notes));
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(m_notelistWidget);
    // The panel's "..." button shows or hides the annotations as the ribbon's action does.
    if (QAction* showNotes = m_mainWindow ? m_mainWindow->findChild<QAction*>(
                                                QStringLiteral("actionShowNote"))
                                          : nullptr)
        m_notelistWidget->visualNoteToolButton()->setDefaultAction(showNotes);
    initSidePanels();
}

void MdiChild::initialLayout() {
    --m_pendingLayouts;
    // A translation view shown by now has divided the panes itself.
    if (m_translateView && m_translateView->isVisible())
        return;
    const int width = g_leftAreaWidth;
    auto* mainWindow = qobject_cast<MainWindow*>(m_mainWindow);
    const QRect area = mainWindow ? mainWindow->mdiAreaGeometry() : QRect();
    QList<int> sizes = {10000, 30000};
    if (!area.isEmpty()) {
        const int total = isMaximized() ? m_mainSplitter->width() : area.width();
        sizes = {width, total - width};
        // The area has its width now: a change of the window's width (full screen and back
        // too) goes to the pages.
        m_mainSplitter->setStretchFactor(1, 1);
    }
    // A fold that came first (a panel's close button, the strip, the handle) stands: the
    // default split must not reopen the area under the user.
    if (m_leftAreaToggled && m_mainSplitter->sizes().value(0) == 0)
        sizes = {0, sizes[0] + sizes[1]};
    setMainSplitterSizes(sizes);
    m_mainSplitter->refresh();
}

void MdiChild::setMainSplitterSizes(const QList<int>& sizes) {
    m_splitterMovedByCode = true;
    m_mainSplitter->setSizes(sizes);
}

void MdiChild::updateAction(QAction* action) {
    if (action)
        updateActions({action});
}

void MdiChild::updateActions(const QList<QAction*>& actions) {
    PageRender* split = splitView();
    PageRender* view = split && m_splitViewActive ? split : m_pageRender;
    // The recognition progress fills in its part once the window has it.
    DocumentWindowState state;
    fillTranslationState(state);
    state.isScanned = m_isScanned;
    state.isNotScanned = m_isNotScanned;
    state.progressBoxVisible = isProgressBoxVisible();
    view->updateActionStates(actions, &state);
    // "左侧边栏" toggles: its check follows the left area, so the next press does the opposite.
    for (QAction* action : actions)
        if (action->data().toInt() == ActionId::LeftSideBar && action->isCheckable())
            action->setChecked(m_leftArea->isVisible());
}

PageRender* MdiChild::getPageRender(int kind) const {
    PageRender* split = splitView();
    if (kind == 1)
        return split;
    if (kind == 2 && m_splitViewActive && split && !split->isHidden())
        return split;
    return m_pageRender;
}

QJsonObject MdiChild::getReadPositionJson() const {
    return m_pageRender->getReadPositionJson();
}

void MdiChild::markClosing() {
    m_stopRendering = true;
    m_isClosing = true;
}

int MdiChild::parseAttachmentChoice(const QJsonObject& message) {
    if (message.value("state").toString() != QLatin1String("confirm"))
        return -1;
    const QJsonValue params = message.value("params");
    if (!params.isArray() || params.toArray().size() != 2)
        return -1;
    const QJsonValue first = params.toArray().at(0);
    const QJsonValue second = params.toArray().at(1);
    if (!first.isObject() || !second.isObject())
        return -1;
    if (first.toObject().value("type").toString() != QLatin1String("choseAtt"))
        return -1;
    const QJsonValue choice = second.toObject().value("attOrNot");
    if (!choice.isString())
        return -1;
    return choice.toString() == QLatin1String("chose") ? 1 : 0;
}

PageRender* MdiChild::viewFor(int viewSelector) const {
    PageRender* split = splitView();
    return viewSelector == 1 && split ? split : m_pageRender;
}

void MdiChild::emitReaderMessage(int msg, int page, int viewSelector) {
    emit viewFor(viewSelector)->readerMessageSignal(msg, page);
}

void MdiChild::readerMessage(int page, int scale, int rotate, int dpi, int sliceX, int sliceY,
                             int sliceW, int sliceH, int dataSize, void* data, int viewSelector) {
    viewFor(viewSelector)
        ->readerMessage(page, scale, rotate, dpi, sliceX, sliceY, sliceW, sliceH, dataSize, data);
}

int MdiChild::onRenderProgress(int page, int zoomAndFlags, int part, int viewSelector) {
    // The split view asks for its first page while it is being built, before it is known here,
    // and counts that page as on its way. The main view must not answer for it: refused there,
    // the page was rendered for nobody and the new pane stayed blank until the wait expired.
    if (viewSelector == 1 && !splitView())
        return 1;
    return viewFor(viewSelector)->onRenderProgress(page, zoomAndFlags, part);
}

void MdiChild::onJumpToSelectedItem(int page, int x, int y) {
    const int scale = m_pageRender->scale();
    m_pageRender->gotoPage(page, pageunits::lengthToView(x, scale),
                           pageunits::lengthToView(y, scale), 0, false);
}

bool MdiChild::eventFilter(QObject* watched, QEvent* event) {
    // The main window's note that this window became the active sub-window.
    if (watched == this && event->type() == kActivatedEvent) {
        startNetworkProbe();
        moveProgressBoxes();
        return true;
    }
    if (watched != this && event->type() == QEvent::MouseButtonDblClick &&
        watched == m_mainSplitter->handle(1)) {
        toggleLeftArea(true);
        return false; // the handle still sees its double click
    }
    if (watched != this && event->type() == QEvent::MouseButtonDblClick &&
        toggleAIPaneFromHandle(watched))
        return false;
    return MdiChildProxy::eventFilter(watched, event);
}

void MdiChild::resizeEvent(QResizeEvent* event) {
    const QSize size = event->size();
    if (!m_leftSideWidget->isHidden() && !m_isFullScreen) {
        const int stripWidth = m_leftSideWidget->width();
        m_leftSideWidget->setGeometry(0, 0, stripWidth, size.height());
        m_mainSplitter->setGeometry(stripWidth, 0, size.width() - stripWidth, size.height());
    } else {
        m_mainSplitter->resize(size);
    }
    emit sizeChange(size);
    m_floatingButton->moveToCorner();
    moveProgressBoxes();
    update();
}

void MdiChild::moveEvent(QMoveEvent* event) {
    // The views place their pop-ups from their move events, which a moving parent does not send.
    QMoveEvent copy(event->pos(), event->oldPos());
    QCoreApplication::sendEvent(m_pageRender, &copy);
    if (PageRender* split = splitView())
        QCoreApplication::sendEvent(split, &copy);
    moveProgressBoxes();
}

void MdiChild::closeViews() {
    if (m_viewsClosed)
        return;
    m_viewsClosed = true;
    if (PageRender* split = splitView())
        split->closeDocument();
    m_pageRender->closeDocument();
}

void MdiChild::closeEvent(QCloseEvent* event) {
    markClosing();
    stopDocHelper();
    disconnect(this, nullptr, nullptr, nullptr);
    closeViews();
    QWidget::closeEvent(event);
}

void MdiChild::setSplitView(bool on, Qt::Orientation orientation) {
    if (!splitView())
        createSplitView();
    PageRender* split = splitView();
    if (on) {
        m_renderSplitter->setOrientation(orientation);
        m_renderSplitter->setStretchFactor(0, 1);
        m_renderSplitter->setStretchFactor(1, 1);
        m_pageRender->setActiveView(false);
        split->setActiveView(true);
        split->show();
        ++m_pendingLayouts;
        QTimer::singleShot(100, this, [this] {
            --m_pendingLayouts;
            m_pageRender->updateLayout();
            splitView()->setPageShowMode(m_pageRender->pageShowMode());
        });
        return;
    }
    split->hide();
    split->setActiveView(false);
    m_pageRender->setActiveView(true);
    m_pageRender->updateLayout();
}

void MdiChild::createSplitView() {
    auto* split = new PageRender(m_host, m_renderSplitter, 1, this, m_pageRender->filePath(),
                                 m_pageRender->document(), m_pageRender->openContext(), QString());
    installAnalysisReaders(split);
    if (!m_commonDatasPath.isEmpty())
        split->setExtractXmlFile(m_commonDatasPath);
    m_pageRender->setBrotherView(split);
    split->setBrotherView(m_pageRender);
    m_renderSplitter->insertWidget(1, split);
    m_renderSplitter->setStretchFactor(1, 1);
    split->hide();
    connect(split, &PageRender::windowFocused, this, [this](bool focused) {
        if (!focused)
            return;
        m_splitViewActive = true;
        emit updateViewActions();
    });
    connectViewToMainWindow(split);
    // A cloud document's second view starts current; it names its copy by the window's id.
    split->setFileKind(m_pageRender->fileKind());
    split->setFileId(m_pageRender->getFileID());
    if (m_pageRender->fileKind() != 0) {
        split->setCloudNoteState(3);
        split->setCloudFileId(m_fileId);
    } else {
        split->setCloudNoteState(0);
    }
    connectSplitNoteRows(split);
    m_splitPageRender = split;
}

void MdiChild::setFullscreen(bool on) {
    // Leaving full screen brings back strip and area unless the user had put them away behind
    // the floating button: showing them then would give the window both the strip and the button.
    // The area comes back only when it was there before: one never opened stays away.
    if (on && !m_isFullScreen)
        m_leftAreaHiddenBeforeFullScreen = m_leftArea->isHidden();
    const bool areaWasHidden = m_isFullScreen ? m_leftAreaHiddenBeforeFullScreen
                                              : m_leftArea->isHidden();
    const bool showSide = !on && !g_leftSideHidden;
    m_leftArea->setVisible(showSide && !areaWasHidden);
    m_leftSideWidget->setVisible(showSide);
    // The window's own layout places strip and splitter as they now show, from the window's
    // width: placed from the splitter's last geometry, a stale one left the splitter short until
    // the layout's next pass, and the splitter widened the area with it.
    layout()->activate();
    if (on)
        m_pageRender->setFullscreen();
    m_isFullScreen = on;
}

WindowPreferences& MdiChild::windowPreferences() const {
    if (auto* main = qobject_cast<MainWindow*>(m_mainWindow))
        return main->preferences();
    static WindowPreferences standalone;
    return standalone;
}
