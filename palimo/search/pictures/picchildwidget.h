#pragma once
// One row of the picture list: the thumbnail ("imageLabel") above its page label ("textLabel",
// "第%1页"), in the row's 180 × 120. The thumbnail is fitted whole into the room the label gets
// beside the page label. No behaviour of its own. GUI thread only.
#include <QPixmap>
#include <QWidget>

class QLabel;

class PicChildWidget : public QWidget {
    Q_OBJECT
public:
    PicChildWidget(const QPixmap& thumbnail, int page, QWidget* parent = nullptr);

    QLabel* imageLabel() const { return m_image; }
    QLabel* textLabel() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitThumbnail();

    QPixmap m_thumbnail;
    QLabel* m_image = nullptr;
    QLabel* m_text = nullptr;
};
