// Built-in page addresses and the internal scheme that serves them.
//
// Pages and program code address built-in pages as "qrc:/<path>" or "file:///spec/<path>"; both
// name the Qt resource ":/<path>". Qt WebEngine keeps "qrc" and "file" for itself, so the layer
// sends such addresses to its own scheme "palimo-res" ("palimo-res:/<path>") and reports them
// back in their "qrc:/<path>" form. Every other "file:" address stays an ordinary local file.
// All functions are pure and thread-safe; none fails (an address that is not built in comes back
// unchanged, or invalid where stated).
#pragma once

#include <QString>
#include <QUrl>

namespace cefaddress {

// The scheme name the layer registers with Qt WebEngine.
inline constexpr const char kInternalScheme[] = "palimo-res";

// True for "qrc:" addresses.
bool isQrcAddress(const QUrl& url);
// True for "file:///spec" and "file:///spec/...".
bool isSpecFileAddress(const QUrl& url);
// True for addresses of the internal scheme.
bool isInternal(const QUrl& url);
// True for the schemes the browser shows itself (web, local, built-in, data and its own pages);
// anything else (mailto:, program handlers) would be handed to the desktop.
bool isBrowserScheme(const QUrl& url);
// The internal address of a "qrc:" or "file:///spec" address (query kept, fragment kept);
// an invalid QUrl for anything else.
QUrl toInternal(const QUrl& url);
// The "qrc:/<path>" form of an internal address (query and fragment kept); any other address is
// returned unchanged.
QUrl toPublic(const QUrl& url);

} // namespace cefaddress
