// UrlCatcher: receives the addresses the program hands to the desktop (QDesktopServices) in
// place of the desktop, for tests of links and attachments. Constructed with schemes, it takes
// those schemes over for its lifetime; otherwise the test registers it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open"). GUI thread only.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() = default;
    explicit UrlCatcher(const QStringList& schemes) : m_schemes(schemes) {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }

private:
    QStringList m_schemes;
};
