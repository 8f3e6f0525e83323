// FileOutputWorker: the page-by-page work of a local conversion, on the conversion thread.
//
// Text mode (0) writes the cleaned text of each listed page into one UTF-8 file (no byte-order
// mark, single line feeds); a picture page without text gets the OCR helper program's reading
// of its first picture. Picture mode (4) saves each listed page as "<base>_page_<n>.jpg"
// (quality 85) into the output folder. Every file is saved by savetarget.h's rules: what another
// user planted at a name (a link, a FIFO) is replaced or refused, never written through, and the
// text file appears only when it is complete. The document handle is borrowed: the task that
// created the worker closes it after finished(). finished(success) comes once, 200 ms after
// process() returned for a completed export, at once when the output cannot be prepared or a page
// could not be written. A picture page whose recognition failed contributes nothing: the export
// goes on with the other pages and pageNotRecognised(page) comes first (during process()), so the
// owner does not report the export as a plain success.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <savetarget.h>

class FileOutputWorker : public QObject {
    Q_OBJECT
public:
    enum Mode { TextMode = 0, PictureMode = 4 };
    static constexpr int kFinishDelayMs = 200;
    static constexpr int kJpegQuality = 85;

    // dpi: the resolution pictures are rendered at (read on the GUI thread by the caller).
    FileOutputWorker(void* doc, const QString& baseName, const QString& outputPath, int mode,
                     const QVector<qint32>& pages, int dpi, QObject* parent = nullptr);

public slots:
    void process();

signals:
    void progress(int percent);
    void finished(bool success);
    void pageNotRecognised(int page);

private:
    bool prepareOutput();
    bool exportPages();
    bool writePageText(int page);
    bool savePageImage(int page);

    void* m_doc;
    const QString m_baseName;
    const QString m_outputPath;
    const int m_mode;
    const QVector<qint32> m_pages;
    const int m_dpi;
    savetarget::Save m_text; // text mode: the output file, put in place when complete
};
