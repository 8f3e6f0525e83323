// Reading a translation folder's text: deciphering the service's enciphered blocks, the key index
// of "textStruct.js", the block file "translatedText.txt" of a plain or enhanced translation and
// the result file "translation_results.json" of a flowing one.
//
// A block is the base64 text of AES-128-ECB ciphertext with a PKCS #7 tail, deciphered with one
// of the ten service keys (getDecryptKeys) chosen by a key index 0-9. A block that cannot be
// deciphered (key index outside the list, keys not configured, a length that is not whole
// blocks, a bad tail) fails as a whole; exporters then write nothing. Keys are never logged.
//
// Free functions; GUI or worker thread; nothing throws.
#pragma once

#include <QString>

#include <optional>

// The text of one block; empty optional when it cannot be deciphered.
std::optional<QString> decodeTranslateBlock(const QString& data, int keyIndex);

// The number after "\"keyIndex\":" on the first line that holds it (cut at the first ","; 0
// when not a number); 0 without such a line; -1 when the file cannot be read.
int readTranslateKeyIndex(const QString& path);

// Deciphers folder's "translatedText.txt" block by block into target (UTF-8). A block ends
// after a run of "="; a block without one runs on into the next. Every block is deciphered
// before target is opened, so a failure writes nothing. False on any failure.
bool decodeTranslatedTextFile(int keyIndex, const QString& folder, const QString& target);

// Writes the translated paragraphs of folder's "translation_results.json" into target (UTF-8):
// members in ascending text order of their keys, their "elements" in order; with bit 4 (the
// vertical layout) each source paragraph comes before its translation. Elements whose two texts
// are empty are skipped. False with a warning when the file cannot be read or parsed or target
// cannot be written.
bool saveFlowTranslationText(const QString& folder, const QString& target, int versionBit);
