#include "search/ocr/pagetextexport.h"

#include "docora.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/safepaths.h"
#include "search/ocr/ocrimagefile.h"
#include "search/ocr/ocrprogram.h"

#include <QDateTime>
#include <QFile>
#include <vector>

namespace {

QString recognisePicture(const QString& imagePath, const OcrLimits& limits) {
    QString text;
    ProcessOcrThread runner(ocrProgramPath(), {imagePath}, nullptr, limits.waitMs,
                            limits.terminateMs);
    // The runner has ended when wait() returns, so the text is in hand by then.
    QObject::connect(
        &runner, &ProcessOcrThread::resultReady, &runner,
        [&text](const QString& output, const QString& errorOutput, const QString&) {
            text = output.isEmpty() ? errorOutput : output;
        },
        Qt::DirectConnection);
    runner.start();
    runner.wait();
    return text;
}

} // namespace

QString exportPageText(void* doc, int page, const OcrLimits& limits) {
    std::vector<char16_t> buffer(kExportPageUnits + 1, 0);
    const int units = docora_17(doc, page, buffer.data(), kExportPageUnits);
    if (units > 0)
        return QString::fromUtf16(buffer.data(), qMin(units, kExportPageUnits));
    if (!docora_37(doc, page) || docora_59(doc, page) <= 0)
        return QString();

    const QString imagePath = createOcrImageFile(
        getPrivateTempDir(),
        QStringLiteral("tempFile_") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_")),
        QStringLiteral(".bmp"));
    if (imagePath.isEmpty())
        return QString();
    const QByteArray utf8Path = imagePath.toUtf8();
    DocoraImageSaveReq req{};
    req.page = page;
    req.index = 0;
    req.one = 1;
    req.path = utf8Path.constData();
    QString text;
    if (docora_60(doc, &req) != 0 && isFileExist(imagePath))
        text = recognisePicture(imagePath, limits);
    QFile::remove(imagePath);
    return text;
}
