// The seven numbered HTTP header presets that HttpRequest::setHeaderPreset puts on a request.
//
// Built at load, only read afterwards. Names and values are UTF-8 texts; presets 1-7 are valid
// (1 and 2, 4 and 5 are separate lists with equal contents).
#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>

using HttpHeaderList = QVector<QPair<QByteArray, QByteArray>>;

// The user-agent value of presets 1 to 3.
inline constexpr char kPresetUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/86.0.4240.198 Safari/537.36";

// True for 1 to 7.
bool isValidHeaderPreset(int preset);
// The pairs of preset 1-7 in order; an empty list for any other number (callers then leave
// their headers as they were).
const HttpHeaderList& httpHeaderPreset(int preset);
