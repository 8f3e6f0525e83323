#pragma once
// MdiChild: the window of one open document inside the main window's document area.
//
// Left to right it holds the left strip (MdiChildLeftSideWidget), then the main splitter
// "mdiMainSplitter" with the left area (PageLeftArea, five side panels) and the render splitter
// "renderSplitter", which holds the main page view (view 0) and, once split viewing was used,
// a second view (view 1) of the same engine document. A floating button at the bottom-left
// corner stands in for the strip while the strip is hidden. The left area is fixed (first pane
// of the main splitter) or floating (over the main view); that mode and the hidden state are
// process-wide (leftareastate.h) and a window applies them when its tab becomes current.
//
// Ownership. Every widget is a Qt child of the window. The window owns nothing of the engine:
// the main view takes over the document handle and open context and releases them when it is
// destroyed; the split view shares them and never releases them. The window destroys the split
// view before the main view, so the document is released once, after both views are gone.
//
// Threads. GUI thread, except emitReaderMessage and onRenderProgress, which engine threads call
// (they touch only the two view pointers, which are fixed while engine events are routed here;
// the caller stops routing before the window is destroyed). Nothing throws, except
// std::system_error from the page view when a thread cannot be started.
#include "document/walker/wordcountinfo.h"
#include "ribbon/window/mdichildproxy.h"
#include "readingaids/info/analysisrecords.h"
#include "foundation/dialogs/ownmessageboxlayout.h"

#include <QEvent>
#include <QJsonObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QImage>

#include <functional>
#include <memory>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class Attachments;
class AttachListWidget;
class AuxReadWidget;
class CatalogWidget;
class LazyLoadListWidget;
class DocHelperThread;
class FloatingButton;
class MdiChildLeftSideWidget;
class NotelistWidget;
class OcrController;
struct WindowPreferences;
class PiclistWidget;
class PageLeftArea;
class PageRender;
class PageViewHost;
class QPropertyAnimation;
class QSplitter;
class ShowUrlForm;
class OwnMessageBox;
class SqliteHelp;
struct DocumentWindowState;
struct TranslationVersions;

class MdiChild : public MdiChildProxy {
    Q_OBJECT
public:
    // mainWindow is the creating main window (may be null in tests); when it implements
    // PageViewHost, the page views use it as their host. doc and openContext come from the
    // engine's open and pass to the main view; lastRead is the stored view-state text.
    // The event the main window posts each time this window becomes the active sub-window.
    static constexpr QEvent::Type kActivatedEvent = QEvent::Type(1001);

    MdiChild(QWidget* mainWindow, QWidget* parent, const QString& path, void* doc,
             void* openContext, const QString& lastRead);
    ~MdiChild() override;

    // ---- MdiChildProxy ----
    // Enables, checks or labels a main-window action from the view the user works in.
    void updateAction(QAction* action) override;
    void updateActions(const QList<QAction*>& actions) override;
    QString filePath() override { return m_filePath; }
    bool isPageDocument() const override { return true; }
    // 0 (and any other value) the main view; 1 the split view or null; 2 the split view while
    // it exists, is shown and holds the focus, else the main view.
    PageRender* getPageRender(int kind) const override;

    // ---- document set-up (mdichildsetup.cpp) ----
    // After an open or re-open: the document's digest and id, whether a translation exists,
    // the note list's path, and (first call only) the link and word-count walker.
    void setFilePath(const QString& path);
    // Stores a garbled-text repair state in the document's recent-files row; false without a
    // main window, its database or when the update fails.
    bool saveAutoFixState(int state) override;
    // The word-count dialog with the main view's page count and the walker's counts.
    void showWordCountDialog();
    WORDCOUNTINFO wordCountInfo() const { return m_wordCountInfo; }
    DocHelperThread* docHelperThread() const { return m_docHelperThread; }
    bool hasTranslation() const { return m_hasTranslation; }
    bool translationAvailable() const { return m_translationAvailable; }
    bool isScanned() const { return m_isScanned; }
    bool isNotScanned() const { return m_isNotScanned; }
    // The five common values of the analysis (empty until it reported).
    QStringList commonData() const { return m_commonData; }
    // The catalog extracted by the analysis, used only while the view has no outline.
    QString extractedCatalogPath() const { return m_extractedCatalogPath; }

    // ---- page-edit mode (mdichildthumbnails.cpp) ----
    // Creates the page grid and its picture renderer on first use (only with pages), selects
    // the current page and shows the grid alone (on) or brings back what was shown (off).
    // Asked for the mode the window is already in, it changes nothing.
    void initEditPageList(bool on) override;
    LazyLoadListWidget* editPageList() const { return m_editPageList; }
    // Shows the grid's selection in the main window's page-subset box (nothing before the grid
    // exists); the box otherwise keeps the selection of the document shown before.
    void refreshEditPageSelection() override;
    // The renderer's body, on its own thread: renders requested pages at zoom 40 and dpi (read
    // from the screen on the GUI thread) until the window stops it.
    void renderThumbnails(int pageCount, const QString& path, int dpi);

    // ---- side panels (mdichildpanels.cpp) ----
    CatalogWidget* catalogWidget() const { return m_catalogWidget; }
    // The attachments panel, page "tab_5" of the left area, and the picture list, page "tab_3".
    // Each is made on first use (its page made current, the first attachment listed, a call
    // from outside): a hidden panel need not delay the first page. What the picture list is
    // told before it exists (the analysis results) is kept and told it as it is made.
    AttachListWidget* attachListWidget();
    PiclistWidget* piclistWidget();
    Attachments* attachments() const { return m_attachments; }

    // ---- network status of cloud documents (mdichildnetwork.cpp) ----
    // The short modal notice that the network failed; closes itself after three seconds.
    void showNetworkFailureNotice();
    QString fileMd5() const { return m_fileMd5; }
    QString fileId() const { return m_fileId; }
    // How the document was opened (0 a local file, else a cloud-drive document) and the ".ykt"
    // package it was unpacked from (empty for a document opened directly); set by the opening
    // road.
    int isCloudDocument() override { return m_openKind; }
    void setOpenKind(int kind) { m_openKind = kind; }
    QString sourcePackagePath() const { return m_sourcePackagePath; }
    void setSourcePackagePath(const QString& path) { m_sourcePackagePath = path; }

    // The main view's view state as a JSON object.
    QJsonObject getReadPositionJson() const;
    // Marks the window as closing; the main window calls it before it closes the tab.
    void markClosing();
    bool isClosing() const { return m_isClosing; }
    // Whether the window is the document in front (its tab current and the document area
    // shown); the main window keeps it. Its progress boxes are top-level windows, so they go
    // away with the flag and come back with it: the translation box as it was left, the OCR box
    // while its run goes on.
    void setActive(bool active);
    bool isActive() const { return m_isActive; }

    // The answer of the translation pop-up's attachment question: 1 when message is
    // {"state": "confirm", "params": [{"type": "choseAtt"}, {"attOrNot": "chose"}]}, 0 when only
    // "attOrNot" holds another text, -1 for any other shape.
    static int parseAttachmentChoice(const QJsonObject& message);

    // ---- engine events, routed here by the main window ----
    // viewSelector 1 means the split view (when it exists), anything else the main view.
    // Engine thread: emits readerMessageSignal(msg, page) on the chosen view.
    void emitReaderMessage(int msg, int page, int viewSelector);
    // GUI thread: hands a finished render to the chosen view, which frees the buffer.
    void readerMessage(int page, int scale, int rotate, int dpi, int sliceX, int sliceY, int sliceW,
                       int sliceH, int dataSize, void* data, int viewSelector);
    // Engine thread: the chosen view's answer whether the render is still wanted.
    int onRenderProgress(int page, int zoomAndFlags, int part, int viewSelector);

    // ---- split view and full screen ----
    // The first call creates the second view; later calls show, hide and re-orient it.
    void setSplitView(bool on, Qt::Orientation orientation);
    // Full screen hides the strip and the left area; leaving shows both again, unless the strip
    // is hidden behind the floating button.
    void setFullscreen(bool on);
    bool isFullScreenMode() const { return m_isFullScreen; }

    // ---- parts, for the main window, later panels and tests ----
    QSplitter* mainSplitter() const { return m_mainSplitter; }
    QSplitter* renderSplitter() const { return m_renderSplitter; }
    PageLeftArea* leftArea() const { return m_leftArea; }
    // The document-information panel, page "tab_4" of the left area. Made on first use (its
    // page shown, the analysis results): a hidden panel need not delay the first page.
    AuxReadWidget* auxReadWidget();
    NotelistWidget* notelistWidget() const { return m_notelistWidget; }
    MdiChildLeftSideWidget* leftSideWidget() const { return m_leftSideWidget; }
    FloatingButton* floatingButton() const { return m_floatingButton; }
    QPropertyAnimation* leftAreaAnimation() const { return m_leftAreaAnimation; }
    int appliedMode() const { return m_appliedMode; }
    // True once the delayed first layouts (the window's and a new split view's) have run.
    bool layoutSettled() const { return m_pendingLayouts == 0; }
    // True once the main view reported an outline.
    bool hasCatalog() const { return m_hasCatalog; }

    // ---- document translation view (mdichildtranslationview.cpp) ----
    // The page host of the translation, a child of the window; null until first created. A
    // later creation makes a new form and the window uses the newest.
    void createTranslateView();
    ShowUrlForm* translateView() const { return m_translateView; }
    // Sets the version members from the translation folders of the document and gives the
    // pages found.
    TranslationVersions detectTranslateVersions();
    // Puts the view beside the pages (splitter index 2) and loads pagePath; the left area closes
    // and the panes are re-divided.
    void showTranslateArea(const QString& pagePath);
    void toggleTranslateView();
    // The main window shows the view of the current tab only.
    void setTranslateAreaVisible(bool on);
    // The page's close request: after tip 9 the view hides; with the pages collapsed by the
    // page, the whole window asks to close.
    void closeTranslateArea();
    // The PDF export of the page finished: the page's save callback gets {"result": success}.
    void showMsgBox(QString filePath, bool success);
    int translateVersion() const { return m_translateVersion; }
    int currentVersion() const { return m_currentVersion; }
    int existVersion() const { return m_existVersion; }
    bool syncSlide() const { return m_syncSlide; }
    bool translateViewHidden() const { return m_translateViewHidden; }
    bool translateAreaClosed() const { return m_translateAreaClosed; }

    // ---- translation records (mdichildtranslationrecords.cpp) ----
    // Makes the translate_files row of id valid, or inserts it as finished, and announces it
    // with addTranslateSig unless it was valid already. True when the row is valid afterwards.
    bool updateHomepageTranslateList(const QString& id);
    // The records of a translation the window shows: the row made valid or inserted (announced
    // when changed), then the home list's check.
    void recordShownTranslation();
    // The database of the records; the main window's unless set (windows without one, tests).
    void setRecordsDatabase(SqliteHelp* db) { m_recordsDatabase = db; }
    SqliteHelp* recordsDatabase() const;

    // ---- saving and decoding translations (mdichildtranslationsave.cpp) ----
    // The page's "saveToFile": "txt" writes the shown version's text, "pdf" exports the page.
    void saveTranslateToFile(QString first, QString format, QString callback);
    // The save dialog ("选择下载位置") proposing "<baseName>[全文翻译].<extension>" in the
    // "palimo" folder of the documents location (created when missing). False on cancel.
    static bool askTranslateSavePath(const QString& baseName, const QString& extension,
                                     QString& path, QWidget* parent);
    // Asks for a target and writes the text of the translation folder folderName (below the
    // translation root) for versionBit (1 or 2 the block file, 4 or 8 the flowing result).
    static bool saveToTxt(const QString& baseName, const QString& folderName, int versionBit,
                          QWidget* parent);
    static bool saveFromFlowTxt(const QString& folder, const QString& target, int versionBit);
    // Prints the translation page into a PDF at a path the user chooses, in the hidden page
    // form; the page gets "createNoLineMsg" at once (busy while another export runs) and
    // {"result": outcome} in callback when printing ended. False when the user cancelled or
    // nothing can print.
    static bool saveToPdf(MdiChild* window, const QString& baseName, const QString& first,
                          const QString& callback);
    // The reply to the page's "DecodeTranslateStr": {"str", "pageIdx", "blockIdx", "result"};
    // "result" false with an empty "str" when the block cannot be deciphered.
    static QString decodeTranslateStr(int pageIdx, int blockIdx, QString data, int keyIndex);

    // ---- starting and following a translation (mdichildtranslationstart.cpp) ----
    // The translation command: toggles a translation the window has (keepIfShown keeps a shown
    // one), else checks, asks and starts one; before the common data it waits for them.
    void openTranslateView(bool keepIfShown);
    void showTranslateView();
    // The result of tip 7 when the document's translation runs, else 0.
    int showTranslatingTip() override;
    // How jobs are looked up and started; empty members use the translation pool. For tests.
    struct TranslationJobs {
        std::function<bool(const QString& id)> isRunning;
        std::function<void(MdiChild* window)> start;
    };
    static void setTranslationJobs(TranslationJobs seam);
    QWidget* translateProgressBox() const;
    // The common data the translation checks read.
    void setCommonData(const CommonDatasValues& data) {
        m_commonData = data;
        m_translationAvailable = !data.IsTranslationAllowed.isEmpty();
    }
    // "show_poplay_beforeTranslate": the main window's preference, or the window's own without
    // a main window.
    bool showPopupBeforeTranslate() const;
    void setShowPopupBeforeTranslate(bool on);

    // ---- progress boxes and whole-document OCR (progress/) ----
    // The OCR command: offers a finished result whose file is still there, else shows the box
    // and starts a run (or, while one runs, shows its progress).
    void runFullOcrCommand();
    // Starts a run on the active view's document unless one runs; nothing without a path.
    void startFullOcr();
    // Hides the box and offers the finished result for saving.
    void showFullOcrResult();
    void pauseFullOcr() override;
    void resumeFullOcr() override;
    bool isFullOcrRunning() const override { return m_ocrState == 1 || m_ocrState == 3; }
    // Shows the OCR box again while a run is going and the window is in front.
    void restoreOcrProgressBox() override;
    // The OCR box exists and is shown.
    bool isProgressBoxVisible() const;
    // Re-places the shown box, the translation box first.
    void moveProgressBoxes();
    // A new, empty file of this user's own for one run's output: "ocr_<base name>", a unique
    // part and "." extension in the private temporary folder; empty when none can be made.
    static QString fullOcrOutputPath(const QString& documentPath, const QString& extension);
    // How the OCR controller is made; an empty factory makes the real one. For tests.
    using OcrControllerFactory = std::function<OcrController*(QObject* parent)>;
    static void setOcrControllerFactory(OcrControllerFactory factory);
    // 0 idle, 1 running, 3 paused, 4 finished with a result.
    int ocrState() const { return m_ocrState; }
    int ocrProgress() const { return m_ocrProgress; }
    QString ocrOutputPath() const { return m_ocrOutputPath; }
    QWidget* ocrProgressBox() const;

    // ---- saving with notes (saving/mdichildsavenotes.cpp) ----
    // A copy of the active view's document with its notes at target: a target named ".pdf"
    // (any case) gets a PDF from the engine with the note file stored in it (merge: the notes
    // also drawn as PDF annotations); any other target a copy in the document's own format
    // with the notes stored by the engine, written beside the target and renamed over it; that
    // copy reads the whole document, so it is made on a thread of its own (runBackgroundCopy).
    // done gets false for an empty target, a missing document or note file, or a failed write;
    // at once for a PDF or a refusal, once the copy has ended otherwise.
    void saveNoteXml(const QString& target, bool merge, QObject* context,
                     std::function<void(bool saved)> done) override;
    // A local document's note file is named by its digest: a command that needs the file before
    // the digest is in tells the user so and runs once it is.
    void whenNoteFileNamed(std::function<void()> then) override;
    // Copies the active view's note file to target (replacing it); true without copying when
    // target is the note file itself, false when the document has no note file.
    bool exportNoteXml(const QString& target);
    // The active view's note file: beside its cloud copy for a cloud-opened document.
    QString activeNoteXmlPath() const;

    // ---- AI assistant pane (ai/mdichildaiassistant.cpp) ----
    // Opens the pane (created on first use, beside the pages) or hides it; the main view's AI
    // switch follows and the ribbon is refreshed.
    void showAIAssistant(bool show);
    // Before the pane opens: the service has an address and answers. Says why when it is not.
    bool aiAssistantReachable();
    // The AI command: a document of at most 32 768 estimated tokens opens the pane, a longer
    // one gets a notice and no pane.
    void checkAIDocumentLength(bool show);
    // A question from a page view's AI menu: the pane opens and the page gets the selection.
    void questionToAI(QString action, QString question);
    ShowUrlForm* aiAssistantView() const { return m_aiAssistantView; }
    // The AI page's address and the chat request's, on the application service's host.
    static QString aiPageUrl();
    static QString aiChatUrl();

    // ---- described requests of the AI page (ai/mdichildrawrequest.cpp) ----
    // Runs one request the page describes in JSON and answers callbackName in the pane: chunks
    // or the whole answer, the transport failure, or a description error (code 400, nothing
    // sent). Only addresses of the maker's configured hosts, and only for a pane whose page
    // came from one, are reached. Returns when the request has ended.
    void requestToServerRaw(QString jsonRequest, QString callbackName);

    // ---- side panes (mdichildsidepanes.cpp) ----
    // Divides the space right of the first pane of the main splitter among the other panes.
    void rebalanceSidePanes();

signals:
    // Re-read and re-lay out the document; connected to the main view's slot of that name.
    void refreshZekfile(bool isForceUpdateLayout);
    void sizeChange(QSize sizeNew);
    // The window asks to be closed; the main window closes the current tab.
    void requestClose();
    // A side web view opens a link; the main window shows it in the built-in browser.
    void openUrlInBrowser(QString strUrl);
    // Ends this document's running translation job (queued to the job's thread).
    void terminateTranslate();
    // A translation job of this document reported progress (state 2 running, 1 finished, 0
    // failed with progress -1), or its result page is ready; sent by the main window.
    void translateProgressUpdated(QString id, int state, int progress);
    void translateResultReady(QString page);
    // To the translation progress box (OwnMessageBox::updateProgressValue).
    void translateSigToProgressBox(int value, int isChange, QString leftBtn, QString rightBtn);
    // To the OCR progress box, with the same meaning.
    void ocrFullFileSigToProgressBox(int value, int isChange, QString leftBtn = QString(),
                                     QString rightBtn = QString());
    // Replies for the translation page: callback name and JSON text.
    void returnResultToJs(QString callbackName, QString strParam);
    void returnResultToJsForOffScreenRender(QString callbackName, QString strParam);
    // Asks the running described requests of that address to stop.
    void stopRequestRaw(QString stopedURL);
    // A translation record for the home page's translation list (JSON text).
    void addTranslateSig(QString translateItemJsonObj);
    // Page-edit mode: the page count for the grid, and a rendered page picture (from the
    // renderer's thread).
    void intPicList(int iPageCount);
    void pageThumbnailReady(int iPageNo, QImage image);

public slots:
    // Applies the process-wide left-area mode and hidden state when they changed since this
    // window last applied them (the main window calls it when the window's tab becomes current).
    void checkModeWhenChangeTab();
    // Shows or hides the left area.
    void ShowLeftSideCtrl(bool bShow);
    // The document has a catalog, or annotations: select an entry on the catalog or the
    // annotation tab (the panels fill in the selection once they exist).
    void showCatalogItem(int index);
    void showNoteItem(int index);
    // Shows the main view at (x, y), in page units, of page; the picture list and the
    // attachment panel jump with it.
    void onJumpToSelectedItem(int page, int x, int y);
    // 0 a local document, 1 one opened from the cloud drive: kept as the main view's cloud note
    // state.
    void setFileKind(int kind) override;

    // ---- background analysis results (mdichildreadingaids.cpp) ----
    // Each gets the cache folder, the result file (which may not exist when the analysis
    // failed) and the document path. The common data and full-text paragraphs go to both page
    // views; the other two results are kept for the panels that show them.
    void onCommonDatasFinished(QString cacheFolder, QString resultPath, QString documentPath);
    void onAuxReadingFinished(QString cacheFolder, QString resultPath, QString documentPath);
    void onCreateImageFinished(QString cacheFolder, QString resultPath, QString documentPath);
    // An analysis of the document failed (out of memory): the reason goes to the picture list,
    // whose notice tells it in place of the pictures, and shows once as a notice on the window
    // while the window is shown.
    void onAnalysisFailed(QString cacheFolder, QString reason, QString documentPath);

public:
    QString commonDatasPath() const { return m_commonDatasPath; }
    QString auxReadingPath() const { return m_auxReadingPath; }
    QString createImagePath() const { return m_createImagePath; }

    // ---- the translation page's bridge calls (mdichildtranslationview.cpp) ----
    void decodeTranslateStrToJs(int pageIdx, int blockIdx, QString data, int keyIndex,
                                QString callback, bool offScreen);
    void slideTranslatePageTo(int page, int percent);
    void setSyncSlide(bool on);
    void highlightLeftBlock(int page, float x1, float y1, float x2, float y2);
    void cancelHighLight();
    void expandLeft(bool show);
    void getSelectTranslateVersion(QString id, QString callback);
    void switchTranslateVersion(QString code, QString callback);
    void retryTranslateFromRightArea(QString id, QString callback);
    // Progress of this document's job (-1 failed) and its result page, from the main window.
    void updateTranslateProgress(QString id, int state, int progress);
    void onDecompressTranslateDone(QString page);
    void onTranslateProgressBoxClicked(int code);
    void getTranslateInfo(QString dirPath, QString xmlPath);
public slots:
    // The main window's report of a network change; offline shows the notice for a cloud
    // document while the main window is active.
    void onNetChange(bool isOnline);
    // The analysis's catalog of the document, used when the main view has no outline.
    void CatalogOfExtract(QString xmlPath);

private slots:
    // The account's validity for the AI page ("toZekChatLoginChanged").
    void onAIAccountValidity(bool isLogin);

protected slots:
    void CatalogReady();
    void checkHaveNotes(bool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The OCR box is a window of its own: it must not stay over whatever replaced the document.
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent*) override {}
    void changeEvent(QEvent*) override {}

private slots:
    // ---- left side bar and left area (mdichildleftarea.cpp) ----
    void PageleftAreaRequestClose();
    // A left-area page became current: its panel shows its close button in the fixed mode only
    // (a floating area slides out by itself); the attachments and information pages load.
    void PageleftAreaTabActived(int index);
    void onMainSplitterMoved(int pos, int index);
    void leftSideWidgetButtonChecked(int idx, bool checked);
    // Opens a collapsed fixed area to the remembered width, or collapses an open one.
    void toggleLeftArea(bool set_button_check = true);
    void mouseEnterLeftSideButton(int index);
    void mouseLeaveLeftSideButton();
    void mouseHoverChangeOnLeftArea(bool isHover);
    void leftSideWidgetModeChanged();
    void hideLeftSideWidget();
    void animationDisplay(bool isDisplay);
    void hideFloatButton();

private:
    void initLeftAreaTabs();
    void initSidePanels();
    void connectSidePanels();
    // Runs call on the picture list now, or as it is made.
    void toPictureList(std::function<void(PiclistWidget*)> call);
    void createEditPageList();
    void stopThumbnails();
    void initConnections();
    void initialLayout();
    void createSplitView();
    void onDocHelperFinished(const WORDCOUNTINFO& info);
    // Starts the walker: a document of the start's once its window has taken its later steps.
    void startDocHelper();
    // Asks the walker to stop and waits for it (closing).
    void stopDocHelper();
    // The window became the active sub-window: a cloud document probes the network.
    void startNetworkProbe();
    void connectNetworkStatus();
    // Gives view the readers of the analysis results (page text, text regions).
    static void installAnalysisReaders(PageRender* view);
    void connectViewToMainWindow(PageRender* view);
    // The annotation rows: the note list and the repeat of each change in the other view.
    void connectNoteRows();
    void connectSplitNoteRows(PageRender* split);
    PageRender* viewFor(int viewSelector) const;
    PageRender* splitView() const { return m_splitPageRender.load(); }
    void closeViews();
    void autoShowLeftArea();
    void showLeftAreaTab(int index);
    void slideOutUnlessHovered();
    // The strip and the fixed area hidden with the floating button shown, or the other way
    // round; the choice is process-wide and this window's applied state follows it.
    void setLeftSideHidden(bool hidden);
    void setMainSplitterSizes(const QList<int>& sizes);
    void connectTranslateView();
    // Translation state for the action rules.
    void fillTranslationState(DocumentWindowState& state) const;
    // Starts the document's translation again (the page's retry).
    void selectTranslateReal();
    void startTranslateJob();
    bool translateIsRunning() const;
    QString translateRefusalText(bool online, bool suffixOk) const;
    void showTranslateRefusal(const QString& text);
    // The one-button notice (508 x 180, "确定") centred over the window, modal.
    void showOneButtonNotice(const QString& text, bool withCheckBox);
    // AI pane: the page's close request, the first-close guide, the pane's handle double-click.
    void closeAIAssistantFromPage();
    void showAICloseGuide();
    bool toggleAIPaneFromHandle(QObject* watched);
    void sendToAIPage(const QString& callbackName, const QJsonObject& message);
    void runInformationPopup(const QString& flowPage, const QString& enhancedPage);
    void setupTranslateView(bool hasTranslation, const QString& flowPage,
                            const QString& enhancedPage);
    void showTranslationProgressBox();
    // Creates the box of kind (1 translation, 2 OCR) in *box when missing, places and shows it.
    void showProgressBox(int kind, OwnMessageBox** box);
    void placeProgressBox(QWidget* box);
    // The window went behind (hidden, with the translation box's visibility kept) or came back.
    void hideProgressBoxes();
    void restoreProgressBoxes();
    void onOcrStateChanged(int state, int value);
    void onOcrProgressBoxClicked(int code);
    // A run that failed: its box goes and the user is told why (reason from the controller).
    void onFullOcrFailed(const QString& reason);
    // Takes the OCR box away; the run, if any, goes on without it.
    void dropOcrProgressBox();
    // The document of the active view (the split view while it is in use).
    QString activeDocumentPath() const;
    // reply with "showOrigin" (the pages are shown) and "syncSlide" added, as JSON text.
    QString withViewState(QJsonObject reply) const;

    bool m_isFullScreen = false;
    // Whether the left area was hidden when full screen began: leaving gives it back so.
    bool m_leftAreaHiddenBeforeFullScreen = false;
    bool m_isClosing = false;
    bool m_isActive = true;
    bool m_viewsClosed = false;
    QWidget* m_mainWindow = nullptr;
    // The main window's preferences; a window on its own keeps a default set of its own.
    WindowPreferences& windowPreferences() const;
    PageViewHost* m_host = nullptr;
    PageRender* m_pageRender = nullptr;
    // Read by engine threads (emitReaderMessage, onRenderProgress); written once, on the GUI
    // thread.
    std::atomic<PageRender*> m_splitPageRender{nullptr};
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_renderSplitter = nullptr;
    PageLeftArea* m_leftArea = nullptr;
    AuxReadWidget* m_auxReadWidget = nullptr;
    NotelistWidget* m_notelistWidget = nullptr;
    PiclistWidget* m_piclistWidget = nullptr;
    std::vector<std::function<void(PiclistWidget*)>> m_pictureListCalls; // until it is made
    MdiChildLeftSideWidget* m_leftSideWidget = nullptr;
    bool m_splitterMovedByCode = false;
    QPropertyAnimation* m_leftAreaAnimation = nullptr;
    bool m_hoverOnStripButton = false;
    bool m_hoverOnLeftArea = false;
    FloatingButton* m_floatingButton = nullptr;
    bool m_appliedHidden = false;
    int m_appliedMode = 0;
    QString m_fileMd5;
    QString m_fileId;
    QString m_filePath;
    int m_openKind = 0;
    QString m_sourcePackagePath;
    bool m_splitViewActive = false;
    bool m_hasCatalog = false;
    int m_pendingLayouts = 0;
    bool m_leftAreaToggled = false; // opened or folded since construction
    bool m_hasNotes = false;
    int m_isCloudDocument = 0;
    QString m_extractedCatalogPath;
    DocHelperThread* m_docHelperThread = nullptr;
    // Set when closing stops the walker. Not the thread's own interruption flag: a finished
    // QThread reports no interruption, and the walker has finished when its report arrives.
    bool m_docHelperStopped = false;
    CatalogWidget* m_catalogWidget = nullptr;
    AttachListWidget* m_attachListWidget = nullptr;
    Attachments* m_attachments = nullptr;
    bool m_catalogShown = false;
    LazyLoadListWidget* m_editPageList = nullptr;
    std::deque<int> m_thumbRequests;
    std::mutex m_thumbMutex;
    std::condition_variable m_thumbCondition;
    bool m_thumbRunning = false;
    std::atomic<bool> m_stopRendering{false};
    std::thread m_thumbThread;
    QList<bool> m_splitterVisibility; // what the grid hid, brought back when it goes
    bool m_editPageShown = false;
    WORDCOUNTINFO m_wordCountInfo;
    QString m_commonDatasPath;
    QString m_auxReadingPath;
    QString m_createImagePath;
    bool m_analysisFailureShown = false; // the window's notice of a failed analysis, once

    // AI assistant pane.
    ShowUrlForm* m_aiAssistantView = nullptr;
    QList<int> m_aiPaneSizes;

    // Translation view.
    ShowUrlForm* m_translateView = nullptr;
    bool m_hasTranslation = false;
    bool m_translationAvailable = false;
    int m_translateVersion = 0;
    int m_currentVersion = 0;
    int m_existVersion = 0;
    bool m_syncSlide = true;
    bool m_translateViewHidden = false;
    bool m_translateAreaClosed = true;
    QString m_saveToFileCallback;
    SqliteHelp* m_recordsDatabase = nullptr;
    CommonDatasValues m_commonData;
    bool m_isScanned = false;
    bool m_isNotScanned = false;
    OwnMessageBox* m_translateProgressBox = nullptr;
    std::unique_ptr<OwnMessageBoxLayout> m_translateProgressLayout;
    // Whether the translation box shows when the window comes to the front: 1 shown, 0 hidden,
    // 2 not known yet (taken from the box when the window goes behind).
    int m_translationBoxWasVisible = 2;

    // Whole-document OCR.
    OwnMessageBox* m_ocrProgressBox = nullptr;
    std::unique_ptr<OwnMessageBoxLayout> m_ocrProgressLayout;
    OcrController* m_ocrController = nullptr;
    int m_ocrState = 0;
    int m_ocrProgress = 0;
    QString m_ocrOutputPath;
};
