/*
 * Builds the bar from one horizontal layout, to which each addItem call adds a button, and paints
 * it with a styled background. The buttons share one way of handling a click: the name is sent
 * first and the dialog finishes afterwards, so directly connected receivers run while the bar is
 * still open.
 */
#include "pageview/regiontools/operatorgrouptoolbar.h"

#include "foundation/widgets/frame/stylewidget.h"
#include "foundation/widgets/frame/translucency.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

OperatorGroupToolbar::OperatorGroupToolbar(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OperatorGroupToolbar"));
    resize(40, 40);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Dialog"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(4, 0, 4, 0);
    QMetaObject::connectSlotsByName(this);
    setAttribute(Qt::WA_StyledBackground);
    setTranslucentWhereComposed(this);
}

void OperatorGroupToolbar::addItem(const QString& name, const QString& text)
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setText(text);
    m_layout->addWidget(button);
    // Passing this as the context object is what lets sender() find the clicked button inside the
    // lambda.
    connect(button, &QPushButton::clicked, this, [this] {
        if (auto* b = qobject_cast<QPushButton*>(sender())) {
            qDebug() << "bushbutton click " << b->objectName();
            emit clickItem(b->objectName());
        }
        done(1);
    });
}

void OperatorGroupToolbar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawStyledBackground(this, painter);

    // Cut the corners: only a rounded rectangle of the bar is shown.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter maskPainter(&mask);
    maskPainter.setPen(Qt::NoPen);
    maskPainter.setBrush(Qt::color1);
    maskPainter.drawRoundedRect(rect(), 2, 2);
    maskPainter.end();
    // Pixels drawn in color1 stay visible and color0 ones are cut away. The mask is rebuilt at
    // each paint, so it follows the bar's size.
    setMask(mask);
    QDialog::paintEvent(event);
}
