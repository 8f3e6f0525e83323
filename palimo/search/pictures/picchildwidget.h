#pragma once
// One row of the picture list: the thumbnail ("imageLabel", 180 × 120) above its page label
// ("textLabel", "第%1页"). No behaviour of its own. GUI thread only.
#include <QWidget>

class QLabel;
class QPixmap;

class PicChildWidget : public QWidget {
    Q_OBJECT
public:
    PicChildWidget(const QPixmap& thumbnail, int page, QWidget* parent = nullptr);

    QLabel* imageLabel() const { return m_image; }
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_image = nullptr;
    QLabel* m_text = nullptr;
};
