/*
 * Reads, stores and removes the update library's settings as text, through a QSettings made for
 * each call.
 */
#include "shell/update/winsparkleconfig.h"

#include "foundation/process/processstate.h"
#include "foundation/process/signalemitter.h"

#include <QSettings>

#include <algorithm>
#include <string>

int winSparkleConfigRead(const char* name, char16_t* buf, size_t len, void*) {
    if (!name || !buf)
        return 0;
    const std::u16string text =
        QSettings().value(QString::fromLatin1(name)).toString().toStdU16String();
    // The terminating zero must fit too: 4 characters need len 5 and return 10 bytes. A missing
    // value still returns 2, so 0 means nothing was copied.
    if (text.size() + 1 > len)
        return 0;
    std::copy(text.c_str(), text.c_str() + text.size() + 1, buf);
    return int(2 * (text.size() + 1));
}

void winSparkleConfigWrite(const char* name, const char16_t* value, void*) {
    if (!name)
        return;
    const QString key = QString::fromLatin1(name);
    // A null value is stored as empty text, not removed.
    const QString text = value ? QString::fromUtf16(value) : QString();
    QSettings().setValue(key, text);
    if (key == QLatin1String("SkipThisVersion"))
        emit g_signalEmitter.ignoreVersion(text);
}

void winSparkleConfigDelete(const char* name, void*) {
    if (name)
        QSettings().remove(QString::fromLatin1(name));
}
