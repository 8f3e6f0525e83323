// SaveFileAsWorker: writes the text of every page of an open document into a UTF-8 text file,
// one page after the other without separator (see exportPageText for what a page gives).
//
// process() runs on the caller's thread (the GUI thread, which owns the engine document) while
// the worker itself lives on an export thread whose event loop delivers finished(true) 200 ms
// after the last page. finished(false) comes at once when the target cannot be saved at
// (savetarget.h: another user's FIFO, a folder), or when writing it fails; errorText() says why.
// The text goes into an unnamed file that takes the target's place only when it is complete:
// a link planted at the target is replaced, never written through, and a failed export keeps
// what was there. progress(100 * i / count) follows every page.
//
// A picture page whose recognition failed contributes nothing; pageNotRecognised(page) comes
// (on the caller's thread, during process()) and the export goes on: the other pages are
// written and finished(true) still comes, so the owner must tell the user about such pages.
#pragma once

#include "search/ocr/pagetextexport.h"

#include <QObject>

#include <savetarget.h>

class SaveFileAsWorker : public QObject {
    Q_OBJECT
public:
    static constexpr int kFinishDelayMs = 200;

    SaveFileAsWorker(void* doc, const QString& targetPath, QObject* parent = nullptr,
                     const OcrLimits& limits = OcrLimits());

    bool savePage(int page);
    // Why the last export failed, for the user; empty after a success.
    QString errorText() const { return m_error; }

signals:
    void progress(int iPercent);
    void finished(bool bFinished);
    void pageNotRecognised(int page);

public slots:
    void process();

private:
    void* m_doc;
    const QString m_target;
    const OcrLimits m_limits;
    savetarget::Save m_save;
    QString m_error;
};
