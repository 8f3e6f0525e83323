// The default quick-entry sites of the start page.
//
// 18 records in list order; the start page seeds its quick-entry table from them. The outside
// sites are fixed; the maker's own entries (positions 1 and 16-18) take their names and
// addresses from the "Services" settings, so the list is built on each call of searchSites().
#pragma once

#include <QString>
#include <QVector>

struct SearchSite {
    QString id;          // always empty
    QString name;        // display name
    QString url;         // address (empty for a maker's entry whose address is not configured)
    int selected = 0;    // 1 = selected by default
    qint64 reserved = 0; // always 0
};

// The 18 entries: positions 1-5 and 16-18 selected, the other ten not.
QVector<SearchSite> searchSites();
// The maker's own four entries (positions 1, 16, 17 and 18 of the list), in that order: the
// services the ribbon's 服务 panel offers.
QVector<SearchSite> makerServiceSites();
