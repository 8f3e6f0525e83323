#include "saribboncategory.h"

#include "saribbonpannel.h"

#include <QHBoxLayout>

SARibbonCategory::SARibbonCategory(const QString& title, QWidget* parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)) {
    setWindowTitle(title);
    setAttribute(Qt::WA_StyledBackground);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    updateItemGeometry();
}

QSize SARibbonCategory::minimumSizeHint() const {
    return QSize(0, QWidget::minimumSizeHint().height());
}

SARibbonPannel* SARibbonCategory::addPannel(const QString& title) {
    auto* pannel = new SARibbonPannel(title, this);
    m_pannels.append(pannel);
    updateItemGeometry();
    return pannel;
}

void SARibbonCategory::setPannelAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
}

// The row is rebuilt as [stretch] pannels [stretch]; the leading stretch exists only when the
// pannels are centred.
void SARibbonCategory::updateItemGeometry() {
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item; // pannels stay children of the category; only the layout items go
    if (m_alignment & Qt::AlignHCenter)
        m_row->addStretch(1);
    for (SARibbonPannel* pannel : m_pannels)
        m_row->addWidget(pannel);
    m_row->addStretch(1);
}
