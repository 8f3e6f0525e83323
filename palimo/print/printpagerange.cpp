/*
 * Turns a page-range text into page numbers in one pass over its characters. Each separator, and
 * then the end of the text, completes a number: if the separator before it was a hyphen,
 * closeRange() first fills in the pages between, then the number itself is appended. Thus "3-5"
 * adds 3 at the hyphen, then 4, then 5. Repeats are left in until removeDuplicatePages() at the
 * end, and a failure leaves the list empty.
 */
#include "print/printpagerange.h"

#include <QSet>

namespace {

// Appends the numbers a range from start to end adds before its end itself.
void closeRange(QVector<int>& pages, int start, int end)
{
    if (end > start) {
        for (int n = start + 1; n < end; ++n)
            pages.append(n);
    } else {
        // The start is already in the list, so for "8-3" this adds a second 8 that
        // removeDuplicatePages() takes out; the caller then adds 3.
        pages.append(start);
    }
}

bool fail(QVector<int>& pages)
{
    pages.clear();
    return false;
}

} // namespace

bool parsePageRange(const QString& text, QVector<int>& pages, int highestPage)
{
    pages.clear();
    QByteArray s = text.toLatin1();
    if (s.isEmpty() || s.front() == '+' || s.front() == ',')
        return fail(pages);
    if (s.endsWith(','))
        s.chop(1);
    if (s.isEmpty())
        return fail(pages);

    const auto inRange = [highestPage](long long n) { return n >= 1 && n <= highestPage; };
    long long digits = 0;
    bool haveDigits = false;
    int previous = 0;
    char previousSeparator = 0;
    bool haveNumber = false;
    for (char ch : s) {
        if (ch >= '0' && ch <= '9') {
            digits = digits * 10 + (ch - '0');
            if (digits > highestPage + 1LL)
                digits = highestPage + 1LL; // out of range either way; keeps the value bounded
            haveDigits = true;
            continue;
        }
        if (ch != ',' && ch != '-' && ch != '+')
            return fail(pages);
        // Without digits the previous number is used again, so "1,,2" collects 1, 1, 2.
        int number = previous;
        if (haveDigits) {
            if (!inRange(digits))
                return fail(pages);
            number = int(digits);
        }
        if (previousSeparator == '-')
            closeRange(pages, previous, number);
        else if (!previousSeparator && !haveNumber && !haveDigits)
            number = 1; // "-3": the range starts at page 1
        pages.append(number);
        previous = number;
        previousSeparator = ch;
        haveNumber = true;
        digits = 0;
        haveDigits = false;
    }
    if (s.back() == '+' || s.back() == ',')
        return fail(pages);
    if (!haveDigits || !inRange(digits))
        return fail(pages);
    const int last = int(digits);
    if (previousSeparator == '-')
        closeRange(pages, previous, last);
    pages.append(last);
    removeDuplicatePages(pages);
    return true;
}

void removeDuplicatePages(QVector<int>& pages)
{
    QSet<int> seen;
    QVector<int> kept;
    kept.reserve(pages.size());
    for (int p : pages) {
        if (!seen.contains(p)) {
            seen.insert(p);
            kept.append(p);
        }
    }
    pages = kept;
}
