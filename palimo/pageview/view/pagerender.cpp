// PageRender: construction, document binding, re-opening, closing and engine document events.
#include "pageview/view/pagerender.h"

#include "pageview/layout/confacingpagelayout.h"
#include "pageview/layout/continuouspagelayout.h"
#include "pageview/render/documentrelease.h"
#include "pageview/layout/facingpagelayout.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/layout/singlepagelayout.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "annotations/widgets/notetooltip.h"
#include "pageview/shapes/liveshapes.h"
#include "pageview/undo/undostack.h"
#include "pageview/view/slidermovescrollbar.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/notepaths.h"
#include "foundation/widgets/frame/screenhelpers.h"

#include <docora.h>

#include <QApplication>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGesture>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <utility>

namespace {

// A view still hidden this long after its open paints no first page soon.
constexpr int kDigestOfHiddenViewMs = 3000;
// A first page that never paints (its render fails) holds the digests no longer than this.
constexpr int kDigestWithoutFirstPageMs = 20000;

// Default answers for a view without host.
PageViewHost& defaultHost()
{
    static PageViewHost host;
    return host;
}

// What offerPagesReadAtOpen handed over; only the window's thread uses it.
struct PagesReadAtOpen {
    void* doc = nullptr;
    EnginePages pages;
};
PagesReadAtOpen& pagesReadAtOpen()
{
    static PagesReadAtOpen offered;
    return offered;
}

} // namespace

void PageRender::offerPagesReadAtOpen(void* doc, const EnginePages& pages)
{
    pagesReadAtOpen() = PagesReadAtOpen{doc, pages};
}

PageRender::PageRender(PageViewHost* host, QWidget* parent, int viewIndex, QWidget* documentWindow,
                       const QString& path, void* doc, void* openContext,
                       const QString& viewStateJson)
    : QScrollArea(parent), m_host(host ? host : &defaultHost()), m_documentWindow(documentWindow),
      m_viewIndex(viewIndex),
      m_requester(m_pageCache,
                  [this](void* d, int pageAndFlag, int* zoom, int mode) {
                      // Every page comes in 32-bit words, drawn from the engine's buffer as it
                      // is and cached on arrival. Pages ahead in 24-bit pixels let the engine
                      // reuse one buffer still in the processor's caches, but their conversion
                      // cost the view more processor time than the engine saved, and delayed
                      // the picture of a page reached while it was converted. The cache holds
                      // 32-bit pictures either way.
                      return docora_363(d, pageAndFlag | kDocoraRender32, 0, zoom, m_renderDpi,
                                        mode, m_viewIndex);
                  }),
      m_consumer(m_renderQueue, m_pageCache)
{
    // The first picture is asked for before anything else is built, so the engine renders it
    // meanwhile; the page sizes and the document's own notes come first, as reading them later
    // would wait for the document while it renders.
    updateScreenDpi();
    m_doc = doc;
    if (doc) {
        readPageSizes();
        if (viewIndex != 1) { // a second view shows the first one's notes
            m_notesAtOpen = readEmbeddedNotes();
            m_notesAtOpenDoc = doc;
        }
        const HISView stored(viewStateJson);
        const int first = stored.page > 0 ? stored.page : 1;
        PageCache::release(requestPage(first, 100));
        // The engine asks whether a page is still wanted through the document's window, which
        // is not registered yet: until its picture arrives the page counts as being rendered,
        // or the first paint would ask for it again while the engine renders it.
        m_requester.noteRendering(doc, first, 100);
    }
    qRegisterMetaType<PageRender*>();
    qRegisterMetaType<NoteObject*>("NoteObject*");
    m_noteStore = std::make_shared<NoteStore>();
    m_undoStack = std::make_unique<UndoStack>();
    m_layouts[SinglePage] = std::make_unique<SinglePageLayout>();
    m_layouts[Continuous] = std::make_unique<ContinuousPageLayout>();
    m_layouts[Facing] = std::make_unique<FacingPageLayout>();
    m_layouts[ContinuousFacing] = std::make_unique<ConFacingPageLayout>();

    if (objectName().isEmpty())
        setObjectName("PageRender");
    resize(400, 300);
    setWindowTitle(tr("ScrollArea"));

    m_repaintTimer = new QTimer(this);
    m_repaintTimer->setSingleShot(true);
    connect(m_repaintTimer, &QTimer::timeout, this, &PageRender::onRepaintTimeout);

    viewport()->setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBar(new SliderMoveScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new SliderMoveScrollBar(Qt::Horizontal, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    startConsumer();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // A finger held this long starts dragging in the tools that draw; shorter rests scroll.
    QTapAndHoldGesture::setTimeout(2000);
    for (Qt::GestureType gesture : {Qt::PinchGesture, Qt::TapAndHoldGesture, Qt::PanGesture})
        viewport()->grabGesture(gesture);
    setFocusPolicy(Qt::StrongFocus);

    connect(this, &PageRender::updateViewSignal, this, &PageRender::updateView);
    // The page the actions were last refreshed for, read where the state lives (the consumer
    // thread's announcements are left out: it must not read the state).
    connect(
        this, &PageRender::updateActionsSignal, this,
        [this] {
            if (QThread::currentThread() == thread())
                m_announcedPage = m_state.currentPage;
        },
        Qt::DirectConnection);
    connect(this, &PageRender::readerMessageSignal, this,
            qOverload<int, int>(&PageRender::readerMessage));
    connect(this, &PageRender::readerMessageSignal1, this,
            qOverload<int, int, int, int, int, int, int, int, int, void*>(&PageRender::readerMessage));
    setAttribute(Qt::WA_StyledBackground);

    setDocument(path, doc, openContext);
    // Built while the engine renders the first page: nothing shows them before it arrives.
    buildContextMenus();
    connectNoteWidgets();
}

void PageRender::startDigestAfterFirstPage()
{
    m_digestPending = true;
    // A view that is never shown paints no page: its document's digests are read all the same.
    QTimer::singleShot(kDigestOfHiddenViewMs, this, [this] {
        if (!isVisible())
            startDigest();
    });
    QTimer::singleShot(kDigestWithoutFirstPageMs, this, &PageRender::startDigest);
}

void PageRender::startDigest()
{
    if (std::exchange(m_digestPending, false))
        startDocumentDigest(m_filePath);
}

PageRender::~PageRender()
{
    startDigest();
    // The consumer uses the queue and the cache: it is joined before either goes.
    m_closing = true;
    m_consumer.stop();
    m_renderQueue.drain();
    if (m_brotherView)
        m_brotherView->m_brotherView = nullptr;
    // The annotation widgets point at annotations the store and the undo records delete.
    m_editObject = nullptr;
    if (m_freeTextEdit)
        m_freeTextEdit->disconnect(this);
    if (m_quickBar)
        m_quickBar->setNoteObject(nullptr);
    if (m_noteTip)
        m_noteTip->setNoteObject(nullptr);
    m_hoverObject = m_dragObject = nullptr;
    if (m_notePopup) {
        m_notePopup->disconnect(this);
        m_notePopup->setNoteObject(nullptr);
    }
    delete m_quickBar;
    delete m_notePopup;
    m_selectedObject = nullptr;
    if (m_viewIndex == 0) {
        releaseDocumentInBackground(m_doc);
        if (m_openContext)
            docora_8(m_openContext);
    }
}

void PageRender::startConsumer()
{
    RenderConsumer::Hooks hooks;
    hooks.wanted = [this](const RenderResult& r) {
        if (m_closing)
            return false;
        if (m_firstResultPending.exchange(false)) {
            // The first picture is in: the digests' read no longer competes with it.
            QMetaObject::invokeMethod(this, &PageRender::startDigest, Qt::QueuedConnection);
            return true;
        }
        return r.page >= m_sharedWantedFirst && r.page <= m_sharedWantedLast
            && isActiveDocumentWindow();
    };
    hooks.needs = [this] { return cacheNeeds(); };
    hooks.cached = [this](int page) {
        emit updateViewSignal(page);
        emit updateActionsSignal(this);
    };
    hooks.document = [this] { return m_doc.load(); };
    // Noted before the picture is in the cache: a paint that can draw it comes after the note
    // and so forgets it, where a note made after the insertion could outlive that paint and
    // have the timer paint the page once more.
    hooks.arrived = [this](int page) { noteResult(page); };
    hooks.settled = [this](int page) { m_requester.settle(m_doc, page); };
    hooks.owner = this;
    hooks.devicePixelRatio = m_devicePixelRatio;
    m_consumer.start(std::move(hooks));
}

bool PageRender::stopConsumerIfBusy()
{
    if (m_renderQueue.isEmpty())
        return false;
    m_consumer.stop();
    m_renderQueue.drain();
    return true;
}

PageLayout* PageRender::layoutFor(int mode) const
{
    return m_layouts[size_t(mode >= SinglePage && mode <= ContinuousFacing ? mode : Continuous)].get();
}

void PageRender::setDocument(const QString& path, void* doc, void* openContext)
{
    const bool restart = stopConsumerIfBusy();
    if (restart)
        purgeDocument(m_doc);
    m_host->stopFindSearch();
    m_doc = doc;
    m_pageLinks.clear();
    m_openContext = openContext;
    // The open's road found the path off this thread; looking at it here would wait for a file
    // system that answers slowly.
    m_canonicalPath = knownCanonicalPath(path);
    m_filePath = path;
    if (m_viewIndex == 0) {
        m_pageShowMode = int(m_host->continuousSetting()) + 2 * int(!m_host->singlePageSetting());
    }
    switch (const int s = m_host->scaleModeSetting()) {
    case 0: m_state.scaleMode = LayoutState::Automatic; break;
    case 1: m_state.scaleMode = LayoutState::ActualSize; break;
    case 2: m_state.scaleMode = LayoutState::FitWidth; break;
    case 3: m_state.scaleMode = LayoutState::FitHeight; break;
    default:
        m_state.scaleMode = LayoutState::StoredPercent;
        setZoomPercent(s);
        break;
    }
    if (restart)
        startConsumer();
    loadPageSizes();
}

void PageRender::bindDocumentHandle(void* doc, void* openContext, bool restartConsumer)
{
    m_doc = doc;
    m_notesAtOpen.clear(); // read from the handle replaced
    m_notesAtOpenDoc = nullptr;
    m_outlineReady = false;
    startOutlineLoad();
    m_pageLinks.clear();
    m_openContext = openContext;
    const std::u16string folder = getToUnicodeDir(m_filePath).toStdU16String();
    docora_361(doc, "toUnicodeDir", folder.c_str());
    if (restartConsumer)
        startConsumer();
}

bool PageRender::closeForReopen()
{
    const bool restart = stopConsumerIfBusy();
    m_host->stopFindSearch();
    if (m_viewIndex == 0)
        docora_7(m_doc);
    return restart;
}

bool PageRender::openDocument()
{
    const EngineOpen opened = openEngineDocument(m_filePath);
    void* doc = opened.document;
    void* context = opened.context;
    if (!doc) {
        docora_8(context); // the old binding stays
        return false;
    }
    void* oldDoc = m_doc;
    void* oldContext = m_openContext;
    const bool restartThis = closeForReopen();
    const bool restartBrother = m_brotherView && m_brotherView->closeForReopen();
    purgeDocument(oldDoc);
    bindDocumentHandle(doc, context, restartThis);
    if (m_brotherView) {
        m_brotherView->purgeDocument(oldDoc);
        m_brotherView->bindDocumentHandle(doc, context, restartBrother);
    }
    if (m_viewIndex == 0 && oldContext)
        docora_8(oldContext); // view 0 owns the contexts
    return true;
}

void PageRender::closeDocument()
{
    m_closing = true;
    m_host->closeReadAloudDialog();
    clearRegionHighlight();
    m_consumer.stop();
    m_renderQueue.drain();
    // The position is stored under the document's id: its digests are read now if they were not.
    startDigest();
    // Notes changed before the note file was known are written now: naming the file waits for
    // the digests' read under way, which is the only way to keep them.
    if (m_viewIndex == 0 && m_notesChangedBeforeLoad && !m_notesLoaded)
        loadNotes();
    saveReadPosition();
    purgeDocument(m_doc);
    m_host->stopFindSearch();
    // A view can outlive its close (a cloud document waits for its notes' upload): what was
    // selected or marked in it goes now.
    clearSelection();
}

void PageRender::closeEvent(QCloseEvent* event)
{
    if (!m_closing)
        closeDocument();
    QScrollArea::closeEvent(event);
}

QSize PageRender::engineSize(int page) const
{
    int wh[2] = {0, 0};
    docora_36(m_doc, page, wh, 0);
    if (wh[0] <= 0 || wh[1] <= 0)
        return QSize(LayoutState::kPlaceholderWidth, LayoutState::kPlaceholderHeight);
    return QSize(wh[0], wh[1]);
}

void PageRender::readPageSizes()
{
    PagesReadAtOpen& offered = pagesReadAtOpen();
    const EnginePages pages = m_doc && offered.doc == m_doc
                                  ? std::exchange(offered, PagesReadAtOpen()).pages
                                  : readEnginePages(m_doc);
    m_state.resetPages(pages.count);
    for (int page = 1; page <= m_state.pageCount && page <= pages.sizes.size(); ++page) {
        if (!pages.sizes[page - 1].isEmpty())
            m_state.pageSizes[page - 1] = pages.sizes[page - 1];
    }
    m_sizesRead = m_doc;
}

void PageRender::loadPageSizes()
{
    if (m_sizesRead != m_doc)
        readPageSizes();
    m_layout = layoutFor(m_pageShowMode);
    updateMaxPageSize();
    QTimer::singleShot(20, this, &PageRender::finishInitialisation);
}

void PageRender::finishInitialisation()
{
    if (m_closing)
        return;
    updateLayout();
    emit initDoneSignal();
    startOutlineLoad();
    setWindowModified(false);
    setWindowTitle(QFileInfo(m_canonicalPath).completeBaseName());
    // The note file is named by the document's digest; the second view of a window takes the
    // first one's notes.
    if (m_viewIndex == 1 && m_brotherView)
        loadNotes();
    else
        whenDocumentDigest(this, m_filePath, [this](const DocumentDigest&) {
            if (!m_closing && !m_notesLoaded)
                loadNotesAfterLegacyLook();
        });
    if (m_viewIndex == 1 && m_brotherView && m_brotherView->m_pageShowMode != m_pageShowMode) {
        setPageShowMode(m_brotherView->m_pageShowMode);
    }
}

void PageRender::setPageShowMode(int mode)
{
    if (mode == m_pageShowMode)
        return;
    m_pageShowMode = mode;
    if (mode >= SinglePage && mode <= ContinuousFacing)
        m_layout = layoutFor(mode); // another number is kept but changes no layout
    if (!m_doc)
        return;
    updateLayout();
    viewport()->update();
}

void PageRender::setBrotherView(PageRender* brother)
{
    m_brotherView = brother;
}

QByteArray PageRender::readEmbeddedNotes() const
{
    const int length = docora_24(m_doc);
    if (length < 1)
        return QByteArray();
    QByteArray xml(length + 1, '\0');
    docora_25(m_doc, xml.data(), length + 1);
    xml.truncate(length);
    return xml;
}

DocoraCatalogNode* PageRender::getCatalog() const
{
    if (m_closing || !m_outlineReady)
        return nullptr;
    return docora_252(m_doc, nullptr, nullptr, nullptr);
}

void PageRender::startOutlineLoad()
{
    if (!m_doc || m_closing)
        return;
    // The engine keeps the outline with the document, so the view's own call later only
    // finds it. A document released meanwhile makes the engine's call fail harmlessly.
    void* doc = m_doc;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, doc] {
        watcher->deleteLater();
        if (!m_closing && doc == m_doc && !m_outlineReady)
            readerMessage(6, 0);
    });
    watcher->setFuture(QtConcurrent::run([doc] { docora_252(doc, nullptr, nullptr, nullptr); }));
}

void PageRender::readerMessage(int msg, int page)
{
    switch (msg) {
    case 5:
        if (page < 1 || page > m_state.pageCount)
            return;
        m_state.pageSizes[page - 1] = engineSize(page);
        updateMaxPageSize();
        updateLayout();
        if (page >= m_state.firstVisiblePage && page <= m_state.lastVisiblePage)
            updateView(page);
        break;
    case 6:
        m_outlineReady = true;
        emit catalogDoneSignal();
        break;
    case 7:
        m_embeddedNotesRead = true;
        // Notes that loadNotes already took (from the note file or the document) are not read
        // a second time; before loadNotes ran, it will read them itself.
        if (m_notesLoaded && !m_notesTaken) {
            const QByteArray xml = readEmbeddedNotes();
            if (!xml.isEmpty()) {
                m_notesTaken = true;
                takeNotes(xml, false);
            }
        }
        break;
    case 8:
        m_pageSizesFinal = true;
        for (int p = 1; p <= m_state.pageCount; ++p)
            m_state.pageSizes[p - 1] = engineSize(p);
        updateMaxPageSize();
        updateLayout();
        viewport()->update();
        break;
    default:
        break;
    }
}

void PageRender::refreshZekfile(bool isForceUpdateLayout)
{
    if (isForceUpdateLayout)
        updateLayout();
    viewport()->update();
}

void PageRender::updateScreenDpi()
{
    // The screen the view's window stands on (the first screen before it has one).
    const QScreen* shown = screen();
    if (!shown)
        shown = QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const int dpi = int(shown->logicalDotsPerInch());
    const qreal ratio = shown->devicePixelRatio();
    const int renderDpi = screenRenderDpi(shown);
    if (dpi == m_state.dpi && ratio == m_devicePixelRatio && renderDpi == m_renderDpi)
        return;
    m_state.dpi = dpi;
    m_devicePixelRatio = ratio;
    m_renderDpi = renderDpi;
    if (!m_doc || m_closing)
        return; // the constructor: nothing laid out or rendered yet
    // Pictures made for the former screen would show blurred or at the wrong size: they are
    // rendered again for this one, and the pages laid out at its dpi.
    m_consumer.stop();
    m_renderQueue.drain();
    purgeDocument(m_doc);
    startConsumer();
    updateLayout();
    viewport()->update();
}
