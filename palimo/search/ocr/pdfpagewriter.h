// PdfPageWriter: writes a searchable PDF page by page through the engine's document writer
// (entries 107-110 and 113-115) onto a binary file stream: per page a layer of invisible text
// runs and, drawn after them, the page picture. Page space is the source page's size in points,
// origin at the bottom-left corner, y up.
//
// open → per page setPageSize, addPage, drawTextRun…, addPageImage → close. One writer writes one
// file and is used by one thread at a time. close() reports whether the engine wrote the
// document and the stream took it; a second close does nothing.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <ext/stdio_filebuf.h>
#include <memory>
#include <ostream>

#include <savetarget.h>

class QImage;

// Font size and the extra spacing after each UTF-16 unit but the last.
struct TextRunFit {
    double fontSize = 0;
    QVector<double> spacing;
};

// The box height as size, shrunk in proportion (never below 6) when the text measured in that
// family at that point size (advances × 0.75) is wider than the box. No spacing is added.
TextRunFit fitTextRun(const QString& text, const QRectF& rect, const QString& family);

class PdfPageWriter {
public:
    PdfPageWriter() = default;
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Opens the output (UTF-8 path) and the engine writer on it; false when either could not be
    // made. The document goes into an unnamed file that close() puts at the path by savetarget.h's
    // rules: a link there is replaced, never written through, another user's FIFO is refused,
    // and a document that was not written whole leaves what was there.
    bool open(const QString& path);
    void setPageSize(const QSizeF& size);
    // Ends an open page and adds one of the last size; true when the engine gave a page.
    bool addPage();
    // One invisible text run with its baseline on the rectangle's bottom edge (rect.top +
    // rect.height in page space). Empty texts are skipped.
    void drawTextRun(const QString& text, const QRectF& rect);
    // The picture as JPEG (quality 100) over the whole page.
    void addPageImage(const QImage& image);
    // Ends the page, writes the document (108) and then closes the stream.
    bool close();

    bool hasPage() const { return m_page != nullptr; }
    bool isOpen() const { return m_writer != nullptr; }

private:
    savetarget::Save m_save;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_buffer; // over a copy of m_save's descriptor
    std::unique_ptr<std::ostream> m_stream;
    bool m_ownsStream = false;
    void* m_writer = nullptr;
    void* m_page = nullptr;
    double m_pageRect[4] = {0, 0, 0, 0};
};
