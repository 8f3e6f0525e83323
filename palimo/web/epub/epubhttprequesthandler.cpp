#include "web/epub/epubhttprequesthandler.h"

#include "web/epub/epubhelper.h"

#include "httprequest.h"
#include "httpresponse.h"

#include <QDir>
#include <QLoggingCategory>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(epubLog)

namespace {

void refuse(httpserver::HttpResponse& response, const QByteArray& why) {
    response.setStatus(403, QByteArray());
    response.write("403 Forbidden - " + why, true);
}

} // namespace

void EpubHttpRequestHandler::service(httpserver::HttpRequest& request,
                                     httpserver::HttpResponse& response) {
    const QByteArray decoded = request.getPath();
    const QUrl url(QString::fromUtf8(decoded));
    const QString path = url.path(QUrl::FullyDecoded);
    qCDebug(epubLog) << "EpubHttpRequestHandler" << url;

    // A NUL (sent raw, as %00, or encoded twice) ends the name where a file is opened: the file
    // before it would be served under the type the rest of the name gives.
    if (decoded.contains('\0') || path.contains(QChar(0))) {
        qCWarning(epubLog) << "Blocked path with a NUL:" << url;
        refuse(response, "NUL in path");
        return;
    }

    // "/key/path inside the book"; a single segment is its own key and its own path.
    const int slash = path.indexOf(QLatin1Char('/'), 1);
    const QString key = slash < 0 ? path.mid(1) : path.mid(1, slash - 1);
    QString relative = slash < 0 ? path : path.mid(slash + 1);
    const int query = relative.indexOf(QLatin1Char('?'));
    if (query >= 0)
        relative.truncate(query);

    if (relative.contains(QLatin1String(".."))) {
        qCWarning(epubLog) << "Blocked path traversal attempt:" << relative;
        refuse(response, "Path traversal attempt detected");
        return;
    }
    const QString folder = epubHelper ? epubHelper->applicationFolder() : QString();
    const QString target = QDir::cleanPath(QDir(folder).filePath(relative));
    const QString root = QDir::cleanPath(folder);
    if (!epubHelper || !target.startsWith(root)) {
        // The paths go to the log only: a page has no business learning the folder layout.
        qCWarning(epubLog) << "Access outside root directory:" << target << root;
        refuse(response, "Access outside root directory");
        return;
    }
    QString mime;
    EpubHelper::Source source = EpubHelper::Source::None;
    const QByteArray bytes = epubHelper->getResource(key, relative, mime, &source);
    if (source == EpubHelper::Source::None) {
        response.setStatus(404, QByteArray());
        response.write("404 Not Found", true);
        return;
    }
    if (source == EpubHelper::Source::Book)
        response.setHeader("Content-Security-Policy", EpubHelper::bookContentPolicy());
    // The addresses hold the book's key: no request to another origin names them.
    response.setHeader("Referrer-Policy", "same-origin");
    response.setHeader("Content-Type", mime.toLatin1());
    response.write(bytes, true);
}
