/*
 * Maps a document's MD5 to the pages of its translations and converts between version bits,
 * numbers and folder names. detectTranslationVersions asks the file system which pages exist and
 * picks the one to show; the other functions only compute from their arguments. They build paths
 * from the same suffixes, so a renamed folder must be changed in each place.
 */
#include "document/translation/translationversions.h"

#include "foundation/services/translationtables.h"

#include <QDir>
#include <QFileInfo>

// Bound, not copied: a later change of g_translateFileDir shows here too.
const QString& g_translateRootDir = g_translateFileDir;

namespace {

QString join(const QString& a, const QString& b) {
    return a + QDir::separator() + b;
}

QString comparePage(const QString& root, const QString& folder) {
    return join(join(root, folder), QStringLiteral("compare.html"));
}

QString flowPage(const QString& root, const QString& md5, bool horizontal) {
    return join(join(root, md5 + QStringLiteral("_Flow")),
                horizontal ? QStringLiteral("flowing_translation_horizontal.html")
                           : QStringLiteral("flowing_translation_vertical.html"));
}

} // namespace

TranslationVersions detectTranslationVersions(const QString& root, const QString& md5) {
    TranslationVersions v;
    v.plainPage = comparePage(root, md5);
    v.enhancedPage = comparePage(root, md5 + QStringLiteral("_Enhanced"));
    v.flowPage = flowPage(root, md5, true);
    v.plainExists = QFileInfo::exists(v.plainPage);
    v.enhancedExists = QFileInfo::exists(v.enhancedPage);
    v.flowExists = QFileInfo::exists(v.flowPage);
    // The horizontal page alone stands for both flowing layouts, hence 12 = 4 | 8. With plain and
    // flowing present the bits are 1 | 12 = 13, the number 3 and the current bit 8.
    v.existBits = (v.plainExists ? 1 : 0) | (v.enhancedExists ? 2 : 0) | (v.flowExists ? 12 : 0);
    if (v.enhancedExists) {
        v.versionNumber = 2;
        v.currentBit = 2;
    } else if (v.flowExists) {
        v.versionNumber = 3;
        v.currentBit = 8;
    } else if (v.plainExists) {
        v.versionNumber = 1;
        v.currentBit = 1;
    }
    return v;
}

QString translationFolderName(const QString& md5, int versionBit) {
    // Bit 2 is tested first here, so code 3 names the enhanced folder, while
    // translationPageForBits gives the plain page for it.
    if (versionBit & 2)
        return md5 + QStringLiteral("_Enhanced");
    if (versionBit & (4 | 8))
        return md5 + QStringLiteral("_Flow");
    return md5;
}

QString translationPageForBits(const QString& root, const QString& md5, int bits) {
    if (bits & 1)
        return comparePage(root, md5);
    if (bits & 2)
        return comparePage(root, md5 + QStringLiteral("_Enhanced"));
    // Horizontal goes before vertical, so code 12 loads the horizontal page.
    if (bits & 8)
        return flowPage(root, md5, true);
    if (bits & 4)
        return flowPage(root, md5, false);
    return QString();
}

int versionNumberForBit(int versionBit) {
    // The same order as the page a code loads.
    if (versionBit & 1)
        return 1;
    if (versionBit & 2)
        return 2;
    return versionBit & (4 | 8) ? 3 : 0;
}
