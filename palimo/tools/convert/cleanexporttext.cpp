/*
 * Cleans text by successive replacements on a copy, each relying on the ones before it.
 */
#include "tools/convert/cleanexporttext.h"

#include <QRegularExpression>

QString cleanExportText(const QString& text, int maxSpaces, int maxNewlines) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the pair replacement, or each "\r\n" would turn into two line feeds.
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (maxSpaces > 0)
        out.replace(QRegularExpression(QStringLiteral(" {%1,}").arg(maxSpaces + 1)),
                    QString(maxSpaces, QLatin1Char(' ')));
    static const QRegularExpression blankLine(QStringLiteral("^[ \\t]+$"),
                                              QRegularExpression::MultilineOption);
    // Emptying these lines first makes their line feeds adjacent, so the next pattern sees one
    // run.
    out.replace(blankLine, QString());
    // With maxNewlines 1 this is 2: four line feeds in a row become two.
    const int keep = qMax(maxNewlines, 0) + 1;
    out.replace(QRegularExpression(QStringLiteral("\n{%1,}").arg(keep)),
                QString(keep, QLatin1Char('\n')));
    return out;
}
