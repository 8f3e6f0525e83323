#pragma once
// CloudForm: the home tab's cloud-drive page. Only its surface exists so far (the home tab
// places it); the page and its drive operations come with the cloud-drive page. GUI thread only.
#include <QWidget>

class CloudForm : public QWidget {
    Q_OBJECT
public:
    explicit CloudForm(QWidget* parent = nullptr);
};
