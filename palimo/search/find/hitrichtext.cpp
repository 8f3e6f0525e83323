/*
 * Turns an engine context into coloured rich text by cutting it into the text before the hit, the
 * tagged hit and the text after it.
 */
#include "search/find/hitrichtext.h"

namespace {
// The tags take 3 and 4 characters, so a tagged part of 10 has an inner text of 3.
QString colored(const QString& before, const QString& tagged, const QString& after,
                const QString& colour)
{
    // tagged runs from "<H>" to "</H>" inclusive; only its inner text is the document's.
    const QString inner = tagged.mid(3, tagged.size() - 7);
    return before.toHtmlEscaped() + QStringLiteral("<font color=%1>").arg(colour) +
           tagged.left(3) + inner.toHtmlEscaped() + tagged.right(4) + QStringLiteral("</font>") +
           after.toHtmlEscaped();
}
} // namespace

QString hitColour(bool dark)
{
    return dark ? QStringLiteral("#FF8A80") : QStringLiteral("#CC0000");
}

QString hitRichText(const QString& context, const QString& keyword, const QString& colour)
{
    QString text = context;
    // Done before the search, since such a pair inside the hit would hide the keyword from
    // indexOf.
    text.remove(QString(QChar(0xE5D2)) + QChar(0xE5CF));
    text.replace(QChar(0x0082), QLatin1Char(' '));
    const QString tagged = QStringLiteral("<H>%1</H>").arg(keyword);
    int at = text.indexOf(tagged, 0, Qt::CaseInsensitive);
    int length = tagged.size();
    if (at < 0) {
        at = text.indexOf(QLatin1String("<H>"));
        const int close = at < 0 ? -1 : text.indexOf(QLatin1String("</H>"), at + 3);
        if (close < 0)
            return text.toHtmlEscaped();
        // An opening tag at 2 and a closing one at 8 give 8 + 4 - 2 = 10.
        length = close + 4 - at;
    }
    return colored(text.left(at), text.mid(at, length), text.mid(at + length), colour);
}
