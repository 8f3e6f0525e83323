#pragma once
// The garbled-text repair job. The engine (entry 89) draws the glyphs of a document's garbled
// fonts into strips in the document's work folder (getToUnicodeDir); the maker's OCR service reads
// each strip; the recognised characters, paired with the glyph codes of the font's map, become a
// character map per font (entry 362, "m.tounicode") that the engine applies whenever the document
// is opened with that folder. The document file is never changed.
//
// One job at a time on a std::thread of its own; jobDone is emitted from that thread at the end
// of every job. The service token is copied when the job starts. Every request has a time-out,
// and a map with a strip that was not recognised is not written (its files go all the same).
// Diagnostics: logging category "autofix".
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <thread>

class AutoFixFont : public QObject {
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 30000;

    explicit AutoFixFont(QObject* parent = nullptr);
    ~AutoFixFont() override; // joins the last job

    // Joins the previous job, then runs doWork(path, extra, true, enhanced) on a new thread.
    Q_INVOKABLE void startFix(const QString& path, bool extra, bool enhanced);
    // The whole job; ends with jobDone. Runs on the job's thread.
    void doWork(const QString& path, bool extra, bool recognise, bool enhanced);
    // The recognised text of one strip (empty and ok false when it could not be recognised);
    // the strip file is deleted in every case.
    QString ocr(const QString& imagePath, bool* ok = nullptr);
    // One POST with the service's four headers; the reply body (ok false after an error or the
    // time-out).
    QByteArray sendPostRequest(const QString& url, const QByteArray& body,
                               const QString& contentType, bool* ok = nullptr);
    // Writes the map whose strip key ("<folder>/m.jpg") the text belongs to, when recognised;
    // deletes m.jpg and m.map either way. True when the map was written.
    bool applyMap(const QString& key, const QString& text, bool recognised = true);

    // Tests: entry 89 replaced, and a shorter request time-out.
    using GlyphEngine = std::function<int(const QString& path, int flags, const QString& folder)>;
    static void setGlyphEngine(GlyphEngine engine);
    void setRequestTimeout(int ms) { m_timeoutMs = ms; }

signals:
    // ok: entry 89 gave 2 and at least one map was written; code: entry 89's result.
    void jobDone(bool ok, int code);

private:
    std::thread m_thread;
    QString m_token; // the service token, copied when the job starts
    int m_timeoutMs = kRequestTimeoutMs;
};
