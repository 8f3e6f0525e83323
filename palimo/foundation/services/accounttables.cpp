/*
 * Holds the login window tables, the default module configuration and the service messages. The
 * guest and user lists come from one builder and differ in a single margin; chooseCurrentMessages
 * copies one of them into the list in force. The configuration is made by filling a JSON text and
 * parsing it.
 */
#include "foundation/services/accounttables.h"
#include "foundation/services/servicehosts.h"

#include <QJsonDocument>

// The position is the state number, so reordering or inserting names shifts the states; each name
// is also a key of g_loginPageSizes.
const QVector<QString> g_loginStateNames = {
    "NOT_LOGIN",    "LOGINED",    "VIP_LOGINED",  "ZEK_LOGIN", "QQ_LOGIN",
    "WEIXIN_LOGIN", "SINA_LOGIN", "VOZARI_LOGIN", "REGISTER",  "LOGOFF_FORM",
};

const QMap<QString, QSize> g_loginPageSizes = {
    {"NOT_LOGIN", QSize(420, 335)},    {"LOGINED", QSize(420, 425)},
    {"VIP_LOGINED", QSize(420, 300)},  {"ZEK_LOGIN", QSize(802, 502)},
    {"QQ_LOGIN", QSize(802, 502)},     {"WEIXIN_LOGIN", QSize(802, 502)},
    {"SINA_LOGIN", QSize(802, 502)},   {"VOZARI_LOGIN", QSize(802, 502)},
    {"REGISTER", QSize(802, 502)},     {"LOGOFF_FORM", QSize(822, 572)},
};

QJsonObject g_moduleConfig;

const QString g_moduleConfigTemplate = QStringLiteral(R"({
    "last-modified": %1,
    "module": {
        "advertisement": {"enable": false},
        "login": {"enable": true, "verifycycle": 600},
        "search": {"enable": true},
        "ai": {"enable": true, "aiurl": "%2"}
    }
})");

QJsonObject defaultModuleConfig(qint64 secondsSinceEpoch) {
    // The address is a URL without quotes or backslashes, so it can stand inside the JSON string.
    const QString aiUrl = serviceUrl(ServiceHost::AppService, "/webai/ai.html");
    // The two-argument arg fills both places in one pass, so a percent sequence in the address is
    // not mistaken for a place marker. The time stands without quotes and so becomes a JSON
    // number. If the text did not parse, the result would be an empty object.
    const QString text = g_moduleConfigTemplate.arg(QString::number(secondsSinceEpoch), aiUrl);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

namespace {
QString repairSuccessMessage(int tableTopMargin) {
    return QStringLiteral(
               "<p style=\"font-size:18px;color:#normal_textColor;margin-left:44px;\">"
               "修复成功！拷贝文字后可以正常使用。</p>"
               "<table style=\"line-height:24px;font-size:15px;color:#777777;margin-top:%1px;\">"
               "<tr><td>注：</td><td><ul style=\"margin:0;\"><li><b>·</b>"
               "修复成功后仅限在palimo中生效，使用其他工具打开文档进行文字拷贝，可能仍然会有乱码出现。"
               "</li></ul></td></tr></table>")
        .arg(tableTopMargin);
}

// The position in the list is the message's index, so the empty entries at 1, 2 and 5 must stay:
// removing one would move every later message. The margin reaches entry 0 alone, where 20 becomes
// "margin-top:20px".
QStringList serviceMessages(int tableTopMargin) {
    return {
        repairSuccessMessage(tableTopMargin),
        QString(),
        QString(),
        "<p align=\"left\" style=\"font-size:15px;color:#normal_textColor;margin:8px 0;\">"
        "服务器连接失败，请检查网络后重试。</p>",
        "修复失败，请稍后重试。",
        QString(),
        "关闭进度后，翻译进程仍在进行，翻译完成后将自动打开译文。",
        "关闭文档后，翻译进程仍在进行，翻译完成后可进入首页-翻译列表中查看。",
        "有正在翻译中的文档，确定要关闭程序吗？",
        "关闭后的译文可在首页和工具栏<b>全文翻译</b>打开",
        "文档路径过长，无法打开，请重命名再后尝试。",
    };
}
} // namespace

// Built during static initialisation, so static initialisers in other source files must not rely
// on these lists being filled.
const QStringList g_guestMessages = serviceMessages(20);
const QStringList g_userMessages = serviceMessages(25);
QStringList g_currentMessages;
QString g_currentRepairSuccessMessage;

void chooseCurrentMessages(bool accountValid) {
    g_currentMessages = accountValid ? g_userMessages : g_guestMessages;
    // Taken from the list just chosen, so the two must be set in this order; value(0) would give
    // an empty text for an empty list.
    g_currentRepairSuccessMessage = g_currentMessages.value(0);
}
