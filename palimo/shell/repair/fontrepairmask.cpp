/*
 * Builds a hidden cover with a centred animation above a line of text. showMask fits it to the
 * parent, raises it and starts the animation, which hideMask stops again. In between, an event
 * filter on the parent keeps the sizes equal.
 */
#include "shell/repair/fontrepairmask.h"

#include "foundation/widgets/themehelper.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

FontRepairMask::FontRepairMask(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("fontRepairMask"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fontRepairMask{background-color:rgba(0,0,0,50%);}"
                                 "QLabel{color:white;font-size:14px;}"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    m_animation = new QLabel(this);
    m_animation->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(ThemeHelper::picPath() + QStringLiteral("autofixLoading.gif"), {}, this);
    m_animation->setMovie(movie);
    layout->addWidget(m_animation);
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    layout->addStretch();
    hide();
    // The window must not be null: it is dereferenced here and serves as parentWidget() later.
    window->installEventFilter(this);
}

void FontRepairMask::showMask(const QString& text) {
    m_text->setText(text);
    // Resizes are ignored while hidden, so the size has to be caught up here.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    if (QMovie* movie = m_animation->movie())
        movie->start();
    // Takes keyboard focus from the covered widgets, which raising alone would not do.
    setFocus();
}

void FontRepairMask::hideMask() {
    if (QMovie* movie = m_animation->movie())
        movie->stop();
    hide();
}

QString FontRepairMask::text() const {
    return m_text->text();
}

bool FontRepairMask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
