#pragma once
// MainWindow: the one top-level window of palimo and the switchboard of the program.
//
// A frameless QMainWindow whose central widget holds, top to bottom, the title bar, the central
// area (a splitter with the page stack; the stack's last page is the document container, which
// holds the document area) and the status bar. The constructor builds only what must exist
// before the window is shown (the application database, the supported suffixes); everything
// visible is built by onInit on the first turn of the event loop, which ends by setting the
// ready flag. Opens that arrive before that (command line, second instance) wait for the flag.
//
// Ownership: one main window per process, created by start-up without a parent; it owns its
// widgets through Qt parents and the application database (PublicDatabase) directly.
// instance() answers it from the start of construction until destruction; it is read from
// engine threads, so it is kept in an atomic. Everything else runs on the GUI thread. Nothing
// throws.
#include "foundation/data/publicdatabase.h"
#include "foundation/files/engineopen.h"
#include "home/favorites/favoritestore.h"
#include "pageview/shared/pageviewhost.h"
#include "search/find/findhost.h"
#include "shell/settings/windowpreferences.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class EpubHelper;
class EpubMdiChild;
class OwnMessageBox;
struct OwnMessageBoxButton;
struct OwnMessageBoxLayout;
class AutoFixCounter;
class MainWindowBridgeHost;
class FullscreenButton;
class HomeTab;
class QDialog;
class LoginZekForm;
class QTimer;
struct StoredLoginCheck;
class MdiChild;
class MdiChildProxy;
class PageRender;
class BackGroundTask;
class MainWindowRibbon;
class QMdiSubWindow;
class QScreen;
class QMenu;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class SearchDialog;
class SettingDialog;
class SqliteHelp;
class StyleMdiArea;
class TitleBarWithTab;
class UpdateThread;
class WorkGetAccessTocken;
class BrowserManager;
class BrowserWindow;
class QCefView;
class ShowUrlForm;
class OperatorHWCloud;
class MediaplayerDialog;

class MainWindow : public QMainWindow, public PageViewHost, public FindHost {
    Q_OBJECT
public:
    // What an open carries besides the path and position, as openFile takes it: a drive
    // document's kind (not 0) and ids, and a temporary open kept out of the recent files. An
    // aggregate without member initialisers, so {} (a plain local document) can be a default
    // argument inside the class; members left out are zero.
    struct OpenAs {
        int kind;
        QString cloudId;
        QString noteId;
        bool temporary;
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The process-wide main window; null before construction began and after destruction.
    static QWidget* instance();
    // The application database connection of the given main window (callers pass instance());
    // null for a null window or before the database opened.
    static SqliteHelp* getSqliteHelp(QWidget* mainWindow);

    // <application-local data folder>/systemData.db, opened through DBMana by the constructor.
    static QString systemDataDbPath();

    PublicDatabase* publicDatabase() const { return m_publicDatabase.get(); }
    // The EPUB books' helper and local server, made by onInit; null before.
    EpubHelper* epubHelper() const { return m_epubHelper.get(); }
    // ".zek", ".pdf", ".epub", ".vri", ".zq", ".wem", ".ykt", ".ofd", in this order.
    const QStringList& supportedSuffixes() const { return m_supportedSuffixes; }
    // True once onInit has finished; never goes back.
    bool isReady() const { return m_ready; }
    // True while the start waits for its first painted page to take its later steps
    // (laterStepsTaken comes then).
    bool laterStepsPending() const { return m_laterStepsPending; }

    // Restores the window geometry from the settings ("MainWindow-geomery",
    // "MainWindow-WindowMaximized"); requestedSize, when valid and not empty, replaces the
    // stored size (850 x 530 when none is stored); placeAtCursor centres the window
    // horizontally below the cursor. Also loads the preferences and prepares the documents to
    // reopen.
    void readSettings(bool placeAtCursor, QSize requestedSize = QSize());
    // Stores the window geometry (not while maximised), the maximised state, the installation
    // id ("IDForUser") and the preferences the main window owns.
    void writeSettings();

    // Copies of preferences and shared window state, read by readSettings, partly written by
    // writeSettings (see WindowPreferences).
    const WindowPreferences& preferences() const { return m_preferences; }
    WindowPreferences& preferences() { return m_preferences; }
    // The documents readSettings prepared for reopening ("APP/OPEN_LAST_FILE"); empty otherwise.
    const QList<LastOpenFile>& lastOpenFilesToReopen() const { return m_lastOpenFiles; }
    // ".zek" and the other supported suffixes, compared without regard to case.
    bool isSupportedFile(const QString& path) const;
    // The files of a drop (onto the window, or onto a page of a web view): every document opens
    // in a tab, the first at once and the others one after another (among several, one already
    // open stays where it is); when anything else was dropped, a box over parent says that its
    // type is not known, from the event loop.
    void openDroppedFiles(const QList<QUrl>& urls, QWidget* parent);

    // Opens path from the event loop once the ready flag is set and the window is shown (at
    // once when both hold, else right after initialised() or the show that completes them);
    // several in the order asked. An empty path does nothing.
    void openFileWhenReady(const QString& path);

    // Page stack and document area, for the parts that add pages and documents.
    QStackedWidget* pageStack() const { return m_pageStack; }
    StyleMdiArea* mdiArea() const { return m_mdiArea; }
    TitleBarWithTab* titleBar() const { return m_titleBar; }

    // Tabs and pages (mainwindowtabs.cpp). Pages besides the document container, by kind.
    enum NotMdiPageKind { HomePage = 0, WebPage = 1, SettingPage = 2 };
    // Puts a page into the stack: home first, the others just before the document container.
    // Ignored when a page of that kind exists or page is null. The stack owns the page.
    void insertNotMdiPage(int iPageKind, QWidget* page);
    // Adds widget as a document sub-window with its title-bar tab and makes it the current
    // document; the document area owns the sub-window, which owns widget. A widget made in a
    // sub-window from newDocumentSubWindow goes in with that sub-window.
    QMdiSubWindow* addDocumentWindow(QWidget* widget, const QIcon& icon, const QString& title);
    // An empty sub-window, already in the document area, to build a document's widget in and
    // then hand to addDocumentWindow: a widget tree moved into a sub-window afterwards is
    // styled again as a whole.
    QMdiSubWindow* newDocumentSubWindow();
    void showStackPage(QWidget* page, bool hideTranslatePopup);
    // Builds the home tab into the stack when there is none, then shows it (mainwindowhome.cpp).
    void showHome();
    // Builds the home tab into the stack when there is none, without bringing it forward.
    void buildHome();
    // The same a part at a time: builds the next part of the home tab; false once it is in the
    // stack (then at once). buildHome finishes a tab built so halfway.
    bool buildHomeStep();
    // The home tab; null before showHome and after it was closed.
    HomeTab* homeTab() const;
    // Forgets the home page (the home page calls it when it is closed): it leaves the stack and
    // is deleted by the event loop, so the next showHome builds a new one in its place.
    void clearHomeTab();
    // The home tab's requests that the main window serves and its answers back, connected when
    // showHome builds it (mainwindowhomeroutes.cpp). deleteLocalHWCFile removes a cloud copy
    // and the note beside it, unless a window shows the document; only copies inside the
    // drive's local root go.
    void connectHomeTab(HomeTab* home);
    void deleteLocalHWCFile(QString strFilePath, QString strNoteId);
    // A cloud document with a copy in the drive's mirror, asked for by a home page: opened as a
    // cloud document and answered to the page through the home tab.
    void openCloudFileAtLocal(QString strFilePath, QString strFileId, QString strPartName,
                              QString strNoteId, QString strLastOpenPosInfo, QString strCallBack);
    void perCenterSetCurrentMainTab(const QString& page, const QString& tab);

    // Opening documents (mainwindowopen.cpp). The sub-window that shows path (a ".ykt" package
    // is found through the document it was unpacked to), or null.
    QMdiSubWindow* findMdiChild(const QString& path) const;
    // The file-type icon of path's suffix, from the theme in force at the first call.
    static QIcon getFileIcon(const QString& path);
    // The document window of the active (current) sub-window; null for other windows.
    MdiChild* activeMdiChild() const;
    MdiChild* currentMdiChild() const;
    // The document window the tools (merge, split) work on; null without one (mainwindowtools.cpp).
    MdiChild* documentInFront() const;
    // Writes the recent-files row of an opened document and refreshes the recent-file menu.
    void addOrUpdateRecentFile(const QString& id, const QString& path, int kind);
    void updateRecentFileMenu();
    // Deletes the recent rows (or only hides them) and refreshes the recent-file menu.
    void removeRecentFiles(const QStringList& ids, bool deleteRows);
    // A renamed local document: the rows of oldPath go, newPath is recorded under newId.
    void replaceRecentFile(const QString& oldPath, const QString& newPath, const QString& newId);
    // True when path is the source of a document shown through a working copy (a package
    // opened as its unpacked document); such a source must not be renamed underneath it.
    bool isWorkingCopySource(const QString& path) const;
    // Records that source is shown through the working copy (until its document closes).
    void noteWorkingCopy(const QString& source, const QString& copy);

    // Favourites (mainwindowfavorites.cpp): the store over the application database, and the
    // add-to-group dialog. Deleting and assigning reload the home tab's favourites page.
    void addFavoriteFolder(const QString& name);
    void renameFavoriteFolder(const QString& name, const QString& code);
    void deleteFavoriteFolder(const QString& code);
    QVector<FavoriteFolderInfo> getFavoriteFolderCounts();
    QVector<FavoriteFileInfo> getFavoriteFiles(const QString& code);
    void deleteFavoriteFiles(const QVector<FavoriteFileInfo>& files);
    // Asks for the groups (a cancelled dialog changes nothing), then assigns the documents.
    void addFavoriteFiles(const QStringList& paths);

    // Package documents (mainwindowykt.cpp): the local document of a ".ykt" package (empty
    // when it cannot be resolved), its length text and download address. sourceRead, when
    // given, is the package's descriptor address as read off this thread.
    QString prepareYktPackage(const QString& packagePath, QString* length, QString* address,
                              const QString* sourceRead = nullptr);
    // Downloads the document and opens the package again; false when nothing was written.
    bool downloadYktPackage(const QString& packagePath, const QString& localPath,
                            const QString& length, const QString& address);
    static void recordYktMapping(const QString& packagePath, const QString& localPath);

    // Engine events (mainwindowengine.cpp), called on engine threads by the callbacks.
    static void onReaderEvent(int code, void* doc, int a, int b);
    static void onReaderRenderEvent(const void* pictureRecord);
    static int onRenderCheck(void* doc, int i1, int i2, int i3, intptr_t selector);

    // Background analysis (mainwindowreadingaids.cpp). The one task of the process, created by
    // the initialisation step; null before it.
    BackGroundTask* backgroundTask() const { return m_backgroundTask; }
    // Stops the analysis worker (a running runnel is killed) and waits for it, a few seconds at
    // most; the closing sequence runs it before it stops the other workers. Safe to repeat.
    void stopBackgroundAnalysis();
    // Stops every translation job and waits for them (program close).
    void stopTranslations();

    // ---- PageViewHost (mainwindowhost.cpp) ----
    bool singlePageSetting() const override;
    bool continuousSetting() const override;
    int scaleModeSetting() const override;
    bool doublePageShowGap() const override;
    bool doublePageStartLeft() const override;
    QWidget* currentDocumentWindow() const override;
    void saveLastReadPos(const QString& id, const QString& json) override;
    void saveCloudReadPos(const QString& cloudId, const QString& json) override;
    bool isFullScreen() const override;
    bool showAnnotationToolbar() const override { return m_preferences.showAnnotationToolbar; }
    bool ocrTrimChoice() const override { return m_preferences.ocrNeedTrimText; }
    void setOcrTrimChoice(bool trim) override { m_preferences.ocrNeedTrimText = trim; }
    // "search" first inverts the find action, as if the ribbon's find button had been pressed.
    void runCommand(const char* name) override;
    void stopFindSearch() override;
    bool findDialogExists() const override;
    bool findDialogVisible() const override;
    int findResultCount() const override;
    int findCurrentRow() const override;
    void gotoFindResult(const QString& path, int row) override;

    // ---- FindHost and the find dialog (mainwindowfind.cpp) ----
    PageRender* findActiveView() const override;
    PageRender* findCurrentView() const override;
    QVector<QString> findOpenedPaths() const override { return getOpenedFilePaths(); }
    void findOpenFile(const QString& path) override { emit openFileSignal(path, QString()); }
    void findActivateTab(const QString& path) override { activateDocumentTab(path); }
    // The find dialog beside the page stack, made now when the start has not made it yet;
    // null before onInit built the central area.
    SearchDialog* searchDialog();
    // The file paths of every open document window's active view, in window order.
    QVector<QString> getOpenedFilePaths() const;

signals:
    // A document should be opened now (the ready flag is set): path and its stored reading
    // position. The opening road takes it from here.
    void openRequested(QString path, QString lastReadPosInfo);
    // onInit has finished and the ready flag is set.
    void initialised();
    // The start's later steps ran: after the first page of a document waiting at start was
    // painted, else right in onInit. What the user does not see can wait for it.
    void laterStepsTaken();
    void sizeChange(QSize sizeNew);
    // 100 ms after each show.
    void windowWasShown();
    void onWindowStateChange(Qt::WindowStates state);
    // The stack shows page (null when that page does not exist); document windows lose focus.
    void stackPageShown(QWidget* page);
    // The title bar made this document sub-window the current one.
    void documentActivated(QMdiSubWindow* window);
    // The document of window is about to close from its tab; a listener that must keep it open
    // sets titleBar()->m_cancelClose (the signal is delivered directly).
    void documentClosing(QMdiSubWindow* window);
    void fullscreenChanged(bool full);
    // A network configuration changed; isOnline when it is valid and exactly active. Every
    // document window listens.
    void netChange(bool isOnline);
    // The page-edit grid of the active document selected these pages (a range text).
    void selectChangedInEditPage(QString range);
    // A document brought forward shows its own page-edit selection: a subset kind of the
    // page-subset box (0 to 5; anything else is a range) and the range text.
    void updateEditPage(int kind, QString range);
    // A message of the print worker, delivered on the GUI thread; kind 0 is a status text
    // (progress, or why a job could not print).
    void printMessage(int what, QString message, QVariant value);
    // The appearance preference changed (0 or 1 light, 2 dark).
    void onThemeChange(int themeKind);
    // Opens the document, or brings it forward when it is open (the second argument is the
    // stored reading position, empty for none).
    void openFileSignal(QString path, QString lastReadPosInfo);
    // The local search asks for a found document (path, stored reading position); the answer
    // is openLocalFileOnSearchResult, false only when the open was refused (openFile gave 0).
    void openLocalFileOnSearch(QString strFilePath, QString strLastOpenPosInfo);
    void openLocalFileOnSearchResult(bool bResult);
    // The own update check found a newer version than this one (emitted on the update thread).
    void haveNewVersion(QString strVersionName);
    // The find dialog asked for a local-folder search; the start page takes the JSON request.
    void onReceiveRequestLocalSearchOnSearchDlg(QString searchPathJson);
    // The sibling-request protocol between instances (mainwindowsiblings.cpp); nothing inside
    // the program listens to these.
    void requestOpenFileForMultiInsApp(QString strPath);
    void acceptSiblingProximity(QRect rect);
    void checkFileOpenedResult(QString strPath, bool bOpened);
    void openLocalFileResult(bool bResult, QString strPartName, QString strCallBack);
    void openHWCFileResult(bool bResult, int iErrorNo, QString strCallBack);
    // The service token and the signed-in account (mainwindowaccount.cpp).
    void getServerTimeFinish();
    void cloudAuthAvailable();
    void uidValid(bool isLogin);
    void refreshLoginInfoFinish(QString strCallBackName, bool bResult);
    // The cloud drive's token thread, forwarded: the signed-in state changed; the first check
    // after start-up has finished (with the state after it).
    void onLoginStateChange(bool isLogin);
    void onCheckLoginFinishedForInit(bool isLogin);
    // Whole-document translation, for the home page's translation list: a job's progress
    // (id, state, progress) and a new row as JSON text, from jobs of documents that have no
    // finished translation.
    void onReceiveTranslateProgressChanged(QString id, int state, int progress);
    void onReceiveAddTranslateSig(QString json);

public slots:
    // Whole-document translation jobs report here (mainwindowreadingaids.cpp); each finds the
    // document window of the path, when one is open, and passes the news on to it.
    void onReceiveTranslateUpdateProgress(QString id, int state, int progress, QString filename);
    void onReceiveTranslateDecompressDone(QString filename, QString renderUrl);

    // The initialisation step; runs once, from a zero-delay timer started by the constructor.
    void onInit();
    // What start-up does that a document waiting to open does not need on its first page: the
    // home tab (built behind the document) and the user's copy of the translation pages'
    // resources. With a document waiting it runs once that document's first page is painted,
    // or after a while when no page ever is (the open failed, or a book has no such page).
    // inTurns: one step a turn of the event loop, so that the window answers between them.
    void laterStartSteps(bool inTurns = false);

    // The service token (mainwindowaccount.cpp): learns the service's clock once, then computes
    // the token and renews it every three minutes; retries a failed clock request unless
    // bTryOnce. Does nothing once the window is closing.
    void handleTimeout_getAuth(bool bTryOnce = false);
    // The signed-in account: the stored row restored and checked once (on the first token), and
    // a check of the current record; both end in uidValid on the GUI thread.
    void loadLoginUserFromDb();
    void refreshLoginInfo(QString callbackName);
    // Login forms by key (0 the login pop-up, 1 the user card): at most one per key, re-parented
    // to parent; created when missing and create is set.
    QWidget* getLoginForm(int key, QWidget* parent, bool create);
    void closeLoginForm(int key);
    void onClickUserBtn();
    QPoint getTitleBarUserBtnPos();
    // The user card below the user button (the hover timer's end).
    void showUserCard();
    // The message of a second instance or a decoded link: an existing regular file is opened
    // once the window is ready; anything else ("activePreApp") only brings the window forward.
    void openSecondryAppFile(QString fileName);
    // Shows the window (maximised when its state says so), raises and activates it, and opens
    // the documents that waited for the shown window.
    void showAndActivate();
    // The open documents as JSON array text, in tab order, for pages that ask through the
    // meta-object: per document window its "file", local "note" file, reading position
    // ("view") and whether it is the "active" one. Changes nothing.
    QString getOpenedFileList() const;
    void initMdiArea();
    void initFullscreenButton();
    void minimizedWindow();
    void maximizedWindow();
    // The closing sequence (mainwindowclose.cpp): the translation question, the privacy version
    // step, closeAllDocuments, the workers stopped, then the exit action.
    void closeWindow();
    // A terminating signal's close: the closing sequence without a question (every tab closes,
    // notes and reading positions are saved as on a normal close); a modal step open at the
    // time is dismissed first. The event loop ends within a few seconds whatever holds it.
    void closeOnTerminationSignal();
    // Removes "ZekCache" in the private temporary folder (the application's aboutToQuit); a link
    // in its place is removed as a link.
    void cleanup();
    // With "PRIVACY_SHOW" set: builds the privacy notice and shows it 3000 ms later.
    void privacyCheck();
    void showPrivacyNotice();
    // Stops the print worker (joined when join is set) and discards every queued print job.
    void stopPrintWorker();

    // Document file commands (mainwindowfile.cpp); nothing without a document window.
    // The print dialog for the active document; an accepted job goes to the print worker.
    void print();
    void onPrintMessage(int what, QString message, QVariant value);
    // A copy of the document file (or its text with the TXT filter) where the user chooses.
    void saveAs();
    void saveWithNote();
    // The AI assistant action (mainwindowai.cpp): on, the active document measures itself and
    // opens its AI pane; off, with the account signed in and valid, the pane closes.
    void callMireloAI();
    // Ask for a note file name only; nothing is written or read.
    void saveNotes();
    void loadNotes();

    // Garbled-text repair (mainwindowrepair.cpp).
    void fixPDFEmbededFont();
    void fixPDFEmbededFont_enhance();
    // Starts the repair worker on path and covers the window with the repair mask until the job
    // reports.
    void startFontRepair(QString path, bool enhanced);
    void fixJobDone(bool ok, int code);
    // Discards the active document's repair mapping (signed in only) and re-opens it.
    void clearFixPDFEmbededFontData();
    // The repair worker (see fontrepairworker.h); null when none is installed.
    QObject* getFixObj() const { return m_fixObj; }

    // Tabs and pages (mainwindowtabs.cpp).
    bool homeIsVisible() const;
    void onClickHome();
    void onClickWeb();
    void onClickSetting();
    // Kind 1 removes the web page, kind 2 the settings page; the stack then shows the current
    // document, else home.
    void closeNotMdiPage(int iPageKind);
    void closeWebTab();
    void onTitleTabChanged(int position);
    void checkCloseMdiChild(int position);
    void onCloseMdiChild(int position);
    void closeTab(int position);
    void tabMoved(int from, int to);
    void tabBarDoubleClicked(int index);
    // The document tab's menu at the global point: "关闭标签页" and "关闭其他标签页", which
    // close through the tab's own close road. Nothing for (0, 0) or an index without a document.
    void tabBarContextMenu(int index, QPoint point);
    // Brings the sub-window's document to the front through its title-bar tab, so the tabs,
    // the page stack and the document area stay in step; anything else is ignored.
    void setActiveSubWindow(QMdiSubWindow* window);
    void setActiveSubWindow(QWidget* window);
    // The window menu: its fixed actions, then one checkable entry per document ("&1 name"
    // and on, the first eight) that brings that document to the front. Rebuilt each time it is
    // about to show.
    void updateWindowMenu();
    QMenu* windowMenu() const { return m_windowMenu; }
    // Enables the window actions (close all, tile, cascade, next, previous) and shows the
    // window-menu separator exactly when a document window is there.
    void updateWindowActions(bool hasMdiChild);
    // The focus left the application from this window: a stay-on-top flag that bringing a
    // document up had set goes again.
    void onFocusChanged(QWidget* old, QWidget* now);
    // Toggles the application's layout direction between left-to-right and right-to-left.
    void switchLayoutDirection();
    // Receivers of documentActivated and documentClosing (mainwindowtabs.cpp).
    void followActivatedDocument(QMdiSubWindow* window);
    void markDocumentClosing(QMdiSubWindow* window);

    // Full screen (mainwindowfullscreen.cpp): entering needs a document; leaving restores the
    // state the window had before. Also the page views' way to full screen.
    void setFullscreen(bool bFull = false) override;
    bool isFullScreenI() const;

    // The one road by which a document becomes a tab. Result: 2 already open (brought to the
    // front), 1 opened, 0 refused with a message or a package download started, -1 failed.
    // bOpenWithShowTranslate, strNoteFileIDForCloud and bFromCmd do not change the road;
    // bOpenTemp keeps the document out of the recent files.
    int openFile(QString fileName, QString strLastOpenPosInfo = QString(),
                 bool bOpenWithShowTranslate = true, int FileKind = 0,
                 QString strFileIDForCloud = QString(), QString strNoteFileIDForCloud = QString(),
                 bool bOpenTemp = false, bool bFromCmd = false);
    // The road for every open that need not answer at once (a drop, the recent list, the file
    // dialog, the session reopen, the drive's pages, an attachment, a tool's result): the engine
    // opens the document on a thread of its own, and the road (openFile) runs once it has, on
    // the event loop; at once when it already has or the open goes another way (an open
    // document, a package, a book). A file system that answers slowly never holds the window
    // so. done, when given, gets openFile's answer.
    void openFileAfterEngine(const QString& path, const QString& lastReadPosInfo,
                             std::function<void(int)> done = {}, const OpenAs& as = {});
    // Opens the first of m_opensAfterEngine once the engine has, unless one is being opened.
    void runOpensAfterEngine();
    // Ways into opening (mainwindowways.cpp): the file dialog (always 1), a recent-file action
    // (the sender), a path with the defaults, and a document's attachment.
    int open();
    void openRecentFile();
    void openFileByPath(const QString& path);
    void OpenAttachFile(QString szPathName);
    // Reopens the documents of the previous run when "APP/OPEN_LAST_FILE" is on, in their order,
    // one after the other.
    void initLastOpenFiles();

    // Sibling requests (mainwindowsiblings.cpp). Opens here when the document is open here,
    // else keeps the request and asks the siblings (result 1). callBackKind 1 and 3 report the
    // open with openHWCFileResult and openLocalFileResult, 2 with the home tab's
    // openHWCFileResultOnOtherPart (the first five callback arguments as texts).
    int openFileInMultiInstanseApp(QString fileName, QString strLastOpenPosInfo = QString(),
                                   bool bOpenWithShowTranslate = true, int FileKind = 0,
                                   QString strFileIDForCloud = QString(),
                                   QString strNoteFileIDForCloud = QString(),
                                   bool bOpenTemp = false, int callBackKind = 0,
                                   QVariantList callbackInfoList = QVariantList());
    // Answers whether the document is open here and brings it up when it is.
    void checkOpened(QString fileName);
    // Counts the siblings' answers for the pending request and opens it once all iCheckTotal
    // said it is not open with them.
    void checkSiblingOpenResult(QString strPath, bool bOpened, int iCheckTotal);
    void siblingProximityRequest(QRect rect);
    void openFileFromSiblingRequest(QString fileName);
    void siblingReceive() {}

    // Commands on the active document (mainwindowcommands.cpp): each forwards to the active
    // document window's active view and does nothing without a document window.
    void firstPage();
    void prevPage();
    void nextPage();
    void lastPage();
    void goBackward();
    void goForward();
    void zoomin();
    void zoomout();
    void realsize();
    void fitwidth();
    void fitheight();
    void rotateAllPage_clock();
    void roteteCurrentPage_clock();
    void setPageShowMode(int pagemode);
    void scrollToPreOrNextPagePart(int iDirection, int iStep); // the main view
    void prevResult();
    void nextResult();
    void handTool();
    void selectText();
    void selectImage();
    void ocr();
    void ocrFullFile();
    void wordTranslateClick();
    // The full-translation command: the active document's translation view.
    void translateClick();
    void freeText();
    void textBox();
    void indicationBox();
    void addNoteHighlightText();
    void addNoteUnderLineText();
    void addNoteWavyLineText();
    void addNoteCrossoutText();
    void addNoteRectangle();
    void addNoteLine();
    void addNoteCurve();
    void addNoteMarkerCurve();
    void addNoteEllipse();
    void addAnnotationNote();
    void CallEraser();
    void addNoteBookMark();
    void unDo();
    void reDo();
    void selectAllPages();
    void onKeyCtrlAPressed();
    void copy();
    void enhancedCopy();
    // The active document window's left area (左侧边栏) and its second view beside or below
    // the first.
    void OnShowLeftSideControl(bool bShow);
    void splitHorizon(bool checked = false);
    void splitVertical(bool checked = false);
    // The active document window's word counts (字数统计).
    void callWordCountDlg();
    // Shows annotations when bShow is set, else toggles them (main view and split view).
    void OnDisplayNoteControl(bool bShow);
    // A touch gesture on a page view locks the document actions until it ends.
    void lockAllActionsForLockGesture(PageRender* view, bool lock);
    // The ribbon's page box and zoom box were confirmed (the sender is the box's edit).
    void turnToPage();
    void zoomTo();
    // Left and right keys: the horizontal scroll bar when it shows, else a page step.
    void scrollHorizontally(bool left);
    // The page-edit range box was edited: a valid range selects those pages of the document,
    // anything else selects none (with a warning for a range the document cannot have).
    void onEditPageRangeEdited();
    // updateEditPage: the page-subset box shows the kind (kind < 6) or the range and its page
    // count; the active document's page-edit selection text becomes range.
    void onUpdateEditPage(int kind, QString range);
    // Drops every document's cached pages; the active document lays out and repaints at once.
    void refreshAllPageViews();
    // Brings the tab of the document at path to the front (nothing when it is the active one).
    void activateDocumentTab(const QString& path);
    // The document area's geometry; (0, 0, 0, 0) without one.
    QRect mdiAreaGeometry() const;
    // The find button changed: the find dialog shows or hides to follow it, remembers that,
    // and takes the keyword focus when shown.
    void search();

    // Reading background and preferences (mainwindowsettingpage.cpp). The mode's page colour
    // goes to the engine (entry 21; entry 126 re-applies it when refresh), the ribbon checks
    // the mode's action and every page view repaints; c is not used, the mode alone decides.
    void setReadBkMode(int readBkMode, QColor c = QColor(), bool refresh = true);
    QColor getReadBkColor() const;
    // The colour around pages for the stored mode (the theme decides mode 0's).
    QColor getReadBkColorOfInterval() const;
    QColor readingBackground() const override { return getReadBkColor(); }
    QColor gapBackground() const override { return getReadBkColorOfInterval(); }
    // Shows the settings page (made on first use, with the about section when tab is 7) and
    // tells it which section to show.
    void showSettingPage(int tab);
    // The help manual beside the program, opened as a document.
    void openHelperPdf();
    // The settings page's preferences; null before the page was first shown.
    SettingDialog* settingDialog() const;

    // Document tools (mainwindowtools.cpp). The one merge dialog, shown without modality and
    // raised when it is open already; it starts with the active document.
    void mergeDocument();
    // Shows path in the desktop's file manager: a folder itself, a file's folder.
    void openFilePos(QString path);
    // The split and page-extraction dialogs for the active document, run modally; nothing
    // without a document window.
    void splitDocument();
    void extractPage();
    // A page-edit selection as a page-range text: a page-subset name becomes its pages joined
    // by "," (landscape pages are those whose orientation is true); any other text is returned
    // as it is, the empty text stays empty.
    static QString expandPageSubset(const QString& text, int pageCount, const QVariantList& orientations);

    // Online conversion (mainwindowconvert.cpp). A convert action of the ribbon: its
    // "typeName" opens the conversion dialog on that type.
    void onConvertTriggered(bool checked = false);
    // The one conversion dialog, made or reused for the current document, on typeName's page.
    void showConvertDialog(QString typeName);
    // A path the conversion page asked to open: a document opens here, a folder shows in the
    // file manager, and any other file only shows its folder (never run).
    void openFileWithDefaultOrCustom(QString path);

    // The About box, run modally (mainwindowabout.cpp); its "检查更新" is checkUpdate(true).
    void about();

    // Read aloud (mainwindowreadaloud.cpp): on, the one read-aloud bar (made on first use)
    // reads the active document's full-text paragraphs; off, it pauses and hides. The bar's
    // playing paragraph is highlighted on the active document's main view.
    void readAloud(bool bShow);
    // The read-aloud bar; null before the first readAloud(true).
    MediaplayerDialog* mediaplayerDialog() const { return m_mediaplayerDialog; }
    void closeReadAloudDialog() override;
    void firstPagePainted() override;

    // Update checks (mainwindowupdate.cpp). The update library is set up anew at every show;
    // checkUpdate asks it to check with or without its user interface.
    void initWinSparkle();
    void checkUpdate(bool bUseCheckUI = true);
    // Starts the own appcast check on the update thread when the pace allows and the update
    // server is configured; an existing thread is left alone.
    void checkUpdateOwner();
    // The update thread's answer, read on that thread: signals haveNewVersion for a newer
    // version of the first entry that was not skipped.
    void parseAppcast(QString xml);
    // The maintenance tool's check: installed against the repository's newest version.
    void checkUpdate2();
    // The cloud drive's upload command for the document in front (mainwindowupload.cpp):
    // offline a notice; a local document goes into the drive (the drive's login page first
    // while signed out); a cloud document's notes are written and sent.
    void uploadFileOrUpdateToHwcloud();
    // The drive's login page in the shared pop-up form; the form gets its plain look back on
    // every login result.
    void showCloudDriveLogin();
    // The drive client of that login page, made by the first showCloudDriveLogin; null before.
    OperatorHWCloud* cloudLoginClient() const { return m_cloudLoginClient; }
    // The upload's results (mainwindowcloudresults.cpp). Success switches the document window
    // over to the drive's local copy; the "message" of a step that did not switch is shown.
    // Paths and ids of a result are confined to the drive's and the program's folders; a
    // refused result changes nothing on disk.
    void onUploadFileResult(QJsonObject json);
    // The note upload's result: the note file is replaced by the one handed back; the view's
    // cloud state follows.
    void onUpdateFileNoteResult(QJsonObject json);
    // A cloud document gone from the drive: the back-up-or-delete dialog over a temporary open
    // of the copy; true when the local copy was deleted. A copy not open yet is opened through
    // openFileAfterEngine and asked about once it is (the answer here is then false).
    bool handleFileNotInCloud(QString strFileId, QString strFilePath, QString strNotePath);
    // The dialog itself; opened is the road's answer for the copy (2: it was open before, and
    // stays open).
    bool askAboutFileNotInCloud(const QString& strFileId, const QString& strFilePath,
                                const QString& strNotePath, int opened);
    // Closes the document's tab, deletes the copy and its note (only inside the drive's files
    // folder, the note folder or the private temporary folder) and lets the home tab forget it.
    void deleteLocalCloudFile(QString strFileId, QString strFilePath, QString strNotePath);

    // Web pages of the main window (mainwindowweb.cpp).
    // The browser's cookies are deleted and its HTTP cache emptied (when its cache folder
    // exists), then the engine re-applies its display settings (entry 126). True when the
    // browser runtime took the cookie deletion; false without a runtime.
    bool clearCache();
    // Empties the HTTP cache of the browser's own profile; nothing without a runtime.
    void clearBrowserCache();
    // The built-in browser: its manager (made by the first openUrlInBrowser) and its window
    // (null while none is open).
    BrowserManager* browserManager() const { return m_browserManager; }
    BrowserWindow* browserWindow() const;
    // The hidden background form that runs pages off screen (initOtherWeb); null before.
    ShowUrlForm* backgroundForm() const;
    // Tab mode: pages such as the browser live in the page stack (at position 1) instead of
    // being document-area sub-windows with a tab.
    bool webTabMode() const { return m_webTabMode; }
    void setWebTabMode(bool on) { m_webTabMode = on; }

public slots:
    // Creates the shared hidden pop-up form (child of the window) and the background form
    // when missing; nothing without the browser runtime.
    void initOtherWeb();
    // Opens url in the built-in browser: the first call makes the browser window (a
    // sub-window "网页浏览" with its tab, or page-stack position 1 in tab mode); later calls
    // open a new tab and announce its view to the downloads panel.
    void openUrlInBrowser(QString url);
    // The services panel's "openURL" message: JSON {"type", "url", "repeat"}; nothing unless
    // all three keys are there.
    void onWebWidgetOpenUrl(QString json);

signals:
    // A new browser view, for the downloads panel.
    void sendQCEFWebViewToDownloadManager(QCefView* view, BrowserWindow* window);

public:

public:
    // The update repository's newest version; error stays empty on success.
    void getLatestVersion(QString& version, QString& error);
    // The own check's thread; null before checkUpdateOwner started one and after the close.
    UpdateThread* updateThread() const { return m_updateThread; }
    // Sets the thread's stop flag, waits for it without time limit and deletes it.
    void stopUpdateThread();

    // True from the start of the closing sequence; cleared when a document refused to close.
    bool isClosing() const { return m_closing; }
    // Questions, the documents to reopen, the print question, and every sub-window closed;
    // then the window settings are written and g_mainWindowClosing set. False when something
    // stays open (g_mainWindowClosing then stays clear).
    bool closeAllDocuments();
    // Pause every running whole-document OCR and ask; false (OCR resumed) unless confirmed.
    bool confirmCloseWhileOcr();
    bool confirmCloseDocumentWhileOcr(QMdiSubWindow* window);
    // A "确定" / "取消" question centred over the window; the button index (0 confirmed, -1
    // dismissed).
    int askConfirm(const QString& text);
    // The sign-in pop-up, modal over parent: the login page loaded (unless it shows already)
    // and the keyboard switched to US English for the account name. Nothing when the login page
    // has no address.
    void execLoginPopup(QWidget* parent);

private slots:
    // The update library's skip choice hides the title bar's update button.
    void hideNewVersionButton();
    // The second receiver of the repair worker's jobDone: the analysis learns of the repair.
    void announceRepairToAnalysis(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Hides the shared pop-up form while another window than this one or the cloud page
    // holds it (mainwindowweb.cpp).
    void focusOutEvent(QFocusEvent* event) override;
    // The window itself takes the focus only where nothing in it holds it: the document in
    // front gets it (mainwindowevents.cpp).
    void focusInEvent(QFocusEvent* event) override;
    // Ctrl+O and Ctrl+Shift+S reach open and save-as also while their actions are disabled
    // (mainwindowevents.cpp).
    void keyPressEvent(QKeyEvent* event) override;
    // Frameless window events (mainwindowevents.cpp, mainwindownative.cpp).
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Files dragged onto the window are taken as a copy, whatever the source proposes: a source
    // told "move" removes its file once the drop is taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
#endif

public:
    // Seams for the token's timers and clock: production uses single-shot timers on the window
    // calling the slot by name, and the system clock in milliseconds since the epoch.
    using TimerSeam = std::function<void(int delayMs, const char* slot)>;
    using ClockSeam = std::function<qint64()>;
    void setTimerSeam(TimerSeam seam);
    void setClockSeam(ClockSeam seam);

private:
    void schedule(int delayMs, const char* slot);
    qint64 clockNow() const;
    void requestServerTime(bool bTryOnce, bool waitForAnswer = false);
    void computeServiceToken();
    // The module configuration (g_moduleConfig): the defaults at start, then the service's answer
    // laid over them once a service token exists; asked again at each renewal until it came.
    void initModuleConfig();
    void fetchModuleConfig();
    void runLoginCheck(const QString& callbackName, std::function<StoredLoginCheck()> check);
    QString userCardUrl() const;
    void initAccount();
    // The cloud drive's local paths and token table, and the page bridge's host
    // (mainwindowcloud.cpp).
    void initCloudDrive();
    void setupUi();
    // The active sub-window's page document window and its active view, or null.
    MdiChildProxy* activeDocumentWindow() const;
    PageRender* activeView() const;
    void createStatusBar();
    void createDocumentContainer();
    void createCentralArea();
    void initConnect();
    void connectWindowHandle();
    // Runs act on the main and the split page view of every document window.
    void forEachPageView(const std::function<void(PageRender*)>& act);
    // The page views of every document window take the dpi of the screen the window is on.
    void updateViewsScreenDpi();
    // Follows the dpi changes of the screen the window is on (screen may be null).
    void followScreenDpi(QScreen* screen);
    // The ribbon's connections to the title bar, the settings centre and the theme switch.
    void connectRibbon();
    void layoutCentralWidget(QWidget* centralArea);
    QString lastReadPosition(const QString& path) const;
    // Runs the opens openFileWhenReady holds, in the order asked, once the window is ready and
    // shown; else leaves them for the step that completes both.
    void runWaitingOpens();
    // After the last waiting open: with no document open and the empty document area in front,
    // the start page comes forward (and the start's later steps run, when they still wait).
    void showStartPageWhenNothingOpened();
    // The keyboard focus goes to the page view of the document in front (to the document window
    // itself for one without a page view); nothing while another page is in front.
    void focusFrontDocument();
    // Opening (mainwindowopen.cpp).
    void initOpening();
    // A library (public.db) another process holds at start: the user is told once the window is
    // up, and the lists are read again when it is free.
    void watchBusyLibrary();
    void bringToFront(QMdiSubWindow* window);
    void restoreMinimisedWindow();
    QMdiSubWindow* openWithEngine(const QString& path, const QString& lastOpenPos, int kind,
                                  const QString& packagePath, const QString& cloudId = QString());
    // Has the engine open fileName on a thread of its own (while the window is still being
    // built, or before a later open's road), when its open will go to the engine; the path the
    // open will take it by, else empty.
    QString openAheadOfWindow(const QString& fileName);
    // The rest of runOpensAfterEngine's open of the first path waiting, once found says where
    // it leads; ahead names an open ahead of it already under way, when there is one.
    void openAfterPathFound(const QString& path, const FoundPath& found, const QString& ahead);
    // The document window showing the document at canonical (an absolute canonical path), or
    // null; asks the file system about no other path than a package's copy.
    QMdiSubWindow* openDocumentWindow(const QString& canonical) const;
    void reportOpenFailure(void* openContext);
    // Turns an activation the document area made of its own accord back to the document of the
    // title bar's current tab.
    void keepAreaWithTab(QMdiSubWindow* window);
    // The document window of a title-bar tab position (1 is the first document), or null.
    QMdiSubWindow* documentWindowAt(int position) const;
    QMdiSubWindow* createMdiChild(const QString& fileName, void* hFile, void* hError,
                                  const QString& lastOpenPosInfo, const QString& displayPath);
    // EPUB books (mainwindowepub.cpp): the book window for epub, else the document window.
    QMdiSubWindow* createMdiChild(bool epub, const QString& fileName, void* hFile, void* hError,
                                  const QString& lastOpenPosInfo);
    static bool isEpubPath(const QString& path);
    // Opens the book through the EPUB layer into a new book window; null after the error box.
    // With openedAhead the book's handle comes from there (taken; null: it could not be opened)
    // instead of an open now.
    QMdiSubWindow* openEpub(const QString& path, const QString& documentId, int kind,
                            void** openedAhead = nullptr);
    // What a look off the window's thread took of a book or a package on the way to its tab,
    // besides where its path leads (the file may lie on a file system that answers slowly):
    // the document's id (by its whole file's digest), a book's handle (null when it could not be
    // opened; its table of contents read) and a package's descriptor address.
    struct BookLook {
        FoundPath found;
        QString id;
        void* book = nullptr;
        QString packageSource;
    };
    // Looks at the book or package path on a thread of its own and calls done on this thread
    // with what it took; a book's handle nobody takes is closed (closeBookLooked).
    void lookAtBookOffThread(const QString& path, std::function<void(const BookLook&)> done);
    void closeBookLooked();
    void updateEpubActions(EpubMdiChild* book);
    // The ribbon hides while a book is in front; the category index is kept per window kind.
    void updateRibbonForWindow(QMdiSubWindow* window);
    void closeEpubWindows();
    void deliverRenderResult(const QByteArray& pictureRecord);
    // Background analysis (mainwindowreadingaids.cpp): the task and its forwarding, and the
    // three analyses of an opened document, queued 2000 ms after the open, and their end when
    // the document closes.
    void initBackgroundAnalysis();
    void dropDocumentAnalysis(const QString& path);
    // Watches the network configurations and reports changes as netChange.
    void initNetworkWatch();
    // The off-screen page form (mainwindowoffscreen.cpp): made once by the initialisation step,
    // deleted with the window that made it.
    void initOffScreenRender();
    // The word-translation pop-up belongs to the page it was asked on: another page or document
    // hides it unless it is pinned (mainwindowreadingaids.cpp).
    void hideUnpinnedTranslatePopup();
    void releaseOffScreenRender();
    void queueDocumentAnalysis(const QString& path, int pageCount);
    // Package documents (mainwindowykt.cpp): 1 with the package's local document (recorded in
    // the mapping), 0 when its download was started, -1 when it cannot be resolved; sourceRead
    // as prepareYktPackage's.
    int resolveYktPackage(const QString& packagePath, QString* localPath,
                          const QString* sourceRead = nullptr);
    void connectTitleBar();
    void connectTabKeys();
    bool documentsClosedForExit() const;
    // The update checks' connections and the own check's timer (mainwindowupdate.cpp).
    void initUpdateChecks();
    void testFileAssociation();
    void showNoNewerVersionBox(const QString& installed);
    void createBrowserWindow();
    // The successful upload's switch-over of the document window to the drive's local copy
    // (mainwindowcloudresults.cpp); active: sub is the active sub-window. False when the copy
    // is refused or cannot be opened.
    bool switchToCloudCopy(QMdiSubWindow* sub, MdiChildProxy* document, const QJsonObject& json,
                           bool active);
    // The requests of other pages to open an address in the built-in browser.
    void connectWebPages();
    // Preferences (mainwindowsettingpage.cpp): the start-up background, the settings centre's
    // connections, and the preference announcements of the settings page's dialog.
    void initPreferenceWiring();
    void applySetup(int type, void* value);
    void resetSetup();
    QPointer<QWidget>* pageSlot(int pageKind);
    // Shows or hides the parent of the ribbon's services panel (a web view).
    void setServicePanelVisible(bool visible);
    // The document area is shown again with its tab unchanged: its document is back in front.
    void documentAreaShownAgain();
    void initWindowMenu();
    // Closes the sub-window's document through its title-bar tab; nothing for a closed one.
    void closeSubWindowTab(QMdiSubWindow* window);
    // "打开文件位置" for a local document's tab menu; nothing for other windows.
    void addOpenFolderEntry(QMenu* menu, MdiChildProxy* document);
    void placeFullscreenButton();
    // The hidden find dialog joins the central splitter: after the first page at start (see
    // laterStartSteps), or at once when asked for before.
    void createSearchDialog();
    // Full screen hides the find dialog; leaving gives it back its visibility from before.
    void followFullscreenWithSearchDialog(bool full);
    // Gives Escape to the view's leave action in full screen, to the select shortcut outside.
    void followFullscreenWithEscape(bool full);
    void refreshActions();
    int askCloseTabs();
    // Asks every live web form to close its page (once per close sequence); true while some
    // have not reported, when the window closes again by itself.
    bool waitForWebForms();
    void webFormClosed();
    void connectFixObj();
    void storeDocumentsToReopen();
    // The folder a file chooser starts in: "lastDir", else the user's Documents folder.
    QString lastDirectory() const;
    void storeWindowCenter();
#ifdef Q_OS_WIN
    bool cursorInWindow(QPoint* local) const;
#endif

    QWidget* m_centralWidget = nullptr;
    std::unique_ptr<PublicDatabase> m_publicDatabase;
    QList<LoginZekForm*> m_loginForms;
    QString m_sysTimeUrl;
    bool m_serverTimeReady = false;
    bool m_loginLoadStarted = false;
    bool m_moduleConfigAsked = false; // a module configuration request is on its way
    QTimer* m_userCardTimer = nullptr;
    TimerSeam m_timerSeam;
    ClockSeam m_clockSeam;
    std::unique_ptr<EpubHelper> m_epubHelper;
    std::unique_ptr<MainWindowBridgeHost> m_bridgeHost; // installed by onInit
    WorkGetAccessTocken* m_tokenThread = nullptr;       // child; started by onInit
    QStringList m_supportedSuffixes;
    bool m_ready = false;
    int m_waitingOpens = 0; // openFileWhenReady requests not opened yet
    QList<std::function<void()>> m_opensAwaitingWindow; // their opens, for runWaitingOpens
    QString m_openingAhead; // the first of them, opened by the engine meanwhile
    // The paths of second starts, in the order they came, while where they lead is looked at
    // off this thread; handed to openFileWhenReady in that order, whichever look ends first.
    DocumentPathsInOrder m_secondStartLooks;
    // The sibling protocol's paths likewise: its answers go out in the order asked.
    DocumentPathsInOrder m_siblingLooks;
    // The given path openFile is called for and what was found of it, while it is.
    QString m_pathFoundFor;
    FoundPath m_pathFound;
    // What a look off this thread took of the book or package being opened, for m_pathFoundFor.
    BookLook m_bookFound;
    // The opens waiting for the engine (openFileAfterEngine), in the order asked: the first is
    // being opened; the others wait for it, so the engine opens one file at a time.
    struct OpenAfterEngine {
        QString path;
        QString position;
        OpenAs as;
        std::function<void(int)> done;
    };
    QList<OpenAfterEngine> m_opensAfterEngine;
    bool m_engineOpening = false;
    bool m_laterStepsPending = false; // laterStartSteps waits for the first painted page
    bool m_ownsWordAutomation = false; // this window made g_qword
    TitleBarWithTab* m_titleBar = nullptr;
    MainWindowRibbon* m_ribbon = nullptr; // the actions and the ribbon, built by onInit
    BackGroundTask* m_backgroundTask = nullptr; // child; built by onInit
    bool m_ownsOffScreenForm = false;           // this window made g_offScreenRenderForm
    StyleMdiArea* m_mdiArea = nullptr;
    QTabBar* m_mdiTabBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    QStackedWidget* m_pageStack = nullptr;
    QWidget* m_documentContainer = nullptr;
    QStatusBar* m_statusBar = nullptr;
    FullscreenButton* m_fullscreenButton = nullptr;
    SearchDialog* m_searchDialog = nullptr;
    QSplitter* m_centralSplitter = nullptr; // the page stack and the find dialog
    WindowPreferences m_preferences;
    QList<LastOpenFile> m_lastOpenFiles;
    QPointer<QWidget> m_homePage;
    QPointer<HomeTab> m_homeBuilding; // a home tab built in steps, not in the stack yet
    QPointer<QWidget> m_webPage;
    QPointer<QWidget> m_settingPage;
    QPointer<SettingDialog> m_settingDialog;
    Qt::WindowStates m_stateBeforeFullscreen = Qt::WindowNoState;
    // The sibling request waiting for answers, and the answers counted so far.
    struct SiblingRequest {
        QString fileName;
        QString position;
        bool showTranslate = true;
        int kind = 0;
        QString cloudFileId;
        QString cloudNoteId;
        bool temporary = false;
        int callbackKind = 0;
        QVariantList callbackArgs;
    };
    SiblingRequest m_siblingRequest;
    int m_siblingAnswers = 0;
    // Package path to the local document it was unpacked to, for the life of the process.
    QMap<QString, QString> m_yktPackages;
    QPointer<QDialog> m_mergeDialog;
    bool m_closing = false;
    MediaplayerDialog* m_mediaplayerDialog = nullptr; // child; kept once made
    // Web forms still to report closeFinished before the window may close; -1 before the first
    // close request.
    int m_webFormCloseCount = -1;
    // Set by a terminating signal: the closing sequence asks nothing.
    bool m_closingUnattended = false;
    std::unique_ptr<OwnMessageBoxButton> m_privacyButton;
    std::unique_ptr<QList<OwnMessageBoxButton*>> m_privacyButtons;
    std::unique_ptr<OwnMessageBoxLayout> m_privacyLayout;
    QPointer<OwnMessageBox> m_privacyNotice;
    QObject* m_fixObj = nullptr; // the repair worker, owned
    AutoFixCounter* m_autoFixCounter = nullptr; // the repair mask's driver, from the first repair; owned
    UpdateThread* m_updateThread = nullptr; // owned; see stopUpdateThread
    // The document window of the active sub-window; read by page views on any thread.
    std::atomic<QWidget*> m_currentDocumentWindow{nullptr};
    // The built-in browser (mainwindowweb.cpp): the manager lives as long as the window; the
    // browser window is forgotten when it is destroyed.
    BrowserManager* m_browserManager = nullptr;
    QPointer<BrowserWindow> m_browserWindow;
    QPointer<QMdiSubWindow> m_browserSubWindow; // outside tab mode
    bool m_webTabMode = false;
    QPointer<ShowUrlForm> m_backgroundForm;
    QMetaObject::Connection m_screenDpiConnection; // the dpi changes of the window's screen
    bool m_windowHandleConnected = false;
    OperatorHWCloud* m_cloudLoginClient = nullptr; // child; made by the first drive login
};
