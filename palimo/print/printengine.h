#pragma once
// PrintEngine: one print job and the process-wide print queue that prints accepted jobs.
//
// A job holds one document opened through the engine, the ordered list of pages to print, the
// document's annotations and the print options (PrintOptions). Its central operation composes a
// sheet, one printed side of paper carrying one page, several pages (N-up) or two booklet pages,
// at printer resolution for the worker or scaled to the preview area for the print dialog.
//
// Jobs are made only by newJob(), which makes the new job the pending one (the job an open
// print dialog edits); startPrint() queues it for the one worker thread, clearJobs() deletes it
// when the dialog is cancelled. The queue owns queued jobs and the worker deletes each after
// printing it. Progress goes to the main window's printMessage signal as kind 0.
//
// Threads: the dialog's GUI thread, the dialog's preview thread and the worker. renderSheet and
// setPageRange hold the job's mutex for their whole run; options are read and written under a
// lock of their own (options(), updateOptions()) and a composition works on a copy. Lock order:
// the registry's job mutex before the queue mutex. Nothing throws.
#include "annotations/model/notecontainers.h"
#include "print/printoptions.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class NoteObject;
class QMargins;
class QPainter;
class QRect;

class PrintEngine {
public:
    ~PrintEngine();
    PrintEngine(const PrintEngine&) = delete;
    PrintEngine& operator=(const PrintEngine&) = delete;

    // ---- the job ----
    // Opens the document (engine 274) and reads the note file when it exists; the page list
    // becomes every page. False when the document cannot be opened (the job then has no pages).
    bool openDocument(const QString& path, const QString& notePath);
    // The document's page count (engine 9, asked once); 0 without a document.
    int pageCount();
    // Rebuilds the page list from a range text, the subset and the reverse-order option; a text
    // that does not parse leaves it empty.
    void setPageRange(const QString& range);
    QVector<int> pages() const;
    // Sheets for the current page list and print type; 0 for an empty list.
    int sheetCount() const;
    // The sheet's pixel size for print (the printable area at the printer's resolution) or for
    // the preview (the paper fitted into the preview area); tenths, when given, receives the
    // paper in tenths of a millimetre. An invalid paper gives the preview size and leaves
    // tenths untouched.
    QSize getPaperSize(int page, bool forPrint, QSize* tenths = nullptr) const;
    // Composes the 1-based sheet. Null when the sheet has no area (margins that leave none).
    QImage renderSheet(int sheet, bool forPrint);

    // The options, copied under their lock; updateOptions runs change on them under it.
    PrintOptions options() const;
    void updateOptions(const std::function<void(PrintOptions&)>& change);
    QString filePath() const { return m_filePath; }
    // The printers known when the job was made.
    const QList<PrinterRecord>& printers() const { return m_printers; }

    // ---- the queue ----
    // A new empty job, now the pending one (a previous pending job is deleted).
    static PrintEngine* newJob();
    // Queues the pending job and starts the worker when none runs.
    static void startPrint();
    // Deletes the pending job; with all, also every queued job. The printing job is untouched.
    static void clearJobs(bool all);
    // Stops printing after the current sheet (pair, in duplex jobs) and joins the worker. Not
    // from the worker thread.
    static void stopPrint();
    // True while a job is being printed and printing was not stopped.
    static bool isPrinting();
    // True while a job is queued or being printed.
    static bool hasWork();

private:
    PrintEngine();

    QSize paperSize(const PrintOptions& o, int page, bool forPrint, QSize* tenths) const;
    QSize pageUnits(int page) const;
    QImage composeSheet(const PrintOptions& o, int sheet, bool forPrint);
    void composeNup(const PrintOptions& o, QPainter& painter, int sheet, const QSize& paper,
                    const QMargins& preview, bool forPrint);
    bool composeBooklet(const PrintOptions& o, QPainter& painter, int sheet, const QSize& paper,
                        bool forPrint);
    void placePage(const PrintOptions& o, QPainter& painter, const QRect& area, int page,
                   bool forPrint);
    int fitScale(const QSize& area, int page, int dpi) const;
    QImage renderPage(const PrintOptions& o, int page, bool forPrint) const;
    QImage rotateToFit(const PrintOptions& o, const QImage& image, const QSize& area) const;
    void drawPage(const PrintOptions& o, QPainter& painter, const QRect& area,
                  const QImage& image, int page, bool forPrint, double previewZoom = 1.0);
    int printFitScale(const PrintOptions& o, int decisionPage, int page) const;
    int sheetCountFor(const PrintOptions& o) const;

    static void workerLoop();
    static void printJob(PrintEngine* job);
    static void printSheet(PrintEngine* job, const PrintOptions& o, QPainter& painter, int sheet,
                           int counter, int total);

    QString m_filePath;
    void* m_document = nullptr;
    int m_pageCount = 0;
    std::vector<NoteObject*> m_noteObjects;
    std::map<int, PageNotes> m_pageNotes;
    std::map<int, int> m_pageRotations;
    QVector<int> m_pages;
    mutable std::mutex m_mutex;
    int m_screenDpi = 96;
    int m_deviceDpi = 96;
    int m_physicalDpiX = 96;
    int m_physicalDpiY = 96;
    QList<PrinterRecord> m_printers;
    int m_scale = 100;

    mutable std::mutex m_optionMutex;
    PrintOptions m_options;
};
