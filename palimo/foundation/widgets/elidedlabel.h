#pragma once
// ElidedLabel: an optional icon at the left, then the text over as many lines as the height
// allows, the last one elided with an ellipsis; vertically centred. GUI thread only.
#include <QFrame>
#include <QIcon>
#include <QSize>

class QPainter;

class ElidedLabel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setIcon(const QIcon& icon, const QSize& size);

    // Paints the text part into painter (the paint event's second half); exposed so the line
    // breaking can be checked without pixels. Returns the lines drawn, the last possibly elided.
    QStringList drawText(QPainter& painter, int textX);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QIcon m_icon;
    QSize m_iconSize;
};
