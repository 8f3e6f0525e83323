// sendHttpPostRequest: the advertisement list, its page and pictures into the cache folder.
#include "web/homepanels/advform.h"

#include "foundation/files/fileoperations.h"
#include "foundation/files/safepaths.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "markup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kWaitMs = 5000;

// GETs url with the headers and waits for it, at most kWaitMs. The body, or nothing when the
// request failed or ran out of time.
bool fetch(const QString& url, QByteArray* body,
           const QList<QPair<QString, QString>>& headers = {}) {
    HttpRequest request;
    for (const auto& header : headers)
        request.addHeader(header.first, header.second);
    bool ok = false;
    QObject::connect(&request, &HttpRequest::on_response, [&](RequestPersonInfo, QByteArray data) {
        *body = data;
        ok = true;
    });
    request.requestToServer(RequestPersonInfo(), url, HttpRequest::Get, kWaitMs);
    return ok;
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
    if (name.isEmpty() || !isPathInsideFolder(path, folder) || !saveFileWhole(path, data))
        return QString();
    return path;
}

} // namespace

bool sendHttpPostRequest(QString url) {
    if (g_strCloudAuth.isEmpty() || url.isEmpty())
        return false;
    QByteArray body;
    if (!fetch(url, &body,
               {{QStringLiteral("ContentType"), QStringLiteral("application/json")},
                {QStringLiteral("CloudAuth"), g_strCloudAuth}}))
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
            if (!display.isEmpty() && fetch(display, &page)) {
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
        if (!picture.isEmpty() && fetch(picture, &pixels)) {
            const QString file = saveInFolder(folder, pictureFileName(picture), pixels);
            if (!file.isEmpty())
                xml.SetAttrib("pic", file.toStdString());
        }
    }
    xml.OutOfElem();
    return xml.Save(QDir(folder).filePath(QStringLiteral("ADV.xml")).toStdString());
}
