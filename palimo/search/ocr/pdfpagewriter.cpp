/*
 * Turns text runs and page pictures into records for the engine's PDF writer, which writes through
 * a std::ostream into the unnamed file held by m_save. open() builds that chain and close() takes
 * it down in reverse, putting the file at its path only if every step succeeded. m_page and
 * m_pageRect carry the state between calls: drawing is skipped while no page is open, and the
 * picture fills the last size set.
 */
#include "search/ocr/pdfpagewriter.h"

#include "docora.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <cstring>
#include <unistd.h>

namespace {
// The family the text runs are measured in; the engine draws them in its CJK font.
const char kFamily[] = "SimSun";
constexpr double kMinFontSize = 6.0;
constexpr uint32_t kGb2312Charset = 134;
} // namespace

// With a height of 12, a width of 60 and a measured total of 80, the size becomes 60 / 80 * 12 =
// 9. At a width of 30 it would be 4.5 and is raised to 6, so such a run stays wider than its box.
TextRunFit fitTextRun(const QString& text, const QRectF& rect, const QString& family) {
    TextRunFit fit;
    double size = rect.height();
    QFont font(family);
    // QFont accepts only positive point sizes, so an empty height is measured at 1.
    font.setPointSizeF(size > 0 ? size : 1.0);
    const QFontMetricsF metrics(font);
    double total = 0;
    for (const QChar unit : text)
        total += metrics.horizontalAdvance(unit) * 0.75;
    if (total > rect.width())
        size = qMax(kMinFontSize, rect.width() / total * size);
    fit.fontSize = size;
    // Three units give two zeros; a single unit leaves the vector empty, which drawTextRun passes
    // on as a null pointer.
    if (text.size() > 1)
        fit.spacing = QVector<double>(text.size() - 1, 0.0);
    return fit;
}

PdfPageWriter::~PdfPageWriter() {
    close();
}

bool PdfPageWriter::open(const QString& path) {
    close();
    if (!m_save.open(path.toUtf8().toStdString(), 0600))
        return false;
    // The stdio_filebuf closes the descriptor it is given. With a duplicate, closing the stream
    // leaves m_save's own descriptor open for the commit.
    const int fd = ::dup(m_save.fd());
    if (fd < 0) {
        m_save.abandon();
        return false;
    }
    m_buffer =
        std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out | std::ios::binary);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
    m_ownsStream = true;
    DocoraPdfWriterOpen rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = sizeof rec;
    rec.three = 3;
    rec.four = 4;
    rec.stream = static_cast<std::ostream*>(m_stream.get());
    rec.k512 = 512;
    m_writer = docora_107(&rec);
    m_page = nullptr;
    // On failure here the stream and any writer remain until close(), which the destructor and the
    // next open() also call.
    return m_buffer->is_open() && m_writer;
}

void PdfPageWriter::setPageSize(const QSizeF& size) {
    m_pageRect[0] = 0;
    m_pageRect[1] = 0;
    m_pageRect[2] = size.width();
    m_pageRect[3] = size.height();
    docora_113(m_writer, m_page, m_pageRect, 0);
}

bool PdfPageWriter::addPage() {
    // The engine's current page has to be ended before the next one is added; close() does the
    // same for the last page.
    if (m_page)
        docora_110(m_writer, m_page);
    m_page = docora_109(m_writer);
    return m_page != nullptr;
}

void PdfPageWriter::drawTextRun(const QString& text, const QRectF& rect) {
    // An empty run has nothing to find and no spacing to give.
    if (text.isEmpty() || !m_page)
        return;
    const TextRunFit fit = fitTextRun(text, rect, QString::fromLatin1(kFamily));
    docora_114(m_writer, m_page, 9, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0);

    DocoraPdfFontRec font;
    std::memset(&font, 0, sizeof font);
    font.size = sizeof font;
    font.family = kFamily;
    font.fontSize = fit.fontSize;
    font.charset = kGb2312Charset;
    font.family2 = kFamily;
    docora_114(m_writer, m_page, 6, &font);

    // Keeps the characters alive for run.text, as fit does for run.spacing.
    const std::u16string utf16 = text.toStdU16String();
    DocoraPdfTextRunRec run;
    std::memset(&run, 0, sizeof run);
    run.size = sizeof run;
    run.x = rect.left();
    run.y = rect.top() + rect.height();
    run.one = 1;
    run.text = utf16.c_str();
    run.length = uint32_t(utf16.size());
    run.spacing = fit.spacing.isEmpty() ? nullptr : fit.spacing.constData();
    // The engine stretches a run its font sets narrower than the box, so that a find marks the
    // characters the picture shows where it shows them.
    run.width = rect.width();
    docora_114(m_writer, m_page, 13, &run);
}

void PdfPageWriter::addPageImage(const QImage& image) {
    if (!m_page || image.isNull())
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 100))
        return;
    DocoraPdfImageRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = sizeof rec;
    rec.k75 = 75;
    rec.width = uint32_t(image.width());
    rec.height = uint32_t(image.height());
    rec.bitsPerPixel = 24;
    rec.jpegLength = uint32_t(jpeg.size());
    rec.one = 1;
    rec.jpeg = reinterpret_cast<const unsigned char*>(jpeg.constData());
    // The first two entries of src and dest stay 0 from the memset, so both rectangles start at
    // the origin.
    rec.src[2] = image.width();
    rec.src[3] = image.height();
    rec.dest[2] = m_pageRect[2];
    rec.dest[3] = m_pageRect[3];
    docora_115(m_writer, m_page, 36, &rec);
}

bool PdfPageWriter::close() {
    bool written = false;
    if (m_page) {
        docora_110(m_writer, m_page);
        m_page = nullptr;
    }
    // The engine writer is ended while its stream still exists. Without a writer, written stays
    // false and nothing is committed.
    if (m_writer) {
        written = docora_108(m_writer) != 0;
        m_writer = nullptr;
    }
    if (m_ownsStream && m_stream) {
        m_stream->flush();
        // Closing the buffer can still report a failed write, so its result is checked before the
        // commit.
        written = written && !m_stream->fail() && m_buffer->close() != nullptr;
        m_stream.reset();
        m_buffer.reset();
        written = written && m_save.commit(true);
        m_save.abandon(); // a document not written whole
    }
    return written;
}
