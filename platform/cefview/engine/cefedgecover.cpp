#include "cefedgecover.h"

#include <QChildEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QQuickWidget>
#include <QWidget>
#include <QtWidgets/private/qwidget_p.h>

#include <cmath>

namespace {

// How many device pixels of an image of length device pixels the scene paints at ratio: its
// ground covers whole logical pixels only, and a pixel is painted when its centre is inside.
int paintedLength(int length, qreal ratio) {
    const qreal end = std::floor(length / ratio) * ratio;
    return qMax(0, int(std::ceil(end - 0.5)));
}

// Carries the last painted column of each row of rows on to the frame's right edge, over the
// pixels the scene left unpainted (or the widget's paint read from past its image's edge); then
// the last painted row down to the bottom.
void continueEdges(QImage& frame, const QRect& rows, const QSize& painted) {
    const int right = frame.width() - 1, bottom = frame.height() - 1;
    const int top = qMax(0, rows.top()), last = qMin(bottom, rows.bottom());
    if (painted.width() > 0 && painted.width() <= right) {
        for (int y = top; y <= last; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            std::fill(line + painted.width(), line + right + 1, line[painted.width() - 1]);
        }
    }
    if (painted.height() > 0 && painted.height() <= bottom) {
        const int left = qMax(0, rows.left());
        const auto* edge = reinterpret_cast<const QRgb*>(frame.constScanLine(painted.height() - 1));
        for (int y = painted.height(); y <= bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            std::copy(edge + left, edge + right + 1, line + left);
        }
    }
}

class EdgeCover : public QObject {
public:
    explicit EdgeCover(QWidget* webView) : QObject(webView) {
        webView->installEventFilter(this);
        for (QObject* child : webView->children())
            watch(child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && watched == parent()) {
            watch(static_cast<QChildEvent*>(event)->child());
            return false;
        }
        if (event->type() != QEvent::Paint || watched == parent())
            return false;
        auto* picture = qobject_cast<QQuickWidget*>(watched);
        if (!picture)
            return false;
        const qreal ratio = picture->devicePixelRatioF();
        if (ratio == std::floor(ratio))
            return false;
        paint(picture, static_cast<QPaintEvent*>(event), ratio);
        return true;
    }

private:
    // The page's picture is a Qt Quick widget, made when the page first shows and again after
    // its renderer restarts; a child may still be in the making when it is added, so its kind is
    // told at its paint.
    void watch(QObject* child) {
        if (child->isWidgetType()) {
            child->removeEventFilter(this);
            child->installEventFilter(this);
        }
    }

    void paint(QQuickWidget* picture, QPaintEvent* event, qreal ratio) {
        const QRegion region = event->region();
        // A device pixel past the view's last, partial one.
        const QSize size(int(std::ceil(picture->width() * ratio)) + 1,
                         int(std::ceil(picture->height() * ratio)) + 1);
        if (m_frame.size() != size) {
            m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
            m_frame.fill(Qt::transparent);
        }
        m_frame.setDevicePixelRatio(ratio);
        {
            QPainter clear(&m_frame);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.setClipRegion(region);
            clear.fillRect(QRectF(QPointF(0, 0), QSizeF(size) / ratio), Qt::transparent);
        }
        // The widget's own paint, sent into the frame rather than the window.
        QWidgetPrivate* painting = QWidgetPrivate::get(picture);
        QPoint windowOffset;
        QPaintDevice* window = painting->redirected(&windowOffset);
        painting->setRedirected(&m_frame, QPoint());
        static_cast<QObject*>(picture)->event(event);
        painting->setRedirected(window, windowOffset);
        const QRect rows = QRectF(region.boundingRect().topLeft() * ratio,
                                  QSizeF(region.boundingRect().size()) * ratio)
                               .toAlignedRect()
                               .adjusted(0, 0, 2, 2);
        // The image the widget keeps its scene in is its size in device pixels, rounded.
        const QSize image = picture->size() * ratio;
        continueEdges(m_frame, rows,
                      QSize(paintedLength(image.width(), ratio), paintedLength(image.height(), ratio)));
        QPainter painter(picture);
        const QRectF whole(QPointF(0, 0), QSizeF(size) / ratio);
        painter.drawImage(whole, m_frame);
    }

    // The last picture, kept for the next paint.
    QImage m_frame;
};

} // namespace

namespace cefedgecover {

void cover(QWidget* webView) {
    new EdgeCover(webView);
}

} // namespace cefedgecover
