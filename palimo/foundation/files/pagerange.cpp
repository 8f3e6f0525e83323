/*
 * Checks, counts and expands page-range texts, and translates between page-subset ids and their
 * menu texts. The check matches the whole text against a pattern first and then tests the numbers;
 * counting and expanding split at commas and dashes without checking bounds or duplicates, so the
 * check belongs before them. Both directions of the subset translation draw on one list.
 */
#include "foundation/files/pagerange.h"
#include "foundation/process/common.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <climits>
#include <set>

namespace {
const QStringList& subsetNames() {
    // The position in the list is the id, so the order must follow PageSubset: index 3 is
    // PageSubsetLandscape.
    static const QStringList names = {"奇数页面", "偶数页面", "纵向页面", "横向页面",
                                      "全部页面", "全部取消", "自定义页面"};
    return names;
}

// Splits "a-b" into its two numbers (a below 1 becomes 1); false for any other shape.
bool splitRangeItem(const QString& item, int& first, int& last) {
    // "-5" gives 1 and 5, since an empty part reads as 0 and is raised to 1; "3-" gives 3 and 0, a
    // range without pages; "1-2-3" has three parts and is refused.
    const QStringList parts = item.split('-');
    if (parts.size() != 2)
        return false;
    first = qMax(parts.at(0).toInt(), 1);
    last = parts.at(1).toInt();
    return true;
}
} // namespace

int getValidPageFormatTyp_withPageRange(const QString& range, int firstPage, int lastPage) {
    static const QRegularExpression syntax(QStringLiteral("^(\\d+(-\\d+)?)(,\\d+(-\\d+)?)*$"));
    static const QRegularExpression item(QStringLiteral("(\\d+)(?:-(\\d+))?"));
    if (!syntax.match(range).hasMatch())
        return -1;
    std::set<int> seen;
    auto matches = item.globalMatch(range);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int start = match.captured(1).toInt();
        // A single number is a range of one page: "7" becomes 7 to 7.
        const int end = match.capturedLength(2) > 0 ? match.captured(2).toInt() : start;
        if (end < start)
            return 0;
        // Tested before the loop below, which so never runs over more pages than the document has:
        // "1-2000000000" with lastPage 10 ends here.
        if (start < firstPage || end > lastPage) {
            qCDebug(commonLogCategory) << "Page out of bounds:" << start << "-" << end;
            return 0;
        }
        // The counter is wider than int because ++page after an end of INT_MAX would overflow an
        // int.
        for (qint64 page = start; page <= end; ++page) {
            // insert reports false for a page already seen: "1-3,2" fails at the second 2.
            if (!seen.insert(int(page)).second)
                return 0;
        }
    }
    return 1;
}

int getPageCountOfPageRange(const QString& range) {
    if (range.isEmpty())
        return 0;
    qint64 count = 0;
    for (const QString& item : range.split(',')) {
        // An item without a dash counts as one page even when empty, matching
        // getPageListFromPageRange, which gives page 1 for it.
        if (!item.contains('-')) {
            ++count;
            continue;
        }
        int first = 0;
        int last = 0;
        // "8-11" adds 11 - 8 + 1 = 4, so "1,3,8-11" names 6 pages; a backwards range adds nothing.
        if (splitRangeItem(item, first, last) && last >= first)
            count += qint64(last) - first + 1;
    }
    return int(qMin<qint64>(count, INT_MAX));
}

std::vector<int> getPageListFromPageRange(const QString& range) {
    std::vector<int> pages;
    if (range.isEmpty())
        return pages;
    for (const QString& item : range.split(',')) {
        if (!item.contains('-')) {
            pages.push_back(qMax(item.toInt(), 1));
            continue;
        }
        int first = 0;
        int last = 0;
        if (!splitRangeItem(item, first, last))
            continue;
        for (qint64 page = first; page <= last; ++page)
            pages.push_back(int(page));
    }
    return pages;
}

QString getPageSubsetName(int id) {
    if (id < 0 || id >= subsetNames().size())
        return QStringLiteral("未知选项");
    return subsetNames().at(id);
}

std::optional<int> getPageSubsetId(const QString& text) {
    // Built from subsetNames on first use, so the two lookups cannot disagree.
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> map;
        for (int id = 0; id < subsetNames().size(); ++id)
            map.insert(subsetNames().at(id), id);
        return map;
    }();
    const auto found = ids.constFind(text);
    if (found == ids.constEnd())
        return std::nullopt;
    return *found;
}
