/*
 * Builds the header row of a page's notes and turns clicks on its button into requests to hide or
 * show them. It touches no note itself: a click flips the row's own state and emits a signal
 * carrying the page number. The caller supplies that number and the row count, and until the count
 * is other than zero clicks do nothing.
 */
#include "annotations/notelist/notepagewidget.h"

#include "foundation/widgets/frame/translucency.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

NotePageWidget::NotePageWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NotePageWidget"));
    resize(355, 32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setTranslucentWhereComposed(this);
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* node = new QWidget(this);
    node->setObjectName(QStringLiteral("nodePage"));
    node->setFixedHeight(32);
    node->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    outer->addWidget(node);
    auto* row = new QHBoxLayout(node);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_pageLabel = new QLabel(node);
    m_pageLabel->setObjectName(QStringLiteral("label_pnum"));
    m_pageLabel->setMinimumSize(60, 30);
    m_pageLabel->setMaximumHeight(30);
    m_pageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_pageLabel);
    row->addSpacerItem(new QSpacerItem(219, 29, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_countLabel = new QLabel(node);
    m_countLabel->setObjectName(QStringLiteral("label_notes"));
    m_countLabel->setMinimumSize(20, 30);
    m_countLabel->setMaximumHeight(30);
    row->addWidget(m_countLabel);
    m_showButton = new QPushButton(node);
    m_showButton->setObjectName(QStringLiteral("pbt_show"));
    m_showButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_showButton->setMinimumSize(20, 30);
    m_showButton->setMaximumSize(30, 30);
    m_showButton->setCursor(Qt::PointingHandCursor);
    m_showButton->setProperty("expend", true);
    row->addWidget(m_showButton);
    // Ties pbt_show to on_pbt_show_clicked by object name, so renaming either one alone stops the
    // button without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// Changes the two label texts only. m_page and m_rowCount keep their values and need setPage and
// setRowCount.
void NotePageWidget::setPageInfo(int page, int count) {
    m_pageLabel->setText(QStringLiteral("第%1页").arg(page));
    m_countLabel->setText(QString::number(count));
}

void NotePageWidget::on_pbt_show_clicked() {
    if (m_rowCount == 0)
        return;
    // The state flips before the signal goes out, so a directly connected slot already reads the
    // new value from isExpanded().
    m_expanded = !m_expanded;
    m_showButton->setProperty("expend", m_expanded);
    if (m_expanded)
        emit showPageNotes(m_page);
    else
        emit hidePageNotes(m_page);
    // The style sheet picks the arrow by the property; it only looks again after a repolish.
    m_showButton->style()->unpolish(m_showButton);
    m_showButton->style()->polish(m_showButton);
}
