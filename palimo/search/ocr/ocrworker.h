// OcrWorker: one whole-document OCR run. Every page of the source is rendered (engine 360), its
// picture recognised by the OCR helper program with the result file, and written to a new PDF
// as invisible text runs under the page picture (PdfPageWriter). Lives on the controller's
// thread; doOcr runs there, pause, resume and cancel are called from the GUI thread.
//
// Pages are recognised side by side: as many OCR programs run at once as the machine has free
// processors when the run starts (freeProcessorCount, or parallelPages when set), each on one
// thread, so a page takes about as long on a loaded machine as on an idle one. Rendering and
// writing stay on the worker's thread, one page after the other; the pages are written in page
// order whatever order their programs end in, and progress follows the written pages. At most
// twice as many pages as may run wait, rendered, to be written, and no new page starts while
// their pictures take more than 256 MB.
//
// The run ends with finished(true, outputPath) only when every page was written; any failure
// (no output path, an input the engine cannot open, an output that cannot be made, a page that
// does not render or is not recognised, a document the engine cannot write) and a cancel end
// with finished(false, "", reason) and remove the partial output; a failed page stops the
// programs of the other pages at once. The reason is a sentence for the user (for a page the
// OCR program could not read, its own error text where it printed one); empty after a cancel.
// Pause, resume and cancel are noticed within about 100 ms: a paused worker starts no program and
// takes no result until resumed. A cancel stops every OCR program at once.
#pragma once

#include "search/ocr/pagetextexport.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

class PdfPageWriter;
class ProcessOcrThread;
class QImage;

class OcrWorker : public QObject {
    Q_OBJECT
public:
    explicit OcrWorker(const OcrLimits& limits = OcrLimits());
    ~OcrWorker() override;

    QString inputPath;
    QString outputPath;
    // Resolution of the page pictures: the screen's, read by the owner on the GUI thread.
    int dpi = 96;
    // OCR programs run at once; 0: the machine's free processors when the run starts.
    int parallelPages = 0;

    void pause();
    // Returns whether the worker was paused.
    bool resume();
    void cancel();
    bool isPaused() const { return m_paused; }

    // Draws the runs of one result file (the OCR helper program's JSON) on the writer's page:
    // box (x, y, w, h) in picture pixels of a picture H pixels high becomes the rectangle
    // left s·x, top s·(H − y − h − 0.8·h), width s·w, height s·h. False for bytes that are not
    // an object with an "ocr" array.
    static bool applyOcrResult(const QByteArray& json, PdfPageWriter& writer, float scale);

signals:
    void progress(int value);
    void finished(bool success, const QString& filePath, const QString& reason = QString());

public slots:
    void doOcr();

private:
    struct Page;

    bool runPages(void* doc, PdfPageWriter& writer);
    // Renders page and starts its OCR program; false when it does not render or its picture
    // cannot be saved.
    bool startPage(void* doc, Page& page);
    // Takes a finished program's report: the result file is read and removed with the picture.
    void takeReport(Page& page);
    void writePage(Page& page, PdfPageWriter& writer);
    void dropPage(Page& page);
    void waitWhilePaused();
    void stopRunners();
    // Keeps the first failure's reason.
    void fail(const QString& reason);

    const OcrLimits m_limits;
    std::atomic_bool m_cancelled{false};
    std::atomic_bool m_paused{false};
    QString m_failure; // worker's thread only
    QMutex m_gate;
    QWaitCondition m_wake;
    QMutex m_runnerLock;
    QVector<ProcessOcrThread*> m_runners; // the programs running now, under m_runnerLock
};
