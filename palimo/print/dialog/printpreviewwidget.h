#pragma once
// PrintPreviewWidget: shows one composed sheet of the print dialog, unscaled and centred, over
// the style's background. GUI thread only.
#include <QImage>
#include <QWidget>

class PrintPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreviewWidget(QWidget* parent = nullptr);

    // The sheet shown (a null image shows none); repaints.
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
