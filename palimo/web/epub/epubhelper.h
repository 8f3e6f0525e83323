// EpubHelper: the reader's EPUB machinery. One instance for the process, owned by the main
// window: it initialises and finishes the EPUB layer, keeps the table of open books by document
// key, answers resource lookups for the local book server (the reading page's own files from the
// application folder's "epub" folder, everything else from the book) and starts and stops that
// server on 127.0.0.1.
//
// A document key (the hex MD5 of a local file's content, or a cloud file id) names one book in
// the server's URLs: baseUrl + "/" + key + "/" + path inside the book.
//
// Threads: getResource runs on the server's worker threads and holds the lock for its whole
// run, so the EPUB layer is never entered by two of them at once; everything else runs on the
// GUI thread. Not copied.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

class QSettings;
class EpubHttpRequestHandler;
namespace httpserver {
class HttpListener;
}

class EpubHelper {
public:
    // The port the server tries first, and how many ports from it up it tries (9510 to 10001).
    static constexpr int kUsualPort = 9510;
    static constexpr int kPortsTried = 492;

    // appFolder: where the reading page's files are found (the program's own folder). firstPort:
    // the port tried first; tests give one they hold themselves, as any running reader holds the
    // usual one.
    explicit EpubHelper(const QString& appFolder = QCoreApplication::applicationDirPath(),
                        int firstPort = kUsualPort);
    ~EpubHelper();
    EpubHelper(const EpubHelper&) = delete;
    EpubHelper& operator=(const EpubHelper&) = delete;

    // Listens on 127.0.0.1 on the first free port of the kPortsTried from the first one up (9510
    // to 10001), or, when every one of them is taken, on a free port the system gives. "host" and
    // the port tried go to the main settings store, which the listener reads; "port" ends on the
    // port listened on. True when it listens, and baseUrl is then set. Either way the log says
    // what came of it.
    bool startServer();
    // Closes the server when it listens; otherwise nothing.
    void stopServer();

    // Registers a window's open book under key. Two windows showing one book register their own
    // handles; a lookup uses the one registered last that is still registered.
    void addHandle(const QString& key, void* handle);
    // Unregisters that window's handle; the key stays while another window holds it.
    void removeHandle(const QString& key, void* handle);

    // Where a resource came from: nowhere (an unknown key or a missing file), the book, or the
    // reading page's own folder "epub/" in the application folder.
    enum class Source { None, Book, ReadingPage };
    // The bytes of one resource of the book registered under key and its MIME type (mime is left
    // as it was when nothing is found). A path under "epub/" naming a file of the application
    // folder's "epub" folder is the reading page's own; everything else comes from the book, and
    // nothing else of the application folder is ever served. Book HTML is passed through
    // prepareHtml. source, when given, tells where the bytes came from.
    QByteArray getResource(const QString& key, const QString& path, QString& mime,
                           Source* source = nullptr);
    // The Content-Security-Policy of every book resource: the book's own scripts never run (the
    // one script prepareHtml adds is allowed by its hash), and nothing is loaded from anywhere
    // but the book's own server (styles, pictures, fonts and media of the book keep working).
    static const QByteArray& bookContentPolicy();
    // Lower-cases the html and body tags and adds the reading-system script after the first
    // <head ...> tag, for "text/html" and "application/xhtml+xml" only.
    static void prepareHtml(QString& text, const QString& mime);

    const QString& applicationFolder() const { return appFolder; }

    // "http://127.0.0.1:<port>" once the server listens; empty before and after a failed start.
    QString baseUrl;

private:
    httpserver::HttpListener* listener = nullptr;
    QMap<QString, QList<void*>> handles;
    QString appFolder;
    int firstPort;
    QSettings* settings = nullptr;
    EpubHttpRequestHandler* handler = nullptr;
    QMutex lock;
};
