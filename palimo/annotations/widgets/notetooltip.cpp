/*
 * Shows a small tip for the annotation it was last given. setNoteObject fills the labels and
 * resizes the tip, and moveToObject uses that height to choose between below and above, so fill
 * first and place second. Showing and hiding pass the hover state on to the held note through
 * setHover.
 */
#include "annotations/widgets/notetooltip.h"

#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/widgets/notedisplaytext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTextLimit = 256;
constexpr int kWidth = 301;
} // namespace

NoteToolTip::NoteToolTip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noteToolTip"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    m_author = new QLabel(this);
    m_author->setTextFormat(Qt::PlainText);
    m_author->setObjectName(QStringLiteral("noteToolTipAuthor"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("noteToolTipText"));
    m_text->setFixedWidth(kWidth);
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* top = new QHBoxLayout;
    top->addWidget(m_author);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 11, 9, 11);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(m_text);
}

void NoteToolTip::setNoteObject(NoteObject* obj)
{
    m_object = obj;
    if (!obj)
        return;
    m_author->setText(noteAuthorText(obj->author));
    QString text = obj->description;
    // A text of 300 characters becomes its first 256 and three dots; one of exactly 256 stays as
    // it is.
    if (text.size() > kTextLimit)
        text = text.left(kTextLimit) + QStringLiteral("...");
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
    adjustSize();
}

void NoteToolTip::moveToObject(const QPoint& pageOrigin, const QPoint& scrollOffset, int scale)
{
    auto* note = dynamic_cast<AnnotationNote*>(m_object);
    if (!m_object)
        return;
    const QPoint icon = note ? note->getPosition() : m_object->boundingRect().bottomLeft();
    const QPoint p = mapPointToView(icon, scale) + pageOrigin - scrollOffset;
    const QRect view = parentWidget() ? parentWidget()->rect() : QRect();
    const int h = height();
    int x = p.x();
    // In a view 600 high, a tip of height 100 at p.y 400 fits and goes to 405. At 550 it does not,
    // and with an icon size of 20 it goes to 550 - 20 - 100 - 5 = 425, clear of the icon.
    int y = p.y() + h < view.height() ? p.y() + 5
                                      : p.y() - (note ? note->lastIconSize : 0) - h - 5;
    if (view.width() < p.x() + width())
        x = p.x() - kWidth;
    move(x, y);
}

void NoteToolTip::setHover(bool hover)
{
    // The flag belongs to AnnotationNote; for another class, or with no object, the cast gives
    // null and nothing is set.
    if (auto* note = dynamic_cast<AnnotationNote*>(m_object))
        note->hover = hover;
}

void NoteToolTip::showEvent(QShowEvent* event)
{
    setHover(true);
    m_text->setVisible(!m_text->text().isEmpty());
    QWidget::showEvent(event);
}

void NoteToolTip::hideEvent(QHideEvent* event)
{
    setHover(false);
    QWidget::hideEvent(event);
}
