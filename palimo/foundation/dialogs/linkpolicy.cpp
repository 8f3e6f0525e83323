/*
 * Judges a link's address and then refuses it, asks the user or opens it. Both public functions
 * parse the text in the same way and use decide(); they differ in that askAndOpenLink() also asks
 * about addresses openLink() opens at once. A refused address reaches neither the question nor the
 * opener.
 */
#include "foundation/dialogs/linkpolicy.h"

#include "foundation/dialogs/dialogseam.h"

#include <childprocess.h>

namespace linkpolicy {

Decision decide(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return Decision::Refuse;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? Decision::Refuse : Decision::Open;
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? Decision::Refuse : Decision::Open;
    return Decision::Ask;
}

namespace {

QString placeOf(Source source)
{
    switch (source) {
    case Source::WebPage: return QObject::tr("网页中的链接");
    case Source::Book: return QObject::tr("书中的链接");
    default: return QObject::tr("文档中的链接");
    }
}

bool ask(const QUrl& url, QWidget* parent, Source source, Decision decision)
{
    // Decision::Open arrives here through askAndOpenLink() alone and gets the milder warning.
    const QString warning = decision == Decision::Ask
                                ? QObject::tr("该链接不是网页地址，可能会启动其他程序。")
                                : QObject::tr("该链接指向书以外的网页。");
    // The three values go in with one arg() call. Chained calls would search the inserted address
    // again and take an escape such as %20 in it for a place marker. toDisplayString() leaves out
    // a password.
    const QString question = QObject::tr("%1将打开：\n%2\n\n%3是否继续？")
                                 .arg(placeOf(source), url.toDisplayString(), warning);
    // Closing the box without an answer counts as a no.
    return DialogSeam::question(parent, QObject::tr("打开链接"), question) == QMessageBox::Yes;
}

bool open(const QUrl& url, const std::function<bool(const QUrl&)>& opener)
{
    return opener ? opener(url) : openUrlAsChild(url);
}

} // namespace

bool openLink(const QString& text, QWidget* parent, const std::function<bool(const QUrl&)>& opener,
              Source source)
{
    // StrictMode does not repair a malformed address, so a space in the middle makes it invalid
    // and decide() refuses it. Outer spaces are trimmed first, or they would do the same.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const Decision decision = decide(url);
    if (decision == Decision::Refuse)
        return false;
    if (decision == Decision::Ask && !ask(url, parent, source, decision))
        return false;
    return open(url, opener);
}

bool askAndOpenLink(const QString& text, QWidget* parent,
                    const std::function<bool(const QUrl&)>& opener, Source source)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const Decision decision = decide(url);
    // The refusal is tested first, so no question appears for an address that could not be opened
    // anyway.
    if (decision == Decision::Refuse || !ask(url, parent, source, decision))
        return false;
    return open(url, opener);
}

} // namespace linkpolicy
