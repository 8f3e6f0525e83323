/*
 * Builds a panel of five pages in a tab widget whose tab bar is hidden, so the page is changed by
 * code through setCurrentTab. The constructor runs setupForm first, because hiding the tab bar
 * needs the widgets made there. Signals tell the owner about a page change, the mouse entering or
 * leaving, and a request to close. Two thin lines mark the side edges, and resizeEvent keeps the
 * right one in place.
 */
#include "document/pageleftarea.h"

#include <QFrame>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QFrame* verticalLine(QWidget* parent, int x) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setLineWidth(1);
    // At 10000 pixels the line is taller than the panel and clipped by it, so only its x position
    // ever needs to change.
    line->setGeometry(x, 0, 1, 10000);
    return line;
}

} // namespace

PageLeftArea::PageLeftArea(QWidget* parent) : QWidget(parent) {
    setupForm();
    m_leftLine = verticalLine(this, 0);
    // The 50 is only a starting place; resizeEvent moves the line to the edge. Both lines are made
    // after the tab widget and so lie above it.
    m_rightLine = verticalLine(this, 50);
    m_tabWidget->tabBar()->hide();
}

void PageLeftArea::setupForm() {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PageLeftArea"));
    resize(320, 578);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    setSizePolicy(policy);
    setMinimumSize(250, 0);
    setMaximumSize(440, QWIDGETSIZE_MAX);
    setAutoFillBackground(false);
    setWindowTitle(QStringLiteral("Form"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setMinimumSize(250, 0);
    m_tabWidget->setMaximumSize(440, QWIDGETSIZE_MAX);
    m_tabWidget->setLayoutDirection(Qt::LeftToRight);
    m_tabWidget->setTabPosition(QTabWidget::West);
    m_tabWidget->setElideMode(Qt::ElideNone);
    m_tabWidget->setUsesScrollButtons(true);
    m_tabWidget->tabBar()->setAutoHide(false);
    // Tab order is the strip's button order; the object names are the form's own.
    static const char* const names[kPageCount] = {"tab", "tab_2", "tab_3", "tab_5", "tab_4"};
    for (const char* name : names) {
        // Made without a parent, since addTab hands the page over to the tab widget.
        auto* page = new QWidget();
        page->setObjectName(QLatin1String(name));
        m_tabWidget->addTab(page, QString());
    }
    m_tabWidget->setCurrentIndex(0);
    layout->addWidget(m_tabWidget);
    QMetaObject::connectSlotsByName(this);
}

int PageLeftArea::currentIndex() const {
    return m_tabWidget->currentIndex();
}

QWidget* PageLeftArea::widget(int index) const {
    return m_tabWidget->widget(index);
}

// The index must be within 0 to 4: QTabWidget ignores one outside, but the signal would still
// carry it.
void PageLeftArea::setCurrentTab(int index) {
    m_tabWidget->setCurrentIndex(index);
    emit tabActived(index);
}

void PageLeftArea::OnSubRequestClose() {
    emit requestClose();
}

void PageLeftArea::enterEvent(QEvent* event) {
    emit SigMouseHoverChanged(true);
    QWidget::enterEvent(event);
}

void PageLeftArea::leaveEvent(QEvent* event) {
    emit SigMouseHoverChanged(false);
    QWidget::leaveEvent(event);
}

void PageLeftArea::resizeEvent(QResizeEvent* event) {
    // At a width of 320 the line stands at x = 319, the last visible column.
    m_rightLine->move(event->size().width() - 1, 0);
    QWidget::resizeEvent(event);
}
