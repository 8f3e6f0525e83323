/*
 * Turns a note's stored UTF-8 author and date into display text, with an empty string for a date
 * that cannot be read.
 */
#include "annotations/widgets/notedisplaytext.h"

#include "foundation/files/textmeasures.h"

#include <QDateTime>
#include <QRegularExpression>

QString noteAuthorText(const std::string& author)
{
    return truncateUtf8Text(QString::fromUtf8(author.data(), int(author.size())), 15, false);
}

QString noteDateText(const std::string& date)
{
    const QString text = QString::fromUtf8(date.data(), int(date.size()));
    if (text.size() <= 18)
        return QString();
    QDateTime clock = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!clock.isValid())
        return QString();
    // Relabels the parsed digits as UTC without shifting them, so this machine's daylight saving
    // cannot affect the addition below.
    clock.setTimeSpec(Qt::UTC);
    // The suffix says which zone wrote the note; showing its local time needs its own offset,
    // not a fixed +0800.
    static const QRegularExpression zone(QStringLiteral("([+-])(\\d\\d)(\\d\\d)\\s*$"));
    const QRegularExpressionMatch m = zone.match(text.mid(19));
    if (m.hasMatch()) {
        // "+0800" gives 28800 seconds, so 07:08:09 is shown as 15:08:09; "-0330" takes 12600 away.
        const int seconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60;
        clock = clock.addSecs(m.captured(1) == QLatin1String("-") ? -seconds : seconds);
    }
    return clock.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
