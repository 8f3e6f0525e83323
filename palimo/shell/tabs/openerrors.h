#pragma once
// The texts the user sees when opening a document fails: the engine's open errors and the
// network errors of a package download.
//
// Free functions over fixed tables; any thread; nothing throws, except that the process-wide
// table is built once on the GUI thread before any open.
#include <QString>

// Fills the process-wide open-error table (g_openErrorMessages) from the fixed one.
void buildOpenErrorTable();

// The message for an engine open error code: the table's text, else "未知错误(Code=<code>)".
// Empty for the codes that stay silent (28 and 30).
QString engineOpenErrorMessage(int code);

// The message for a file the program does not know as a document (the engine's code 2).
QString unrecognisedFileMessage();

// The text for a failed download's "ERRORNO" (QNetworkReply::NetworkError numbers); "未知错误"
// for numbers outside the table.
QString downloadErrorText(int errorNumber);
