#include "saribboncategory.h"

#include "saribbonpannel.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int kArrowWidth = 14;

QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // Opaque, in the row's own background: the arrow lies over the row's buttons, and one that
    // lets them show through cannot be told apart from them.
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Window);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}
} // namespace

SARibbonCategory::SARibbonCategory(const QString& title, QWidget* parent) : QWidget(parent) {
    setWindowTitle(title);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_left = makeArrow(this, Qt::LeftArrow, "ribbonScrollLeft");
    m_right = makeArrow(this, Qt::RightArrow, "ribbonScrollRight");
    connect(m_left, &QToolButton::clicked, this, [this] { scrollBy(-width() / 2); });
    connect(m_right, &QToolButton::clicked, this, [this] { scrollBy(width() / 2); });
}

SARibbonPannel* SARibbonCategory::addPannel(const QString& title) {
    auto* pannel = new SARibbonPannel(title, this);
    m_pannels.append(pannel);
    updateItemGeometry();
    return pannel;
}

void SARibbonCategory::setPannelAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    updateItemGeometry();
}

int SARibbonCategory::rowWidth() const {
    int total = 0;
    for (SARibbonPannel* pannel : m_pannels)
        if (!pannel->isHidden())
            total += pannel->sizeHint().width();
    return total;
}

QSize SARibbonCategory::sizeHint() const {
    int height = 0;
    for (SARibbonPannel* pannel : m_pannels)
        height = std::max(height, pannel->sizeHint().height());
    return QSize(rowWidth(), height);
}

QSize SARibbonCategory::minimumSizeHint() const {
    int height = 0;
    for (SARibbonPannel* pannel : m_pannels)
        height = std::max(height, pannel->minimumSizeHint().height());
    return QSize(0, height);
}

void SARibbonCategory::scrollBy(int delta) {
    m_offset += delta;
    updateItemGeometry();
}

// Pannels at their own widths, one after the other; the row is centred when it fits and the
// alignment asks for it, else it starts at the left, moved by the scroll offset.
void SARibbonCategory::updateItemGeometry() {
    const int total = rowWidth();
    const bool overflow = total > width();
    m_offset = overflow ? std::clamp(m_offset, 0, total - width()) : 0;
    int x = -m_offset;
    if (!overflow && (m_alignment & Qt::AlignHCenter))
        x = (width() - total) / 2;
    for (SARibbonPannel* pannel : m_pannels) {
        if (pannel->isHidden())
            continue;
        const int w = pannel->sizeHint().width();
        pannel->setGeometry(x, 0, w, height());
        x += w;
    }
    m_left->setGeometry(0, 0, kArrowWidth, height());
    m_right->setGeometry(width() - kArrowWidth, 0, kArrowWidth, height());
    m_left->setVisible(overflow && m_offset > 0);
    m_right->setVisible(overflow && m_offset < total - width());
    // The arrows over the pannels, raised only when something came above them: raising the left
    // one and then the right one swaps them every time, and a raised arrow is painted again (a
    // page box's new number relayouts the row at every page turn).
    const QObjectList& kids = children();
    if (kids.size() < 2 || kids.at(kids.size() - 2) != m_left || kids.last() != m_right) {
        m_left->raise();
        m_right->raise();
    }
}

void SARibbonCategory::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateItemGeometry();
}

void SARibbonCategory::wheelEvent(QWheelEvent* event) {
    if (rowWidth() <= width()) {
        QWidget::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    scrollBy(-(delta.x() != 0 ? delta.x() : delta.y()) / 2);
    event->accept();
}

void SARibbonCategory::ensureFilled() {
    if (!m_fill)
        return;
    const std::function<void()> fill = std::move(m_fill);
    m_fill = nullptr;
    fill();
    updateItemGeometry();
}

// The bar fills a category before it shows it; shown some other way, it is filled now.
void SARibbonCategory::showEvent(QShowEvent* event) {
    ensureFilled();
    QWidget::showEvent(event);
}

// A pannel that grows, shrinks, shows or hides moves the ones after it.
bool SARibbonCategory::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest)
        updateItemGeometry();
    const bool done = QWidget::event(event);
    // A style sheet's polish clears the opaque mark of a widget whose rule draws no solid
    // background; the category covers its place itself whatever the rule draws.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
}

// The category paints its whole place itself: a button or box in it that changes (the page box
// at every page turn) is then painted from the category up, not through the window, the bar and
// the stacks under it. Qt paints no styled background for an opaque widget, so the style's is
// drawn here, over the palette's window colour where the style leaves pixels unpainted.
void SARibbonCategory::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
