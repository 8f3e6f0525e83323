/*
 * Looks icons up in a map by address and fetches the ones it lacks over the network. A miss in
 * getIcon emits downloadIcon, onDownload sends the request, and fileDownloaded stores the picture
 * and announces it through faviconReady.
 */
#include "web/browser/faviconmanager.h"

#include <QNetworkReply>
#include <QNetworkRequest>

FavIconManager::FavIconManager(QObject* parent) : QObject(parent) {
    connect(&m_networkManager, &QNetworkAccessManager::finished, this,
            &FavIconManager::fileDownloaded);
    // Queued, so getIcon returns its null icon before the request is made, and faviconReady cannot
    // fire inside the call.
    connect(this, &FavIconManager::downloadIcon, this, &FavIconManager::onDownload,
            Qt::QueuedConnection);
}

FavIconManager* FavIconManager::instance() {
    static FavIconManager* manager = new FavIconManager; // kept for the whole run
    return manager;
}

QIcon FavIconManager::getIcon(const QString& url) {
    const auto it = m_icons.constFind(url);
    if (it != m_icons.constEnd())
        return it->isNull() ? QIcon() : QIcon(*it);
    emit downloadIcon(url);
    return QIcon();
}

void FavIconManager::onDownload(QString url) {
    m_networkManager.get(QNetworkRequest(QUrl(url)));
}

void FavIconManager::fileDownloaded(QNetworkReply* pReply) {
    const QByteArray body = pReply->readAll();
    const QString url = pReply->url().toString();
    pReply->deleteLater();
    QPixmap picture;
    picture.loadFromData(body);
    m_icons.insert(url, picture);
    emit faviconReady(url, picture.isNull() ? QIcon() : QIcon(picture));
}
