// PageRender: what the user does with a selected region: its picture through the engine, its
// text recognised, the tool bar under a new region and the region pinned to the screen.
#include "pageview/view/pagerender.h"

#include "pageview/layout/pageunits.h"
#include "pageview/regiontools/operatorgrouptoolbar.h"
#include "pageview/regiontools/screenshotarea.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/shared/toolmode.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/fileoperations.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "search/ocr/imageocrdialog.h"

#include <docora.h>

#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QStandardPaths>

// Makes pictures of the selected region in two ways and runs its tool bar. renderRegionImage has
// the engine draw the region afresh at a given zoom, while grabRegionPicture cuts it out of what
// the viewport paints, notes included. Recognition and pinning use the cut, so both work out the
// region's viewport rectangle first and then clear or hide the selection, whose marking would
// otherwise be in the picture. The tool bar's buttons lead to copy() and screenshot().
QPixmap cutViewRegion(const QPixmap& grab, const QRect& viewportRect, qreal ratio)
{
    // The grab is measured in device pixels, the rectangle in logical ones: at a ratio of 1.5 a
    // region at x 100, 80 wide, is cut at 150, 120 wide.
    return grab.copy(int(viewportRect.x() * ratio), int(viewportRect.y() * ratio),
                     int(viewportRect.width() * ratio), int(viewportRect.height() * ratio));
}

QPixmap PageRender::renderRegionImage(int page, const QRect& rect, int zoom) const
{
    const QRect pixels = pageunits::rectToView(rect, zoom * m_renderDpi);
    DocoraRegionReq req{};
    req.size = sizeof req;
    req.zoom = zoom;
    req.x = pixels.x();
    req.y = pixels.y();
    req.w = pixels.width();
    req.h = pixels.height();
    req.dpi = m_renderDpi;
    int out[8] = {};
    unsigned char* data = docora_321(m_doc, page, &req, out);
    if (!data)
        return QPixmap();
    // Copied line by line with the engine's stride, so the buffer can go at once.
    QImage image = QImage(data, out[0], out[1], out[2], QImage::Format_RGB888).copy();
    // Must follow copy(): an image built on the engine's buffer does not own it.
    docora_365(0, data);
    // Changes the logical size only: 400 pixels at a ratio of 2 are shown 200 wide.
    image.setDevicePixelRatio(firstScreenPixelRatio());
    return QPixmap::fromImage(image);
}

QPixmap PageRender::grabRegionPicture(const QRect& viewportRect)
{
    return cutViewRegion(viewport()->grab(), viewportRect, primaryScreenPixelRatio());
}

void PageRender::recognizeRegion()
{
    if (!m_regionSelection)
        return;
    // Taken before clearSelection(), which destroys the region it is computed from.
    const QRect r = regionToViewport(*m_regionSelection);
    m_regionSelection->setHidden(true);
    clearSelection();
    viewport()->update();
    const QPixmap picture = grabRegionPicture(r);

    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ocrFile");
    QDir().mkpath(folder);
    // A picture that cannot be kept is still recognised.
    savePictureWhole(picture.toImage(),
                     folder + QLatin1Char('/')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))
                         + QStringLiteral(".jpg"));

    ImageOcrDialog dialog(nullptr, m_host->ocrTrimChoice());
    dialog.setModal(true);
    dialog.startLocalOcr(picture);
    attachCustomTitleBarForDialog(dialog, false);
    DialogSeam::exec(&dialog);
    // Read once the dialog has been run, so the user's last choice seeds the next dialog.
    m_host->setOcrTrimChoice(dialog.isTrimChecked());
}

void PageRender::screenshot()
{
    if (m_toolMode != ToolMode::SelectImage || !m_regionSelection)
        return;
    const QRect r = regionToViewport(*m_regionSelection);
    // Hidden but still selected: copy() in this mode shows the region again.
    m_regionSelection->setHidden(true);
    viewport()->update();
    auto* area = new ScreenshotArea(grabRegionPicture(r), QCursor::pos());
    area->show();
}

void PageRender::showRegionToolBar(const QPoint& globalPoint)
{
    if (!ToolMode::drawsRegion(m_toolMode))
        return;
    if (!m_regionToolBar) {
        m_regionToolBar = new OperatorGroupToolbar(this);
        m_regionToolBar->addItem(QStringLiteral("copySel"), tr("复制"));
        m_regionToolBar->addItem(QStringLiteral("pinToScreenSel"), tr("钉在屏幕上"));
        connect(m_regionToolBar, &OperatorGroupToolbar::clickItem, this,
                &PageRender::regionToolBarClicked);
        m_regionToolBar->show();
    }
    const QSize size = m_regionToolBar->size();
    // The given point becomes the bar's top right corner: for x 900 and a width of 120 the bar
    // starts at 780.
    m_regionToolBar->setGeometry(globalPoint.x() - size.width(), globalPoint.y(), size.width(),
                                 size.height());
    m_regionToolBar->show();
}

// Also called by each full paint without a selected region, so it must cope with a bar not yet
// created.
void PageRender::hideRegionToolBar()
{
    if (m_regionToolBar)
        m_regionToolBar->hide();
}

// The names must match those given to addItem(). In OcrRegion mode copy() starts the recognition,
// and screenshot() does nothing outside SelectImage.
void PageRender::regionToolBarClicked(const QString& name)
{
    if (name == QLatin1String("copySel"))
        copy();
    else if (name == QLatin1String("pinToScreenSel"))
        screenshot();
}

void PageRender::moveEvent(QMoveEvent* event)
{
    hideRegionToolBar();
    QScrollArea::moveEvent(event);
}
