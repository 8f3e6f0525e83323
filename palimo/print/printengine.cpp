/*
 * Keeps a print job's document, page list and options, and works out sheet counts and paper sizes
 * from them. openDocument fills the list with all pages; setPageRange later rebuilds it from the
 * range text and the options, so a new subset or order has to be stored before it runs. m_mutex
 * guards the page list and m_optionMutex the options; where both are held, m_mutex is taken first.
 */
#include "print/printengine.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/noteunits.h"
#include "annotations/xml/notexml.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "print/printpagerange.h"

#include <docora.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcPrint, "print.engine")
}

PrintEngine::PrintEngine()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        QScreen* s = screens.first();
        m_screenDpi = int(s->logicalDotsPerInch());
        m_deviceDpi = int(s->devicePixelRatio() * s->logicalDotsPerInch());
    }
    // Read here, on the GUI thread: the worker composes sheets where screens must not be asked.
    getScreenPhysicalDpi(m_physicalDpiX, m_physicalDpiY);
    m_printers = PrinterSeam::availablePrinters();
}

PrintEngine::~PrintEngine()
{
    if (m_document)
        docora_136(m_document, 0);
    // The job owns the note objects that readNotesXml put into this list.
    for (NoteObject* o : m_noteObjects)
        delete o;
}

bool PrintEngine::openDocument(const QString& path, const QString& notePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filePath = path;
    DocoraOpenBlock block{};
    block.size = sizeof(DocoraOpenBlock);
    block.flags = 0x30100 | 1;
    const std::u16string wide = path.toStdU16String();
    m_document = docora_274(wide.c_str(), &block);
    if (m_document) {
        m_pageCount = docora_9(m_document);
        for (int p = 1; p <= m_pageCount; ++p)
            m_pages.append(p);
    }
    // Notes are optional: a missing or unreadable note file changes nothing in the result, which
    // depends on the document alone.
    if (!notePath.isEmpty() && QFileInfo(notePath).isFile()) {
        QFile file(notePath);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            readNotesXml(bytes.constData(), bytes.size(), m_noteObjects, m_pageNotes,
                         m_pageRotations, false);
        }
    }
    return m_document != nullptr;
}

int PrintEngine::pageCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pageCount == 0 && m_document)
        m_pageCount = docora_9(m_document);
    return m_pageCount;
}

void PrintEngine::setPageRange(const QString& range)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const PrintOptions o = options();
    m_pages.clear();
    QVector<int> parsed;
    if (range.isEmpty() || !parsePageRange(range, parsed, m_pageCount))
        return;
    const auto keep = [&](int p) {
        // Subset 1 keeps the odd pages and 2 the even ones. The range 1-5 with subset 1 gives 1,
        // 3, 5, or 5, 3, 1 in reverse order.
        if ((o.m_subset == 1 && p % 2 == 0) || (o.m_subset == 2 && p % 2 == 1))
            return;
        m_pages.append(p);
    };
    if (o.m_reverseOrder) {
        for (int i = parsed.size() - 1; i >= 0; --i)
            keep(parsed[i]);
    } else {
        for (int p : parsed)
            keep(p);
    }
}

QVector<int> PrintEngine::pages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pages;
}

int PrintEngine::sheetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return sheetCountFor(options());
}

// Needs m_mutex held by the caller and does not lock it itself, because composeBooklet calls it
// inside renderSheet's lock and a thread must not lock the same std::mutex twice.
int PrintEngine::sheetCountFor(const PrintOptions& o) const
{
    const int n = m_pages.size();
    if (n == 0)
        return 0;
    // A folded leaf takes four pages on two sides: 5 pages need 2 leaves and so 4 sheets. A single
    // page gets one sheet instead of the 2 the formula would give.
    if (o.m_printType == 2)
        return n == 1 ? 1 : ((n + 3) / 4) * 2;
    const int per = std::max(1, o.m_pagesPerSheet);
    return (n + per - 1) / per;
}

PrintOptions PrintEngine::options() const
{
    std::lock_guard<std::mutex> lock(m_optionMutex);
    return m_options;
}

// The change runs with the option mutex held, so it must not call options() or updateOptions() on
// the same job.
void PrintEngine::updateOptions(const std::function<void(PrintOptions&)>& change)
{
    std::lock_guard<std::mutex> lock(m_optionMutex);
    change(m_options);
}

QSize PrintEngine::pageUnits(int page) const
{
    int wh[2] = {0, 0};
    if (m_document && page > 0)
        docora_36(m_document, page, wh, 0);
    return QSize(wh[0], wh[1]);
}

QSize PrintEngine::getPaperSize(int page, bool forPrint, QSize* tenths) const
{
    return paperSize(options(), page, forPrint, tenths);
}

QSize PrintEngine::paperSize(const PrintOptions& o, int page, bool forPrint, QSize* tenths) const
{
    const QList<QPageSize>& sizes = o.m_printerInfo.pageSizes;
    if (o.m_paperIndex < 0 || o.m_paperIndex >= sizes.size()) {
        qCInfo(lcPrint) << "PrintEngine::getPaperSize spacail " << o.m_paperIndex << sizes.size()
                        << o.m_previewSize;
        return o.m_previewSize;
    }
    // Whole millimetres, then tenths: A4 becomes 2100 by 2970.
    const QSize mm = sizes.at(o.m_paperIndex).size(QPageSize::Millimeter).toSize();
    QSize paper(mm.width() * 10, mm.height() * 10);
    // Orientation 2 turns the paper; 0 turns it when the given page is wider than it is high. Page
    // 0 means there is no page to decide by and leaves the paper as listed.
    if (o.m_orientation == 2 || (o.m_orientation == 0 && page > 0 && [&] {
            const QSize units = pageUnits(page);
            return units.width() > units.height();
        }()))
        paper.transpose();
    if (tenths)
        *tenths = paper;
    if (forPrint) {
        const int w = paper.width() - (o.m_marginLeft + o.m_marginRight) * 10;
        const int h = paper.height() - (o.m_marginTop + o.m_marginBottom) * 10;
        // 28.3 page units per tenth of a millimetre (7200 / 254, as the printer code always used)
        return QSize(mapLengthToView(int(w * 28.3), o.m_dpi * 100),
                     mapLengthToView(int(h * 28.3), o.m_dpi * 100));
    }
    const QSize preview = o.m_previewSize;
    if (paper.height() <= 0 || preview.width() <= 0 || preview.height() <= 0)
        return preview;
    // Example: A4 in a 400 by 400 preview has the ratio 0.707; the full width would need a height
    // of 565, so the height decides and the result is 282 by 400.
    const double ratio = double(paper.width()) / paper.height();
    QSize fitted(preview.width(), int(preview.width() / ratio));
    if (fitted.height() > preview.height())
        fitted = QSize(int(preview.height() * ratio), preview.height());
    qCInfo(lcPrint) << "PrintEngine::getPaperSize " << page << paper << preview << fitted;
    return fitted;
}
