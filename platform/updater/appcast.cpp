/*
 * Turns the feed's XML into entries and picks the one to offer. parseAppcastText walks the text as
 * a stream and hands over to readItem at an "item" start tag; readItem moves the same reader on to
 * the entry's end tag, so the outer loop resumes behind it. newestAppcastItem then works on the
 * finished list and returns a pointer into it, which holds only while that Appcast lives
 * unchanged.
 */
#include "appcast.h"
#include "versioncompare.h"

#include <QXmlStreamReader>

namespace {

// Reads the entry whose start tag the reader stands on, up to its end tag.
AppcastItem readItem(QXmlStreamReader& reader) {
    AppcastItem item;
    bool haveEnclosure = false;
    // At 0 the next end tag closes the entry itself; at 1 the reader is in a direct child, the
    // only level whose names count.
    int depth = 0; // below the entry
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth != 1)
                continue;
            const QStringRef name = reader.qualifiedName();
            if (name == QLatin1String("enclosure") && !haveEnclosure) {
                haveEnclosure = true;
                const QXmlStreamAttributes attributes = reader.attributes();
                item.enclosureVersion = attributes.value(QLatin1String("sparkle:version")).toString();
                item.url = attributes.value(QLatin1String("url")).toString().trimmed();
                item.dsaSignature =
                    attributes.value(QLatin1String("sparkle:dsaSignature")).toString();
            } else if (name == QLatin1String("sparkle:version") && item.itemVersion.isEmpty()) {
                item.itemVersion =
                    reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                // readElementText has already consumed the child's end tag, so the branch below
                // won't see it. Without this step the entry's own end tag would arrive at depth 1
                // and the loop would run on into the next entry.
                --depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    return item;
}

} // namespace

Appcast parseAppcastText(const QByteArray& xml) {
    Appcast appcast;
    QXmlStreamReader reader(xml);
    // With namespaces off, an undeclared prefix is no error and qualifiedName keeps it as written.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("item"))
            appcast.items.append(readItem(reader));
    }
    appcast.wellFormed = !reader.hasError();
    // Entries read before the error are dropped too, so a feed cut off halfway offers nothing.
    if (!appcast.wellFormed)
        appcast.items.clear();
    return appcast;
}

const AppcastItem* newestAppcastItem(const Appcast& appcast) {
    const AppcastItem* newest = nullptr;
    for (const AppcastItem& item : appcast.items) {
        if (item.version().isEmpty() || item.url.isEmpty())
            continue;
        // Strictly greater: of two equal versions the earlier entry stays.
        if (!newest || compareVersions(item.version(), newest->version()) > 0)
            newest = &item;
    }
    return newest;
}
