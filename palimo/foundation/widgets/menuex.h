#pragma once
// MenuEx: the context menu class of the favourites; a QMenu whose mouse handling is QMenu's.
#include <QMenu>

class MenuEx : public QMenu {
    Q_OBJECT
public:
    explicit MenuEx(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
