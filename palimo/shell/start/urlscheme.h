#pragma once
// The "palimo9" link scheme: registering the program as the user's handler for it, and taking a
// link apart when one arrives on the command line.
//
// GUI thread only; nothing throws.
#include <QString>

class QWidget;

// Registers the program for links of scheme for the current user. On Linux: a desktop entry
// "<scheme>-handler.desktop" in the user's applications folder (XDG data home) whose MimeType is
// "x-scheme-handler/<scheme>" and whose Exec line passes the link as the one argument, made the
// default handler through xdg-mime when that tool exists. An existing entry is never
// overwritten; an empty scheme does nothing. Returns the entry's path (empty when nothing was
// written).
QString registerUrlScheme(const QString& scheme);
// One argument of a desktop entry's Exec line, quoted as that format wants it.
QString quoteExecArgument(const QString& arg);
// The desktop entry registerUrlScheme writes for scheme.
QString urlSchemeDesktopEntryPath(const QString& scheme);

// Whether text is a "palimo9://" link.
bool isUrlSchemeLink(const QString& text);
// True when text is a "palimo9://" link; it has then been handled: a valid link's query item
// "link", percent-decoded, is shown in an information box and handed to the main window to open
// (MainWindow::openSecondryAppFile); an invalid one gets a warning box. False for any other text.
bool handleUrlSchemeLink(QWidget* mainWindow, const QString& text);
