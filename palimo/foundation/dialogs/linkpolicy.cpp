#include "foundation/dialogs/linkpolicy.h"

#include "foundation/dialogs/dialogseam.h"

#include <QDesktopServices>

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

bool openLink(const QString& text, QWidget* parent, const std::function<bool(const QUrl&)>& opener,
              Source source)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const Decision decision = decide(url);
    if (decision == Decision::Refuse)
        return false;
    if (decision == Decision::Ask) {
        const QString place =
            source == Source::WebPage ? QObject::tr("网页中的链接") : QObject::tr("文档中的链接");
        const QString question =
            QObject::tr("%1将打开：\n%2\n\n该链接不是网页地址，可能会启动其他程序。是否继续？")
                .arg(place, url.toDisplayString());
        if (DialogSeam::question(parent, QObject::tr("打开链接"), question) != QMessageBox::Yes)
            return false;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace linkpolicy
