// AudioWorker: turns the paragraphs of a full-text paragraph file into speech files, one at a
// time, on the read-aloud dialog's worker thread.
//
// A conversion starts with changeTextPath (a new conversion id); each paragraph goes to the
// text-to-speech service (POST "/tts" of the "speechHost" setting, header "ContentType", JSON
// body {"texts": text}, no token, 30 000 ms) and its reply body is stored unchanged as a new
// "palimo_{uuid}.wav" in readAloudFolder(). Results of an older conversion are dropped: the
// conversion id travels with every paragraph. A page whose paragraphs are all empty is passed
// over; a paragraph whose request or file fails is reported (errorOccurred) and the dialog
// asks for the next one. A service without an address, or one that cannot be reached, is
// reported apart (serviceUnreachable) and nothing more is asked of it. The input file is read once per conversion with Qt's DOM classes.
//
// Ownership: no parent; moved to the dialog's thread, whose finished signal deletes it. Every
// slot runs on that thread and waits there in a nested event loop for its request.
#pragma once

#include "readingaids/readaloud/textforaudioinfo.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QList>
#include <QObject>
#include <QString>

// "<private temporary folder>/Vosk/ReadAloud": the speech files; emptied at start-up, never
// while the program runs. Empty when the private temporary folder cannot be made.
QString readAloudFolder();

class AudioWorker : public QObject {
    Q_OBJECT
public:
    explicit AudioWorker(QObject* parent = nullptr);

    QString conversionId() const { return m_conversionId; }

public slots:
    // A new conversion of path from pageIndex when path differs from the current one or force.
    void changeTextPath(QString path, bool force, int pageIndex);
    // The next paragraph of conversionId (nothing for another conversion): the rest of the
    // current page, else the pages after pageIndex.
    void startNextParagraph(int pageIndex, QString conversionId);
    // One paragraph to speech; timeoutMs 0 waits without limit.
    void processText(TextforAudioInfo paragraph, int timeoutMs);
    void processText(TextforAudioInfo paragraph) { processText(paragraph, 0); }

signals:
    void audioReady(TextforAudioInfo paragraph, QString file);
    void errorOccurred(TextforAudioInfo paragraph, QString error);
    // The speech service has no address or cannot be reached; the conversion goes no further.
    void serviceUnreachable(TextforAudioInfo paragraph);
    // The conversion has no page left.
    void finishConversion();
    // The file cannot be read or has no page at all.
    void noValidData();

private:
    void readFromPage(int page);
    // The paragraphs of page pageIndex of the parsed file; false when the file could not be
    // read or has no such page.
    bool loadParagraphs(int pageIndex);
    void saveSpeech(const TextforAudioInfo& paragraph, const QByteArray& body);
    void takeFirstParagraph();

    QString m_textPath;
    QDomDocument m_document; // the file of the current conversion
    QDomNodeList m_pages;    // its "Paragraphs" elements, empty when it could not be read
    QList<TextforAudioInfo> m_paragraphs;
    QString m_conversionId;
};
