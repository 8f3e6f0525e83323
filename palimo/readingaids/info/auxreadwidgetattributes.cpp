// AuxReadWidget's attribute page: the document file's name, folder, sizes, type and times.
#include "foundation/files/engineopen.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/info/auxreadwidgetform.h"
#include "readingaids/info/labelclickfilter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <docora.h>

namespace {
// Page units are hundredths of a point; a point is 0.03527 cm.
constexpr double kCentimetresPerPoint = 0.03527;

QString fileSizeText(qint64 bytes) {
    const double kb = bytes / 1024.0;
    if (kb < 1024)
        return QString::number(kb, 'f', 2) + QStringLiteral(" KB");
    return QString::number(bytes / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

// "<w>cm x <h>cm" of page 1; empty when the engine cannot open the document.
QString firstPageSizeText(const QString& path) {
    const EngineOpen opened = openEngineDocument(path, 1);
    QString text;
    if (opened.document) {
        int wh[2] = {0, 0};
        docora_36(opened.document, 1, wh, 0);
        const auto cm = [](int units) {
            return QString::number(units * kCentimetresPerPoint / 100, 'f', 2);
        };
        text = cm(wh[0]) + QStringLiteral("cm x ") + cm(wh[1]) + QStringLiteral("cm");
    }
    closeEngineOpen(opened);
    return text;
}
} // namespace

void AuxReadWidget::loadFileAttributes() {
    if (documentPath.isEmpty())
        return;
    const QFileInfo info(documentPath);
    ui->label_fileName->setText(info.completeBaseName());
    const QString folder = info.absolutePath();
    ui->label_filePath->setText(folder);
    ui->label_filePath->installEventFilter(new LabelClickFilter(folder, ui->label_filePath));
    // The size from the file's entry: opening it could wait on a FIFO put in its place.
    ui->label_fileByte->setText(fileSizeText(info.isFile() ? info.size() : 0));
    ui->label_fileType->setText(info.suffix().toUpper() + QStringLiteral(" 文件"));
    const QDateTime modified = info.lastModified();
    QDateTime created = info.birthTime();
    // Many Linux file systems record no creation time; and a copy made later than the last
    // change shows that change instead.
    if (!created.isValid() || created > modified)
        created = modified;
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    ui->label_cTime->setText(created.toString(format));
    ui->label_mTime->setText(modified.toString(format));
    ui->label_fileSize->setText(firstPageSizeText(documentPath));
}
