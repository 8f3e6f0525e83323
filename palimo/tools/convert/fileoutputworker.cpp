/*
 * Exports a document page by page: process() prepares the output, runs exportPages() and reports
 * the result. In text mode all pages are appended to the one m_text output, which is committed
 * after the last page; in picture mode each page becomes a file of its own. A page with nothing to
 * write counts as written, so a false from a page method means that its output failed, and it
 * stops the export.
 */
#include "tools/convert/fileoutputworker.h"

#include "docora.h"
#include "foundation/files/fileoperations.h"
#include "search/ocr/pagetextexport.h"
#include "tools/convert/cleanexporttext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

FileOutputWorker::FileOutputWorker(void* doc, const QString& baseName, const QString& outputPath,
                                   int mode, const QVector<qint32>& pages, int dpi,
                                   QObject* parent)
    : QObject(parent), m_doc(doc), m_baseName(baseName), m_outputPath(outputPath), m_mode(mode),
      m_pages(pages), m_dpi(dpi) {}

bool FileOutputWorker::prepareOutput() {
    // Picture mode treats m_outputPath as a folder, while any other mode treats it as the text
    // file's path and creates the folder around it.
    if (m_mode == PictureMode)
        return QDir().mkpath(m_outputPath);
    const QString folder = QFileInfo(m_outputPath).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // Bytes go out as written, line feeds untranslated.
    return m_text.open(QFile::encodeName(m_outputPath).toStdString());
}

void FileOutputWorker::process() {
    if (!prepareOutput()) {
        emit finished(false);
        return;
    }
    bool written = exportPages();
    if (written && m_mode != PictureMode)
        written = m_text.commit(true);
    m_text.abandon(); // what an incomplete export wrote

    if (!written) {
        // A page that could not be written leaves the result incomplete: never "done".
        emit finished(false);
        return;
    }
    // The timer needs a running event loop on this thread, and it is dropped if the worker is
    // destroyed first.
    QTimer::singleShot(kFinishDelayMs, this, [this] { emit finished(true); });
}

bool FileOutputWorker::exportPages() {
    const int count = docora_9(m_doc);
    // A document without pages is a success, so text mode still commits its output with nothing
    // written to it.
    if (count <= 0)
        return true;
    // Page numbers start at 1 and those out of range are dropped: with 5 pages, a request for 0, 2
    // and 9 exports page 2. Only an empty request means the whole document; one whose numbers are
    // all out of range exports nothing and still succeeds.
    QVector<qint32> list;
    for (const qint32 page : m_pages)
        if (page >= 1 && page <= count)
            list << page;
    if (m_pages.isEmpty())
        for (int page = 1; page <= count; ++page)
            list << page;
    const int n = list.size();
    for (int k = 1; k <= n; ++k) {
        const int page = list.at(k - 1);
        if (!(m_mode == PictureMode ? savePageImage(page) : writePageText(page)))
            return false;
        // Three pages report 33, 66 and 100. The product is formed in 64 bits so that it cannot
        // overflow int.
        emit progress(int(qint64(k) * 100 / n));
    }
    return true;
}

bool FileOutputWorker::writePageText(int page) {
    // The page's text, or the OCR program's reading of a picture page; a picture that cannot be
    // written out leaves the page empty and the export goes on, as does one not recognised.
    bool ocrFailed = false;
    const QString text = exportPageText(m_doc, page, OcrLimits(), &ocrFailed);
    if (ocrFailed)
        emit pageNotRecognised(page);
    if (text.isEmpty())
        return true;
    const QByteArray bytes = cleanExportText(text, 30, 1).toUtf8();
    return m_text.write(bytes.constData(), size_t(bytes.size()));
}

bool FileOutputWorker::savePageImage(int page) {
    int width = 0;
    int height = 0;
    int stride = 0;
    unsigned char* pixels = docora_360(m_doc, page, 100.0f, m_dpi, 200, &width, &height, &stride);
    // A page that gives no usable picture is skipped without failing the export, but a buffer that
    // did come back is still released.
    if (!pixels || width <= 0 || height <= 0) {
        if (pixels)
            docora_365(0, pixels);
        return true;
    }
    // QImage only wraps the foreign buffer; copy() gives the picture its own pixels, so the buffer
    // can be released right after.
    const QImage picture =
        QImage(pixels, width, height, stride, QImage::Format_RGB888).copy();
    docora_365(0, pixels);
    const QString path = QStringLiteral("%1/%2_page_%3.jpg").arg(m_outputPath, m_baseName, QString::number(page));
    // Encoding goes to memory first, so a failed encoding never reaches the file.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG", kJpegQuality) &&
           saveFileWhole(path, jpeg);
}
