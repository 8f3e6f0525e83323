/*
 * Offers twelve fixed percentages and takes the current zoom through its own window title. A new
 * title reaches followTitle by the windowTitleChanged signal, is checked by isZoomText, and then
 * updates the edit text and, where it matches, the selected item.
 */
#include "ribbon/bar/zoombox.h"

#include "saribbonwidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegExpValidator>
#include <QVBoxLayout>

ZoomBox::ZoomBox(QWidget* parent)
    : QWidget(parent), m_combo(new SARibbonComboBox(this)), m_label(new QLabel(this)) {
    setMaximumWidth(100);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setFixedWidth(100);
    m_combo->setEditable(true);
    m_combo->setWindowTitle(QStringLiteral("zoom Edit"));
    m_combo->setCompleter(nullptr);
    m_combo->setObjectName(QStringLiteral("SARibbonComboBox_zoom"));
    m_combo->setView(new QListView(m_combo));
    for (int percent = 25; percent <= 300; percent += 25)
        m_combo->addItem(QStringLiteral("%1%").arg(percent), QVariant());
    m_combo->setMaxVisibleItems(12);
    // A typed value is a zoom request, never a new entry: the default policy would add it
    // and select it, and the selection handler would read it as a percentage text.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // Typing is held to at most four digits and an optional percent sign: "1250%" passes, "12.5"
    // does not.
    m_combo->lineEdit()->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("[0-9]{0,4}%?")), m_combo));
    m_label->setText(tr("显示比例"));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("zoomtitle"));
    column->addWidget(m_combo);
    column->addWidget(m_label);
    connect(this, &QWidget::windowTitleChanged, this, &ZoomBox::followTitle);
}

bool ZoomBox::isZoomText(const QString& text) {
    // The first digit must not be 0, so "0%" and "050%" are refused, and so is "150" without its
    // sign.
    static const QRegExp pattern(QStringLiteral("^[1-9][0-9]*%$"), Qt::CaseSensitive);
    return pattern.exactMatch(text);
}

void ZoomBox::followTitle(const QString& title) {
    if (!isZoomText(title))
        return;
    m_combo->setEditText(title);
    // The items carry no data of their own, so the lookup compares the displayed text. "110%"
    // finds nothing and leaves the previous index selected under the new edit text.
    const int index = m_combo->findData(title, Qt::DisplayRole, Qt::MatchFixedString);
    if (index >= 0 && index != m_combo->currentIndex())
        m_combo->setCurrentIndex(index);
}
