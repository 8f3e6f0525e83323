#include "web/epub/epubhttprequesthandler.h"

#include "web/epub/epubhelper.h"

#include "httprequest.h"
#include "httpresponse.h"

#include <QDir>
#include <QLoggingCategory>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(epubLog)

void EpubHttpRequestHandler::service(httpserver::HttpRequest& request,
                                     httpserver::HttpResponse& response) {
    const QUrl url(QString::fromUtf8(request.getPath()));
    const QString path = url.path(QUrl::FullyDecoded);
    qCDebug(epubLog) << "EpubHttpRequestHandler" << url;

    // "/key/path inside the book"; a single segment is its own key and its own path.
    const int slash = path.indexOf(QLatin1Char('/'), 1);
    const QString key = slash < 0 ? path.mid(1) : path.mid(1, slash - 1);
    QString relative = slash < 0 ? path : path.mid(slash + 1);
    const int query = relative.indexOf(QLatin1Char('?'));
    if (query >= 0)
        relative.truncate(query);

    if (relative.contains(QLatin1String(".."))) {
        qCWarning(epubLog) << "Blocked path traversal attempt:" << relative;
        response.setStatus(403, QByteArray());
        response.write("403 Forbidden - Path traversal attempt detected", true);
        return;
    }
    const QString folder = epubHelper ? epubHelper->applicationFolder() : QString();
    const QString target = QDir::cleanPath(QDir(folder).filePath(relative));
    const QString root = QDir::cleanPath(folder);
    if (!epubHelper || !target.startsWith(root)) {
        // The paths go to the log only: a page has no business learning the folder layout.
        qCWarning(epubLog) << "Access outside root directory:" << target << root;
        response.setStatus(403, QByteArray());
        response.write("403 Forbidden - Access outside root directory", true);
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
