/*
 * Turns numeric failure codes into the Chinese texts shown to the user. Two fixed tables serve
 * separate number ranges, one for engine open errors and one for download errors, so a code must
 * go to the lookup for its own source. Engine lookups read the shared g_openErrorMessages once
 * buildOpenErrorTable() has filled it and the fixed table until then; download lookups use only
 * their fixed table.
 */
#include "shell/tabs/openerrors.h"

#include "foundation/process/processstate.h"

#include <QMap>

namespace {
// The text under this key must keep its %1, because engineOpenErrorMessage() puts the code there.
constexpr int kUnknownCode = 12;
constexpr int kUnrecognisedType = 2;

// The table is built on the first call and lives until exit, so the returned reference stays
// valid.
const QMap<int, QString>& engineErrors() {
    static const QMap<int, QString> table{
        {1, QStringLiteral("不能读取文件")},
        {kUnrecognisedType, QStringLiteral("无法识别的文件类型")},
        {4, QStringLiteral("页码范围错误！")},
        {5, QStringLiteral("不能分配足够的内存！")},
        {6, QStringLiteral("解压数据出错")},
        {7, QStringLiteral("无法读取交叉引用表")},
        {8, QStringLiteral("无法读取页信息")},
        {9, QStringLiteral("文件版本错误。")},
        {10, QStringLiteral("交叉引用表错误。")},
        {11, QStringLiteral("磁盘读写错误。")},
        {kUnknownCode, QStringLiteral("未知错误(Code=%1)")},
        {13, QStringLiteral("需要打开密码。")},
        {15, QStringLiteral("错误的加密参数。")},
        {17, QStringLiteral("IO操作未完成。")},
    };
    return table;
}

// The keys follow Qt's QNetworkReply::NetworkError values.
const QMap<int, QString>& downloadErrors() {
    static const QMap<int, QString> table{
        {0, QStringLiteral("无错误")},
        {1, QStringLiteral("服务器拒绝连接")},
        {2, QStringLiteral("远程主机关闭连接")},
        {3, QStringLiteral("主机未找到")},
        {4, QStringLiteral("连接超时")},
        {5, QStringLiteral("操作取消")},
        {6, QStringLiteral("SSL 握手失败")},
        {7, QStringLiteral("临时网络故障")},
        {8, QStringLiteral("网络会话失败")},
        {9, QStringLiteral("后台请求不允许")},
        {10, QStringLiteral("重定向次数过多")},
        {11, QStringLiteral("不安全的重定向")},
        {101, QStringLiteral("代理服务器拒绝连接")},
        {102, QStringLiteral("代理服务器关闭连接")},
        {103, QStringLiteral("代理服务器未找到")},
        {104, QStringLiteral("代理服务器连接超时")},
        {105, QStringLiteral("代理服务器需要身份验证")},
        {201, QStringLiteral("内容访问被拒绝")},
        {202, QStringLiteral("内容操作不允许")},
        {203, QStringLiteral("内容未找到")},
        {204, QStringLiteral("需要身份验证")},
        {205, QStringLiteral("内容重新发送错误")},
        {206, QStringLiteral("内容冲突错误")},
        {207, QStringLiteral("内容已删除错误")},
        {301, QStringLiteral("未知协议错误")},
        {302, QStringLiteral("协议无效操作错误")},
        {399, QStringLiteral("协议失败错误")},
        {401, QStringLiteral("内部服务器错误")},
        {402, QStringLiteral("操作未实现错误")},
        {403, QStringLiteral("服务不可用错误")},
        {499, QStringLiteral("未知服务器错误")},
    };
    return table;
}
} // namespace

void buildOpenErrorTable() {
    g_openErrorMessages = engineErrors();
}

// An empty result means there is nothing to show, not that the code is unknown.
QString engineOpenErrorMessage(int code) {
    // These two codes end an open without anything the user has to be told.
    if (code == 28 || code == 30)
        return QString();
    // The process-wide table once the main window has built it; the fixed one before that.
    const QMap<int, QString>& table =
        g_openErrorMessages.isEmpty() ? engineErrors() : g_openErrorMessages;
    // The unknown-error text carries the code, also when the engine reports code 12 itself.
    if (code != kUnknownCode && table.contains(code))
        return table.value(code);
    // Codes without an entry end here too: 3 gives "未知错误(Code=3)", and 12 gives "未知错误(Code=12)"
    // instead of a bare %1.
    return table.value(kUnknownCode).arg(code);
}

QString unrecognisedFileMessage() {
    return engineOpenErrorMessage(kUnrecognisedType);
}

// Unlisted numbers, such as 99, give the plain "未知错误" without the number, so the result is never
// empty.
QString downloadErrorText(int errorNumber) {
    return downloadErrors().value(errorNumber, QStringLiteral("未知错误"));
}
