// Helpers shared by the printing tests: fake printers (PDF-format printers writing to files),
// a document whose pages are solid colours, and reading colours back from sheets and PDFs.
#pragma once

#include "eventwait.h"
#include "pdffixture.h"
#include "print/printengine.h"
#include "print/printerseam.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <docora.h>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace printtest {

// Page k of the colour document is filled with kColours[k - 1].
constexpr unsigned kColours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0xff00ff, 0x00ffff,
                                 0x800000, 0x008000};

inline PrinterRecord printer(const QString& name, bool isDefault, bool duplex = false)
{
    PrinterRecord r;
    r.name = name;
    r.description = name + QStringLiteral(" printer");
    r.isDefault = isDefault;
    r.pageSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5)};
    r.defaultPageSize = QPageSize(QPageSize::A4);
    if (duplex)
        r.duplexModes = {QPrinter::DuplexNone, QPrinter::DuplexLongSide, QPrinter::DuplexShortSide};
    return r;
}

// Printers of the tests' own list; every printer made writes a PDF "<n>.pdf" into folder. The
// null record (no printer found) gets no device, as on a machine without printers.
class FakePrinters : public PrinterBackend {
public:
    explicit FakePrinters(QList<PrinterRecord> list, QString folder)
        : m_list(std::move(list)), m_folder(std::move(folder))
    {
    }
    QList<PrinterRecord> availablePrinters() override { return m_list; }
    std::shared_ptr<QPrinter> makePrinter(const PrinterRecord& record,
                                          const PrinterSetup& setup) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_asked;
        m_gateChanged.notify_all();
        m_gateChanged.wait(lock, [this] { return !m_closed; });
        if (std::exchange(m_throwNext, false))
            throw std::bad_alloc();
        if (record.isNull())
            return nullptr;
        auto device = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
        device->setOutputFormat(QPrinter::PdfFormat);
        applyPrinterSetup(*device, setup);
        m_setups.push_back(setup);
        device->setOutputFileName(
            QDir(m_folder).filePath(QString::number(m_made.size() + 1) + QStringLiteral(".pdf")));
        m_made.push_back(device);
        return device;
    }
    // The next printer asked for is not made: no memory is left for it (std::bad_alloc).
    void throwOnNext()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_throwNext = true;
    }
    // While the gate is closed, the worker waits for its printer, holding its job.
    void closeGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = false;
        m_gateChanged.notify_all();
    }
    // Waits until the worker asked for count printers in all.
    bool waitAsked(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_gateChanged.wait_for(lock,
                                      std::chrono::milliseconds(testsupport::kEventDeadlineMs),
                                      [&] { return m_asked >= count; });
    }
    std::vector<std::shared_ptr<QPrinter>> made()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_made;
    }
    // What each job asked of its printer (a PDF printer keeps no duplex mode).
    std::vector<PrinterSetup> setups()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_setups;
    }

private:
    QList<PrinterRecord> m_list;
    QString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_gateChanged;
    bool m_closed = false;
    bool m_throwNext = false;
    int m_asked = 0;
    std::vector<std::shared_ptr<QPrinter>> m_made;
    std::vector<PrinterSetup> m_setups;
};

// pages portrait pages of 200 x 300 points, each one solid colour; landscapePage (1-based, 0 for
// none) is 300 x 200 instead.
inline QString makeColourPdf(const QString& path, int pages, int landscapePage = 0)
{
    testsupport::PdfFixture f;
    for (int k = 1; k <= pages; ++k) {
        const bool wide = k == landscapePage;
        const double w = wide ? 300 : 200;
        const double h = wide ? 200 : 300;
        f.addPage(w, h);
        f.rect(0, 0, w, h, true, kColours[(k - 1) % 8]);
    }
    f.save(path.toStdString());
    return path;
}

inline QColor colourOf(unsigned rgb)
{
    return QColor(QRgb(rgb));
}

// The page number (1-based) whose colour the pixel shows, 0 for white, -1 for anything else.
inline int pageAt(const QImage& image, double fx, double fy)
{
    const QColor c = image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    if (near(c, Qt::white))
        return 0;
    for (int k = 0; k < 8; ++k)
        if (near(c, colourOf(kColours[k])))
            return k + 1;
    return -1;
}

// The sheet layout the print dialog sets for a print type: columns x rows pages per sheet on the
// given orientation (booklets: 2 x 1, landscape).
inline void setLayout(PrintOptions& o, int type, int columns, int rows, int orientation)
{
    o.m_printType = type;
    o.m_columns = columns;
    o.m_rows = rows;
    o.m_pagesPerSheet = columns * rows;
    o.m_orientation = orientation;
}

// Every page of a PDF rendered at a low resolution; empty when it does not open.
inline std::vector<QImage> renderPdf(const QString& path)
{
    std::vector<QImage> pages;
    void* doc = docora_4(QFile::encodeName(path).constData());
    if (!doc)
        return pages;
    for (int p = 1; p <= docora_9(doc); ++p) {
        int w = 0, h = 0, stride = 0;
        unsigned char* px = docora_360(doc, p, 25.0f, 72, 200, &w, &h, &stride);
        if (!px) {
            pages.emplace_back();
            continue;
        }
        pages.push_back(QImage(px, w, h, stride, QImage::Format_RGB888).copy());
        docora_365(0, px);
    }
    docora_7(doc);
    return pages;
}

// A fixture with fake printers (A4 printer "office" by default, duplex printer "duplex") and a
// private folder; job() is a pending job on a colour document with the office printer chosen.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_printers = std::make_shared<FakePrinters>(
            QList<PrinterRecord>{printer(QStringLiteral("office"), true),
                                 printer(QStringLiteral("duplex"), false, true)},
            m_dir.path());
        PrinterSeam::setBackend(m_printers);
    }
    void TearDown() override
    {
        PrintEngine::clearJobs(false);
        PrinterSeam::setBackend(nullptr);
    }

    // A new pending job on a colour document of pages pages, printing on printerName.
    PrintEngine* makeJob(int pages, const QString& printerName = QStringLiteral("office"),
                         int landscapePage = 0)
    {
        const QString path = makeColourPdf(
            m_dir.filePath(QStringLiteral("colours%1.pdf").arg(++m_documents)), pages,
            landscapePage);
        PrintEngine* job = PrintEngine::newJob();
        EXPECT_TRUE(job->openDocument(path, QString()));
        job->updateOptions([&](PrintOptions& o) {
            for (const PrinterRecord& r : job->printers())
                if (r.name == printerName)
                    o.m_printerInfo = r;
            o.m_printerName = printerName;
            o.m_dpi = 40;
            o.m_previewSize = QSize(400, 400);
        });
        return job;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<FakePrinters> m_printers;
    int m_documents = 0;
};

} // namespace printtest
