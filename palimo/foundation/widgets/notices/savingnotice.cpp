/*
 * Swaps the saving text into the status bar and back, keeping the earlier message in a property of
 * the bar.
 */
#include "foundation/widgets/notices/savingnotice.h"

#include <QStatusBar>
#include <QVariant>

namespace {

const char kTextBeforeSaving[] = "textBeforeSaving";

QString savingText() {
    return QStringLiteral("正在保存…");
}

} // namespace

void showSavingNotice(QStatusBar* status) {
    if (!status)
        return;
    // A repeated call must not store the notice itself as the earlier text.
    if (status->currentMessage() != savingText())
        status->setProperty(kTextBeforeSaving, status->currentMessage());
    status->showMessage(savingText());
}

void endSavingNotice(QStatusBar* status) {
    if (status && status->currentMessage() == savingText())
        status->showMessage(status->property(kTextBeforeSaving).toString());
}
