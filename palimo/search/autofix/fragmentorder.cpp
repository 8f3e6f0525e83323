/*
 * Puts OCR fragments into reading order: a pairwise test on their boxes, and an insertion sort
 * that moves each fragment forward past those it must precede.
 */
#include "search/autofix/fragmentorder.h"

#include <QLoggingCategory>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcAutoFix)

bool fragmentBefore(const OcrFragment& a, const OcrFragment& b) {
    const QStringList pa = a.position.split(QLatin1Char(','));
    const QStringList pb = b.position.split(QLatin1Char(','));
    if (pa.size() != 4 || pb.size() != 4) {
        qCWarning(lcAutoFix).noquote() << "Contents are " << a.content << b.content;
        return false;
    }
    const int aLeft = pa[0].toInt(), aTop = pa[1].toInt(), aHeight = pa[3].toInt();
    const int bLeft = pb[0].toInt(), bTop = pb[1].toInt(), bHeight = pb[3].toInt();
    if (aTop + aHeight < bTop)
        return true;
    // Boxes that only touch count as neither above nor overlapping: with tops 0 and 10 and height
    // 10, 0 + 10 > 10 is false, so neither comes first.
    return aTop + aHeight > bTop && aTop < bTop + bHeight && aLeft < bLeft;
}

void sortFragments(QVector<OcrFragment>& fragments) {
    for (int i = 1; i < fragments.size(); ++i) {
        OcrFragment moving = fragments[i];
        int j = i;
        while (j > 0 && fragmentBefore(moving, fragments[j - 1])) {
            fragments[j] = fragments[j - 1];
            --j;
        }
        fragments[j] = moving;
    }
}
