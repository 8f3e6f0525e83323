/*
 * Shows one picture in a window of its own, whose size follows the picture. The constructor lays
 * out the container, picture label and zoom label; the wheel handler later resizes the first two
 * and the window together and moves the third. Dragging only moves the window. The menu and the
 * keyboard lead to the same saving and closing, and saving reads the picture the zoom starts from,
 * not the scaled one.
 */
#include "pageview/regiontools/screenshotarea.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileoperations.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "foundation/widgets/frame/translucency.h"

#include <QAction>
#include <QDateTime>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QWheelEvent>

namespace {
// The picture sits this far inside the window, room for its shadow.
constexpr int kMargin = 0;
const QColor kShadowColor{0, 0, 0, 255};
} // namespace

ScreenshotArea::ScreenshotArea(const QPixmap& pixmap, const QPoint& position) : QWidget(nullptr)
{
    // Siblings created later are stacked on top, so this order puts the zoom label over the
    // picture and the picture over the container.
    m_container = new QWidget(this);
    m_pictureLabel = new QLabel(this);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomLabel->setStyleSheet(
        QStringLiteral("background-color:rgba(0,0,0,66);color:#ffffff;border-radius:20px;"));
    QFont font = m_zoomLabel->font();
    font.setPointSize(16);
    font.setWeight(75);
    m_zoomLabel->setFont(font);
    // Only the size lasts, as the label is moved at the end of the constructor. The style's radius
    // of 20 is half the height of 40, which gives round ends.
    m_zoomLabel->setGeometry(200, 40, 110, 40);
    m_zoomLabel->setText(QStringLiteral("100 %"));

    auto* save = new QAction(tr("保存"), this);
    connect(save, &QAction::triggered, this, &ScreenshotArea::saveAct_triggered);
    auto* close = new QAction(tr("关闭"), this);
    close->setShortcut(QKeySequence(QStringLiteral("Esc")));
    connect(close, &QAction::triggered, this, &ScreenshotArea::closeAct_triggered);
    m_menu = new QMenu(this);
    m_menu->addAction(save);
    m_menu->addAction(close);

    // close() also destroys the object, so it has to be created with new, and pointers to it must
    // not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setTranslucentWhereComposed(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::CrossCursor);
    setContextMenuPolicy(Qt::CustomContextMenu); // the right-button release opens the menu

    m_original = pixmap;
    const qreal ratio = primaryScreenPixelRatio();
    // The pixmap is measured in device pixels and the window in logical ones: 600 pixels at ratio
    // 2 make a window 300 wide.
    m_width = int(pixmap.width() / ratio);
    m_height = int(pixmap.height() / ratio);
    m_x = position.x();
    m_y = position.y();
    setFixedSize(m_width + 2 * kMargin, m_height + 2 * kMargin);
    move(m_x - kMargin, m_y - kMargin);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(kShadowColor);
    shadow->setBlurRadius(kMargin);
    m_container->setGraphicsEffect(shadow);
    // The cast gives both list elements the same type, without which the loop's initializer list
    // would not compile.
    for (QWidget* w : {m_container, static_cast<QWidget*>(m_pictureLabel)}) {
        w->setFixedSize(m_width, m_height);
        w->move(kMargin, kMargin);
    }
    m_picture = m_original.copy();
    m_pictureLabel->setPixmap(m_picture);
    // The label is 110 wide, so starting 120 before the right edge leaves a gap of 10.
    m_zoomLabel->move(m_width - 120, 10);
    m_zoomLabel->hide();
}

void ScreenshotArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastMouse = event->globalPos();
        setCursor(Qt::ClosedHandCursor);
    }
}

void ScreenshotArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // Global positions are used because the window moves under the pointer, which shifts local
    // ones. A pointer going from (500, 300) to (510, 295) moves the window by 10 and -5.
    move(pos() + event->globalPos() - m_lastMouse);
    m_lastMouse = event->globalPos();
}

void ScreenshotArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_lastMouse = event->globalPos();
        setCursor(Qt::OpenHandCursor);
    } else if (event->button() == Qt::RightButton) {
        // popup() returns at once, and the chosen action arrives later through its triggered
        // signal.
        m_menu->popup(QCursor::pos());
    }
}

void ScreenshotArea::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() > 0)
        m_zoom += 0.1;
    else if (m_zoom > 0.1)
        m_zoom -= 0.1;
    // Scaling starts from m_picture each time, not from the last result, so repeated zooming does
    // not add up losses. A picture 400 wide at zoom 1.2 becomes 480.
    m_scaled = m_picture.scaled(int(m_picture.width() * m_zoom), int(m_picture.height() * m_zoom),
                                Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setFixedSize(m_scaled.width() + 2 * kMargin, m_scaled.height() + 2 * kMargin);
    for (QWidget* w : {m_container, static_cast<QWidget*>(m_pictureLabel)}) {
        w->setFixedSize(m_scaled.size());
        w->move(kMargin, kMargin);
    }
    m_pictureLabel->setPixmap(m_scaled);
    // Six significant digits hide the rounding error that adding 0.1 builds up, so two steps up
    // show "120 %".
    m_zoomLabel->setText(QString::number(m_zoom * 100, 'g', 6) + QStringLiteral(" %"));
    m_zoomLabel->move(m_scaled.width() - 120, 10);
    m_zoomLabel->show();
}

void ScreenshotArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_S)
        saveAct_triggered();
    else
        QWidget::keyPressEvent(event);
}

void ScreenshotArea::leaveEvent(QEvent* event)
{
    m_zoomLabel->hide();
    QWidget::leaveEvent(event);
}

void ScreenshotArea::saveAct_triggered()
{
    qInfo() << "Save";
    // The time is written with dashes because Windows does not allow colons in file names.
    const QString name = QStringLiteral("Screenshot_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"))
        + QStringLiteral(".png");
    const QString path =
        DialogSeam::getSaveFileName(this, tr("保存截图"), name, QStringLiteral("Images (*.png)"));
    // An empty path ends the save with no message.
    if (path.isEmpty())
        return;
    // The chosen folder may be one others write: what is planted at the name is replaced or
    // refused by the one save decision, never written through, and a failure is said.
    QString error;
    if (!savePictureWhole(m_picture.toImage(), path, nullptr, -1, &error))
        showMessageBox(this, tr("保存截图"), tr("截图未能保存：%1。").arg(error));
}

void ScreenshotArea::closeAct_triggered()
{
    qInfo() << "Close";
    close();
}
