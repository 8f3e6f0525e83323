// PrintEngine: composing one sheet (one page, N-up or a booklet side) and the steps of placing
// one page into its area.
#include "print/printengine.h"

#include "annotations/model/noteunits.h"
#include "pageview/view/pagerender.h"

#include <docora.h>

#include <QMargins>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace {

QImage turned(const QImage& image, int angle)
{
    QTransform t;
    t.rotate(angle);
    return image.transformed(t, Qt::FastTransformation);
}

// The engine's pixels stay in its buffer while the image lives and go back to it with 365 as
// soon as the last copy is gone: right after the page is drawn.
void releasePixels(void* buffer)
{
    docora_365(0, buffer);
}

} // namespace

QImage PrintEngine::renderSheet(int sheet, bool forPrint)
{
    // Held for the whole sheet, since composing stores its zoom in m_scale and reads the page
    // list. options() hands over one copy, so a change made in the dialog meanwhile cannot mix two
    // states in a sheet.
    std::lock_guard<std::mutex> lock(m_mutex);
    return composeSheet(options(), sheet, forPrint);
}

QImage PrintEngine::composeSheet(const PrintOptions& o, int sheet, bool forPrint)
{
    const bool onePage = o.m_printType == 0;
    // The page whose shape decides the paper's direction, for automatic orientation with one page
    // per sheet. In the other cases it is 0 and paperSize does not look at a page.
    const int decisionPage = (onePage && o.m_orientation == 0 && sheet >= 1 &&
                              sheet <= m_pages.size())
                                 ? m_pages[sheet - 1]
                                 : 0;
    QSize tenths;
    const QSize paper = paperSize(o, decisionPage, forPrint, &tenths);
    // Margins that leave no printable area, or no preview area at all: nothing to compose.
    if (paper.width() <= 0 || paper.height() <= 0)
        return QImage();

    const int marginWidth = int((o.m_marginRight + o.m_marginLeft) * m_physicalDpiX / 25.4);
    const int marginHeight = int((o.m_marginTop + o.m_marginBottom) * m_physicalDpiY / 25.4);
    QMargins preview;
    // Without a valid paper there is no size in tenths to relate the margins to: none are shown.
    if (!forPrint && tenths.width() > 0 && tenths.height() > 0) {
        // Margins in millimetres become preview pixels in proportion to the paper: 10 mm on A4
        // shown 282 pixels wide is 282 * 100 / 2100, so 13 pixels. For print they stay 0, because
        // that paper size already leaves the margins out.
        preview.setLeft(int(paper.width() * o.m_marginLeft * 10.0 / tenths.width()));
        preview.setRight(int(paper.width() * o.m_marginRight * 10.0 / tenths.width()));
        preview.setTop(int(paper.height() * o.m_marginTop * 10.0 / tenths.height()));
        preview.setBottom(int(paper.height() * o.m_marginBottom * 10.0 / tenths.height()));
    }

    QImage image(paper, QImage::Format_RGB888);
    if (image.isNull())
        return QImage();
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it ends before the image is turned or
        // converted below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (onePage) {
            if (sheet >= 1 && sheet <= m_pages.size()) {
                const int page = m_pages[sheet - 1];
                const int dpi = forPrint ? o.m_dpi : m_screenDpi;
                // renderPage and drawPage read m_scale, so it has to be set before either runs.
                m_scale = fitScale(QSize(paper.width() - marginWidth, paper.height() - marginHeight),
                                   page, dpi);
                // A chosen scale replaces the fit: the printed page keeps that zoom, and the
                // preview shows it in proportion to the fitted print.
                double zoom = 1.0;
                // With a print fit of 80 and a chosen 100, the printed page is rendered at 100 and
                // the preview enlarges its fitted page by 100 / 80 = 1.25.
                if (m_scale > 0 && o.m_scaleChoice > 0) {
                    const int fitted = forPrint ? m_scale : printFitScale(o, decisionPage, page);
                    if (fitted > 0)
                        zoom = double(o.m_scaleChoice) / fitted;
                    if (forPrint)
                        m_scale = o.m_scaleChoice;
                }
                if (m_scale > 0) {
                    const QImage picture = rotateToFit(o, renderPage(o, page, forPrint), paper);
                    drawPage(o, painter, QRect(QPoint(0, 0), paper) - preview, picture, page,
                             forPrint, forPrint ? 1.0 : zoom);
                }
            }
        } else if (o.m_printType == 1) {
            composeNup(o, painter, sheet, paper, preview, forPrint);
        } else if (!composeBooklet(o, painter, sheet, paper, forPrint)) {
            return image; // the other side's sheet of a one-sided booklet stays blank
        }
    }
    // Only print turns the even booklet sides upside down; the preview keeps them upright.
    if (o.m_printType == 2 && forPrint && sheet % 2 == 0)
        image = turned(image, 180);
    if (o.m_colorMode == 1)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    // Automatic orientation may have made the sheet landscape; for print it is turned back to
    // upright, after everything has been placed on it.
    if (forPrint && o.m_orientation == 0 && image.width() > image.height())
        image = turned(image, 90);
    return image;
}

void PrintEngine::composeNup(const PrintOptions& o, QPainter& painter, int sheet,
                             const QSize& paper, const QMargins& preview, bool forPrint)
{
    const int columns = std::max(1, o.m_columns);
    const int rows = std::max(1, o.m_rows);
    const int per = std::max(1, o.m_pagesPerSheet);
    // Sheet 3 with 4 pages per sheet starts at index 8; of 10 pages, the 2 left over are placed
    // and the other cells stay white.
    const int first = (sheet - 1) * per;
    if (first < 0 || first >= m_pages.size())
        return;
    const int count = std::min(per, m_pages.size() - first);
    const QSize cell((paper.width() - preview.left() - preview.right()) / columns,
                     (paper.height() - preview.top() - preview.bottom()) / rows);
    int c = 0;
    int r = 0;
    for (int i = 0; i < count; ++i) {
        const int column = o.m_multiReverse == 1 ? columns - 1 - c : c;
        const QRect area(QPoint(preview.left() + column * cell.width(),
                                preview.top() + r * cell.height()),
                         cell);
        placePage(o, painter, area, m_pages[first + i], forPrint);
        // Direction 2 fills a row before the next one; otherwise a column is filled first, so in a
        // 2 by 2 grid the second page goes below the first.
        if (o.m_multiDirection == 2) {
            if (++c == columns) {
                c = 0;
                ++r;
            }
        } else if (++r == rows) {
            r = 0;
            ++c;
        }
    }
}

bool PrintEngine::composeBooklet(const PrintOptions& o, QPainter& painter, int sheet,
                                 const QSize& paper, bool forPrint)
{
    const bool even = sheet % 2 == 0;
    if ((o.m_bookletSubset == 1 && even) || (o.m_bookletSubset == 2 && !even))
        return false;
    const int m = 2 * sheetCountFor(o) - sheet + 1;
    const bool mOnLeft = even ? o.m_bindingLine == 1 : o.m_bindingLine == 0;
    const int left = mOnLeft ? m : sheet;
    const int right = mOnLeft ? sheet : m;
    const QSize cell(paper.width() / std::max(1, o.m_columns),
                     paper.height() / std::max(1, o.m_rows));
    const int positions[2] = {left, right};
    for (int half = 0; half < 2; ++half) {
        const int position = positions[half];
        // Positions beyond the last page are left white: with 5 pages, sheet 1 carries page 1
        // alone, next to the empty position 8.
        if (position < 1 || position > m_pages.size())
            continue;
        placePage(o, painter, QRect(QPoint(half * cell.width(), 0), cell),
                  m_pages[position - 1], forPrint);
    }
    return true;
}

// One page of an N-up or booklet sheet, fitted into its cell.
void PrintEngine::placePage(const PrintOptions& o, QPainter& painter, const QRect& area, int page,
                            bool forPrint)
{
    m_scale = fitScale(area.size(), page, forPrint ? o.m_dpi : m_screenDpi);
    if (m_scale <= 0)
        return;
    const QImage picture = rotateToFit(o, renderPage(o, page, forPrint), area.size());
    drawPage(o, painter, area, picture, page, forPrint);
}

// The zoom percent at which the page fits the area; 0 when the area or the page has no size.
int PrintEngine::fitScale(const QSize& area, int page, int dpi) const
{
    const QSize units = pageUnits(page);
    const int w = mapLengthToView(units.width(), dpi * 100);
    const int h = mapLengthToView(units.height(), dpi * 100);
    if (w <= 0 || h <= 0 || area.width() <= 0 || area.height() <= 0)
        return 0;
    // The tighter side decides, and integer division rounds down so that the page does not outgrow
    // the area. An area of 1000 by 1000 and a page of 800 by 1200 give min(125, 83) = 83.
    return std::min(area.width() * 100 / w, area.height() * 100 / h);
}

QImage PrintEngine::renderPage(const PrintOptions& o, int page, bool forPrint) const
{
    int w = 0;
    int h = 0;
    int stride = 0;
    // For print the page is rendered at its final zoom and the printer's resolution, to be drawn
    // pixel for pixel. The preview renders at a fixed 40 and drawPage scales the result.
    unsigned char* pixels = forPrint
                                ? docora_360(m_document, page, float(m_scale), o.m_dpi, 200, &w, &h,
                                             &stride)
                                : docora_360(m_document, page, 40.0f, m_deviceDpi, 200, &w, &h,
                                             &stride);
    if (!pixels)
        return QImage();
    QImage image(pixels, w, h, stride, QImage::Format_RGB888, releasePixels, pixels);
    // A null image has not taken over the buffer, so releasePixels would not run for it.
    if (image.isNull())
        docora_365(0, pixels);
    return image;
}

QImage PrintEngine::rotateToFit(const PrintOptions& o, const QImage& image,
                                const QSize& area) const
{
    if (!o.m_autoRotate || image.isNull() || image.height() == 0 || area.height() == 0)
        return image;
    const double r = double(image.width()) / image.height();
    const double a = double(area.width()) / area.height();
    // Turns when one is upright and the other wide, such as a 600 by 800 page (0.75) in a 1000 by
    // 700 area (1.43). Square shapes are left alone.
    if ((r < 1 && a > 1) || (r > 1 && a < 1))
        return turned(image, 270);
    return image;
}

// The zoom at which the page fits the printable area of the printed sheet.
int PrintEngine::printFitScale(const PrintOptions& o, int decisionPage, int page) const
{
    // The same sums as composeSheet does for print; if one changes, the other has to follow, or
    // the preview shows a chosen scale in the wrong proportion.
    const QSize paper = paperSize(o, decisionPage, true, nullptr);
    const int marginWidth = int((o.m_marginRight + o.m_marginLeft) * m_physicalDpiX / 25.4);
    const int marginHeight = int((o.m_marginTop + o.m_marginBottom) * m_physicalDpiY / 25.4);
    return fitScale(QSize(paper.width() - marginWidth, paper.height() - marginHeight), page,
                    o.m_dpi);
}

void PrintEngine::drawPage(const PrintOptions& o, QPainter& painter, const QRect& area,
                           const QImage& image, int page, bool forPrint, double previewZoom)
{
    if (image.isNull() || image.height() == 0)
        return;
    const double ratio = double(image.width()) / image.height();
    QSize fitted(area.width(), int(area.width() / ratio));
    if (fitted.height() > area.height())
        fitted = QSize(int(area.height() * ratio), area.height());
    fitted = QSize(int(fitted.width() * previewZoom), int(fitted.height() * previewZoom));
    const QSize shown = forPrint ? image.size() : fitted;
    QPoint topLeft = area.topLeft();
    if (o.m_autoCenter)
        topLeft += QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    if (forPrint)
        painter.drawImage(topLeft, image);
    else
        painter.drawImage(QRect(topLeft, fitted), image);

    auto notes = m_pageNotes.find(page);
    if (o.m_printNote && notes != m_pageNotes.end()) {
        int noteScale = m_scale;
        int noteDpi = o.m_dpi;
        if (!forPrint) {
            // The preview picture was scaled to fit, so the notes take their zoom from the width
            // shown: 400 pixels of an 800 pixel page give 50. A page without a size gives 0 and no
            // notes.
            const int unscaled = mapLengthToView(pageUnits(page).width(), m_screenDpi * 100);
            noteScale = unscaled > 0 ? fitted.width() * 100 / unscaled : 0;
            noteDpi = m_screenDpi;
        }
        if (noteScale > 0)
            paintNoteObjects(notes->second.objects, nullptr, &painter, topLeft,
                             noteDpi * noteScale, 0);
    }
    if (o.m_pageBorder) {
        QPen pen(Qt::black, forPrint ? 2 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.save();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // drawRect puts the far lines at x plus width, hence the 2 less: they then fall on the
        // page's last pixels.
        painter.drawRect(QRect(topLeft.x() + 1, topLeft.y() + 1, shown.width() - 2,
                               shown.height() - 2));
        painter.restore();
    }
}
