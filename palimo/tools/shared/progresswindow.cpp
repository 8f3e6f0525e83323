/*
 * Turns a progress dialog made by its caller into the shared window by replacing its button, label
 * and bar, and leaves it hidden.
 */
#include "tools/shared/progresswindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

void dressProgressWindow(QProgressDialog* dialog, const QString& labelText) {
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon());
    dialog->setWindowTitle(QStringLiteral("提示"));
    dialog->setFixedSize(320, 125);
    // With both off, reaching the maximum neither resets nor hides the window, so the run's code
    // decides when it goes.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("cancleButton"));
    auto* label = new QLabel(labelText, dialog);
    label->setObjectName(QStringLiteral("progressLabel"));
    auto* bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("progressBar"));
    // The dialog takes ownership of the three widgets and deletes the ones it had.
    dialog->setCancelButton(cancel);
    dialog->setLabel(label);
    dialog->setBar(bar);
    dialog->reset(); // no showing on its own timer
    dialog->hide();
}
