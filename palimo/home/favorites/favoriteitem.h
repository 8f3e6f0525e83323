#pragma once
// FavoriteItem: one favourite as a row of the favourites list: check box, title with the file
// type's icon, type, date added and path. A left press released on the same spot is a click;
// the box's clicks leave as toggled(). GUI thread only.
#include "home/favorites/favoritestore.h"

#include <QPoint>
#include <QWidget>

class ElidedLabel;
class QCheckBox;
class QHBoxLayout;
class QLabel;

class FavoriteItem : public QWidget {
    Q_OBJECT
public:
    explicit FavoriteItem(QWidget* parent = nullptr);

    void setData(const FavoriteFileInfo& info);
    FavoriteFileInfo info() const { return m_info; }
    QString path() const { return m_info.pathname; }
    bool isChecked() const;
    // Sets the box without a signal.
    void setChecked(bool checked);

    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* checkBox = nullptr;
    ElidedLabel* fav_title = nullptr;
    QLabel* fav_type = nullptr;
    QLabel* fav_date = nullptr;
    ElidedLabel* fav_path = nullptr;

signals:
    void clicked();
    void toggled(bool checked);

protected slots:
    void setChecked1(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FavoriteFileInfo m_info;
    QPoint m_pressPos;
};
