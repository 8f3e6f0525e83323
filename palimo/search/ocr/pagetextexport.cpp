/*
 * Gives a page's text from the engine, falling back to the OCR program when the engine returns no
 * units and the page has a picture. The fallback runs through a temporary BMP, which is removed
 * again whether or not the recognition succeeded.
 */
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

// The program's reading; false when the run failed or the program printed an error and no text.
bool recognisePicture(const QString& imagePath, const OcrLimits& limits, QString* text) {
    const OcrProgramRun run = runOcrProgram(ocrProgramPath(), {imagePath}, limits);
    if (!run.ok() || (run.output.isEmpty() && !run.errorOutput.trimmed().isEmpty()))
        return false;
    *text = run.output;
    return true;
}

} // namespace

QString exportPageText(void* doc, int page, const OcrLimits& limits, bool* ocrFailed) {
    // One zeroed unit more than the engine is told about, so the text stays terminated at full
    // length.
    std::vector<char16_t> buffer(kExportPageUnits + 1, 0);
    const int units = docora_17(doc, page, buffer.data(), kExportPageUnits);
    // A count above the limit is cut to it, so the read stays inside the buffer.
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
    // Held in a variable because req.path points into these bytes during the engine call.
    const QByteArray utf8Path = imagePath.toUtf8();
    DocoraImageSaveReq req{};
    req.page = page;
    req.index = 0;
    req.one = 1;
    req.path = utf8Path.constData();
    QString text;
    // The order matters: a picture that was not written never starts the program and does not
    // count as an OCR failure.
    if (docora_60(doc, &req) != 0 && isFileExist(imagePath) &&
        !recognisePicture(imagePath, limits, &text) && ocrFailed)
        *ocrFailed = true;
    QFile::remove(imagePath);
    return text;
}
