#pragma once
// GuidPageFrame: the central frame of the guide overlay. Paints a 70 % black mask with a hole
// over the spot path, and a white curve with a red arrowhead from the message box (end point)
// to the spot (start point). GUI thread only.
#include <QFrame>
#include <QPainterPath>
#include <QPoint>
#include <memory>

class GuidPageFrame : public QFrame {
    Q_OBJECT
public:
    explicit GuidPageFrame(QWidget* parent = nullptr);
    ~GuidPageFrame() override;

    void setSpecialPath(const QPainterPath& path);  // replaces any earlier path
    void setCurvePoints(const QPoint& start, const QPoint& end);
    QPoint curveStart() const { return m_start; }
    QPoint curveEnd() const { return m_end; }
    bool hasSpot() const { return m_path != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawCurve(QPainter& painter) const;

    std::unique_ptr<QPainterPath> m_path;
    float m_maskOpacity = 0.7f;
    float m_spotOpacity = 0.0f;
    QPoint m_start;
    QPoint m_end;
};
