// The cloud-drive client's fixed upload vocabulary and its OAuth client id.
//
// Built at load and never written afterwards; the client (accounts) reads them. The client's
// run-time texts (token, folder ids, local roots) are its own.
#pragma once

#include <QString>
#include <QStringList>

// 166 texts forming 83 pairs: index 2k a lower-case suffix without the dot, 2k + 1 the MIME type
// an upload of such a file declares. The program's own formats are not listed.
extern const QStringList g_cloudMimeTypes;

// The OAuth client id of the cloud-drive application: the setting "Services/cloudClientId"
// (9 decimal digits), read at each call; the empty text while it is not configured.
QString cloudClientId();
