// MyFolders: the replies to the start page's folder route ("#/myfile/").
#include "home/folders/myfolders.h"

#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/jsontext.h"
#include "web/showurlform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPushButton>
#include <QStandardPaths>

namespace {
// Longer document paths are refused before they reach the opening road.
constexpr int kMaxOpenPathLength = 260;

// Files and folders share this record, so the page tells them apart by type alone. Size is sent as
// a double, which is exact up to 2^53 bytes, and the time is in whole seconds since the epoch, not
// milliseconds.
QJsonObject entry(const QFileInfo& info, const QString& type, qint64 size) {
    return QJsonObject{{"displayName", info.fileName()},
                       {"realName", info.fileName()},
                       {"size", double(size)},
                       {"type", type},
                       {"lastModifiedTime", double(info.lastModified().toSecsSinceEpoch())}};
}
} // namespace

void MyFolders::reply(const QString& callbackName, const QString& json) {
    if (m_pageView)
        emit m_pageView->sigSendMessageToJS(callbackName, json);
}

void MyFolders::replyCurrentFolder(QString callbackName) {
    const QString path = m_current ? m_current->property("path").toString() : QString();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    bool system = false;
    // The match ignores case but needs the whole path, so a folder inside Documents counts as an
    // ordinary one.
    for (auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
                          QStandardPaths::DesktopLocation})
        if (absolute.compare(QStandardPaths::writableLocation(location), Qt::CaseInsensitive) == 0)
            system = true;
    reply(callbackName,
          getStringFromJsonObject(QJsonObject{{"path", path}, {"isSysFolder", system ? 1 : 0}}));
}

void MyFolders::listFolderContents(QString request, QString callbackName) {
    const QJsonObject object = getJsonObjectFromString(request);
    const QString path = object.value(QStringLiteral("path")).toString();
    // The extensions are used as wildcard patterns, so "*.pdf" matches by ending while a bare
    // "pdf" matches only a file of that name. An empty list filters nothing.
    QStringList filters;
    for (const QJsonValue& extension : object.value(QStringLiteral("extensions")).toArray())
        filters << extension.toString();

    QJsonArray result;
    QDir files(path);
    files.setNameFilters(filters);
    for (const QFileInfo& info :
         files.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        result.append(entry(info, info.suffix().toUpper(), info.size()));
    // Folders come from a second QDir without name filters, because "*.pdf" would also hide a
    // folder called "Scans". They follow the files in the reply, each group sorted by name.
    if (object.value(QStringLiteral("directory")).toBool()) {
        const QDir folders(path);
        for (const QFileInfo& info : folders.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase))
            result.append(entry(info, QStringLiteral("文件夹"), 0));
    }
    reply(callbackName, getStringFromJsonArray(result));
}

void MyFolders::openLocalFile(QString path, QString callbackName) {
    // A path of 260 characters still passes; 261 gets the message box and no openFile is emitted.
    if (path.size() > kMaxOpenPathLength) {
        showTipMessageBox(10, m_pageArea);
        return;
    }
    emit openFile(path, QString(), callbackName);
}
