// ShowUrlForm: the widget that hosts one web page of the program and its bridge.
//
// It creates its view (QCefViewImpl) in its "frame" child and navigates it (openUrl); delivers
// the program's replies to the page as calls of page functions (sigSendMessageToJS), holding
// them until the page's main frame has loaded; replaces a page that failed by a fallback address
// or the offline page; offers a title bar, a floating close button and window dragging, also from
// inside the page; prints its page into a PDF file; and dispatches every bridge call of the page
// (onInvokeMethod): some it answers, some it performs, the ones that belong to its owner become
// request signals, and unknown names go to the owner unchanged (transmitInvokeMethod).
//
// Replies: sigSendMessageToJS(callbackName, text) runs callbackName(text) in the page, from the
// event loop (queued), in the order emitted. Replies wait until the main frame has loaded; a new
// main-frame load discards replies still waiting; after closeCefView they are dropped.
//
// Ownership: the view and the widgets are children of the form. An owner that calls
// closeCefView must not delete the form: it deletes itself after closeFinished. Every live form
// is in liveInstances(). GUI thread only; nothing throws.
#pragma once

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>

class QCefViewImpl;
class QFrame;
class QLabel;
class QPushButton;
class ButtonDialog;
class SettingsBridge;
struct BridgeCall;

class ShowUrlForm : public QWidget {
    Q_OBJECT
public:
    // Makes the view of a form inside frame; tests install one that records scripts.
    using ViewFactory = std::function<QCefViewImpl*(QWidget* frame, bool allowExternalLinks)>;

    // Without a parent the form is a frameless window. flag2 and size are kept for callers and
    // not used; allowExternalLinks goes to the view.
    explicit ShowUrlForm(QWidget* parent = nullptr, bool drawBorder = false, bool flag2 = false,
                         QSize size = QSize(10, 10), bool allowExternalLinks = true);
    ~ShowUrlForm() override;

    // A page opened before watched (this form, or the one that holds it) is first shown loads
    // when it is (QCefView::setLoadWhenShown): for forms built at start that may never be
    // looked at.
    void setLoadWhenShown(QWidget* watched);
    // Stores url and fallbackUrl and navigates the view (an invalid url is logged and not
    // loaded). fallbackUrl is loaded instead when the page fails. Always true.
    bool openUrl(const QString& url, bool unused = false, QString fallbackUrl = QString(),
                 bool openNewAsSignal = false);
    // Closes the view once; closeFinished follows (see the class comment).
    void closeCefView();
    void setTitle(const QString& text);
    void setTitleBarVisible(bool visible);
    void setShowCloseButton(bool show);
    // The pages allowed to hand tokens to the program ("zekLogInResultFromServer"); empty: any.
    void setUrlList(const QStringList& urls) { m_urlList = urls; }
    // True when the list is empty or the page shown now has the scheme, host, port and path of
    // one of its entries (query and fragment not compared: a redirect page carries its own).
    bool pageMatchesUrlList() const;
    // A small map of named texts that owners keep on the form (a sign-in page's callback name).
    void setNamedValue(const QString& name, const QString& value) { m_namedValues[name] = value; }
    QString namedValue(const QString& name) const { return m_namedValues.value(name); }
    // Loads url with "?isShowAllPage=1" (for a form in printMode) and prints it to pdfPath when
    // the page reports it has laid out all its pages.
    void exportPageToPdf(const QString& url, const QString& pdfPath);
    // Runs script in the page's main frame unless the form is closing.
    void runJavaScript(const QString& script);
    // A theme switch (dark or light) reaches the page: the program's own pages and the maker's
    // take the new theme as they would on loading; other pages are left alone.
    void followTheme(bool dark);
    static void sendMessageToJS(ShowUrlForm* form, const QString& callbackName,
                                const QString& json);
    static QSet<ShowUrlForm*>& liveInstances();
    // The built-in page shown when a page cannot be reached.
    static QString offlinePageUrl();
    static void setViewFactory(ViewFactory factory); // empty: the real view
    // The preferences behind the settings page; not owned (the shell makes it a child of the
    // form). Without one the form ignores the settings calls.
    void setSettingsBridge(SettingsBridge* settings) { m_settings = settings; }
    SettingsBridge* settingsBridge() const { return m_settings; }
    // A file the user chose for this page in one of its owner's dialogs (a save target, an
    // upload): besides the recent list's documents the only files the page may ask about
    // ("zekCanOpenDocument").
    void addChosenFile(const QString& path);

    QCefViewImpl* view() const { return m_view; }
    QString url() const { return m_url; } // the address of the last openUrl
    QString offlineReturnUrl() const { return m_offlineReturnUrl; }
    bool isPageLoaded() const { return m_loaded; }

    // Set directly by owners.
    bool printMode = false;        // the form exists to print its page into a PDF file
    bool webDragEnabled = false;   // page mouse events drag the window
    bool dragMovesSelf = true;     // a page drag moves the form, not its host
    QRect dragRect;                // page area where a drag may start; empty: anywhere
    QWidget* hostWindow = nullptr; // window that embeds the form; not owned
    bool isBackgroundForm = false; // the main window's hidden form for pages run off screen

signals:
    void sigLoadStart();
    void sigLoadEnd();
    void sigSendMessageToJS(QString callbackName, QString strJsonInfo);
    void responseResult(QString strUrl, QString strResult);
    void responseZekLogInResult(bool bResult, QString strJsonResult);
    void requestSetParentDlgWH(int iWidth, int iHeight);
    void requestCopy(QString strJsonInfo);
    void requestCloseWindow();
    void requestZekOpenLocalFile(QString strLocalFilePath, QString callbackName);
    void requestCheckFolderExistInHWCloud(QString strFolderId, QString strFolderName,
                                          QString callbackName, QString callbackAdditionParam);
    void requestDecodeTranslateStr(int pageIdx, int blockIdx, QString str, int keyIndex,
                                   QString callbackName);
    void requestSlideTranslatePageTo(int height, int posPercent);
    void requestSetSyncSlide(bool);
    void requestHighlightLeftBlock(int page, float x1, float y1, float x2, float y2);
    void requestExpandLeft(bool);
    void requestCancelHighLight();
    void requestSaveToFile(QString id, QString type, QString callbackName);
    void sigPdfPrintingFinished(QString filePath, bool success);
    void requestCloseTranslateRightArea();
    void requestRetryTranslateFromRightArea(QString id, QString callbackName);
    void requestGetSelectTranslateVersion(QString id, QString callbackName);
    void requestSwitchTranslateVersion(QString id, QString callbackName);
    void switchTitleBar();
    void requestClearRecentFiles(QString callbackName);
    void onReceiveGetContentsFromPath(QString callbackParam, QString callbackName);
    void onReceiveGetCurrentFolderPath(QString callbackName);
    void onReceiveRequestDocumentSearchOnMyfolder(QString callbackParam, QString callbackName);
    void onReceiveRequestGetSearchPathOnStart(QString callbackName);
    void onReceiveGetRawRequestFromJS(QString jsonRequest, QString callbackName);
    void onReceiveGetAIInfo(QString callbackName);
    void onReceiveStopAIAnswer();
    void requestGetTranslatedItemsByNum(int count, QString callbackName);
    void requestRemoveTranslateItemFromHomepageFromJS(QString id, QString callbackName);
    void requestOpenTranslateFileOnTranslateFromJS(QString id, QString callbackName);
    void requestRetryTranslateItemFromHomepageFromJS(QString id, QString callbackName);
    void requestZekSelectLocalFileToOpen(QString callbackName);
    void requestOpenURLInBrowser(QString strUrl);
    void requestZekIsHWCLogIn(QString callbackName);
    void requestZekHWCLogIn(QString callbackName);
    void requestZekHWCLogOut();
    void requestZekHWCGetUserInfo(QString callbackName);
    void requestZekHWCSynchdataToLocal(QString callbackName);
    void requestZekHWCGetFilesInfoInFolder(QString strFolderId, QString callbackName);
    void requestZekHWCSearchFiles(QString strSearch, QString callbackName);
    void requestZekHWCOpenFile(QString strFileId, QString callbackName);
    void requestZekHWCGetSaveFilePath(QString saveFileType, QString strResFileName,
                                      QString callbackName);
    void requestZekHWCSaveFileToLocal(QString strFileId, QString strSavePath, QString callbackName);
    void requestZekHWCSelectFileToUpload(QString callbackName);
    void requestZekHWCUploadfileToCloud(QString strLocalFilePath, QString strParentId,
                                        QString callbackName);
    void requestZekHWCUpdateFileName(QString strFileId, QString strFileNewName,
                                     QString callbackName, QString moduleName);
    void requestZekHWCDeleteFile(QString strFileID, QString callbackName);
    void requestUpdateRecentFiles(QString callbackName);
    void requestRemoveRecentFile(QString strFilePath, QString callbackName);
    void requestChangeFileName(QString oldName, QString newName, QString callbackName);
    void requestAutoChangeFileName(QString oldName, QString callbackName);
    void requestOpenLocalDir(QString strFilePath, QString callbackName);
    void requestHWCOpenDir(QString strFileId, QString callbackName);
    void requestRemoveCloudRecentFile(QString strFileId, QString callbackName);
    void requestGetFileQueryInfo(QString callbackName);
    void requestGetFileText(QString callbackName);
    void printReslut(QString strUrl, QString strSavePath, bool bResult);
    void parentChange();
    void clickFrameClosBtn();
    void clickCloseOnWeb();
    void widgetShow();
    void widgetHidden();
    void openDragInFileInWeb(QString strFilePath);
    void moveWithWeb(QPoint ptDelta);
    void mouseInfoOnWeb(QString strInfoName, QVariantList arguments);
    void toMainWindowCheckUpdate();
    void toMainWindowOpenHelperPDF();
    void toMainWindowShowAbout();
    void transmitInvokeMethod(int browserId, qlonglong frameId, QString method,
                              QVariantList arguments);
    void closeFinished();

public slots:
    // The bridge dispatcher: every page call arrives here.
    void onInvokeMethod(int browserId, qlonglong frameId, const QString& method,
                        const QVariantList& arguments);
    void onReceiveCallCfunction(const QString& strJsonInfo);
    Q_INVOKABLE void function1(int iParam, QString strParam);
    Q_INVOKABLE void requestCheckNetWorkOnline(QString callbackName, QString callbackParam);
    Q_INVOKABLE void checkFolderExistInHWCloud(QString strFolderId, QString strFolderName,
                                               QString callbackName, QString callbackAdditionParam);
    // The settings page's calls: a section's values as compact JSON to callbackName, and the
    // result of storing one value as decimal text.
    void onReceiveSettingGetData(int page, const QString& callbackName);
    void onReceiveSettingSetValue(const QJsonObject& js, const QString& callbackName);
    void onReceiveSettingClearCache(const QString& operation);
    void onGetNowTheme(const QString& callbackName);
    void onReceiveSigFinshOnAllPageModeSignal(const QString& strURL,
                                              const QString& strPageInfoJsonFormat);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildWidgets();
    void createView(bool allowExternalLinks);
    void onLoadStart(int browserId, qlonglong frameId, bool isMainFrame, int transitionType);
    void onLoadEnd(int browserId, qlonglong frameId, bool isMainFrame, int httpStatusCode);
    void onLoadError(int browserId, qlonglong frameId, bool isMainFrame, int errorCode,
                     const QString& errorMsg, const QString& failedUrl);
    void flushPendingScripts(int browserId, qlonglong frameId, bool isMainFrame,
                             int httpStatusCode);
    void deliverReply(const QString& callbackName, const QString& json);
    void showOfflinePage(qlonglong frameId);
    void printToPdfResultWithCef(bool ok, const QString& url, const QString& savePath);
    void placeCloseButton();
    void hideOrSignalClose(bool fromPage);

    // Dispatcher pieces (showurlformbridge.cpp, showurlformrequests.cpp).
    void reply(const QString& callbackName, const QString& text);
    bool answerOwnMethod(const BridgeCall& call);
    bool performAction(const BridgeCall& call);
    bool emitRequestSignal(const BridgeCall& call);
    bool handleSettingsMethod(const BridgeCall& call);
    bool pageIsTrusted() const;
    // A file the page may ask about: chosen for it, or a local document of the recent list.
    bool isUsersFile(const QString& path) const;
    void signInAndReply(const QString& callbackName);
    void chooseSaveFolderAndReply(const QString& callbackName);
    void openUrlInPopWindow(const QString& url, int width, int height);
    void hideOwner(int levels);

    // Page drag (showurlformdrag.cpp).
    void handleWebMouse(const QString& name, const QVariantList& arguments);
    QPoint dragOrigin() const;

    QFrame* m_titleBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_titleClose = nullptr;
    QFrame* m_frame = nullptr;
    QCefViewImpl* m_view = nullptr;
    QString m_url;
    QString m_fallbackUrl;
    QString m_pdfPath;
    QString m_offlineReturnUrl;
    bool m_loaded = false;
    bool m_closing = false;
    QStringList m_pendingScripts;
    QMap<QString, QString> m_methodSignatures;
    QStringList m_urlList;
    QMap<QString, QString> m_namedValues;
    SettingsBridge* m_settings = nullptr;
    QSet<QString> m_chosenFiles; // cleaned paths
    bool m_showCloseButton = false;
    ButtonDialog* m_closeButton = nullptr;
    bool m_drawBorder = false;
    QPoint m_pressOffset;
    bool m_webPressed = false;
    QPoint m_webLastPos;
};

// The one hidden form without parent that prints result pages into PDF files (printMode set).
// The main window makes it in its initialisation step and deletes it when it goes; null
// before and after. GUI thread only.
extern ShowUrlForm* g_offScreenRenderForm;
// True from the start of a page export to PDF until the off-screen form reports printReslut;
// while it is set, further exports only show a busy message. GUI thread only.
extern bool g_exportingPdf;
