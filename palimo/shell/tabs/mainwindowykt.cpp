// MainWindow's package documents: a ".ykt" file names a descriptor on a server, which names the
// document and where to fetch it. The document is downloaded once into the package folder,
// remembered in its "mapping.json" and opened from there under the package's name.
//
// Everything that comes from the package file or the server is outside input: addresses are
// followed only over http(s), and the document's name is reduced to a base name that must stay
// inside the package folder.
#include "shell/window/mainwindow.h"

#include "foundation/files/fileoperations.h"
#include "home/hometab.h"
#include "foundation/network/httprequest.h"
#include "foundation/files/jsontext.h"
#include "foundation/network/networkcalls.h"
#include "foundation/files/safepaths.h"
#include "foundation/widgets/notices/toast.h"
#include "markup.h"
#include "readingaids/info/xmlutils.h"
#include "shell/tabs/openerrors.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace {
constexpr int kWarningTip = 2;
constexpr int kDownloadTimeoutMs = 180000;
const QString kServerError = QStringLiteral("未知服务器错误！");

QString packageFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Vosk/palimo/ykt"));
}

bool isWebAddress(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// folder/name for a name from outside; empty unless it is a plain base name inside folder.
QString confinedPath(const QString& folder, const QString& name) {
    const QString base = toSafeFileName(name);
    if (base.isEmpty() || base != name)
        return QString();
    const QString path = folder + QLatin1Char('/') + base;
    return isPathInsideFolder(path, folder) ? path : QString();
}

// The local document the mapping file remembers for the package; empty when none exists.
QString mappedDocument(const QString& folder, const QString& packagePath) {
    const QString mapping = folder + QStringLiteral("/mapping.json");
    if (!QFileInfo::exists(mapping))
        return QString();
    const QString name = loadJsonStringMap(mapping).value(QFileInfo(packagePath).fileName());
    const QString local = name.isEmpty() ? QString() : confinedPath(folder, name);
    return !local.isEmpty() && isFileExist(local) ? local : QString();
}
} // namespace

QString MainWindow::prepareYktPackage(const QString& packagePath, QString* length, QString* address,
                                      const QString* sourceRead) {
    const QString folder = packageFolder();
    if (!ensureDirExists(folder, true))
        return QString();
    const QString known = mappedDocument(folder, packagePath);
    if (!known.isEmpty())
        return known;
    if (!isNetworkOnline()) {
        Toast::instance().showTip(kWarningTip, QStringLiteral("网络连接失败，请检查您的网络！"),
                                  this);
        return QString();
    }
    const QString descriptorAddress = sourceRead ? *sourceRead : getYktSourceUrl(packagePath);
    if (descriptorAddress.isEmpty() || !isWebAddress(descriptorAddress))
        return QString();
    const QString text = loadXmlFromUrl(descriptorAddress);
    CMarkup xml;
    if (text.isEmpty() || !xml.SetDoc(text.toStdString()) || !xml.IsWellFormed()) {
        Toast::instance().showTip(kWarningTip, kServerError, this);
        return QString();
    }
    QString fileName, fileLength, fileAddress;
    if (!readYktDocumentXml(xml, fileName, fileLength, fileAddress) || fileName.isEmpty() ||
        fileLength.isEmpty() || !isWebAddress(fileAddress))
        return QString();
    const QString local = confinedPath(folder, fileName);
    if (local.isEmpty()) {
        qWarning().noquote() << "ykt: refused document name" << fileName;
        return QString();
    }
    *length = fileLength;
    *address = fileAddress;
    return local;
}

int MainWindow::resolveYktPackage(const QString& packagePath, QString* localPath,
                                  const QString* sourceRead) {
    QString length, address;
    const QString local = prepareYktPackage(packagePath, &length, &address, sourceRead);
    if (local.isEmpty())
        return -1;
    if (!QFileInfo(local).isFile()) {
        downloadYktPackage(packagePath, local, length, address);
        return 0;
    }
    recordYktMapping(packagePath, local);
    noteWorkingCopy(packagePath, local);
    *localPath = local;
    return 1;
}

bool MainWindow::downloadYktPackage(const QString& packagePath, const QString& localPath,
                                    const QString& length, const QString& address) {
    if (localPath.isEmpty() || length.isEmpty() || address.isEmpty())
        return false;
    // The start page shows its opening sign while the document comes down.
    QPointer<HomeTab> home = homeTab();
    if (home)
        home->ZekOpenFileShowLoad(true);
    const auto hideSign = [home] {
        if (home)
            home->ZekOpenFileShowLoad(false);
    };
    HttpRequest request(this);
    request.addHeader(QStringLiteral("Request-Action"), QStringLiteral("FileInfo"));
    request.addHeader(QStringLiteral("User-Agent"), QStringLiteral("docora 2.3"));
    request.addHeader(QStringLiteral("Range"), QStringLiteral("bytes=0-") + length);
    QByteArray body;
    bool answered = false;
    connect(&request, &HttpRequest::on_response, this,
            [&](const RequestPersonInfo&, const QByteArray& bytes) {
                answered = true;
                body = bytes;
            }, Qt::DirectConnection);
    connect(&request, &HttpRequest::on_response_error, this,
            [this](const RequestPersonInfo&, const QJsonObject& error) {
                Toast::instance().showTip(
                    kWarningTip, downloadErrorText(error.value(QStringLiteral("ERRORNO")).toInt()),
                    this);
            }, Qt::DirectConnection);
    request.requestToServer(RequestPersonInfo(), address, HttpRequest::Get, kDownloadTimeoutMs);
    hideSign();
    if (!answered)
        return false;
    if (body.isEmpty()) {
        Toast::instance().showTip(kWarningTip, kServerError, this);
        return false;
    }
    // Written completely or not at all: a partial file would later pass for the document.
    QString error;
    if (!saveFileWhole(localPath, body, &error)) {
        Toast::instance().showTip(kWarningTip, tr("文档未能保存到本机（%1），请检查磁盘空间。").arg(error),
                                  this);
        return false;
    }
    openFileAfterEngine(packagePath, QString());
    return true;
}

void MainWindow::recordYktMapping(const QString& packagePath, const QString& localPath) {
    const QFileInfo local(localPath);
    saveValuesToJsonFile(local.absolutePath() + QStringLiteral("/mapping.json"),
                         {{QFileInfo(packagePath).fileName(), local.fileName()}});
}
