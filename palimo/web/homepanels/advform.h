#pragma once
// ADVForm: the advertisement panel. Only its surface exists so far (the home page places it and
// routes its signal); the panel shows nothing yet. GUI thread only.
#include <QWidget>

class ADVForm : public QWidget {
    Q_OBJECT
public:
    explicit ADVForm(QWidget* parent = nullptr);

signals:
    // The advertisement's link is to be shown in the built-in browser.
    void openUrlInBrowser(QString strUrl);
};
