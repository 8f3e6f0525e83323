/*
 * Holds the per-kind translation addresses, the result folder and the reader of the decryption
 * keys. The three address tables run in parallel, so one job uses the same index in each of them.
 * Addresses and folder are set at load, whereas the keys are read from the settings on every call.
 */
#include "foundation/services/translationtables.h"
#include "foundation/process/common.h"
#include "foundation/services/servicehosts.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {
constexpr int kTranslateKeyCount = 10;
}

const QString g_translateFileDir =
    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QDir::separator() +
    "Vosk" + QDir::separator() + "TranslateFile";

// Kinds 2 and 3 share one upload address but have separate state and download addresses, so the
// kind must be remembered after the upload.
const QVector<ServiceAddress> g_translateUploadUrls = {
    {ServiceHost::AppService, "/vozod/translate/upload"},
    {ServiceHost::AppService, "/vozod/translate/fileupload"},
    {ServiceHost::AppService, "/vozod/translate/fileupload"},
};

const QVector<ServiceAddress> g_translateStateUrls = {
    {ServiceHost::AppService, "/vozod/translate/state?src="},
    {ServiceHost::AppService, "/vozod/translate/filestate"},
    {ServiceHost::AppService, "/vozod/translate/ztransstate?src="},
};

const QVector<ServiceAddress> g_translateDownloadUrls = {
    {ServiceHost::AppService, "/vozod/translate/download?src="},
    {ServiceHost::AppService, "/vozod/translate/filedownload?src="},
    {ServiceHost::AppService, "/vozod/translate/ztransdownload?src="},
};

QStringList getDecryptKeys() {
    static const QRegularExpression keyForm(QStringLiteral("^[A-Za-z0-9]{16}$"));
    QSettings settings;
    const QStringList keys =
        settings.value(QString(kServiceSettingsGroup) + "/translateKeys").toStringList();
    // The list is accepted or refused as a whole, because dropping one bad key would shift the
    // index of those after it. Nine good keys and one of 15 characters give the empty list.
    bool wellFormed = keys.size() == kTranslateKeyCount;
    for (const QString& key : keys)
        wellFormed = wellFormed && keyForm.match(key).hasMatch();
    if (!wellFormed) {
        // Never show the keys themselves: they decipher the service's data.
        qCWarning(commonLogCategory) << "translation keys are not configured as ten 16-character"
                                        " keys; translated data cannot be deciphered";
        return QStringList();
    }
    return keys;
}
