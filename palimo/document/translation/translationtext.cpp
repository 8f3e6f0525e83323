/*
 * Turns the text in a translation folder into one plain UTF-8 file. The enciphered route cuts the
 * block file at its base64 padding, sends each piece through decodeTranslateBlock with one key
 * index and joins the results; the flowing route walks a JSON result and needs no key. Both
 * collect the full output in memory and end in writeUtf8, so an early return leaves the target as
 * it was. The functions share no state: the key index comes in as an argument.
 */
#include "document/translation/translationtext.h"
#include "foundation/files/fileoperations.h"

#include "foundation/services/translationtables.h"
#include "readingaids/translation/translate.h"

#include <aescipher.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kKeyCount = 10;

QString inFolder(const QString& folder, const QString& name) {
    return folder + QDir::separator() + name;
}

// The pieces of a block file: each run of "=" closes a piece; runs longer than three are cut
// into runs of three first.
QStringList cutBlocks(QString text) {
    // Longest run first: were "==" replaced before "===", a run of three would be split. The bar
    // marks the cut and the bracketed digit remembers how many signs stood there, so "QUI=QUJD"
    // becomes "QUI[1]|QUJD" and then the pieces "QUI=" and "QUJD". Base64 uses neither brackets
    // nor bars, so the marks cannot be mistaken for data. A text ending in "=" yields an empty
    // last piece, which decodeTranslatedTextFile skips.
    text.replace(QStringLiteral("==="), QStringLiteral("[3]|"));
    text.replace(QStringLiteral("=="), QStringLiteral("[2]|"));
    text.replace(QStringLiteral("="), QStringLiteral("[1]|"));
    QStringList pieces = text.split(QLatin1Char('|'));
    for (QString& piece : pieces) {
        piece.replace(QStringLiteral("[1]"), QStringLiteral("="));
        piece.replace(QStringLiteral("[2]"), QStringLiteral("=="));
        piece.replace(QStringLiteral("[3]"), QStringLiteral("==="));
    }
    return pieces;
}

// Whole or not at all, by the one save decision (saveFileWhole): a link planted at the target
// is replaced, never written through.
bool writeUtf8(const QString& target, const QString& text) {
    return saveFileWhole(target, text.toUtf8());
}

} // namespace

std::optional<QString> decodeTranslateBlock(const QString& data, int keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyCount)
        return std::nullopt;
    const QStringList keys = getDecryptKeys();
    // The list may hold fewer than kKeyCount keys, so the bound is tested again before keys.at.
    if (keyIndex >= keys.size())
        return std::nullopt;
    const QByteArray cipher = QByteArray::fromBase64(data.toLocal8Bit());
    const AesCipher aes(AesCipher::Level::Aes128, AesCipher::Mode::Ecb, AesCipher::Padding::Pkcs7);
    const std::optional<QByteArray> raw = aes.decode(cipher, keys.at(keyIndex).toLocal8Bit());
    if (!raw)
        return std::nullopt;
    // Deciphering with the wrong key still yields bytes; a malformed tail is what usually gives it
    // away.
    const std::optional<QByteArray> plain = aes.removePadding(*raw);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

int readTranslateKeyIndex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    static const QString marker = QStringLiteral("\"keyIndex\":");
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const int at = line.indexOf(marker);
        // For "keyIndex":7,"a":1 the text after the marker is 7,"a":1 and its first comma section
        // is 7. A result of 0 means either key 0 or no readable number.
        if (at >= 0)
            return line.mid(at + marker.size()).section(QLatin1Char(','), 0, 0).toInt();
    }
    return 0;
}

bool decodeTranslatedTextFile(int keyIndex, const QString& folder, const QString& target) {
    QFile input(inFolder(folder, QStringLiteral("translatedText.txt")));
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString content = QString::fromUtf8(input.readAll());
    input.close();
    QString output;
    for (const QString& piece : cutBlocks(content)) {
        if (piece.isEmpty())
            continue;
        const std::optional<QString> text = decodeTranslateBlock(piece, keyIndex);
        if (!text) {
            qCWarning(lcTranslate()).noquote()
                << "a block of" << input.fileName() << "cannot be deciphered; nothing written";
            return false;
        }
        output += *text;
    }
    // Reached only when no piece failed; an empty block file writes an empty target and succeeds.
    return writeUtf8(target, output);
}

bool saveFlowTranslationText(const QString& folder, const QString& target, int versionBit) {
    const QString path = inFolder(folder, QStringLiteral("translation_results.json"));
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << Q_FUNC_INFO << "Failed to open JSON:" + path;
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << Q_FUNC_INFO << "JSON parse error:" + error.errorString();
        return false;
    }
    if (!document.isObject()) {
        qWarning() << Q_FUNC_INFO << "JSON root is not an object.";
        return false;
    }
    const QJsonObject root = document.object();
    QStringList keys = root.keys();
    // Text order, not number order: key "10" comes before key "2".
    std::sort(keys.begin(), keys.end());
    QString output;
    for (const QString& key : keys) {
        // Missing or wrongly typed members read as empty values in Qt, so such a key adds nothing
        // instead of failing the export.
        for (const QJsonValue& element : root.value(key).toObject().value("elements").toArray()) {
            const QString original = element.toObject().value("original_text").toString();
            const QString translated = element.toObject().value("translated_text").toString();
            if (original.isEmpty() && translated.isEmpty())
                continue;
            if (versionBit & 4)
                output += original + QStringLiteral("\n\n");
            output += translated + QStringLiteral("\n\n");
        }
    }
    if (!writeUtf8(target, output)) {
        qWarning() << Q_FUNC_INFO << "Failed to open TXT:" + target;
        return false;
    }
    return true;
}
