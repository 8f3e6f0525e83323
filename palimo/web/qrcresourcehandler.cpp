#include "web/qrcresourcehandler.h"

#include "web/webresources.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>
#include <cstring>

namespace {
QMutex g_injectionMutex;
QString g_injectionElement; // guarded by g_injectionMutex

// Builds the script element once; stays empty (and is tried again) while the library is missing.
void buildInjectionElement() {
    if (!g_injectionElement.isEmpty())
        return;
    ensureWebResources();
    QFile file(QStringLiteral(":/js/js/cefmain.js"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    g_injectionElement = QRCResourceHandler::scriptElementFor(file.readAll());
}
} // namespace

QString QRCResourceHandler::scriptElementFor(const QByteArray& library) {
    QString text = QString::fromUtf8(library);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return QStringLiteral("<script id=\"cef_inject\" type=\"text/javascript\">") + text +
           QStringLiteral("</script>");
}

QString QRCResourceHandler::resourcePathForUrl(const QString& url) {
    // Query and fragment never name a resource (the original kept a "qrc:" fragment in the path
    // and failed the load); only the program's own resources are served, never the disk.
    const QUrl u(url);
    const QString path = u.path(QUrl::FullyDecoded);
    if (u.scheme() == QLatin1String("qrc") && path.startsWith(QLatin1Char('/')))
        return QLatin1Char(':') + path;
    if (u.scheme() == QLatin1String("file") && u.host().isEmpty() &&
        path.startsWith(QLatin1String("/spec/")))
        return QLatin1Char(':') + path.mid(5);
    return QString();
}

bool QRCResourceHandler::open(const QString& url, bool& handleRequest) {
    const QString path = resourcePathForUrl(url);
    if (path.isEmpty())
        return false;
    ensureWebResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_data = file.readAll();
    // By name and content: asked for a file, the database would also look at a file of that
    // relative name (":/...") in the current folder.
    m_mimeType = QMimeDatabase().mimeTypeForFileNameAndData(path, m_data).name();
    handleRequest = true;
    m_readPosition = 0;
    if (m_mimeType == QLatin1String("text/html"))
        m_data = injectBridgeScript(m_data);
    return true;
}

void QRCResourceHandler::getResponseHeaders(QString& mimeType, int& statusCode,
                                            qint64& responseLength) {
    mimeType = m_mimeType;
    statusCode = 200;
    responseLength = m_data.size();
}

bool QRCResourceHandler::skip(qint64 bytesToSkip, qint64& bytesSkipped) {
    const qint64 end = m_data.size();
    const qint64 from = m_readPosition;
    m_readPosition = qMin(end, from + qMax<qint64>(0, bytesToSkip));
    bytesSkipped = m_readPosition - from;
    return true;
}

bool QRCResourceHandler::read(void* dataOut, int bytesToRead, int& bytesRead) {
    bytesRead = 0;
    const qint64 left = m_data.size() - m_readPosition;
    if (left <= 0 || bytesToRead <= 0)
        return false;
    bytesRead = int(qMin<qint64>(bytesToRead, left));
    std::memcpy(dataOut, m_data.constData() + m_readPosition, size_t(bytesRead));
    m_readPosition += bytesRead;
    return true;
}

void QRCResourceHandler::cancel() {}

QByteArray QRCResourceHandler::injectBridgeScript(const QByteArray& html) {
    QMutexLocker lock(&g_injectionMutex);
    buildInjectionElement();
    if (html.isEmpty() || g_injectionElement.isEmpty())
        return html;
    QString text = QString::fromUtf8(html);
    static const QRegularExpression headTag(QStringLiteral("<head[^>]*>"));
    const QRegularExpressionMatch match = headTag.match(text);
    if (!match.hasMatch())
        return html;
    text.insert(match.capturedEnd(), g_injectionElement);
    return text.toUtf8();
}

void QRCResourceHandler::resetInjectionForTest() {
    QMutexLocker lock(&g_injectionMutex);
    g_injectionElement.clear();
}

QCefResourceHandler* newQrcResourceHandler() {
    return new QRCResourceHandler;
}
