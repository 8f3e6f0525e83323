#pragma once
// FavoriteForm: the favourites page, which the home tab builds and keeps hidden. Only its
// surface exists so far; the groups and rows come with the favourites store. GUI thread only.
#include <QWidget>

class FavoriteForm : public QWidget {
    Q_OBJECT
public:
    explicit FavoriteForm(QWidget* parent = nullptr);

public slots:
    // Reloads the page from the favourites store.
    void refresh();
};
