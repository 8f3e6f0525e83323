#pragma once
// HomeTranslateForm: the home tab's page of whole-document translations ("translateList.html").
// It lists the rows of translate_files joined with recent_files, passes the jobs' progress on to
// the page, opens, retries and removes records, and exports a translation as text or PDF (the
// PDF through the off-screen page form, one export at a time process-wide).
//
// Every value that comes from the page (ids, types) is bound into the statements. The page's
// answers go out as returnResultToJs(function, JSON text), which the page view runs.
// GUI thread only.
#include <QWidget>

class ShowUrlForm;
class SqliteHelp;

class HomeTranslateForm : public QWidget {
    Q_OBJECT
public:
    explicit HomeTranslateForm(QWidget* parent = nullptr);

    ShowUrlForm* page() const { return m_page; }
    // The page's address: the built-in page, or the one beside the program when local pages
    // are switched on.
    static QString pageUrl();

    // Bridge handlers (the page view's request signals arrive here).
    // The newest rows first, one per id (a finished version wins over an unfinished one); count
    // 0 is no limit. Cloud documents only while the cloud drive is signed in.
    void getTranslatedItemsByNum(int count, const QString& callback);
    // Opens the row's document (local or cloud) and then the active window's translation view.
    void openTranslateFileOnTranslate(const QString& id, const QString& callback);
    // Deletes every version of id and its result folders and archives; answers
    // {"result", "operateName": "remove"} (false when id has no row).
    void removeTranslateItem(const QString& id, const QString& callback);
    // type "txt" or "pdf" (any case); nothing for an empty id or type.
    void saveToFile(const QString& id, const QString& type, const QString& callback);
    // Prints the result page pagePath into a PDF the user chooses; false on cancel or when no
    // off-screen form exists. A second export while one runs only shows the busy message; a
    // missing page answers {"result": false} at once.
    bool exportPdf(const QString& title, const QString& pagePath, const QString& callback);

signals:
    void returnResultToJs(QString functionName, QString json);
    void returnResultToJsForOffScreenRender(QString functionName, QString json);
    void openLocalFile(QString strFilePath, QString strLastReadFilePosInfo, QString callbackName);
    void openHWCFile(QString strFilePath, QString strFileId, QString strNoteId,
                     QString strCallBackName, QString callbackName);
    void openDragInFileInWeb(QString strFilePath);

public slots:
    void addTranslateFilesOnTranslate(QString translatedItem);
    void updateTranslateProgressOnTranslate(QString id, int state, int progress);
    void updateTranslateFilesOnTranslate(QString oldFileId, QString newFileId, QString newFilePath);
    void onSigLoginStateChange(bool isLogin);
    void onSigMireloLoginStateChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SqliteHelp* database() const;
    void connectPage();

    ShowUrlForm* m_page = nullptr; // child
    bool m_cloudSignedIn = false;
};
