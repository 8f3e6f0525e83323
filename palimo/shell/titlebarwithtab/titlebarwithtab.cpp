#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

TitleBarWithTab::TitleBarWithTab(const QString& platform, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TitleBarWithTab"));
    setProperty("platform", platform);
    setAttribute(Qt::WA_StyledBackground);
    m_min = makeButton(QStringLiteral("btnMin"), QStringLiteral("最小化"));
    m_maxRestore = makeButton(QStringLiteral("btnMaxRestore"), QStringLiteral("最大化"));
    m_maxRestore->setCheckable(true);
    m_close = makeButton(QStringLiteral("btnClose"), QStringLiteral("关闭"));
    m_min->setText(QStringLiteral("—"));
    m_maxRestore->setText(QStringLiteral("□"));
    m_close->setText(QStringLiteral("✕"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(m_min);
    layout->addWidget(m_maxRestore);
    layout->addWidget(m_close);

    connect(m_min, &QPushButton::clicked, this, &TitleBarWithTab::clickMinWindow);
    connect(m_close, &QPushButton::clicked, this, &TitleBarWithTab::clickClose);
    connect(m_maxRestore, &QPushButton::clicked, this, [this](bool checked) {
        if (checked)
            emit clickMaxWindow();
        else
            emit clickNormalWindow();
    });
}

QPushButton* TitleBarWithTab::makeButton(const QString& objectName, const QString& toolTip) {
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    button->setMinimumSize(40, 30);
    return button;
}

void TitleBarWithTab::setTheme(const QString& themeName) {
    setProperty("theme", themeName);
    style()->unpolish(this);
    style()->polish(this);
}

void TitleBarWithTab::setMaxRestoreChecked(bool checked) {
    m_maxRestore->setChecked(checked);
    m_maxRestore->setToolTip(checked ? QStringLiteral("向下还原") : QStringLiteral("最大化"));
}

void TitleBarWithTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The window manager moves the window where it can (it then also snaps and tiles it).
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPos() - window()->frameGeometry().topLeft();
}

void TitleBarWithTab::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton) && !window()->isMaximized())
        window()->move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void TitleBarWithTab::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBarWithTab::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClickTitle();
    QWidget::mouseDoubleClickEvent(event);
}
