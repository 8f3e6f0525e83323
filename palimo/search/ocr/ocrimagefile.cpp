#include "search/ocr/ocrimagefile.h"

#include <QDir>
#include <QTemporaryFile>

QString createOcrImageFile(const QString& folder, const QString& prefix, const QString& suffix) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX") + suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}
