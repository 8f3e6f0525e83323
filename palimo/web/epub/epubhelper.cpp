/*
 * Connects open EPUB books to a local HTTP server that a browser view reads them from. Windows
 * register book handles under a key; a request arrives on a worker thread, and getResource turns
 * key and path into bytes, trying the reading page's folder before the newest handle. Book HTML
 * gets a small script on its way out, and the content policy allows that script by a hash of the
 * same constant, so the two stay in step. One mutex guards the handle table and the lookups. The
 * server's address is known only after startServer has succeeded.
 */
#include "web/epub/epubhelper.h"

#include "foundation/files/privatesettings.h"
#include "foundation/files/safepaths.h"
#include "web/epub/epubhttprequesthandler.h"

#include "epub3.h"
#include "httplistener.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>

// Stays outside the unnamed namespace because the request handler's source file declares the same
// category and links to this definition.
Q_LOGGING_CATEGORY(epubLog, "palimo.epub")

namespace {
// Announces the reading system inside each content document; the reading page calls the
// function once and it removes itself. The element's text, between its tags:
const char kReadingSystemScriptText[] =
    "\n"
    "//<![CDATA[\n"
    "window.readium_set_epubReadingSystem = function (obj) {\n"
    "    window.navigator.epubReadingSystem = obj;\n"
    "    window.readium_set_epubReadingSystem = undefined;\n"
    "    [\"readium_epubReadingSystem_inject1\", \"readium_epubReadingSystem_inject2\"]\n"
    "        .forEach(function (id) {\n"
    "            var el = document.getElementById(id);\n"
    "            if (el && el.parentNode) el.parentNode.removeChild(el);\n"
    "        });\n"
    "};\n"
    "//]]>\n";

// Nothing may be added between the tags, not even a space: the policy's hash covers exactly
// kReadingSystemScriptText, and the browser blocks a script whose text differs. The id is one of
// the two the script looks for when it removes itself.
QString readingSystemScript() {
    return QStringLiteral("<script id=\"readium_epubReadingSystem_inject1\" "
                          "type=\"text/javascript\">") +
           QLatin1String(kReadingSystemScriptText) + QStringLiteral("</script>");
}

// The browser allows an inline script by the hash of its text as the page's parser leaves it:
// an HTML page keeps the CDATA markers as text, an XHTML page reads them as a CDATA section and
// drops them.
QByteArray scriptHashSource(const QByteArray& text) {
    // The single quotes are part of the policy syntax; without them the browser would not read
    // this as a hash.
    return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() +
           "'";
}

std::u16string toUtf16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<size_t>(text.size()));
}

// The comparison is exact, so a type with a parameter such as a charset does not count as HTML and
// its text passes unchanged.
bool isHtml(const QString& mime) {
    return mime == QLatin1String("text/html") || mime == QLatin1String("application/xhtml+xml");
}
} // namespace

EpubHelper::EpubHelper(const QString& folder, int port) : appFolder(folder), firstPort(port) {
    const std::u16string app = toUtf16(appFolder);
    // applicationFilePath needs an existing QCoreApplication, so the helper is created after the
    // application object.
    const std::u16string exe = toUtf16(QCoreApplication::applicationFilePath());
    EPUB3_Init(app.c_str(), exe.c_str(), 0);
}

EpubHelper::~EpubHelper() {
    EPUB3_Shutdown();
    // The listener goes before the settings and the handler because it was given pointers to both.
    // If startServer never ran, all three are null and deleting them does nothing.
    delete listener;
    delete settings;
    delete handler;
}

bool EpubHelper::startServer() {
    settings = new QSettings();
    // Rewritten at each start only when they changed: the file is the main settings store.
    writeSettingIfChanged(*settings, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    // No parent is given, so the destructor here is the one owner.
    handler = new EpubHttpRequestHandler(nullptr);
    // Set before the server listens: a handler without a helper answers requests with 403.
    handler->epubHelper = this;
    listener = new httpserver::HttpListener(settings, handler, nullptr);
    // The listener binds the port the store holds; a taken port is logged by the listener.
    const auto tryPort = [this](int port) {
        writeSettingIfChanged(*settings, QStringLiteral("port"), port);
        return listener->listen();
    };
    const int lastPort = firstPort + kPortsTried - 1;
    int port = firstPort;
    bool listening = tryPort(port);
    // The port is raised before each try, hence the strict comparison: from 9510 the last pass
    // starts at 10000 and tries 10001. On success, port keeps the number that worked.
    while (!listening && port < lastPort)
        listening = tryPort(++port);
    if (!listening) {
        // Every port of the walk is taken: a port the system gives serves as well, since the
        // book's pages and the bridge learn the address from baseUrl.
        if (!tryPort(0)) {
            qCWarning(epubLog).noquote()
                << "The local book server cannot listen on 127.0.0.1 (" + listener->errorString() +
                       "): EPUB books open, but their pages stay empty in this run";
            return false;
        }
        // Replaces the 0 that tryPort just stored with the port really in use.
        writeSettingIfChanged(*settings, QStringLiteral("port"), int(listener->serverPort()));
        qCInfo(epubLog).noquote()
            << QStringLiteral("Ports %1 to %2 are all taken; the local book server for EPUB "
                              "books listens on port %3 instead, given by the system")
                   .arg(firstPort)
                   .arg(lastPort)
                   .arg(listener->serverPort());
    } else if (port != firstPort) {
        qCInfo(epubLog).noquote()
            << QStringLiteral("Port %1 is taken; the local book server for EPUB books listens "
                              "on port %2 instead")
                   .arg(firstPort)
                   .arg(port);
    }
    // Asks the listener rather than using port, which still holds lastPort when the system chose
    // the number.
    baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(listener->serverPort());
    return true;
}

void EpubHelper::stopServer() {
    // The listener is null until startServer has run. baseUrl keeps its value after closing.
    if (listener && listener->isListening())
        listener->close();
}

void EpubHelper::addHandle(const QString& key, void* handle) {
    QMutexLocker guard(&lock);
    // The first handle under a key creates its list. A handle added twice is listed twice and
    // needs two removals.
    handles[key].append(handle);
}

void EpubHelper::removeHandle(const QString& key, void* handle) {
    // getResource holds this lock for its whole run, so the removal waits for a lookup in
    // progress. Once it returns, no lookup is using the handle through this entry, and the caller
    // can close it.
    QMutexLocker guard(&lock);
    auto it = handles.find(key);
    if (it == handles.end())
        return;
    it->removeOne(handle);
    if (it->isEmpty())
        handles.erase(it);
}

const QByteArray& EpubHelper::bookContentPolicy() {
    // Built on the first call and then shared; C++ makes this initialisation safe when several
    // worker threads arrive together.
    static const QByteArray policy = []() -> QByteArray {
        const QByteArray asHtml(kReadingSystemScriptText);
        QByteArray asXhtml = asHtml;
        // Only the markers go: the line "//<![CDATA[" becomes "//" and stays, as in the text an
        // XHTML parser hands over.
        asXhtml.replace("<![CDATA[", "").replace("]]>", "");
        return "default-src 'none'; script-src " + scriptHashSource(asHtml) + ' ' +
               scriptHashSource(asXhtml) +
               "; object-src 'none'; base-uri 'none'; form-action 'none'; style-src 'self' "
               "'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; media-src 'self' "
               "data:; frame-src 'self'";
    }();
    return policy;
}

QByteArray EpubHelper::getResource(const QString& key, const QString& path, QString& mime,
                                   Source* source) {
    // Set before any return, so each failure reports None. The request handler decides on 404 by
    // this value, not by empty bytes, since an existing file may be empty.
    if (source)
        *source = Source::None;
    QMutexLocker guard(&lock);
    const auto it = handles.constFind(key);
    if (it == handles.constEnd() || it->isEmpty())
        return {};
    // The reading page's files come first: a book must not replace the page that holds the bridge.
    const QString pageFolder = QDir::cleanPath(appFolder + QStringLiteral("/epub"));
    if (path.startsWith(QLatin1String("epub/"))) {
        // Drops the five characters of "epub/", so "epub/epubReader_cef.html" is resolved as
        // "epubReader_cef.html". If no readable file results, the lookup goes on to the book,
        // which may have an "epub" folder of its own.
        const QString local = resolvePathInFolder(pageFolder, path.mid(5));
        QFile file(local);
        if (!local.isEmpty() && QFileInfo(local).isFile() && file.open(QIODevice::ReadOnly)) {
            qCDebug(epubLog) << "reading page file:" << path;
            mime = QMimeDatabase().mimeTypeForFile(local).name();
            if (source)
                *source = Source::ReadingPage;
            return file.readAll();
        }
    }
    int length = 0;
    char type[128] = {};
    const std::u16string relative = toUtf16(path);
    const char* data =
        EPUB3_ResourceAtRelativePath(it->last(), relative.c_str(), &length, type, sizeof type);
    if (!data)
        return {};
    mime = QString::fromUtf8(type);
    qCDebug(epubLog) << "epub resource:" << mime << path;
    // Copies the bytes, because the next line gives the buffer back to the EPUB layer.
    QByteArray bytes(data, length);
    EPUB3_Release(data);
    // Only HTML makes the trip through QString; decoding a picture or font as UTF-8 would damage
    // it.
    if (isHtml(mime)) {
        QString text = QString::fromUtf8(bytes);
        prepareHtml(text, mime);
        bytes = text.toUtf8();
    }
    if (source)
        *source = Source::Book;
    return bytes;
}

void EpubHelper::prepareHtml(QString& text, const QString& mime) {
    if (!isHtml(mime))
        return;
    // These replacements match capitals only and leave out the closing bracket of the opening
    // tags, so "<HTML lang=..." keeps its attributes.
    text.replace(QLatin1String("<HTML"), QLatin1String("<html"));
    text.replace(QLatin1String("<BODY"), QLatin1String("<body"));
    text.replace(QLatin1String("/BODY>"), QLatin1String("/body>"));
    text.replace(QLatin1String("/HTML>"), QLatin1String("/html>"));
    if (text.isEmpty())
        return;
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"));
    const QRegularExpressionMatch match = head.match(text);
    // Inserting right behind the tag puts the script ahead of everything else in the head. Text
    // without a match stays as it is.
    if (match.hasMatch())
        text.insert(match.capturedEnd(), readingSystemScript());
}
