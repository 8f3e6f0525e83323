#pragma once
// StartForm: the home tab's start page ("开始"): the start route of the built-in web application
// in a page view, with a loading animation while it loads. It answers the page's bridge calls
// about the short recent list, the quick entries (table quick_entries of public.db) and the
// search history (through the restricted page statements), and the local search. Requests that
// need the main window leave as the signals below, which the home tab routes; the outcomes come
// back through openFileResult and zekOpenFileInHWCloudResult. Every answer or notice to the page
// leaves as returnResultToJs (function name, text).
//
// Ownership: the home tab builds it; the page view, the animation and the search front are its
// children; the database connection is the main window's. GUI thread only; nothing throws.
#include "search/local/localsearchtypes.h"

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class LocalDocumentSearch;
class QLabel;
class QMovie;
class ShowUrlForm;
class SqliteHelp;

// The start page's local search request: "search" true starts (anything else stops), the seven
// condition keys set their bits only for a JSON true, "searchPath" is split at "," with the
// names 文档, 下载 and 桌面 standing for the user's folders, the keyword is trimmed.
struct LocalSearchRequest {
    bool start = false;
    QStringList folders;
    QString keyword;
    LocalSearchOptions options;
};
LocalSearchRequest parseLocalSearchRequest(const QString& request);

struct QuickEntry {
    QString id;
    QString name;
    QString url;
    int isCheck = 0;
    qint64 timest = 0;
};

class StartForm : public QWidget {
    Q_OBJECT
public:
    explicit StartForm(QWidget* parent = nullptr);
    ~StartForm() override;

    ShowUrlForm* pageView() const { return m_page; }
    QLabel* loadingLabel() const { return m_loading; }
    LocalDocumentSearch* searchFront() const { return m_search; }

    // Sends the page the message name with an empty text.
    void notifyPage(QString name);
    // The page's SQL request, run on searchHistory only; the answer object (see runPageSql).
    QJsonObject executeSqlToJs(const QString& request);
    // Every row of quick_entries, newest first; false when the query could not be made.
    bool getQuickEntry(QVector<QuickEntry>& entries);

signals:
    void requestOpenFilePos(QString strFilePath);
    void returnResultToJs(QString callbackName, QString strParam);
    void openFile(QString strFilePath, QString strLastReadFilePosInfo, QString strCallBackName);
    void openFileResult(bool bResult, int iErrorNo, QString callbackName);
    void openUrlInBrowser(QString strUrl);
    void zekSelectLocalFileToOpen(QString callbackName);
    void zekOpenFileInHWCloud(QString strFileId, QString callbackName);
    void zekOpenFileInHWCloudResult(bool bResult, int iErrorNo, QString callbackName);
    void openDragInFileInWeb(QString strFilePath);
    void requestMmergeDocument(QString callbackName);
    void requestSplitDocument(QString callbackName);

public slots:
    void getRecentFilesByNum(int num, QString callbackName);
    void zekUpdateQuickEntryOnStart(QVariantList newAddIds, QVariantList newRemoveIds,
                                    QString callbackName);
    // Whatever the value: the page asks for its recent list again (cloud rows follow sign-in).
    void onSigLoginStateChange(bool isLogin);
    // The page's busy indicator while a document opens.
    void ZekOpenFileShowLoad(bool isShow);
    // A search prepared in the find dialog, passed to the page unchanged.
    void sendSelectedLocation(QString text);

private slots:
    void dispatchInvokeMethod(int browserId, qlonglong frameId, QString method, QVariantList args);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Tells the page whether 拆分文档 has a document to work on (the one the main window's
    // tools take from the home tab).
    void sendSplitState();
    void initPage();
    void initQuickEntries();
    void connectToJS();
    void getEncapQuickEntries(const QString& callbackName);
    void openRecentEntry(const QString& id, const QString& callbackName);
    void answerOutcome(bool result, int errorNo, const QString& callbackName, bool indented);
    // The local search (startformsearch.cpp).
    void localDocumentSearch(const QString& request, const QString& callbackName);
    void selectSearchPath(const QString& callbackName);
    void jumpToResultDetail(const QString& id);
    void onSearchingFile(const QString& path);
    void onSearchResult(const LocalSearchResult& result);
    void onSearchFinish(const QStringList& errorList);

    ShowUrlForm* m_page = nullptr;
    QLabel* m_loading = nullptr;
    QMovie* m_movie = nullptr;
    LocalDocumentSearch* m_search = nullptr;
    QMap<QString, LocalSearchHit> m_searchHits;
    QJsonValue m_searchId; // the page's number of its newest search, echoed in every notice
    SqliteHelp* m_db = nullptr;
};
