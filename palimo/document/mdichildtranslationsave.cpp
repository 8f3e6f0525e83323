// MdiChild's translation export and decoding: the page's "saveToFile", the save dialog, the
// text of a translation folder, and the reply to "DecodeTranslateStr".
#include "document/mdichild.h"

#include "document/translation/translationtext.h"
#include "document/translation/translationversions.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/jsontext.h"
#include "pageview/view/pagerender.h"
#include "readingaids/translation/translate.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The format is compared in lower case, so "PDF" and "pdf" act alike, and any other format than
// these two does nothing. The PDF export is handed the callback, while the text export is answered
// here once its file is written.
void MdiChild::saveTranslateToFile(QString first, QString format, QString callback) {
    m_saveToFileCallback = callback;
    const QFileInfo document(getPageRender(2)->filePath());
    // completeBaseName drops only the last suffix: "a.b.pdf" gives "a.b". A path that is no
    // existing file gives an empty name, and the proposed file name then starts at the bracket.
    const QString baseName =
        document.exists() && document.isFile() ? document.completeBaseName() : QString();
    const QString kind = format.toLower();
    if (kind == QLatin1String("pdf")) {
        saveToPdf(this, baseName, first, callback);
    } else if (kind == QLatin1String("txt")) {
        if (saveToTxt(baseName, translationFolderName(m_fileMd5, m_currentVersion),
                      m_currentVersion, this))
            emit returnResultToJs(callback, getStringFromJsonObject({{"result", true}}));
    }
}

bool MdiChild::askTranslateSavePath(const QString& baseName, const QString& extension,
                                    QString& path, QWidget* parent) {
    const QString filter =
        extension.isEmpty() ? QString() : QStringLiteral("可用文件类型 (*.%1)").arg(extension);
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/palimo";
    if (!QDir(folder).exists())
        QDir().mkdir(folder);
    // For "report" and "txt" the dialog proposes "report[全文翻译].txt" in the palimo folder under
    // Documents.
    const QString proposed = QDir::cleanPath(folder + QDir::separator() + baseName +
                                             QStringLiteral("[全文翻译].") + extension);
    // A cancelled dialog leaves path empty, and that alone makes the result false.
    path = DialogSeam::getSaveFileName(parent, QStringLiteral("选择下载位置"), proposed, filter);
    return !path.isEmpty();
}

// The version bit picks the source: 1 or 2 read the folder's text structure, 4 or 8 the flow text.
// With 4, 4 & 3 is 0 and 4 & 12 is 4, so the flow branch runs. Any other value returns false,
// though only after the user has chosen a path.
bool MdiChild::saveToTxt(const QString& baseName, const QString& folderName, int versionBit,
                         QWidget* parent) {
    QString target;
    if (!askTranslateSavePath(baseName, QStringLiteral("txt"), target, parent))
        return false;
    const QString folder = g_translateRootDir + QDir::separator() + folderName;
    if (versionBit & (1 | 2)) {
        // The blocks can be decoded only with the key index kept in textStruct.js, so -1 ends the
        // export before the target is touched.
        const int keyIndex = readTranslateKeyIndex(folder + QDir::separator() + "text" +
                                                   QDir::separator() + "textStruct.js");
        if (keyIndex == -1) {
            qCWarning(lcTranslate()).noquote() << "Open " + folder + " error!";
            return false;
        }
        return decodeTranslatedTextFile(keyIndex, folder, target);
    }
    if (versionBit & (4 | 8))
        return saveFromFlowTxt(folder, target, versionBit);
    return false;
}

bool MdiChild::saveFromFlowTxt(const QString& folder, const QString& target, int versionBit) {
    return saveFlowTranslationText(folder, target, versionBit);
}

QString MdiChild::decodeTranslateStr(int pageIdx, int blockIdx, QString data, int keyIndex) {
    // Starting from an empty string rather than no value makes empty data a success: str is empty
    // and result true. A failed decode also sends an empty str, so only result tells the two
    // apart.
    std::optional<QString> text = QString();
    if (!data.isEmpty())
        text = decodeTranslateBlock(data, keyIndex);
    // Both indexes go back unchanged, so the reply can be matched to its block.
    return getStringFromJsonObject({{"str", text.value_or(QString())},
                                    {"pageIdx", pageIdx},
                                    {"blockIdx", blockIdx},
                                    {"result", text.has_value()}});
}
