#pragma once
// StartForm: the home tab's start page ("开始"). Only its place exists so far; its page view
// and bridge come with the start-page backend. GUI thread only.
#include <QWidget>

class StartForm : public QWidget {
    Q_OBJECT
public:
    explicit StartForm(QWidget* parent = nullptr);
};
