/*
 * Builds a frameless, see-through dialog with an animation and a text, and lays both out when
 * coverParent is called. The labels are placed by hand, without a layout, so coverParent has to
 * run again after the parent changes size.
 */
#include "search/autofix/maskwidget.h"

#include "foundation/widgets/themehelper.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QMovie>

Q_DECLARE_LOGGING_CATEGORY(lcAutoFix)

MaskWidget::MaskWidget(QWidget* parent) : QBaseShowDialog(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MaskWidget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowOpacity(0.7);
    setAttribute(Qt::WA_StyledBackground);
    m_animation = new QLabel(this);
    m_animation->setObjectName(QStringLiteral("animationLabel"));
    m_animation->resize(130, 132);
    m_animation->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(ThemeHelper::picPath() + QStringLiteral("autofixLoading.gif"), QByteArray(),
                         this);
    if (m_movie->isValid()) {
        m_animation->setMovie(m_movie);
        m_movie->start();
    } else {
        qCWarning(lcAutoFix) << "Something went wrong :(";
    }
    m_text = new QLabel(QStringLiteral("<b>修复中,请稍候...</b>"), this);
    m_text->setObjectName(QStringLiteral("textLabel"));
    m_text->adjustSize();
}

void MaskWidget::coverParent() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QRect frame = parent->frameGeometry();
    const QPoint centre = parent->rect().center();
    m_animation->move(centre - QPoint(m_animation->width() / 2, m_animation->height() / 2));
    // Half of both heights together is the distance between the two centres: with a text 18 high,
    // (132 + 18) / 2 = 75, so the text starts 66 below the centre, where the animation ends.
    const int below = qRound((m_animation->height() + m_text->height()) / 2.0);
    m_text->move(centre.x() - m_text->width() / 2, centre.y() + below - m_text->height() / 2);
    setGeometry(frame);
}
