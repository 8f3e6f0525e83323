// LocalSearchThread: how the keyword is matched and how hits are marked.
#include "search/local/localsearchthread.h"

#include <algorithm>

namespace {
const QString kOpen = QStringLiteral("<H>");
const QString kClose = QStringLiteral("</H>");

Qt::CaseSensitivity caseRule(const LocalSearchOptions& options)
{
    return (options.match & LocalSearchOptions::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}
} // namespace

// Replaces characters one for one and never changes the length. The other methods rely on this: a
// position found in folded text is used directly in the original.
QString LocalSearchThread::foldWidth(const QString& text) const
{
    if (m_options.match & LocalSearchOptions::KeepWidth)
        return text;
    QString folded = text;
    for (QChar& c : folded) {
        // The full-width forms lie 0xFEE0 above their ASCII partners: 0xFF21 becomes 0x41, the
        // letter A. The ideographic space 0x3000 is outside that range and has its own case.
        const ushort u = c.unicode();
        if (u == 0x3000)
            c = QChar(0x20);
        else if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(ushort(u - 0xFEE0));
    }
    return folded;
}

QVector<int> LocalSearchThread::occurrences(const QString& text, const QString& keyword) const
{
    QVector<int> found;
    if (keyword.isEmpty())
        return found; // an empty keyword would never advance
    const Qt::CaseSensitivity cs = caseRule(m_options);
    const QString foldedText = foldWidth(text);
    const QString foldedKey = foldWidth(keyword);
    // The search goes on behind the whole match, so hits do not overlap: "aa" in "aaaa" is found
    // at 0 and 2, not at 1.
    for (int p = foldedText.indexOf(foldedKey, 0, cs); p >= 0;
         p = foldedText.indexOf(foldedKey, p + foldedKey.length(), cs))
        found << p;
    return found;
}

bool LocalSearchThread::matchText(const QString& text, const QString& keyword) const
{
    if (keyword.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = caseRule(m_options);
    return foldWidth(text).contains(foldWidth(keyword), cs);
}

QString LocalSearchThread::makeSnippet(const QString& text, const QString& keyword, int position,
                                       int width)
{
    if (position < 0)
        return QString();
    // For "two" at 4 in "one two three" with width 2, from is 2: the snippet is "e ", the marked
    // word and " t". Near either end of the text the context is just shorter.
    const int from = std::max(0, position - width);
    const int length = keyword.length();
    return text.mid(from, position - from) + kOpen + text.mid(position, length) + kClose +
           text.mid(position + length, width);
}

QVector<QPair<int, QString>> LocalSearchThread::findAllInPage(const QString& content,
                                                              const QString& keyword,
                                                              int width) const
{
    QVector<QPair<int, QString>> hits;
    // Hits are numbered from 1 in page order; the number is not a text position.
    int ordinal = 0;
    for (int p : occurrences(content, keyword))
        hits.append({++ordinal, makeSnippet(content, keyword, p, width)});
    return hits;
}

QString LocalSearchThread::markMatches(const QString& text, const QString& keyword) const
{
    // Marks are inserted in the folded copy too, so its positions keep matching the result's.
    QString result = text;
    QString folded = foldWidth(text);
    const QString key = foldWidth(keyword);
    if (key.isEmpty())
        return result;
    const Qt::CaseSensitivity cs = caseRule(m_options);
    // The two marks add 7 characters. For "ab" in "abab" the first hit is at 0 and the search
    // resumes at 0 + 2 + 7 = 9, where the second one now begins. Inserted marks are stepped over,
    // so a keyword such as "H" cannot match inside them.
    const int marks = kOpen.length() + kClose.length();
    for (int c = folded.indexOf(key, 0, cs); c >= 0;
         c = folded.indexOf(key, c + key.length() + marks, cs)) {
        for (QString* s : {&result, &folded}) {
            s->insert(c, kOpen);
            // The opening mark is already in place and has moved the end of the match by its own
            // length.
            s->insert(c + key.length() + kOpen.length(), kClose);
        }
    }
    return result;
}
