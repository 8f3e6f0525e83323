/*
 * Draws a title bar with a label, a back button and a close button at rectangles given by the
 * caller, and lets the user drag the parent dialog by it. A null rectangle switches its part off:
 * the child widget still exists but is hidden. Press, move and release share m_pressed and
 * m_lastGlobal, which carry the drag from one event to the next.
 */
#include "accounts/zektitlewidget.h"

#include "foundation/widgets/themehelper.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

ZekTitleWidget::ZekTitleWidget(const ZekTitleGeometry& geometry, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_back(new QPushButton(this)),
      m_close(new QPushButton(this)), m_geometry(geometry) {
    m_back->setIcon(QIcon(ThemeHelper::picPath() + QStringLiteral("loginBack.png")));
    m_close->setIcon(QIcon(ThemeHelper::picPath() + QStringLiteral("close.png")));
    setObjectName(QStringLiteral("ZekTitleMainWidget"));
    // A QWidget subclass needs this attribute for a style sheet background to be painted.
    setAttribute(Qt::WA_StyledBackground);
    // With no bar rectangle the whole widget is hidden and the children are left without geometry
    // or object names.
    if (geometry.bar.isNull()) {
        hide();
        return;
    }
    setFixedSize(geometry.bar.width(), geometry.bar.height());
    show();
    if (!geometry.label.isNull()) {
        m_label->setGeometry(geometry.label);
        m_label->setAlignment(Qt::AlignHCenter);
        m_label->setObjectName(QStringLiteral("LoginZekTitleLabel"));
    }
    m_label->setVisible(!geometry.label.isNull());
    m_back->setObjectName(QStringLiteral("LoginZekBackBtn"));
    if (!geometry.backButton.isNull()) {
        m_back->setStyleSheet(QStringLiteral("background-color: transparent;border:none;"));
        m_back->setFlat(true);
        m_back->setGeometry(geometry.backButton);
    }
    m_back->setVisible(!geometry.backButton.isNull());
    m_close->setObjectName(QStringLiteral("LoginZekCloseBtn"));
    if (!geometry.closeButton.isNull()) {
        m_close->setGeometry(geometry.closeButton);
        // Must follow setGeometry(), since the icon takes the button's final size.
        m_close->setIconSize(m_close->size());
        m_close->setFlat(true);
        m_close->setStyleSheet(QStringLiteral("background-color: transparent;border:none;"));
    }
    m_close->setVisible(!geometry.closeButton.isNull());
}

ZekTitleWidget::~ZekTitleWidget() = default;

void ZekTitleWidget::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    m_lastGlobal = event->globalPos();
    QWidget::mousePressEvent(event);
}

void ZekTitleWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed) {
        // Global positions are used because the bar moves along with the dialog. Each event adds
        // only the step since the last one: a press at (100,100) and moves to (110,105) and
        // (112,105) shift the dialog by (10,5), then (2,0). A direct parent that is not a QDialog
        // stays put.
        m_lastOffset = event->globalPos() - m_lastGlobal;
        if (auto* dialog = qobject_cast<QDialog*>(parent()))
            dialog->move(dialog->pos() + m_lastOffset);
        m_lastGlobal = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void ZekTitleWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void ZekTitleWidget::enterEvent(QEvent* event) {
    setCursor(Qt::PointingHandCursor);
    QWidget::enterEvent(event);
}

void ZekTitleWidget::leaveEvent(QEvent* event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}
