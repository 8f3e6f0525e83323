#include "search/ocr/ocrimagefile.h"

#include "foundation/files/safepaths.h"

#include <QDir>
#include <QTemporaryFile>

QString createOcrImageFile(const QString& folder, const QString& prefix, const QString& suffix) {
    // The pictures show the user's documents: the folder is theirs alone.
    if (!makeOwnerOnlyFolder(folder))
        return QString();
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX") + suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}
