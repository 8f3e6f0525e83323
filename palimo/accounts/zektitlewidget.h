// ZekTitleWidget: the small native title bar above an account page: a label, a back button and
// a close button placed by a geometry record (a null rectangle leaves the element out; a null
// bar hides the whole bar). Pressing on the bar and dragging moves the dialog it sits in.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

struct ZekTitleGeometry {
    QRect bar;
    QRect label;
    QRect closeButton;
    QRect backButton;
    QString text; // always empty
};

class ZekTitleWidget : public QWidget {
    Q_OBJECT
public:
    ZekTitleWidget(const ZekTitleGeometry& geometry, QWidget* parent = nullptr);
    ~ZekTitleWidget() override;

    QLabel* label() const { return m_label; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_label;
    QPushButton* m_back;
    QPushButton* m_close;
    ZekTitleGeometry m_geometry;
    bool m_pressed = false;
    QPoint m_lastGlobal;
    QPoint m_lastOffset;
};
