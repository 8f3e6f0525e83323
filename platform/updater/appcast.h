// Reading an appcast: the RSS feed of the update server that lists the versions on offer.
//
// An entry is an element named "item". Of each entry the reader takes its first child element
// "enclosure" (attributes "url", "sparkle:version" and "sparkle:dsaSignature") and a child
// element "sparkle:version" when the entry states its version that way. Prefixes are read as
// written ("sparkle:version"); the feed need not declare them.
//
// Pure functions; safe on any thread; never throw.
#pragma once

#include <QString>
#include <QVector>

struct AppcastItem {
    QString enclosureVersion; // the first enclosure's "sparkle:version"; empty when absent
    QString itemVersion;      // the entry's own "sparkle:version" element; empty when absent
    QString url;              // the first enclosure's "url"
    QString dsaSignature;     // the first enclosure's "sparkle:dsaSignature" (Base64)

    // The version the entry offers: the enclosure's, else the entry's own.
    QString version() const { return enclosureVersion.isEmpty() ? itemVersion : enclosureVersion; }
};

struct Appcast {
    bool wellFormed = false;   // false: the text is not a complete XML document; items is empty
    QVector<AppcastItem> items; // in document order
};

Appcast parseAppcastText(const QByteArray& xml);

// The entry with the highest version (compareVersions) among those that have a version and a
// download address; null when there is none.
const AppcastItem* newestAppcastItem(const Appcast& appcast);
