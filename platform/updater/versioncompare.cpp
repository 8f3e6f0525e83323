/*
 * Compares two versions component by component with one index for both lists. Each pass of the
 * loop returns a result, strips a shared prefix or moves on, so it ends once both lists run out.
 */
#include "versioncompare.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A number too large for 64 bits does not read as an integer and is compared as text.
bool readsAsInteger(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok, 10);
    return ok;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

} // namespace

int compareVersions(const QString& a, const QString& b) {
    if (a == b)
        return 0;
    static const QRegularExpression separators(QStringLiteral("\\.|-|_"));
    QStringList partsA = a.split(separators);
    QStringList partsB = b.split(separators);
    int i = 0;
    for (;;) {
        const bool hasA = i < partsA.size();
        const bool hasB = i < partsB.size();
        if (!hasA && !hasB)
            return 0;
        if (!hasA)
            return readsAsInteger(partsB[i]) ? -1 : 1;
        if (!hasB)
            return readsAsInteger(partsA[i]) ? 1 : -1;

        bool intA = false, intB = false;
        const qlonglong numberA = partsA[i].toLongLong(&intA, 10);
        const qlonglong numberB = partsB[i].toLongLong(&intB, 10);
        if ((!intA && partsA[i] == QLatin1String("x")) ||
            (!intB && partsB[i] == QLatin1String("x")))
            return 0;
        if (!intA && !intB) {
            int common = 0;
            while (common < partsA[i].size() && common < partsB[i].size() &&
                   partsA[i][common] == partsB[i][common])
                ++common;
            if (common > 0) {
                // "rc2" against "rc10" is 2 against 10.
                partsA[i].remove(0, common);
                partsB[i].remove(0, common);
                // The index stays, so the shortened parts are read again; equal texts such as
                // "beta" become empty and are passed over below.
                continue;
            }
        }
        if (!intA || !intB) {
            // "rc" against "rc2" arrives as "" against "2" and gives -1.
            const int order = sign(partsA[i].compare(partsB[i], Qt::CaseSensitive));
            if (order != 0)
                return order;
            ++i;
            continue;
        }
        if (numberA != numberB)
            return numberA < numberB ? -1 : 1;
        ++i;
    }
}
