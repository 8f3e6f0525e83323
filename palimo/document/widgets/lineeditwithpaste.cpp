/*
 * Swallows the context menu and double-click events and rebuilds the whole text on paste.
 */
#include "document/widgets/lineeditwithpaste.h"

#include <QApplication>
#include <QClipboard>

lineeditwithpaste::lineeditwithpaste(QWidget* parent) : QLineEdit(parent) {}

void lineeditwithpaste::contextMenuEvent(QContextMenuEvent* event) {
    Q_UNUSED(event)
}

void lineeditwithpaste::mouseDoubleClickEvent(QMouseEvent* event) {
    Q_UNUSED(event)
}

void lineeditwithpaste::onPaste() {
    const QString pasted = QApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    const QString current = text();
    int leftEnd = cursorPosition();
    int rightStart = leftEnd;
    if (hasSelectedText()) {
        leftEnd = selectionStart();
        rightStart = selectionEnd();
    }
    // With "bc" selected in "abcd", pasting "X" joins left(1), "X" and mid(3) into "aXd". setText
    // then moves the cursor to the end.
    const QString changed = current.left(leftEnd) + pasted + current.mid(rightStart);
    if (changed != current)
        setText(changed);
}
