/*
 * Paints an optional icon and wrapped text centred in the label's height. The setters only store
 * state; paintEvent() turns the icon's width into a left offset for drawText(), which lays the
 * text out twice, first to find the block's height and then to draw it.
 */
#include "foundation/widgets/elidedlabel.h"

#include <QPainter>
#include <QTextLayout>

ElidedLabel::ElidedLabel(QWidget* parent) : QFrame(parent) {}

void ElidedLabel::setText(const QString& text) {
    m_text = text;
    update();
}

void ElidedLabel::setIcon(const QIcon& icon, const QSize& size) {
    m_icon = icon;
    m_iconSize = size;
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    int textX = 0;
    // A default QSize is invalid, so without setIcon() the text starts at 0; a 16 wide icon moves
    // it to 22.
    if (m_iconSize.isValid()) {
        const QRect iconRect(QPoint(0, (height() - m_iconSize.height()) / 2), m_iconSize);
        m_icon.paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        textX = m_iconSize.width() + 6;
    }
    drawText(painter, textX);
}

QStringList ElidedLabel::drawText(QPainter& painter, int textX) {
    const int h = height(), w = width() - textX;
    const QFontMetrics fm(painter.font());
    const int L = fm.lineSpacing();
    QStringList drawn;
    if (w <= 0)
        return drawn;

    // Measuring pass: how high the lines that fit are.
    int measured = 0;
    QTextLayout measure(m_text, painter.font());
    measure.beginLayout();
    for (QTextLine line = measure.createLine(); line.isValid(); line = measure.createLine()) {
        line.setLineWidth(w);
        measured += L;
        if (h < measured + L)
            break;
    }
    measure.endLayout();

    // Drawing pass: whole lines while another still fits, then the rest elided on one line.
    int y = (h - measured) / 2 + 2;
    QTextLayout layout(m_text, painter.font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        // With L = 20 and h = 64, measured is 60 and y starts at 4. Lines at 4 and 24 are drawn
        // whole; at 44, 64 < 84 holds and the rest is elided.
        if (h < y + 2 * L) {
            const QString rest = fm.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, w);
            painter.drawText(QPoint(textX, y + fm.ascent()), rest);
            drawn << rest;
            break;
        }
        line.draw(&painter, QPoint(textX, y));
        drawn << m_text.mid(line.textStart(), line.textLength());
        y += L;
    }
    layout.endLayout();
    return drawn;
}
