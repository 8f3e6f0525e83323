/*
 * Turns results into the JSON objects that the page expects, and the page's arguments into a
 * chooser filter or a request address. The functions keep no state of their own, so
 * convertFileInfo and convertMissingFileInfo can also run on the pool thread that getFileInfo
 * starts. Failures are reported inside the returned object through "result" or "errorNo", and
 * reply() turns the object into text with convertJsonText.
 */
#include "tools/convertdialog/convertreplies.h"

#include "foundation/files/jsontext.h"
#include "tools/convert/taskcommon.h"
#include "tools/convertdialog/filemd5cache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <cerrno>
#include <cstdio>

// Keeps the order of the addFile calls, so "defaultNo" indexes "list" directly. With the types A,
// B, A and typeName A it is 2, as later matches overwrite earlier ones; with no match it stays 0,
// which reads the same as a match on the first entry.
QJsonObject convertInitInfo(const QList<QPair<QString, QString>>& defaults,
                            const QString& typeName) {
    QJsonArray list;
    int defaultNo = 0;
    for (int i = 0; i < defaults.size(); ++i) {
        if (defaults[i].first == typeName)
            defaultNo = i;
        list.append(QJsonObject{{"type", defaults[i].first}, {"defaultpath", defaults[i].second}});
    }
    return {{"count", defaults.size()}, {"defaultNo", defaultNo}, {"list", list}};
}

QJsonObject convertFileList(const QStringList& paths, const QString& suffix) {
    QJsonArray files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // The suffix is compared without its dot and covers only what follows the last one:
        // "a.tar.gz" matches "gz" but not "tar.gz".
        if (!suffix.isEmpty() && info.suffix().compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        files.append(QJsonObject{{"filepath", path},
                                 {"filesize", info.isFile() ? double(info.size()) : 0.0},
                                 {"filename", info.fileName()}});
    }
    return {{"files", files}, {"count", files.size()}};
}

// Carries the same keys as the successful form, so the page can read each of them without testing
// first.
QJsonObject convertMissingFileInfo(const QString& path) {
    return {{"result", false},   {"filePath", path}, {"fileName", ""}, {"suffix", ""},
            {"lastModified", ""}, {"md5", ""},       {"size", 0}};
}

// Checks the file again although getFileInfo has done so, because it can vanish before the pool
// thread gets here. If it exists but cannot be read, "result" is still true and "md5" is empty.
QJsonObject convertFileInfo(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return convertMissingFileInfo(path);
    return {{"result", true},
            {"filePath", info.absoluteFilePath()},
            {"fileName", info.fileName()},
            {"suffix", info.suffix()},
            {"size", double(info.size())},
            {"lastModified", info.lastModified().toString(Qt::ISODate)},
            {"md5", cachedFileMd5(info.absoluteFilePath())}};
}

QJsonObject convertDeleteFile(const QString& path) {
    const auto reply = [](int no, const QString& text) {
        return QJsonObject{{"errorNo", no}, {"errorInfo", text}};
    };
    const QFileInfo info(path);
    // exists() follows symbolic links, so a link whose target is gone would look absent; the
    // second test lets the link itself be removed.
    if (!info.exists() && !info.isSymLink())
        return reply(0, QStringLiteral("文件不存在，视为成功删除"));
    if (std::remove(QFile::encodeName(path).constData()) == 0)
        return reply(0, QStringLiteral("删除成功"));
    // Saved at once, because later library calls may overwrite errno.
    const int error = errno;
    if (error == EBUSY || error == ETXTBSY)
        return reply(-1, QStringLiteral("文件正在被其他程序使用，无法删除"));
    if (error == EACCES || error == EPERM)
        return reply(-2, QStringLiteral("文件访问被拒绝，可能没有权限或被占用"));
    return reply(-3, QStringLiteral("文件删除失败，未知错误: %1").arg(error));
}

// For "docx, doc" the result is "DOCX, DOC 文件 (*.docx *.doc)": the label keeps the list as
// written, in upper case, while each pattern is trimmed.
QString convertChooserFilter(const QString& suffixList) {
    QStringList patterns;
    for (const QString& item : suffixList.split(QLatin1Char(',')))
        patterns << QStringLiteral("*.") + item.trimmed();
    return QStringLiteral("%1 文件 (%2)").arg(suffixList.toUpper(), patterns.join(QLatin1Char(' ')));
}

// An address ending in "?x=1" with the JSON {"b":true,"a":2.5} gets the query "x=1&a=2.5&b=true".
// Numbers keep six significant digits, so 1234567 becomes 1.23457e+06; longer numbers need to be
// passed as strings.
QString convertUrlWithQuery(const QString& url, const QString& queryJson) {
    QUrl result(url, QUrl::TolerantMode);
    if (!queryJson.isEmpty()) {
        QUrlQuery query(result);
        const QJsonObject object = getJsonObjectFromString(queryJson);
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonValue value = it.value();
            QString text;
            if (value.isString())
                text = value.toString();
            else if (value.isDouble())
                text = QString::number(value.toDouble(), 'g', 6);
            else if (value.isBool())
                text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            else
                text = QString::fromUtf8(
                    QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
            // Keys and values are encoded before they are added, because QUrlQuery takes its input
            // as already encoded; a raw "&" in a value could otherwise end up as a separator.
            query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(it.key())),
                               QString::fromUtf8(QUrl::toPercentEncoding(text)));
        }
        result.setQuery(query);
    }
    return result.toString(QUrl::FullyEncoded);
}

// Codes without a case of their own share the last text, so a new error code shows as unknown
// until it is added here.
QString convertErrorMessage(int code) {
    switch (code) {
    case TaskCommon::Cancelled:
        return QStringLiteral("任务已取消");
    case TaskCommon::FileNotFound:
        return QStringLiteral("文件不存在");
    case TaskCommon::InvalidFormat:
        return QStringLiteral("文件格式无效");
    case TaskCommon::PermissionDenied:
        return QStringLiteral("没有权限");
    case TaskCommon::ConversionFailed:
        return QStringLiteral("转换失败");
    default:
        return QStringLiteral("未知错误");
    }
}

QString convertJsonText(const QJsonObject& object, bool compact) {
    if (!compact)
        return getStringFromJsonObject(object);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
