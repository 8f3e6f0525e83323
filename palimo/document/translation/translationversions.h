// The translation folders of one document and the versions found in them.
//
// A document's translations live under the translation root (the job's result folder) in
// folders named after the hex MD5 of its content: no suffix (plain), "_Enhanced" or "_Flow".
// A version has a number (1 plain, 2 enhanced, 3 flowing), which the job and the records use,
// and a bit (1 plain, 2 enhanced, 4 flowing vertical, 8 flowing horizontal), which the
// translation page uses. Pure functions over the file system; nothing throws; any thread.
#pragma once

#include <QString>

// The root of every translation folder; the same folder the translation job writes.
extern const QString& g_translateRootDir;

struct TranslationVersions {
    int versionNumber = 0; // of the translation to show: 0 none, 1, 2 or 3
    int currentBit = 0;    // the bit of the page to show
    int existBits = 0;     // every version found
    QString plainPage;     // H: "compare.html" of the plain folder
    QString enhancedPage;  // E: "compare.html" of the enhanced folder
    QString flowPage;      // F: "flowing_translation_horizontal.html" of the flowing folder
    bool plainExists = false;
    bool enhancedExists = false;
    bool flowExists = false;
};

// The pages of md5's three folders under root and which of them exist; enhanced wins over
// flowing, flowing over plain.
TranslationVersions detectTranslationVersions(const QString& root, const QString& md5);

// The folder of md5 that holds the version with bit (suffix chosen by bit 2, then bits 4 and
// 8), as a name below the root.
QString translationFolderName(const QString& md5, int versionBit);

// The page for a version code: the first set bit in the order 1, 2, 8, 4; empty for none.
QString translationPageForBits(const QString& root, const QString& md5, int bits);

// The number the job and the records use for a version code: bit 1 gives 1, 2 gives 2, 4 or 8
// give 3, tested in the order of translationPageForBits; 0 for none.
int versionNumberForBit(int versionBit);
