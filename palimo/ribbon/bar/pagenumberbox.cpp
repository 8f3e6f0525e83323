/*
 * Shows the page position in an editable field and a label, both driven by the widget's window
 * title. The constructor connects the title's change signal to followTitle(), which splits the
 * title and writes the two. What the user types is not handled here; it goes out through the line
 * edit's own signals.
 */
#include "ribbon/bar/pagenumberbox.h"

#include "saribbonwidgets.h"

#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

PageNumberBox::PageNumberBox(QWidget* parent)
    : QWidget(parent), m_edit(new SARibbonLineEdit(this)), m_label(new QLabel(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setMaximumWidth(100);
    m_edit->setWindowTitle(QStringLiteral("Line Edit"));
    // The validator limits typing only, so setText() can still show "1/1". returnPressed() is
    // emitted only while the text is a plain integer.
    m_edit->setValidator(new QIntValidator(m_edit));
    m_edit->setText(QStringLiteral("1/1"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setObjectName(QStringLiteral("SARibbonLineEdit_Page"));
    m_label->setText(tr("第1页"));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("nowPage"));
    column->addWidget(m_edit);
    column->addWidget(m_label);
    connect(this, &QWidget::windowTitleChanged, this, &PageNumberBox::followTitle);
}

void PageNumberBox::followTitle(const QString& title) {
    const QStringList parts = title.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return;
    m_edit->setText(title);
    m_label->setText(QStringLiteral("第%1页").arg(parts.at(0)));
}
