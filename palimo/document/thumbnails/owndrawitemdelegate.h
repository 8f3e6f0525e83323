// OwnDrawItemDelegate: paints a page-edit item: its picture centred above the label, framed in
// the highlight colour when selected and in orange under the mouse. Stateless; GUI thread.
#pragma once

#include <QStyledItemDelegate>

class OwnDrawItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
