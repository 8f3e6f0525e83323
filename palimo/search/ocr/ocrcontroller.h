// OcrController: starts and cancels whole-document OCR runs (OcrWorker) on a thread of its own
// and forwards their progress and end. A run recognises its pages side by side, as many at once
// as the machine has free processors when it starts (setParallelPages overrides that for later
// runs). One run at a time: startOcr during a run only cancels it
// (its finished(false, "") follows); the owner starts again after finished. The owner reads
// the current worker to pause and resume it. Destruction cancels the run and waits for the
// thread. GUI thread only. startOcr and worker are virtual so an owner's tests can script a
// controller.
#pragma once

#include "search/ocr/pagetextexport.h"

#include <QObject>
#include <QPointer>

class OcrWorker;
class QThread;

class OcrController : public QObject {
    Q_OBJECT
public:
    explicit OcrController(QObject* parent = nullptr, const OcrLimits& limits = OcrLimits());
    ~OcrController() override;

    virtual void startOcr(const QString& inputPath, const QString& outputPath);
    void cancel();
    virtual OcrWorker* worker() const;
    // Pages recognised at once by the next runs; 0 (the default): the free processors.
    void setParallelPages(int pages) { m_parallelPages = pages; }

signals:
    void progress(int value);
    // reason: why a run failed, for the user (OcrWorker); empty on success and after a cancel.
    void finished(bool success, const QString& filePath, const QString& reason = QString());

private:
    QThread* m_thread;
    QPointer<OcrWorker> m_worker;
    const OcrLimits m_limits;
    int m_parallelPages = 0;
};
