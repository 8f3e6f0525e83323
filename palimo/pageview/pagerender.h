// PageRender: the page view of a document window. A scroll area whose viewport shows the pages
// of one engine document in one of four layouts, rendered asynchronously by the engine.
//
// Ownership. The view keeps the engine document handle and open context it is given; view 0
// (the main view) owns them: its destructor releases the document on a background thread
// (joinDocumentCloseThreads joins it at exit) and the context at once. View 1 (the second view
// of a split window) never releases them. The host, document window and brother view are not
// owned and must outlive the view (the brother is cleared when either view goes).
//
// Threads. Everything runs on the GUI thread except onRenderProgress (engine threads) and the
// consumer thread the view owns, which turns finished renders into cached pictures. Engine
// events reach the view through its public slots: render results (event 15) through the
// ten-argument readerMessage (queued to the GUI thread by the caller), document events 5 to 8
// through readerMessageSignal, which may be emitted on any thread. The caller stops routing to
// a view before deleting it. Render results and progress questions are answered for the view
// only while the host reports its document window as the current one (the very first result
// excepted), so a view without document window shows at most its first page.
//
// Failures. Engine failures give placeholders (page sizes), empty results or false; nothing
// throws except std::system_error when a thread cannot be started.
#pragma once

#include "hisview.h"
#include "layoutstate.h"
#include "pagecache.h"
#include "pagerequester.h"
#include "paintregion.h"
#include "renderconsumer.h"
#include "renderqueue.h"
#include "viewhistory.h"

#include <QByteArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QVariantList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class PageLayout;
class PageViewHost;
class QTimer;
struct DocoraCatalogNode;

class PageRender : public QScrollArea, private LayoutHost {
    Q_OBJECT

public:
    enum ShowMode { SinglePage = 0, Continuous = 1, Facing = 2, ContinuousFacing = 3 };

    // Takes in annotations from note XML (colours stored red/blue swapped when told), fills in
    // the page rotations the notes keep (keyed by page - 1) and answers how many annotations it
    // added; the annotation model installs it. Without one no notes are read.
    using NoteXmlReader = std::function<int(const QByteArray& xml, bool redBlueSwapped,
                                            QMap<int, int>& pageRotations)>;

    // Binds doc (from engine entry 274; may be null) and asks for the stored page (or page 1).
    PageRender(PageViewHost* host, QWidget* parent, int viewIndex, QWidget* documentWindow,
               const QString& path, void* doc, void* openContext, const QString& viewStateJson);
    ~PageRender() override;

    // ---- document binding ----
    void setDocument(const QString& path, void* doc, void* openContext);
    // Stores the handle and context, sets the engine's "toUnicodeDir" option.
    void bindDocumentHandle(void* doc, void* openContext, bool restartConsumer);
    // Re-opens the file as a new engine document for this view and its brother. The new
    // document is opened first; when that fails both views keep the old one and false is
    // returned.
    bool openDocument();
    // Stops the consumer when results were queued (true then: restart needed) and, on view 0,
    // closes the engine document.
    bool closeForReopen();
    // Stops all rendering work for good and stores the reading position.
    void closeDocument();
    void loadPageSizes();
    void finishInitialisation();
    void loadNotes();
    void setNoteXmlReader(NoteXmlReader reader) { m_noteReader = std::move(reader); }
    // Outline root (engine-owned) or null while closing or before the outline is ready.
    DocoraCatalogNode* getCatalog() const;
    void setBrotherView(PageRender* brother);
    PageRender* brotherView() const { return m_brotherView; }

    // ---- layout and zoom ----
    void updateLayout();
    // Clamps into 25..300; false when the zoom does not change.
    bool setZoomPercent(int percent);
    void setPageShowMode(int mode);
    // View rotation in degrees (multiples of 90). Pictures are rendered unrotated and turned
    // when drawn, so the cache stays valid.
    void setRotation(int degrees);
    void setLayoutSuspended(bool suspended) { m_layoutSuspended = suspended; }
    void updateScreenDpi();
    void updateMaxPageSize();
    void setScrollRange(const QSize& contentSize);
    bool gotoPage(int page, double x, double y, int flag, bool percent);
    QPoint getScrollOffset() const;
    QRect viewportRect() const;
    int pageRotation(int page) const { return m_state.pageRotation(page); }
    void repaintView();

    // ---- rendering ----
    // The cached picture of page closest to zoom, marked in use, or null; queues missing renders.
    PageCacheEntry* requestPage(int page, int zoom);
    // Engine thread: 1 while a render of page is still wanted, 0 to abandon it.
    int onRenderProgress(int page, int zoomAndFlags, int part);
    void clearPageCache();
    void purgeDocument(void* doc);
    bool isPageNearVisible(int page, int margin) const;
    bool isActiveDocumentWindow() const;
    // Text of the document can be searched (the engine reported all page sizes final).
    bool isTextReady() const { return m_pageSizesFinal; }

    // ---- geometry queries (index = page - 1) ----
    QRect getPageRect(int index) const;
    QPoint getPagePosition(int index, bool relative) const;
    QRect getVisiblePageRect(int index, bool relativeToPage, bool inPageUnits) const;
    QRect clipToViewport(const QRect& contentRect) const;
    int countPagesByOrientation(bool landscape) const;
    QVariantList getPageOrientations() const;

    // ---- view state and history ----
    void captureViewState();
    void recordHistory(const HISView& state) { m_history.record(state); }
    void goBackward();
    void goForward();
    void gotoLastReadPosition(bool delayed);
    QJsonObject getReadPositionJson() const;
    void saveReadPosition();
    void setLastReadJson(const QString& json) { m_lastReadJson = json; }
    QString lastReadJson() const { return m_lastReadJson; }
    void setOriginalPath(const QString& path) { m_originalPath = path; }
    const ViewHistory& history() const { return m_history; }
    HISView currentView() const { return m_currentView; }

    // ---- state for peers ----
    void* document() const { return m_doc; }
    void* openContext() const { return m_openContext; }
    int viewIndex() const { return m_viewIndex; }
    QString filePath() const { return m_filePath; }
    QString canonicalPath() const { return m_canonicalPath; }
    const LayoutState& layoutState() const { return m_state; }
    int pageCount() const { return m_state.pageCount; }
    int currentPage() const { return m_state.currentPage; }
    int firstVisiblePage() const { return m_state.firstVisiblePage; }
    int lastVisiblePage() const { return m_state.lastVisiblePage; }
    int zoomPercent() const { return m_state.zoomPercent; }
    int scale() const { return m_scale; }
    int scaleMode() const { return m_state.scaleMode; }
    int pageShowMode() const { return m_pageShowMode; }
    int renderDpi() const { return m_renderDpi; }
    PageLayout* layout() const { return m_layout; }
    const PageCache& pageCache() const { return m_pageCache; }
    const QVector<PaintRegion>& paintRegions() const { return m_paintRegions; }
    bool isClosing() const { return m_closing; }

signals:
    void updateViewSignal(int page);
    void readerMessageSignal(int msg, int page);
    void readerMessageSignal1(int page, int scale, int rotate, int dpi, int sliceX, int sliceY,
                              int sliceW, int sliceH, int data_size, void* data);
    void updateActionsSignal(PageRender* child);
    void initDoneSignal();
    void catalogDoneSignal();
    void haveNotes(bool);
    void startLoadNewNotes();
    void localObjectsAddFinished();

public slots:
    void updateView(int page);
    // Engine document events: 5 a page size known, 6 outline ready, 7 embedded notes ready,
    // 8 all page sizes final; others are ignored.
    void readerMessage(int msg, int page);
    // A finished render (engine event 15). The view takes the pixel buffer and frees it with
    // engine entry 365 exactly once, also when the result is not wanted.
    void readerMessage(int page, int scale, int rotate, int dpi, int sliceX, int sliceY,
                       int sliceW, int sliceH, int data_size, void* data);
    // The sentence of the source page that the translation view points at (page -1: none).
    void setTranslateSelectInfo(int iPage, QPoint ptTopLeft, QPoint ptBottomRight);
    // Relays out when asked, then repaints (a tab became current, preferences changed).
    void refreshZekfile(bool isForceUpdateLayout);

private slots:
    void handleResizeAboutScroll() { updateLayout(); }
    void onRepaintTimeout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // LayoutHost
    void setVerticalScroll(int y) override;
    void repaintViewport() override;

    void syncLayoutState();
    void afterVisiblePagesChanged();
    PageLayout* layoutFor(int mode) const;
    void startConsumer();
    bool stopConsumerIfBusy();
    QSize engineSize(int page) const;
    QByteArray readEmbeddedNotes() const;
    void takeNotes(const QByteArray& xml, bool redBlueSwapped);
    void paintPage(QPainter& painter, const PaintRegion& region);
    void paintPageBorders(QPainter& painter) const;
    void paintTranslationHighlight(QPainter& painter) const;
    void applyHistoryStep(const HISView& target);
    CacheNeeds cacheNeeds() const;

    PageViewHost* m_host = nullptr;
    QWidget* m_documentWindow = nullptr;
    const int m_viewIndex;
    PageRender* m_brotherView = nullptr;

    std::atomic<void*> m_doc{nullptr};
    void* m_openContext = nullptr;
    QString m_filePath;
    QString m_canonicalPath;
    QString m_originalPath;

    LayoutState m_state;
    std::array<std::unique_ptr<PageLayout>, 4> m_layouts;
    PageLayout* m_layout = nullptr;
    int m_pageShowMode = Continuous;
    int m_scale = 0;
    int m_renderDpi = 96;
    qreal m_devicePixelRatio = 1;
    QVector<PaintRegion> m_paintRegions;
    QSize m_lastContentSize{-1, -1};
    QSize m_lastViewportSize{-1, -1};
    bool m_adjustingScrollRange = false;
    bool m_layoutSuspended = false;

    // Read by the consumer and engine threads; written on the GUI thread.
    std::atomic<int> m_sharedFirstVisible{0};
    std::atomic<int> m_sharedLastVisible{0};
    std::atomic<int> m_sharedZoom{0};
    std::atomic<bool> m_firstResultPending{true};
    std::atomic<bool> m_closing{false};

    // Declared before the consumer, which uses them until it is joined.
    RenderQueue m_renderQueue;
    PageCache m_pageCache;
    PageRequester m_requester;
    RenderConsumer m_consumer;

    bool m_outlineReady = false;
    bool m_embeddedNotesRead = false;
    bool m_pageSizesFinal = true;
    bool m_notesLoaded = false; // loadNotes ran
    bool m_notesTaken = false;  // loadNotes found note XML
    NoteXmlReader m_noteReader;

    QTimer* m_repaintTimer = nullptr;
    bool m_paintedSinceTimer = false;
    int m_lastPaintedCurrentPage = 0;
    int m_translatedPage = -1;
    QRect m_translatedRect;

    ViewHistory m_history;
    bool m_recordHistory = true;
    HISView m_currentView;
    QString m_lastReadJson;
};
