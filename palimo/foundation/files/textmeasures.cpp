/*
 * Counts characters by class, narrows full-width forms, cuts text to a byte budget and estimates
 * tokens by plain scans over the text. The functions share no state, and the cut steps through the
 * UTF-8 form from one lead byte to the next.
 */
#include "foundation/files/textmeasures.h"

#include <QByteArray>
#include <cmath>

int countChineseChars(QString text) {
    int count = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            ++count;
    }
    return count;
}

int countEnglishLetters(QString text) {
    int count = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            ++count;
    }
    return count;
}

void toHalfWidthChars(char16_t* buffer, int count) {
    if (!buffer)
        return;
    for (int i = 0; i < count; ++i) {
        // U+FF21, the full-width "A", gives 0x21 + 0x20 = 0x41.
        if (buffer[i] >= 0xFF01 && buffer[i] <= 0xFFE5)
            buffer[i] = char16_t((buffer[i] & 0xFF) + 0x20);
    }
}

namespace {
// Byte length of the UTF-8 character that starts with lead.
int utf8CharLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // A byte that cannot lead a character still counts as 1, so the caller's scan keeps moving.
    return 1;
}
} // namespace

QString truncateUtf8Text(const QString& text, int maxBytes, bool reserveEllipsis) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    // Without the reserve the dots come on top of maxBytes. With maxBytes 10 and the reserve, four
    // 3-byte characters (12 bytes) get limit 7: two fit, giving 6 + 3 = 9 bytes.
    const int limit = reserveEllipsis ? qMax(maxBytes - 3, 0) : qMax(maxBytes, 0);
    int end = 0;
    while (end < utf8.size()) {
        const int next = end + utf8CharLength(static_cast<unsigned char>(utf8.at(end)));
        if (next > limit)
            break;
        end = next;
    }
    return QString::fromUtf8(utf8.constData(), end) + QStringLiteral("...");
}

int estimateTokenCount(const QString& text) {
    double sum = 0.0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Tested first because isLetterOrNumber accepts ideographs too and would weigh them 0.25.
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3040 && u <= 0x30FF) ||
            (u >= 0xAC00 && u <= 0xD7AF))
            sum += 1.0;
        else if (c.isLetterOrNumber())
            sum += 0.25;
        else if (c.isSpace())
            sum += 0.2;
        else
            sum += 0.3;
    }
    // Two Latin letters, a space and an ideograph sum to 1.7; rounded up to 2 and multiplied to
    // 2.2, they give 2.
    return static_cast<int>(std::trunc(std::ceil(sum) * 1.1));
}
