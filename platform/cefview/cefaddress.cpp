#include "cefaddress.h"

#include <QStringList>

namespace cefaddress {

bool isQrcAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("qrc");
}

bool isSpecFileAddress(const QUrl& url) {
    if (url.scheme() != QLatin1String("file") || !url.host().isEmpty())
        return false;
    const QString path = url.path();
    // The slash in the prefix keeps out neighbours such as "/specs/a".
    return path == QLatin1String("/spec") || path.startsWith(QLatin1String("/spec/"));
}

bool isInternal(const QUrl& url) {
    return url.scheme() == QLatin1String(kInternalScheme);
}

bool isBrowserScheme(const QUrl& url) {
    static const QStringList schemes{
        QStringLiteral("http"),        QStringLiteral("https"),  QStringLiteral("file"),
        QStringLiteral("qrc"),         QStringLiteral("about"),  QStringLiteral("data"),
        QStringLiteral("blob"),        QStringLiteral("javascript"), QStringLiteral("ws"),
        QStringLiteral("wss"),         QStringLiteral("chrome-error"),
        QStringLiteral("view-source"), QString::fromLatin1(kInternalScheme)};
    return url.isEmpty() || schemes.contains(url.scheme().toLower());
}

static QUrl withSchemeAndPath(const QUrl& from, const QString& scheme, const QString& path) {
    QUrl out;
    out.setScheme(scheme);
    out.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    // Taken encoded and set strictly, so escapes such as %26 are not decoded into separators.
    if (from.hasQuery())
        out.setQuery(from.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (from.hasFragment())
        out.setFragment(from.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return out;
}

QUrl toInternal(const QUrl& url) {
    if (isQrcAddress(url))
        return withSchemeAndPath(url, QLatin1String(kInternalScheme), url.path());
    // Drops the 5 characters of "/spec"; a bare "/spec" leaves an empty path, which
    // withSchemeAndPath() makes "/".
    if (isSpecFileAddress(url))
        return withSchemeAndPath(url, QLatin1String(kInternalScheme), url.path().mid(5));
    return QUrl();
}

QUrl toPublic(const QUrl& url) {
    if (!isInternal(url))
        return url;
    return withSchemeAndPath(url, QStringLiteral("qrc"), url.path());
}

} // namespace cefaddress
