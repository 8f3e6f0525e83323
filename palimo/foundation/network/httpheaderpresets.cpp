/*
 * Keeps the header lists in one table that is built on the first call and then handed out by
 * reference. The number check and the look-up both go through that table, so its size alone sets
 * the valid range.
 */
#include "foundation/network/httpheaderpresets.h"

namespace {
const QVector<HttpHeaderList>& presets() {
    static const QVector<HttpHeaderList> lists = [] {
        const QPair<QByteArray, QByteArray> acceptJson{"Accept", "application/json"};
        const QPair<QByteArray, QByteArray> userAgent{"User-Agent", kPresetUserAgent};
        const QPair<QByteArray, QByteArray> contentJson{"Content-Type", "application/json"};
        const QPair<QByteArray, QByteArray> noCache{"Cache-Control", "no-cache"};
        const HttpHeaderList jsonClient{acceptJson, userAgent, contentJson};
        const HttpHeaderList jsonNoCache{acceptJson, noCache};
        // The position decides the number: the first entry is preset 1, so inserting a list
        // anywhere but at the end renumbers those after it.
        return QVector<HttpHeaderList>{
            jsonClient,
            jsonClient,
            {acceptJson, userAgent, {"Content-Type", "application/json;charset=UTF-8"}},
            jsonNoCache,
            jsonNoCache,
            {noCache},
            {contentJson, acceptJson, noCache},
        };
    }();
    return lists;
}
} // namespace

bool isValidHeaderPreset(int preset) {
    return preset >= 1 && preset <= presets().size();
}

const HttpHeaderList& httpHeaderPreset(int preset) {
    // Static, so that the reference returned for an invalid number outlives the call.
    static const HttpHeaderList none;
    return isValidHeaderPreset(preset) ? presets().at(preset - 1) : none;
}
