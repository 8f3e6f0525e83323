#pragma once
// The printer seam: where printing learns which printers exist and gets the paint device a job
// prints on. The program backs it with the system's printers (QPrinterInfo, a native QPrinter:
// CUPS on Linux); tests install a backend with a printer list of their own and PDF-format
// printers writing to files, because the system's list cannot be faked and a build machine
// usually has no printer at all.
//
// availablePrinters() and the backend switch run on the GUI thread; makePrinter() is called on
// the print worker. Nothing throws.
#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <memory>

// One printer as the print dialog and the print job see it. A record with an empty name is the
// null printer (none chosen, or none installed).
struct PrinterRecord {
    QString name;
    QString description;
    bool isDefault = false;
    QList<QPageSize> pageSizes;
    QPageSize defaultPageSize;
    QList<QPrinter::DuplexMode> duplexModes;

    bool isNull() const { return name.isEmpty(); }
};

// How a job wants its printer set up.
struct PrinterSetup {
    int resolution = 600;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPageSize pageSize; // invalid: the printer's own paper
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString docName;
};

// Applies the setup to a printer device that is not printing yet.
void applyPrinterSetup(QPrinter& printer, const PrinterSetup& setup);

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    // Every printer the system offers, in the system's order.
    virtual QList<PrinterRecord> availablePrinters() = 0;
    // A printer device for the record (the null record: the system's default printer), set up
    // as asked; the caller paints on it. Null when none can be made.
    virtual std::shared_ptr<QPrinter> makePrinter(const PrinterRecord& printer,
                                                  const PrinterSetup& setup) = 0;
};

namespace PrinterSeam {

// The installed backend; the system's printers unless a test installed another.
std::shared_ptr<PrinterBackend> backend();
// Installs a backend; null restores the system's printers.
void setBackend(std::shared_ptr<PrinterBackend> backend);

// Shorthand for backend()->availablePrinters().
QList<PrinterRecord> availablePrinters();

} // namespace PrinterSeam
