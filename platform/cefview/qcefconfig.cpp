/*
 * Collects command-line switches and formats them as Chromium arguments. Names are filtered when
 * added, so chromiumArguments() writes out what is stored without checking again.
 */
#include "qcefconfig.h"

namespace {
bool isRefusedSwitch(const QString& name) {
    static const char* const refused[] = {"remote-debugging-port", "remote-debugging-address",
                                          "remote-allow-origins", "ignore-certificate-errors",
                                          "ignore-urlfetcher-cert-requests"};
    for (const char* r : refused)
        if (name == QLatin1String(r))
            return true;
    return false;
}
} // namespace

void QCefConfig::addCommandLineSwitch(const QString& name) {
    addCommandLineSwitchWithValue(name, QString());
}

void QCefConfig::addCommandLineSwitchWithValue(const QString& name, const QString& value) {
    QString bare = name;
    // Dashes go before the check, so "--remote-debugging-port" matches its bare entry in the list;
    // a name of dashes alone ends up empty and is dropped silently.
    while (bare.startsWith(QLatin1Char('-')))
        bare.remove(0, 1);
    if (bare.isEmpty() || isRefusedSwitch(bare))
        return;
    m_switches.append({bare, value});
}

QStringList QCefConfig::chromiumArguments() const {
    QStringList args;
    // Keeps the order of adding, repeats included.
    for (const auto& s : m_switches)
        args << (s.second.isEmpty() ? QStringLiteral("--%1").arg(s.first)
                                    : QStringLiteral("--%1=%2").arg(s.first, s.second));
    return args;
}
