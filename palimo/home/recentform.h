#pragma once
// RecentForm: the home tab's recent-files page ("最近"). Only its place exists so far; its page
// view and bridge come with the recent-files backend. GUI thread only.
#include <QWidget>

class RecentForm : public QWidget {
    Q_OBJECT
public:
    explicit RecentForm(QWidget* parent = nullptr);
};
