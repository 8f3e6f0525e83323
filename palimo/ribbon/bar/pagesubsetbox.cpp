/*
 * Builds a narrow column, an editable combo over a centred label, and keeps the two texts up to
 * date. The list is filled from getPageSubsetName for ids 0 to 5; callers reach the combo through
 * comboBox() and push the number of chosen pages through setSelectedCount. Each change of the edit
 * text runs updateToolTip.
 */
#include "ribbon/bar/pagesubsetbox.h"

#include "foundation/files/pagerange.h"
#include "saribbonwidgets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

PageSubsetBox::PageSubsetBox(QWidget* parent)
    : QWidget(parent), m_combo(new SARibbonComboBox(this)), m_label(new QLabel(this)) {
    setMaximumWidth(120);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setFixedWidth(100);
    m_combo->setEditable(true);
    m_combo->setWindowTitle(QStringLiteral("Edit Page"));
    m_combo->setCompleter(nullptr);
    m_combo->setInsertPolicy(QComboBox::NoInsert); // a typed range is no new subset
    m_combo->setObjectName(QStringLiteral("SARibbonComboBox_editPage"));
    auto* view = new QListView(m_combo);
    view->setObjectName(QStringLiteral("SARibbonComboBox_editPage_view"));
    m_combo->setView(view);
    for (int id = 0; id <= 5; ++id)
        m_combo->addItem(getPageSubsetName(id), id);
    // Filling an empty combo selects its first item, so the choice is taken back after the loop;
    // the edit field is then empty as well.
    m_combo->setCurrentIndex(-1);
    m_combo->setMaxVisibleItems(m_combo->count());
    m_label->setText(tr("%1").arg(QStringLiteral("选中0页")));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("EPTitle"));
    column->addWidget(m_combo);
    column->addWidget(m_label);
    connect(m_combo, &QComboBox::editTextChanged, this, &PageSubsetBox::updateToolTip);
}

void PageSubsetBox::setSelectedCount(int count) {
    m_label->setText(QStringLiteral("选中%1页").arg(count));
}

void PageSubsetBox::updateToolTip(const QString& text) {
    const bool wider = QFontMetrics(m_combo->font()).horizontalAdvance(text) > m_combo->width();
    // An empty string removes the tip that an earlier, longer text left behind.
    m_combo->setToolTip(wider ? text : QString());
}
