// Translation service tables: the result folder, the service addresses per job kind and the keys
// that decipher the service's translation data.
//
// Built at load and never written afterwards. A job kind is 1, 2 or 3; readers take entry
// kind - 1 and complete addresses that end in "?src=" themselves.
#pragma once

#include "foundation/services/serviceaddress.h"

#include <QString>
#include <QStringList>
#include <QVector>

// "<documents>/Vosk/TranslateFile" joined with the native separator; not created at load.
extern const QString g_translateFileDir;

extern const QVector<ServiceAddress> g_translateUploadUrls;
extern const QVector<ServiceAddress> g_translateStateUrls;
extern const QVector<ServiceAddress> g_translateDownloadUrls;

// The ten 128-bit AES keys (16 ASCII letters or digits each), in the order the service indexes
// them. They are secrets of the deployment: the setting "Services/translateKeys" (a list of ten
// texts) holds them and nothing builds them into the program. The empty list, with a warning
// that never shows a key, while the setting is missing or not ten such keys.
QStringList getDecryptKeys();
