// MyDownloadForm: the home tab's page of the account's download history, the route "#/download"
// of the start page in a page host, with a loading animation in its place until each load
// ends. It tells the page when the account's login state changes.
//
// A plain child widget; the page host and the animation are its children. GUI thread only.
#pragma once

#include <QWidget>

class QLabel;
class ShowUrlForm;

class MyDownloadForm : public QWidget {
    Q_OBJECT
public:
    explicit MyDownloadForm(QWidget* parent = nullptr);

    ShowUrlForm* showUrlForm() const { return m_showUrlForm; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    // The message the page receives as "toZekloginStateChanged".
    static QString loginStateMessage(bool isLogin);
    // The history's address: the setting "Services/downloadHistoryUrl" (empty: none).
    static QString historyUrl();

signals:
    void openUrlInBrowser(QString strUrl);

private:
    // The page's "zekGetDownloadHistory" (period, callback): the rows of the configured
    // history address, {"list": []} without one or on any failure (downloadhistory.cpp).
    void answerDownloadHistory(const QString& period, const QString& callbackName);

    ShowUrlForm* m_showUrlForm;
    QLabel* m_loadingLabel;
};
