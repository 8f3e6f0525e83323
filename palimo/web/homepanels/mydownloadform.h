#pragma once
// MyDownloadForm: the home tab's download list page. Only its surface exists so far (the home
// tab places it and routes its signal); the page shows nothing yet. GUI thread only.
#include <QWidget>

class MyDownloadForm : public QWidget {
    Q_OBJECT
public:
    explicit MyDownloadForm(QWidget* parent = nullptr);

signals:
    // A link of a download row is to be shown in the built-in browser.
    void openUrlInBrowser(QString strUrl);
};
