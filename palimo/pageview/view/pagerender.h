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

#include "pageview/navigation/hisview.h"
#include "pageview/layout/layoutstate.h"
#include "pageview/render/pagecache.h"
#include "pageview/render/pagerequester.h"
#include "pageview/layout/paintregion.h"
#include "pageview/render/renderconsumer.h"
#include "pageview/render/renderqueue.h"
#include "pageview/navigation/viewhistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QCursor>
#include <QHash>
#include <QVector>
#include <QIcon>
#include <QPixmap>
#include <QJsonObject>
#include <QRegion>
#include <QScrollArea>
#include <QVariantList>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "pageview/shared/documentwindowstate.h"
#include "pageview/selection/regionselection.h"
#include "pageview/selection/textselection.h"

struct EnginePages;
class PageLayout;
class PageViewHost;
class QAction;
class QMenu;
class QMouseEvent;
class NoteObject;
class NoteInfoWidget;
class NoteSetupSimple;
class NoteToolTip;
class NoteStore;
class OperatorGroupToolbar;
class QRubberBand;
class UndoStack;
class QTextEdit;
class QTimer;
class QTouchEvent;
class Shape_Zek;
class AnnotationNote;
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
    // The page count and sizes read with doc's open off the window's thread, for the next view
    // made for doc, which then asks the engine for none of them: page objects may still lie in
    // the file. Cleared with a null doc.
    static void offerPagesReadAtOpen(void* doc, const EnginePages& pages);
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
    void readPageSizes(); // the page count and every page's size from the engine
    void finishInitialisation();
    // An older version's note file found and read off the window's thread (its folder may be
    // a share that answers slowly): its path, empty when there is none, and its bytes.
    struct LegacyNoteFile {
        QString path;
        bool read = false; // the file could be read
        QByteArray xml;
    };
    // Loads the notes; the older versions' note files are looked for now unless legacy holds
    // what a look off the window's thread found.
    void loadNotes(const LegacyNoteFile* legacy = nullptr);
    // loadNotes once the older versions' note files were looked for off the window's thread.
    void loadNotesAfterLegacyLook();
    // Starts the read of the document's digests from the descriptor held for them
    // (holdDocumentDigest, documentdigest.h) once this view has its first picture (or is hidden
    // past a while, or gets none for long, or closes): on a slow file system the digests' read
    // of the whole file must not come before the first page. View 0 only.
    void startDigestAfterFirstPage();
    void setNoteXmlReader(NoteXmlReader reader) { m_noteReader = std::move(reader); }
    // Outline root (engine-owned) or null while closing or before the outline is ready. The
    // outline is read on a worker thread (startOutlineLoad); a damaged file's outline can take
    // long, and the window must not wait for it.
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
    // Takes the dpi and pixel ratio of the screen the view is on; when they changed, the pages
    // are laid out and rendered again for it.
    void updateScreenDpi();
    int screenDpi() const { return m_state.dpi; }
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
    int isRenderWanted(int page, int zoomAndFlags, int part) const;
    // Once the reader scrolls or turns pages, the view renders up to kRenderAheadPages pages
    // ahead of the visible ones in the direction of travel, the neighbour included: as many as
    // kRenderAheadBytes holds at the current zoom, at least the neighbour. The cache then holds
    // the visible pages, the neighbour behind and the pages ahead (pages on screen are never
    // dropped), within its byte budget. Until then, and again when the last read position is
    // restored, only the visible pages and the neighbour past them are rendered and kept.
    static constexpr int kRenderAheadPages = 3;
    static constexpr qint64 kRenderAheadBytes = 48LL * 1024 * 1024;
    // The pages rendered ahead of the visible ones at the current zoom (1: the neighbour only,
    // as before the view travels).
    int renderAheadPages() const;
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
    void setLastReadJson(const QString& json);
    QString lastReadJson() const;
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

    // ---- tool modes (pagerendertools.cpp; numbers in toolmode.h) ----
    int toolMode() const { return m_toolMode; }
    int freeTextKind() const { return m_freeTextKind; }
    int cursorShape() const { return m_cursorShape; }
    void setHandMode();
    void setSelectTextMode();
    void setSelectImageMode();
    void setOcrMode();
    void setOcrFullFileMode();
    void setLineMode();
    void setCurveMode();
    void setMarkerCurveMode();
    void setAnnotationNoteMode();
    void setRectangleMode();
    void setEllipseMode();
    void addNoteUnderLineText();
    void addNoteHighlightText();
    void addNoteCrossoutText();
    void addNoteWavyLineText();
    void setEraserMode();
    void setWordTranslateMode();
    // kind: 15 free text, 16 text box, 17 arrow text box.
    void setFreeTextMode(int kind);
    void setShowAIParagraphs(bool show) { m_showAIParagraphs = show; }

    // ---- text and region selection (pagerenderselection.cpp) ----
    // One engine selection on page between two content points.
    void selectTextOnPage(int page, const QPoint& from, const QPoint& to);
    // The drag selection from the press page to the page under the pointer (content points).
    void selectTextRange(const QPoint& anchor, const QPoint& current);
    void clearSelection();
    bool hasTextSelection() const { return !m_textSelections.empty() || m_currentSelection; }
    const std::map<int, std::unique_ptr<TextSelection>>& textSelections() const
    {
        return m_textSelections;
    }
    const TextSelection* currentSelection() const { return m_currentSelection.get(); }
    const RegionSelection* regionSelection() const { return m_regionSelection.get(); }
    const RegionSelection* regionHighlight() const { return m_regionHighlight.get(); }
    const QList<int>& selectedPages() const { return m_selectedPages; }
    // Text of every page through the engine, pages joined without separators.
    QString getAllPagesText() const;
    QString getExtractXmlFile() const { return m_extractXmlPath; }
    // Reads the text of pages (0-based) from the full-text result file: one page's text for one
    // page, the whole document's otherwise. Installed by the reading aids; without it enhanced
    // copy of pages and saving page text do nothing.
    using FullTextReader = std::function<QString(const QString& xmlPath, const QList<int>& pages)>;
    void setFullTextReader(FullTextReader reader) { m_fullTextReader = std::move(reader); }
    // Builds one region per page, the text areas of the analysis result mapped onto the page
    // rectangles given (x from the page's left edge, y in content pixels). Installed by the
    // reading aids; without it the text cursor never shows.
    using TextRegionReader =
        std::function<QList<QRegion>(const QString& xmlPath, const QVector<PageGeometry>& pages)>;
    void setTextRegionReader(TextRegionReader reader) { m_textRegionReader = std::move(reader); }
    // ---- region actions (pagerenderregion.cpp) ----
    // The part rect (page units) of page (1-based) rendered by the engine at zoom percent of the
    // view's render dpi, with the first screen's pixel ratio; null when the engine gives nothing.
    QPixmap renderRegionImage(int page, const QRect& rect, int zoom) const;
    // Recognises the text of the region in the region dialog (modal, through the dialog seam):
    // the region goes away first, so the picture shows the page without the band. The picture
    // is also kept as "ocrFile/yyyyMMdd-hhmmss.jpg" in the application data folder.
    void recognizeRegion();
    // The region tool bar ("复制", "钉在屏幕上") with its right edge at globalPoint; only in
    // the region modes. One bar per view, made on first use.
    void showRegionToolBar(const QPoint& globalPoint);
    OperatorGroupToolbar* regionToolBar() const { return m_regionToolBar; }

    // ---- word translation (pagerenderwordtranslation.cpp) ----
    // The selection's visible line rectangles united, in main-window coordinates; empty without
    // a selection that holds text.
    QRect selectionRectInMainWindow() const;
    // Where a pop-up of width x height goes next to anchor on the current screen.
    QRect placePopupRect(const QRect& anchor, int width, int height) const;

    // The hover test: whether the pointer is over text (modes that select text, no selection).
    void updateOverText();
    bool overText() const { return m_overText; }
    bool overLink() const { return m_overLink; }

    // ---- navigation (pagerendernavigation.cpp) ----
    void firstPage();
    void lastPage();
    void nextPage();
    void prevPage();
    // direction 1 scrolls up, anything else down, by count single steps.
    void scrollPagePart(int direction, int count);
    void nextResult();
    void prevResult();
    void actualSize();
    void fitWidth();
    void fitHeight();
    // hit: [1] the page, from [3] on groups of left, top, right, bottom (page units).
    void showSearchHit(const QVariantList& hit, bool flag);
    void clearRegionHighlight();
    void armTouchDragWatchdog();
    void stopGestureRoll();
    double rollSpeed() const { return m_rollSpeed; }
    bool touchDragging() const { return m_touchDrag; }

    // ---- view commands (pagerenderviewcommands.cpp) ----
    void rotateAllPages(int degrees);
    void rotateCurrentPage(int degrees);
    void zoomIn();
    void zoomOut();
    void setNotesVisible(bool show);
    bool notesVisible() const { return m_notesVisible; }
    void setActiveView(bool active);
    bool isActiveView() const { return m_activeView; }
    void setWordCountAvailable(bool available);
    bool wordCountAvailable() const { return m_wordCountAvailable; }
    // The analysis result of the document: reads its common data and enables the menus.
    void setExtractXmlFile(const QString& path);
    const QStringList& commonDatas() const { return m_commonDatas; }
    QString getFileBaseName() const;
    QSize viewportSizeHint() const override { return QSize(0, 0); }

    // ---- page selection (pagerenderpageselection.cpp) ----
    // unit 1 word, 2 line, 3 page at a content point of the page under the pointer.
    bool selectTextUnit(const QPoint& contentPoint, int unit);
    void showRegionHighlight(int page, const QRectF& rect);

    // ---- context menus (pagerendermenus.cpp) ----
    QAction* createMenuAction(const QString& text, const QStringList& files,
                              const QList<QIcon::Mode>& modes, const QList<QIcon::State>& states,
                              QObject* parent);
    void updateSelectionMenuActions(const QStringList& commonDatas);
    void refreshMenuIcons();
    QMenu* textMenu() const { return m_textMenu; }
    QMenu* regionMenu() const { return m_regionMenu; }
    QMenu* pageSelectionMenu() const { return m_pageSelectionMenu; }
    QMenu* multiPageMenu() const { return m_multiPageMenu; }
    QMenu* pageMenu() const { return m_pageMenu; }
    QAction* enhancedCopyAction() const { return m_enhancedCopyAction; }
    QAction* savePageTextAction() const { return m_savePageTextAction; }
    QAction* leaveFullScreenAction() const { return m_leaveFullScreenAction; }

    // ---- main-window action state (pagerenderactionstate.cpp) ----
    // Enables, checks or labels action by its id (actionids.h); window is the state of the
    // active document window, null when there is none.
    void updateActionState(QAction* action, const DocumentWindowState* window);
    // updateActionState for each of actions (null ones skipped), the view's state read once.
    void updateActionStates(const QList<QAction*>& actions, const DocumentWindowState* window);

    // Links found in the document open through linkpolicy (web and mail at once, others asked).
    bool openLink(const QString& url);
    // ---- link annotations (pagerendernotes.cpp) ----
    // An attachment a link names: emits SIG_OpenAttachFile.
    void requestOpenAttachFile(int page, const QString& name);
    // A link annotation's address, taken as user input, opened through the same link policy.
    void openExternalUrl(const QString& text);
    // A link of the document (pagerenderlinks.cpp): its areas in top-down page units and either
    // an address or a target page with a point on it (page units, y up from the page's bottom).
    struct PageLink {
        QVector<QRect> areas;
        QString url;
        int targetPage = 0;
        double targetX = 0;
        double targetY = 0;
    };
    // The link under a content point, or null; the page's links are read once.
    const PageLink* linkAt(const QPoint& contentPoint);
    // Goes to an internal link's target, or opens an address through openLink.
    bool followLink(const PageLink& link);

    // ---- annotations on the pages (pagerendernotes.cpp) ----
    // The annotations of a page in painting order (created on first need; the view does not
    // own them).
    std::vector<NoteObject*>& pageObjects(int page) { return m_pageObjects[page]; }
    // Paints a page's annotations while notesVisible(): curves and marker curves after the
    // others, turned with the page. offset is the page's top-left in the viewport, target its
    // rectangle there.
    void paintPageNotes(QPainter& painter, int page, const QPoint& offset, const QRect& target);
    // The in-place editor of free text ("freetext_edit"), made hidden on first use.
    QTextEdit* getFreeTextEdit();
    bool hasFreeTextEdit() const { return m_freeTextEdit != nullptr; }
    // The sticky-note pictures, index = shape type; a null pixmap for an index outside them or
    // before loadNoteIcons.
    void loadNoteIcons();
    bool hasNoteIcons() const { return !m_noteIcons.isEmpty(); }
    QPixmap getNoteIcon(int index) const;

    // ---- annotation editing (pagerenderediting.cpp, pagerendermaking.cpp) ----
    // Appends object to the document (its page list, the note store, which then owns it), with
    // an addition record when pushUndo and objectAdd(object, true) when emitSignal, and saves
    // the note file. An object already in the document is not added twice.
    void addObject(NoteObject* object, bool pushUndo, bool emitSignal);
    // Objects that arrive with background results: listed and owned by the store, no record,
    // no signal, no save.
    void addObjectList(const QList<NoteObject*>& objects);
    // Writes every annotation to the note file (the cloud copy when asked and known) whole or
    // not at all, so a failed write (a full disk) leaves the old file; the user is told once
    // until a save succeeds again. View 1 never writes. Returns the path (empty from view 1).
    QString saveNoteFile(bool useCloudCopy);
    // Takes object out of the document. With pushUndo a removal record owns it from then on;
    // without, the caller does. An object not in the document only leaves its page list.
    void removeObject(NoteObject* object, bool pushUndo, bool emitSignal);
    // removeObject(object, pushUndo, true) for each; answers the list's length.
    int removeObjects(const QList<NoteObject*>& objects, bool pushUndo);
    void setNoteStore(std::shared_ptr<NoteStore> store);
    const std::shared_ptr<NoteStore>& noteStore() const { return m_noteStore; }
    // The document's annotations in the order they were added.
    const std::vector<NoteObject*>& objects() const { return m_objects; }
    void undo(int count);
    void redo(int count);
    bool canUndo() const;
    bool canRedo() const;
    // A bookmark on the current page unless it has one.
    void addPageBookmark();
    // A free-text box of type (15, 16, 17) at a viewport point, edited in place; it joins the
    // document when its editing ends with text.
    void addFreeTextNote(const QPoint& pt, int type);
    NoteObject* editObject() const { return m_editObject; }
    void selectObject(NoteObject* object);
    NoteObject* selectedObject() const { return m_selectedObject; }
    // The quick bar placed next to object (hidden without one), made on first need.
    NoteSetupSimple* getNoteSetupSimple(NoteObject* object);
    void showNoteQuickBar(NoteObject* object);
    NoteSetupSimple* quickBar() const { return m_quickBar; }
    void createNotePopup();
    void openNotePopup(NoteObject* object);
    NoteInfoWidget* notePopup() const { return m_notePopup; }
    // The eraser (viewport points): a trace from press to release that removes what it meets.
    void startEraser(const QPoint& pt);
    void extendEraser(const QPoint& pt);
    void eraseUnderTrace();
    void dropEraser();
    // The annotation under a viewport point on the page under it, topmost first; null if none.
    NoteObject* objectAt(const QPoint& viewportPos);

    // ---- drawing tools (annotating/pagerendershapes.cpp) ----
    // The live shape of the current drawing tool from a press (viewport point) on a page; its
    // end follows the pointer; finishing makes the annotation unless the shape is too small.
    void startShape(const QPoint& pressPos);
    void updateShape(const QPoint& pos);
    void finishShape();
    const Shape_Zek* liveShape() const { return m_liveShape.get(); }

    // ---- free-text editing (annotating/pagerenderfreetext.cpp) ----
    // Edits editObject() in the in-place editor (nothing without one).
    void beginEdit();
    // Ends a running edit: the text goes into the object, which joins the document, is saved as
    // changed, or goes (an emptied one with an undo record; a new one without a trace).
    void endEdit();
    // Edits an annotation of the document in place (the free-text family only).
    void editFreeText(NoteObject* object);

    // ---- annotation widgets (annotating/pagerendernotehandlers.cpp) ----
    // After a change to object (made by this view's widgets, the note list or a dialog): the
    // signal when asked, its update date, the note file and the cloud state.
    void onObjectModified(NoteObject* oldObject, NoteObject* object, bool emitSignal);
    // Repaints an annotation's area with a margin (a bookmark: a square at its page's corner).
    void updateObjectArea(NoteObject* object);
    // Moves a sticky note with the rubber-band tracker from press (blocks until the release)
    // and saves where it was dropped, its icon kept inside its page.
    void dragStickyNote(AnnotationNote* note, QMouseEvent* press);
    bool mouseSuppressed() const { return m_mouseSuppressed; }

    // ---- the annotation under the pointer (annotating/pagerenderhover.cpp) ----
    // The annotation the last mouse event was over and its hit code (0 without one); while an
    // annotation is grabbed it stays the one under the pointer.
    NoteObject* hoverObject() const { return m_hoverObject; }
    int hitCode() const { return m_hitCode; }
    // The annotation a press on its body or a handle grabbed, until the release.
    NoteObject* dragObject() const { return m_dragObject; }
    NoteToolTip* noteToolTip() const { return m_noteTip; }

    // ---- note files (pagerendernotefiles.cpp) ----
    bool prepareNotePaths();
    QStringList findLegacyNoteFiles() const;
    // Where older versions' note files of the document may lie, as the window's thread knows it:
    // the document's first bytes (when its digests hold them) and the note folders.
    struct LegacyNoteLook {
        QString document;
        bool headKnown = false;
        QByteArray head;
        QStringList folders; // each holding note files named by the head's digest
    };
    LegacyNoteLook legacyNoteLook() const;
    // The older versions' note files that exist, in the order they are taken (only the first
    // with firstOnly); reads the document's head when look lacks it. Any thread.
    static QStringList legacyNoteFiles(const LegacyNoteLook& look, bool firstOnly);
    // The first of them, read. Any thread.
    static LegacyNoteFile readLegacyNoteFile(const LegacyNoteLook& look);
    // Adds the annotations of a note file and saves; answers how many were added.
    int importNoteFromXmlFile(const QString& path);
    QString getLocalFilePath() const;
    QString getFileID() const { return m_fileId; }
    QString noteFilePath() const { return m_noteFilePath; }
    QString cloudNoteFilePath() const { return m_cloudNoteFilePath; }
    // 0 a local document, 1 one opened from the cloud drive; id names its note file and
    // cloudFileId the folder of its temporary note copy.
    void setFileKind(int kind) { m_fileKind = kind; }
    int fileKind() const { return m_fileKind; }
    void setFileId(const QString& id) { m_fileId = id; }
    void setCloudFileId(const QString& id) { m_cloudFileId = id; }
    // A document opened from the cloud drive under id: kind 1, id and cloud id both id.
    void markAsCloudDocument(const QString& id) {
        setFileKind(1);
        setFileId(id);
        setCloudFileId(id);
    }
    QString cloudFileId() const { return m_cloudFileId; }

    // ---- cloud note state (pagerendercloud.cpp) ----
    // 0 not in the cloud, 1 the document uploading, 3 current, 6 notes changed, 7 notes uploading.
    int cloudNoteState() const { return m_cloudNoteState; }
    void setCloudNoteState(int state) { m_cloudNoteState = state; }
    bool notesChanged() const { return m_notesChanged; }
    QDateTime noteUploadTime() const { return m_noteUploadTime; }
    QDateTime notesSavedAt() const { return m_notesSavedAt; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void objectAdd(NoteObject* object, bool needAddToBrother);
    void objectRemove(NoteObject* object);
    void objectModify(NoteObject* oldObject, NoteObject* newObject);
    void objectSelect(NoteObject* object);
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
    void windowFocused(bool focused);
    void needLockForGesture(PageRender* view, bool lock);
    void questionToAI(QString action, QString text);
    void SIG_OpenAttachFile(QString name, int page);

public slots:
    // Markups of the text selection, one per selected page.
    void addHighlight();
    void addUnderline();
    void addUnderWavyline();
    void addCrossout();
    // A sticky note at a viewport point, its pop-up opened for typing.
    void addAnnotationNote(const QPoint& pt);
    void onDeleteObject(NoteObject* object);
    void onAddObject(NoteObject* object);
    void JumpToXObject(NoteObject* object);
    void uploadFileNoteToHWCloudResult(bool result, bool cancelled = false);
    void startUploadFileNoteToHWCloud() {}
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
    void copy();
    void enhancedCopy();
    QString getEnhancedCopyTextFromSelect();
    void copyTextToClipboard(const QString& text);
    void responseCopyDataToClipboard(QString strCopy) { copyTextToClipboard(strCopy); }
    void leaveFullscreen();
    void setFullscreen();
    void onKeyCtrlAPressed();
    void onKeyPressTimerTimeout();
    void onLeftMouseClicked();
    void onLeftMouseClickedTimerTimeout();
    void onGestureRollTimeout();
    void selectAllPages(bool isShowMenu);
    void selectCurrentPage(bool isShowMenu);
    void selectPagesTextSaveAs();
    void sendSelToAI(QString action);
    // Pins the region of the picture mode to the screen in a window of its own at the cursor.
    void screenshot();
    // Translates the selected text in the word-translation pop-up, placed beside the selection
    // unless it is pinned.
    void openURLForTranslate_sel();

private slots:
    void handleResizeAboutScroll() { updateLayout(); }
    void regionToolBarClicked(const QString& name);
    void onRepaintTimeout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The focus left the view (or its quick bar) for the reason given: the quick bar goes,
    // unless the focus stayed within the view, a menu opened or another window became active.
    void hideQuickBarOnFocusOut(Qt::FocusReason reason);
    // LayoutHost
    void setVerticalScroll(int y) override;
    void repaintViewport() override;

    void syncLayoutState();
    // The layout's visible pages for the vertical position y (yOld before the scroll), then
    // the page cache's share of them.
    void followVisiblePages(int y, int yOld);
    void afterVisiblePagesChanged();
    // Repaints after the content moved by dy pixels: moves the pixels already painted and paints
    // only the strip uncovered where that shows what a whole paint would (see canMovePixels).
    void repaintScrolled(int dx, int dy);
    bool canMovePixels(int dx, int dy) const;
    // The first page of the spread (facing layouts) or the page itself that holds page.
    int spreadStart(int page) const;
    bool showsSpreads() const { return m_pageShowMode == Facing || m_pageShowMode == ContinuousFacing; }
    // Scrolls sideways as little as shows page's width whole (its left part when it is wider
    // than the view).
    void revealPageHorizontally(int page);
    // r (viewport coordinates) moved left and up as far as needed to lie inside the viewport,
    // but never past its left or top edge.
    QRect keepInViewport(QRect r) const;
    // Asks for the missing pictures of the pages ahead in the direction of travel, beyond the
    // pages a paint drew (a page counted visible may have only its margin on screen).
    void renderAhead(int firstPainted, int lastPainted);
    std::pair<int, int> m_paintedPages{0, 0}; // the first and last page the last paint drew
    bool m_renderAheadQueued = false;
    // The actual-size and fit commands: a new mode lays the pages out again (actual size also
    // means a zoom of 100); the actions are brought up to date either way.
    void switchScaleMode(int mode);
    PageLayout* layoutFor(int mode) const;
    void startConsumer();
    bool stopConsumerIfBusy();
    QSize engineSize(int page) const;
    QByteArray readEmbeddedNotes() const;
    // Reads note XML into the document (appended to objects()); answers how many came. *whole
    // (when given) turns false for damaged XML, of which only the items before the damage came.
    int takeNotes(const QByteArray& xml, bool redBlueSwapped, bool* whole = nullptr);
    int readNotesIntoDocument(const QByteArray& xml, bool redBlueSwapped,
                              QMap<int, int>& rotations, bool* whole = nullptr);
    // A note file that did not read whole is kept, never written over: the view's own file is
    // renamed aside with a time stamp, another (an older version's) written into the note
    // folder from bytes, what was read of it. The user is told where the copy is. False when
    // no copy could be made: the file is then never written.
    bool keepDamagedNoteFile(const QString& path, bool ownFile, int itemsRead,
                             const QByteArray& bytes);
    void tellNoteSaveFailed(const QString& path, const QString& reason);
    void addMarkups(int type);
    void markupCommand(int mode);
    // The markup type a text tool makes (-1 for other modes).
    static int markupTypeOf(int mode);
    void afterNotesSaved();
    QRect objectViewRect(NoteObject* object);
    // Gives a new annotation an id no other annotation of the document has.
    void giveFreshId(NoteObject* object);
    // The widgets of the annotations follow the scroll bars.
    void connectNoteWidgets();
    // The quick bar's buttons for an annotation (the one edited or selected first).
    unsigned quickBarMask(NoteObject* object) const;
    // A drag of a drawing tool or a rubber band that leaves its press page ends there.
    void leavePressPage();
    // The free-text editor's and the annotation widgets' signals.
    void onFreeTextChanged();
    void onQuickBarCopy(NoteObject* object);
    void onQuickBarDelete(NoteObject* object);
    void onQuickBarEdit(NoteObject* object);
    void onQuickBarColour(NoteObject* object);
    void onQuickBarFont(NoteObject* object);
    void onQuickBarProperties(NoteObject* object);
    void onPopupFramePressed(QMouseEvent* event);
    void onPopupHidden();
    // After a scroll by (dx, dy): an open note pop-up moves with the page and keeps its place
    // beside its note while the note is wholly in sight on the current page; otherwise it closes.
    void notePopupFollowScroll(int dx, int dy);
    void onPopupModified(NoteObject* object);
    void paintPage(QPainter& painter, const PaintRegion& region);
    void paintPageBorders(QPainter& painter) const;
    void paintTranslationHighlight(QPainter& painter) const;
    void applyHistoryStep(const HISView& target);
    CacheNeeds cacheNeeds() const;
    // The text selections, the region band and the highlighted rectangle of one page.
    void paintPageSelections(QPainter& painter, int page, const QPoint& topLeft) const;

    // tools and input
    void switchToolMode(int mode, bool clearAlways);
    void setModeQuietly(int mode);
    void updateCursor();
    Qt::CursorShape cursorFor(bool pressed, QCursor* picture);
    // The resize cursor of a handle number (8 moves); the arrow for any other number.
    static Qt::CursorShape handleCursor(int handle);
    Qt::CursorShape noteCursorFor(bool pressed, QCursor* picture);
    // A content point of page in page units of the unturned page, as annotations keep them.
    QPoint toNotePoint(int page, const QPoint& contentPoint) const;
    void hoverTest(const QPoint& viewportPos);
    bool grabHoverObject();
    void dragObjectTo(const QPoint& viewportPos);
    void finishObjectDrag();
    void updateNoteTip();
    void hideNoteTip();
    // Drops every pointer the hover and drag state keep to an annotation that leaves.
    void forgetPointerObject(NoteObject* object);
    QCursor pictureCursor(const QString& file, int size, bool bottomLeftHotSpot = false);
    int pageAt(const QPoint& contentPoint) const;
    void trackPointer(const QPoint& viewportPos);
    bool handleViewEvent(QEvent* event);
    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    void autoScrollForSelection(const QPoint& viewportPos);
    bool handleTouch(QTouchEvent* event);
    void handleGesture(QEvent* event);
    void startRoll(double speed, int interval);
    bool handleMenuEvent(QMenu* menu, QEvent* event);
    void placeMenuInViewport(QMenu* menu);
    void openMenu(QMenu* menu);
    QMenu* selectionMenu() const;
    void openSelectionMenuLater();
    void loadTextRegions();

    // selection
    void startBand(const QPoint& viewportPos, bool onRegionHandle);
    void dragBand(const QPoint& viewportPos);
    void finishBand();
    void updateRegionHandle(const QPoint& viewportPos);
    QPixmap grabRegionPicture(const QRect& viewportRect);
    void hideRegionToolBar();
    const TextSelection* selectionWithText() const;
    QRect regionToViewport(const RegionSelection& region) const;
    QPoint toPageUnits(int page, const QPoint& contentPoint) const;
    void repaintSelection(const TextSelection& selection);

    // action state
    bool applyViewRule(QAction* action, int id, bool ofd);
    void applyDocumentRule(QAction* action, int id, const DocumentWindowState* window, bool ofd);
    void applyCloudUploadRule(QAction* action, bool ofd);

    // menus
    void buildContextMenus();
    void buildTextMenu();
    void buildPageMenu();
    void disablePageSaveEntry(const QStringList& commonDatas);
    bool isScannedDocument(const QStringList& commonDatas) const;

    PageViewHost* m_host = nullptr;
    QWidget* m_documentWindow = nullptr;
    const int m_viewIndex;
    PageRender* m_brotherView = nullptr;

    std::atomic<void*> m_doc{nullptr};
    QHash<int, QVector<PageLink>> m_pageLinks; // page -> its links, read on first use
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
    // The pages whose pictures are kept and prefetched: the visible ones, the neighbour behind and
    // the pages rendered ahead in the direction of travel (m_travel, 1 forward, -1 backward, 0
    // before the reader moves).
    std::atomic<int> m_sharedWantedFirst{-1};
    std::atomic<int> m_sharedWantedLast{1};
    int m_travel = 0;
    void* m_sizesRead = nullptr; // the document whose page sizes m_state holds
    std::atomic<bool> m_firstResultPending{true};
    std::atomic<bool> m_closing{false};

    // Declared before the consumer, which uses them until it is joined.
    RenderQueue m_renderQueue;
    PageCache m_pageCache;
    PageRequester m_requester;
    RenderConsumer m_consumer;

    // Reads the document's outline off the GUI thread; when it is read, it reports the outline
    // ready (event 6) unless that came first.
    void startOutlineLoad();
    bool m_outlineReady = false;
    bool m_embeddedNotesRead = false;
    bool m_pageSizesFinal = true;
    bool m_notesLoaded = false; // loadNotes ran
    bool m_notesTaken = false;  // loadNotes found note XML
    bool m_digestPending = false; // startDigestAfterFirstPage's read not started yet
    bool m_notesChangedBeforeLoad = false; // a change came before loadNotes knew the note file
    void startDigest();
    // The document's own note XML, read before the first render was queued, for the first
    // loadNotes of that document.
    QByteArray m_notesAtOpen;
    void* m_notesAtOpenDoc = nullptr;
    NoteXmlReader m_noteReader;

    // Whether a page on screen has no picture at the view's zoom in the cache.
    bool visiblePictureMissing() const;
    QTimer* m_repaintTimer = nullptr;
    bool m_paintedSinceTimer = false;
    // The pages with a render result (a picture, or one that was dropped or empty and is asked
    // for again at the next paint) that no paint has drawn whole since; noted on the consumer
    // thread too, forgotten as paints draw them. A page rendered ahead, off screen, is not
    // painted for.
    void noteResult(int page);
    void forgetDrawnResults(const QRegion& painted);
    bool resultOnScreen();
    std::mutex m_resultsMutex;
    std::set<int> m_undrawnResults;
    // A jump to a page whose picture the engine is rendering keeps the last frame on screen until
    // the picture arrives (or a short limit passes), instead of painting the page blank first
    // and again a moment later. Any paint ends the hold.
    bool holdFrameFor(int page);
    void endFrameHold();
    // The part of the viewport a jump paints again: only the pages and a margin around them when
    // they change in place (the last paint's regions in the same places, the gaps the same
    // colour) and nothing drawn on the pages may reach past them; otherwise the whole viewport.
    QRegion jumpRegion();
    bool drawnWithinPage(int page) const;
    QColor m_paintedGap;        // the gap colour of the last paint
    bool m_pixelsMoved = false; // a scroll moved the frame's pixels since the last paint
    QTimer* m_frameHoldTimer = nullptr;
    bool m_holdingFrame = false;
    bool m_jumping = false;      // gotoPage scrolls: it decides on the repaint itself
    bool m_jumpScrolled = false; // the view scrolled during the jump
    int m_announcedPage = 0; // m_state.currentPage at the last updateActionsSignal
    int m_translatedPage = -1;
    QRect m_translatedRect;

    ViewHistory m_history;
    bool m_recordHistory = true;
    HISView m_currentView; // the last history step's target, then the places moved to after it
    // The stored reading position: the text given to setLastReadJson, or the place scrolled to
    // since, which every scroll step moves and which is written out as text only when asked for.
    HISView lastReadState() const;
    mutable QString m_lastReadJson;
    HISView m_lastRead;
    mutable bool m_lastReadNewer = false; // m_lastRead is newer than m_lastReadJson

    // tool mode and input state
    int m_toolMode = 0;
    int m_freeTextKind = 15;
    bool m_leftDown = false;
    QPoint m_pressPos, m_lastPos, m_pressScroll, m_lastScroll;
    int m_pointerPage = 0;
    int m_previousPointerPage = 0;
    int m_pressPage = 0;
    bool m_overScrollBar = false;
    bool m_panActive = false;
    bool m_touchDrag = false;
    int m_blockSelect = 1;
    int m_cursorShape = -1;
    bool m_overText = false;
    bool m_overLink = false; // the hand tool's pointer rests on a link
    bool m_showAIParagraphs = false;
    int m_clickCount = 0;
    QTimer* m_clickTimer = nullptr;
    int m_ctrlACount = 0;
    QTimer* m_ctrlATimer = nullptr;
    QPoint m_touchStart{-1, -1}, m_touchCurrent{-1, -1};
    qint64 m_touchStartTime = 0;
    double m_rollSpeed = 0;
    int m_rollDirection = 1;
    int m_rollInterval = 16;
    QTimer* m_rollTimer = nullptr;
    QTimer* m_touchDragWatchdog = nullptr;
    qreal m_lastPinchFactor = 1.0;
    QMap<QString, QCursor> m_cursorPictures;

    // selections
    std::map<int, std::unique_ptr<TextSelection>> m_textSelections; // page -> selection
    std::unique_ptr<TextSelection> m_currentSelection;
    QList<int> m_selectedPages; // 0-based
    QColor m_selectionColor{179, 215, 254, 255};
    QColor m_hitColor{234, 237, 251, 255};
    QRubberBand* m_rubberBand = nullptr;
    QRect m_bandGeometry;
    bool m_bandFromRegion = false;
    std::unique_ptr<RegionSelection> m_regionSelection;
    int m_regionHandle = -1;
    std::unique_ptr<RegionSelection> m_regionHighlight;
    OperatorGroupToolbar* m_regionToolBar = nullptr;
    FullTextReader m_fullTextReader;
    TextRegionReader m_textRegionReader;
    QList<QRegion> m_textRegions; // one per page, built once per analysis result
    QSize m_textRegionPageSize;   // page 1's rectangle when the regions were built
    bool m_textRegionsLoaded = false;

    // view commands
    bool m_notesVisible = true;
    std::map<int, std::vector<NoteObject*>> m_pageObjects;
    std::vector<NoteObject*> m_objects;
    std::shared_ptr<NoteStore> m_noteStore;
    std::unique_ptr<UndoStack> m_undoStack;
    NoteObject* m_editObject = nullptr;
    // A new free-text box belongs to its edit until the edit ends with text.
    std::unique_ptr<NoteObject> m_newEditObject;
    std::unique_ptr<Shape_Zek> m_liveShape;
    bool m_mouseSuppressed = false;
    std::unique_ptr<NoteObject> m_eraserTrace;
    NoteObject* m_selectedObject = nullptr;
    NoteInfoWidget* m_notePopup = nullptr; // cleared when it deletes itself on close
    NoteSetupSimple* m_quickBar = nullptr;
    NoteObject* m_hoverObject = nullptr;
    int m_hitCode = 0;
    NoteObject* m_dragObject = nullptr;
    NoteToolTip* m_noteTip = nullptr; // made on first need, a child of the viewport
    int m_fileKind = 0;
    QString m_fileId;
    QString m_cloudFileId;
    QString m_noteFilePath;
    QString m_cloudNoteFilePath;
    bool m_notesChanged = false;
    int m_cloudNoteState = 0;
    QDateTime m_noteUploadTime;
    QDateTime m_notesSavedAt;
    bool m_noteSaveFailureShown = false; // cleared by the next save that succeeds
    QString m_untouchableNoteFile;       // a damaged note file that could not be kept aside
    QTextEdit* m_freeTextEdit = nullptr;
    QList<QPixmap> m_noteIcons;
    bool m_activeView = false;
    bool m_wordCountAvailable = false;
    QString m_extractXmlPath;
    QStringList m_commonDatas;

    // menus
    QVector<QAction*> m_menuActions;
    QMenu* m_textMenu = nullptr;
    QMenu* m_aiMenu = nullptr;
    QMenu* m_regionMenu = nullptr;
    QMenu* m_pageSelectionMenu = nullptr;
    QMenu* m_multiPageMenu = nullptr;
    QMenu* m_pageMenu = nullptr;
    QAction* m_enhancedCopyAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_selectionTranslateAction = nullptr;
    QAction* m_selectPageAction = nullptr;
    QAction* m_highlightAction = nullptr;
    QAction* m_underlineAction = nullptr;
    QAction* m_wavyLineAction = nullptr;
    QAction* m_strikeAction = nullptr;
    QAction* m_fullScreenAction = nullptr;
    QAction* m_leaveFullScreenAction = nullptr;
    QAction* m_pinAction = nullptr;
    QAction* m_savePageTextAction = nullptr;
    QAction* m_savePagesTextAction = nullptr;
    QAction* m_wordCountAction = nullptr;
};

// Paints objects (one page's annotations) at offset and scale: curves, then marker curves, each
// group between its first member's beginGroupPaint and endGroupPaint, after all the others.
// Each object keeps scale as its paint scale.
void paintNoteObjects(const std::vector<NoteObject*>& objects, QWidget* view, QPainter* painter,
                      const QPoint& offset, int scale, int rotation);

// The part of a grabbed view picture at viewportRect (logical pixels), each value multiplied by
// ratio (the screen's device pixel ratio) and truncated.
QPixmap cutViewRegion(const QPixmap& grab, const QRect& viewportRect, qreal ratio);

// The selected text as the word-translation pop-up takes it: its first 600 characters with
// full-width forms made half-width, as percent-encoded UTF-8. direction receives 2 (English to
// Chinese) when the whole text has fewer Chinese characters than English letters, else 1.
QString translationQuery(QString text, int* direction);
