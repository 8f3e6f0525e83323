#pragma once
// PrintPreviewWidget: shows one composed sheet of the print dialog, unscaled and centred, over
// the style's background, or, for a sheet that could not be composed, a line saying so. GUI
// thread only.
#include <QImage>
#include <QWidget>

class PrintPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreviewWidget(QWidget* parent = nullptr);

    // The sheet shown (a null image shows none); repaints.
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // In place of a sheet: the preview could not be drawn (kFailedText shows). setImage ends it.
    void showFailure();
    bool failed() const { return m_failed; }
    static const char kFailedText[];

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_failed = false;
};
