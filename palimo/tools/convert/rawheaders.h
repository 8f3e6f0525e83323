// Request headers that the conversion page passes as the text of a JSON object.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QNetworkRequest;

enum class RawHeaderNumbers {
    AsText,  // a number member becomes its "g" form with 6 significant digits (downloads)
    AsObject // a number member becomes "{}" like every other non-string (uploads)
};

// One header per member of the object, in the object's key order: the member name in UTF-8 and,
// for a string, its UTF-8 bytes; for anything else the compact JSON of the value taken as an
// object ("{}" for a non-object). Text that is not a JSON object gives no headers. A name or
// value holding a line break or NUL is dropped: it would split the request. Never throws.
QList<QPair<QByteArray, QByteArray>> rawHeadersFromJson(const QString& json,
                                                        RawHeaderNumbers numbers);

// Sets every header of rawHeadersFromJson on request.
void applyRawHeaders(QNetworkRequest& request, const QString& json, RawHeaderNumbers numbers);
