/*
 * Shows a tip unless key is stored as true, and stores it when the answer is a non-zero multiple
 * of ten, such as 10.
 */
#include "document/translation/translatetip.h"

#include "foundation/dialogs/shareddialogs.h"

#include <QSettings>

int showTranslateTipOnce(QWidget* parent, const QString& key, int tipKind) {
    QSettings settings;
    if (settings.contains(key) && settings.value(key).toBool())
        return 0;
    const int result = showTipMessageBox(tipKind, parent);
    if (result != 0 && result % 10 == 0) {
        settings.setValue(key, true);
        settings.sync();
    }
    return result;
}
