/*
 * Hands out the one printer backend the process shares and turns a PrinterSetup into calls on a
 * QPrinter. The built-in backend copies Qt's printer list into plain records, and makePrinter()
 * looks the printer up again by the record's name alone. The backend pointer is created on first
 * use and is read and replaced under a mutex, because the print worker fetches it while the GUI
 * thread may switch it.
 */
#include "print/printerseam.h"

#include <QPrinterInfo>
#include <mutex>

namespace {

class SystemPrinters : public PrinterBackend {
public:
    QList<PrinterRecord> availablePrinters() override
    {
        QList<PrinterRecord> list;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            PrinterRecord r;
            r.name = info.printerName();
            r.description = info.description();
            r.isDefault = info.isDefault();
            r.pageSizes = info.supportedPageSizes();
            r.defaultPageSize = info.defaultPageSize();
            r.duplexModes = info.supportedDuplexModes();
            list.append(r);
        }
        return list;
    }

    std::shared_ptr<QPrinter> makePrinter(const PrinterRecord& printer,
                                          const PrinterSetup& setup) override
    {
        const QPrinterInfo info = printer.isNull() ? QPrinterInfo::defaultPrinter()
                                                   : QPrinterInfo::printerInfo(printer.name);
        // The resolution given here is only a starting value; applyPrinterSetup() replaces it with
        // the job's.
        auto device = std::make_shared<QPrinter>(info, QPrinter::ScreenResolution);
        device->setOutputFormat(QPrinter::NativeFormat);
        applyPrinterSetup(*device, setup);
        return device;
    }
};

std::mutex g_backendMutex;
std::shared_ptr<PrinterBackend> g_backend;

} // namespace

void applyPrinterSetup(QPrinter& printer, const PrinterSetup& setup)
{
    printer.setResolution(setup.resolution);
    if (setup.duplex != QPrinter::DuplexNone)
        printer.setDuplex(setup.duplex);
    if (setup.pageSize.isValid())
        printer.setPageSize(setup.pageSize);
    printer.setPageOrientation(setup.orientation);
    printer.setDocName(setup.docName);
}

namespace PrinterSeam {

std::shared_ptr<PrinterBackend> backend()
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (!g_backend)
        g_backend = std::make_shared<SystemPrinters>();
    // The caller gets its own share, so a backend replaced meanwhile lives until the call on it is
    // over.
    return g_backend;
}

void setBackend(std::shared_ptr<PrinterBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
}

QList<PrinterRecord> availablePrinters()
{
    return backend()->availablePrinters();
}

} // namespace PrinterSeam
