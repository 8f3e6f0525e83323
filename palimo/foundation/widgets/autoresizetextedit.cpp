/*
 * Refits the edit to its plain text whenever the text changes or the widget is shown, and hands
 * the height difference on to its parent.
 */
#include "foundation/widgets/autoresizetextedit.h"

#include <QLayout>
#include <QTextDocument>

AutoResizeTextEdit::AutoResizeTextEdit(QWidget* parent) : QTextEdit(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &QTextEdit::textChanged, this, &AutoResizeTextEdit::fitToText);
}

void AutoResizeTextEdit::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    fitToText();
}

void AutoResizeTextEdit::fitToText() {
    const QSize before = size();
    QTextDocument scratch;
    scratch.setDefaultFont(font());
    scratch.setPlainText(toPlainText());
    scratch.setTextWidth(width());
    const QSize fitted = scratch.size().toSize() + QSize(0, 2);
    setMinimumSize(fitted);
    if (QWidget* parent = parentWidget()) {
        // A 40 high edit whose text needs 70 takes a 100 high parent to 130. The old size is read
        // before setMinimumSize(), which may itself resize the edit.
        parent->setFixedHeight(parent->height() + fitted.height() - before.height());
        if (parent->layout())
            parent->layout()->update();
    }
}
