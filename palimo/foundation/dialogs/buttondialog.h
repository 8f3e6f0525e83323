#pragma once
// ButtonDialog: a floating 25 x 25 close button (white rounded square with a black cross) for
// web pop-ups; with a shadow that flattens while pressed. Emits clicked() on the left button's
// release, wherever the release happens. GUI thread only.
#include <QDialog>

class QGraphicsDropShadowEffect;

class ButtonDialog : public QDialog {
    Q_OBJECT
public:
    ButtonDialog(QWidget* parent, bool shadow);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_shadow;
    QGraphicsDropShadowEffect* m_effect = nullptr;
};
