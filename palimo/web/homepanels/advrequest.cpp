// sendHttpPostRequest: the advertisement list, its page and pictures into the cache folder.
#include "web/homepanels/advform.h"

#include "foundation/files/safepaths.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "markup.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {

constexpr int kWaitMs = 5000;

// GETs request and waits for it, at most kWaitMs; a request still running then is aborted.
// The body, or nothing when the request failed or ran out of time.
bool fetch(QNetworkAccessManager& manager, const QNetworkRequest& request, QByteArray* body) {
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(kWaitMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool finished = reply->isFinished();
    if (!finished)
        reply->abort();
    const bool ok = finished && reply->error() == QNetworkReply::NoError;
    if (finished && !ok)
        qDebug() << "Error:" << reply->errorString();
    if (ok)
        *body = reply->readAll();
    reply->deleteLater();
    return ok;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// The cache file name of a picture address: the part after its last "?", made safe (a hash of
// the address when nothing usable remains).
QString pictureFileName(const QString& address) {
    const int mark = address.lastIndexOf(QLatin1Char('?'));
    const QString name = toSafeFileName(mark < 0 ? address : address.mid(mark + 1));
    if (!name.isEmpty())
        return name;
    return QString::fromLatin1(
        QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Saves data under name in folder when the path stays inside it; the path, or empty.
QString saveInFolder(const QString& folder, const QString& name, const QByteArray& data) {
    const QString path = folder + QLatin1Char('/') + name;
    if (name.isEmpty() || !isPathInsideFolder(path, folder) || !writeFile(path, data))
        return QString();
    return path;
}

} // namespace

bool sendHttpPostRequest(QString url) {
    if (g_strCloudAuth.isEmpty() || url.isEmpty())
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("CloudAuth", g_strCloudAuth.toUtf8());
    QByteArray body;
    if (!fetch(manager, request, &body))
        return false;
    const QJsonObject list = QJsonDocument::fromJson(body).object();
    const int count = list.value(QLatin1String("count")).toInt();
    const QJsonArray data = list.value(QLatin1String("data")).toArray();

    const QString folder = ADVForm::cacheFolder();
    QDir().mkdir(folder);
    CMarkup xml;
    xml.AddElem("ADV");
    xml.SetAttrib("time", QDateTime::currentDateTime()
                              .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                              .toStdString());
    xml.IntoElem();
    for (int i = 0; i < count && i < data.size(); ++i) {
        if (!data.at(i).isObject())
            continue;
        const QJsonObject entry = data.at(i).toObject();
        const int type = entry.value(QLatin1String("type")).toInt();
        if (type == 2) {
            xml.AddElem("RTADV");
        } else if (type == 3) {
            xml.AddElem("LBADV");
        } else if (type == 0) {
            xml.AddElem("OPADV");
            // The id is query text, so it cannot change the request's path.
            const QString display =
                serviceUrl(QLatin1String(ServiceHost::AppService),
                           QStringLiteral("/vozod/zekadvert/display?")) +
                QString::fromLatin1(QUrl::toPercentEncoding(
                    entry.value(QLatin1String("advertid")).toString()));
            QByteArray page;
            if (!display.isEmpty() && fetch(manager, QNetworkRequest(QUrl(display)), &page)) {
                const QString file = saveInFolder(folder, QStringLiteral("openADV.html"), page);
                if (!file.isEmpty())
                    xml.SetAttrib("file", file.toStdString());
            }
        } else {
            continue;
        }
        xml.SetAttrib("text", entry.value(QLatin1String("title")).toString().toStdString());
        xml.SetAttrib("link", entry.value(QLatin1String("linksrc")).toString().toStdString());
        xml.SetAttrib("openway", entry.value(QLatin1String("target")).toInt());
        const QString picture = entry.value(QLatin1String("imageid")).toString();
        QByteArray pixels;
        if (!picture.isEmpty() && fetch(manager, QNetworkRequest(QUrl(picture)), &pixels)) {
            const QString file = saveInFolder(folder, pictureFileName(picture), pixels);
            if (!file.isEmpty())
                xml.SetAttrib("pic", file.toStdString());
        }
    }
    xml.OutOfElem();
    return xml.Save(QDir(folder).filePath(QStringLiteral("ADV.xml")).toStdString());
}
