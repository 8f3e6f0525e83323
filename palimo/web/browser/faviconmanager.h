// FavIconManager: fetches the small icons web pages name for themselves and keeps them for the
// rest of the run, so browser tabs can show a page's icon in the tab and the address bar.
//
// One instance per process (instance()), made without a parent by the first browser tab widget
// and never deleted. A failed request or a body that is no picture is kept as a null picture,
// so that address is not asked for again. GUI thread only; nothing throws.
#pragma once

#include <QIcon>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>

class QNetworkReply;

class FavIconManager : public QObject {
    Q_OBJECT
public:
    explicit FavIconManager(QObject* parent = nullptr);

    // The process-wide manager, made on first use.
    static FavIconManager* instance();

    // The cached icon of url (null when the stored picture is null); a null icon and a request
    // on a later turn of the event loop when url is not cached yet.
    QIcon getIcon(const QString& url);

signals:
    // Once per finished request: the reply's address text and the icon (null when it failed).
    void faviconReady(QString url, QIcon icon);
    void downloadIcon(QString url);

public slots:
    void onDownload(QString url);
    void fileDownloaded(QNetworkReply* pReply);

private:
    QMap<QString, QPixmap> m_icons;
    QNetworkAccessManager m_networkManager;
};
