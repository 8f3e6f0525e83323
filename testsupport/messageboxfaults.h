// A check of what a message box shows, for the tests of the program's boxes. Header-only.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

namespace testsupport {

// What a shown message box does wrong, one line a fault; empty when nothing is: a check box
// other than the one it asked for, a label whose text needs more room than the label has (a
// word wider than a wrapping label included), a text that runs out of the box or into a button.
inline QStringList messageBoxFaults(QDialog* box, const QString& askedCheckBox = QString()) {
    QStringList faults;
    box->show();
    QApplication::processEvents();
    const auto placeIn = [box](QWidget* w, const QRect& r) {
        return QRect(w->mapTo(box, r.topLeft()), r.size());
    };
    QList<QRect> buttons;
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->isVisible())
            buttons << placeIn(b, b->rect());
    QStringList checkBoxes;
    for (QCheckBox* c : box->findChildren<QCheckBox*>())
        if (c->isVisible() && !c->size().isEmpty())
            checkBoxes << c->text();
    if (checkBoxes != (askedCheckBox.isEmpty() ? QStringList() : QStringList{askedCheckBox}))
        faults << "check boxes shown: [" + checkBoxes.join(", ") + "]";
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // The room the label's text takes where the label aligns it.
        const bool wraps = label->wordWrap();
        const QSize need = wraps ? QSize(label->width(), label->heightForWidth(label->width()))
                                 : label->sizeHint();
        const QRect text =
            placeIn(label, QStyle::alignedRect(Qt::LeftToRight, label->alignment(), need,
                                                label->rect()));
        const QString name = "\"" + label->text().left(24) + "…\"";
        if (need.height() > label->height() || need.width() > label->width() ||
            (wraps && label->minimumSizeHint().width() > label->width()))
            faults << QString("%1 needs %2x%3, has %4x%5")
                          .arg(name)
                          .arg(need.width())
                          .arg(need.height())
                          .arg(label->width())
                          .arg(label->height());
        if (!box->rect().contains(text))
            faults << name + " runs out of the box";
        for (const QRect& b : buttons)
            if (text.intersects(b))
                faults << name + " runs into a button";
    }
    return faults;
}

} // namespace testsupport
