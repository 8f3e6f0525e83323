// ShowUrlForm's bridge dispatcher: the calls it answers and the actions it performs itself.
// Calls that belong to the owner become request signals (showurlformrequests.cpp); unknown names
// go to the owner unchanged.
#include "web/showurlform.h"

#include "foundation/files/documentprobe.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/jsontext.h"
#include "foundation/network/networkcalls.h"
#include "foundation/process/processstate.h"
#include "foundation/services/searchsites.h"
#include "foundation/services/servicehosts.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/services/webpageurls.h"
#include "web/bridgecall.h"
#include "web/bridgehost.h"
#include "web/pagescript.h"
#include "web/qcefviewimpl.h"
#include "web/settingsbridge.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>

// Routes each call a web page makes over the bridge to the first handler that claims it.
// onInvokeMethod refuses token-bearing calls from untrusted pages, then tries the form's own
// answers, the settings calls, the actions and the request signals, and last hands the call to the
// owner through transmitInvokeMethod. Answers leave through reply, under the callback name the
// page supplied or, for cache clearing, a fixed one. Login state is read from globals at the time
// of the call. Sign-in and file association can outlast the form, so they check a QPointer before
// replying.
Q_DECLARE_LOGGING_CATEGORY(lcWebForm)

namespace {
// Both flags must hold. userInfo, authTokenInfo and the login check share this test, so they agree
// on who counts as signed in.
bool signedIn() {
    return g_loginInfo.isLogin && g_loginInfo.isValid;
}

// Gives the word as text. In userInfo and authTokenInfo "result" is therefore the string "false",
// which a script treats as truthy, while documentCheck and the network check send a real JSON
// boolean. Changing either form changes what the pages must test.
QString boolWord(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Methods whose answer carries a token or which send requests that the program completes with
// tokens: they are answered for the program's own pages and the maker's hosts only.
bool carriesToken(const QString& method) {
    // The match is exact and case-sensitive. A new method that answers with a token has to be
    // named here too, because onInvokeMethod applies the page check to these names only.
    return method == QLatin1String("zekGetCloudAuthor") ||
           method == QLatin1String("zekGetMireloUserInfo") ||
           method == QLatin1String("zekGetMireloGetAuthTokenInfo") ||
           method == QLatin1String("requestToServerRaw");
}

QJsonObject deviceInfo() {
    // value() yields an empty string for an index that has no name, so the reply is still well
    // formed.
    const QString platform = platformNames().value(g_platformIndex);
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing even for a
    // computer name in Chinese.
    const QString computer = QString::fromLatin1(QUrl::toPercentEncoding(getComputerName()));
    QJsonObject data{{"platform", platform},
                     {"clientid", g_installationId},
                     {"deviceinfo", computer},
                     {"os", QSysInfo::productType() + QSysInfo::productVersion()}};
    return QJsonObject{{"result", "true"}, {"data", data}};
}

QJsonObject userInfo() {
    const bool in = signedIn();
    // A signed-out reply keeps all four keys, with uid 0 and empty strings, so the page can read
    // them without testing for their presence.
    QJsonObject data{{"uid", in ? g_loginInfo.uid : 0},
                     {"uname", in ? g_loginInfo.username : QString()},
                     {"token", in ? g_loginInfo.token : QString()},
                     {"zektoken", in ? g_loginInfo.zektoken : QString()}};
    return QJsonObject{{"result", boolWord(in)}, {"data", data}};
}

QJsonObject authTokenInfo() {
    const bool in = signedIn();
    // All three values are blanked together when nobody is signed in, even if the globals still
    // hold text from earlier.
    QJsonObject data{{"cloudauth", in ? g_strCloudAuth : QString()},
                     {"token", in ? g_loginInfo.token : QString()},
                     {"zektoken", in ? g_loginInfo.zektoken : QString()}};
    return QJsonObject{{"result", boolWord(in)}, {"data", data}};
}

// The maker's services whose address is configured, as [{"name", "url"}].
QString serviceEntries() {
    QJsonArray entries;
    for (const SearchSite& site : makerServiceSites())
        if (!site.url.isEmpty())
            entries.append(QJsonObject{{"name", site.name}, {"url", site.url}});
    // With no address configured the answer is "[]", not an empty string, so the page can always
    // parse it.
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

// mayProbe: the path is one the user showed the page; any other answers as a missing file, so
// a page learns nothing of the user's other files.
QJsonObject documentCheck(const QString& path, bool mayProbe) {
    QString error;
    // ok stays false unless tryOpenDocument succeeds; that call fills error with its own reason
    // when it fails. A refused path and a missing file share one message, which keeps them
    // indistinguishable to the page.
    bool ok = false;
    if (mayProbe && QFileInfo(path).isFile())
        ok = tryOpenDocument(path, error);
    else
        error = QStringLiteral("文件不存在或不是有效的文件");
    return QJsonObject{{"result", ok}, {"srcPath", path}, {"errorMsg", ok ? QString() : error}};
}
} // namespace

// Paths are stored in cleaned form, and isUsersFile cleans its argument the same way:
// "/docs/x/../a.pdf" and "/docs//a.pdf" both become "/docs/a.pdf". Cleaning works on the text
// alone and does not resolve links.
void ShowUrlForm::addChosenFile(const QString& path) {
    if (!path.isEmpty())
        m_chosenFiles.insert(QDir::cleanPath(path));
}

bool ShowUrlForm::isUsersFile(const QString& path) const {
    if (path.isEmpty())
        return false;
    if (m_chosenFiles.contains(QDir::cleanPath(path)))
        return true;
    // A file not chosen in this form may still be one the user opened before; the host is asked
    // with the path as the page gave it. Without a host only chosen files count.
    BridgeHost* host = BridgeHost::instance();
    return host && host->isRecentLocalDocument(path);
}

void ShowUrlForm::reply(const QString& callbackName, const QString& text) {
    emit sigSendMessageToJS(callbackName, text);
}

// Judges the address the view shows at the time of the call, so the answer can change as the page
// navigates. Without a view no page is trusted.
bool ShowUrlForm::pageIsTrusted() const {
    return m_view && isTrustedServiceUrl(QUrl(m_view->url()));
}

void ShowUrlForm::onInvokeMethod(int browserId, qlonglong frameId, const QString& method,
                                 const QVariantList& arguments) {
    const BridgeCall call{browserId, frameId, method, arguments};
    // This has to come before the handlers: three of the names are answered by answerOwnMethod and
    // requestToServerRaw sits in the request table. A refused page gets no reply at all, and the
    // call does not reach the owner either.
    if (carriesToken(method) && !pageIsTrusted()) {
        qCWarning(lcWebForm) << "bridge call" << method << "refused: page not trusted";
        return;
    }
    // The first handler to return true ends the chain, so a name claimed early never reaches a
    // later one. True means the name was recognised, not that the work succeeded.
    if (answerOwnMethod(call) || handleSettingsMethod(call) || performAction(call) ||
        emitRequestSignal(call))
        return;
    emit transmitInvokeMethod(browserId, frameId, method, arguments);
}

bool ShowUrlForm::answerOwnMethod(const BridgeCall& call) {
    const QString& m = call.method;
    // By convention the first argument is the callback name. Methods without one, such as
    // zekSettingClearCache, simply leave it unused.
    const QString callback = call.str(0);
    if (m == QLatin1String("zekGetDeviceInfo")) {
        reply(callback, getStringFromJsonObject(deviceInfo()));
    } else if (m == QLatin1String("zekGetCloudAuthor")) {
        reply(callback, getStringFromJsonObject(QJsonObject{{"result", !g_strCloudAuth.isEmpty()},
                                                            {"cloudauth", g_strCloudAuth}}));
    } else if (m == QLatin1String("zekCheckMireloLogin")) {
        reply(callback, boolWord(signedIn()));
    } else if (m == QLatin1String("zekMireloLogin")) {
        signInAndReply(callback);
    } else if (m == QLatin1String("zekGetMireloUserInfo")) {
        reply(callback, getStringFromJsonObject(userInfo()));
    } else if (m == QLatin1String("zekGetMireloGetAuthTokenInfo")) {
        reply(callback, getStringFromJsonObject(authTokenInfo()));
    } else if (m == QLatin1String("zekGetSaveFilePath")) {
        chooseSaveFolderAndReply(callback);
    } else if (m == QLatin1String("zekCanOpenDocument")) {
        // The callback comes first and the path second. With fewer than two arguments nothing is
        // sent, yet the call still counts as handled.
        if (call.count() >= 2)
            reply(callback, getStringFromJsonObject(
                                documentCheck(call.str(1), isUsersFile(call.str(1)))));
    } else if (m == QLatin1String("zekHWCCheckLoginFinishedForInit")) {
        BridgeHost* host = BridgeHost::instance();
        const bool done = host && host->cloudStartupCheckFinished();
        reply(callback, getStringFromJsonObject(QJsonObject{{"result", done}}));
    } else if (m == QLatin1String("zekCheckNetWorkOnline")) {
        reply(callback, getStringFromJsonObject(QJsonObject{{"result", isNetworkOnline()}}));
    } else if (m == QLatin1String("getLoginHWCloudState")) {
        BridgeHost* host = BridgeHost::instance();
        // && binds tighter than ?:, so a missing host gives 0 just as a missing access token does.
        const int state = host && host->cloudDriveHasAccessToken() ? 1 : 0;
        reply(callback, QStringLiteral("\n            {\n                \"state\" : %1\n"
                                       "            }\n        ")
                            .arg(state));
    } else if (m == QLatin1String("zekGetNowTheme")) {
        onGetNowTheme(callback);
    } else if (m == QLatin1String("zekGetServiceEntries")) {
        reply(callback, serviceEntries());
    } else if (m == QLatin1String("zekSettingClearCache")) {
        // The answer goes to the fixed callback toZekClearCache, and the word passed here comes
        // back to the page as its message.
        onReceiveSettingClearCache(tr("清除"));
    } else {
        return false;
    }
    // Sign-in may have deleted the form by now, so no member may be touched from here on;
    // returning true also stops onInvokeMethod before it does so.
    return true;
}

// The settings page's calls go to its preferences object; a form without one ignores them.
bool ShowUrlForm::handleSettingsMethod(const BridgeCall& call) {
    // Keep this set in step with the branches below: the final else takes whatever name is left,
    // so a name added only here would run the file association.
    static const QSet<QString> names{"zekSettingGetData", "zekSettingSetValue", "zekSettingOpenDir",
                                     "zekSettingResetSetup", "zekSettingFileAssoc"};
    if (!names.contains(call.method))
        return false;
    // Returning true keeps the call from going on to the actions, the request signals or the
    // owner.
    if (!m_settings)
        return true;
    const QString& m = call.method;
    if (m == QLatin1String("zekSettingGetData")) {
        onReceiveSettingGetData(call.toInt(0), call.str(1));
    } else if (m == QLatin1String("zekSettingSetValue")) {
        onReceiveSettingSetValue(call.object(0), call.str(1));
    } else if (m == QLatin1String("zekSettingOpenDir")) {
        m_settings->openDir(call.str(0));
    } else if (m == QLatin1String("zekSettingResetSetup")) {
        m_settings->restoreDefaults();
        // A reset also clears the cache, after the defaults are restored. The page is answered
        // through toZekClearCache with this word, which tells it apart from a plain clearing.
        onReceiveSettingClearCache(tr("重置"));
    } else {
        // The association may ask questions: the form may be gone when it returns.
        QPointer<ShowUrlForm> self(this);
        // The callback is copied out before the association runs, so it does not depend on the
        // form afterwards.
        const QString callback = call.str(0);
        const bool ok = m_settings->associateFileTypes();
        if (self)
            self->reply(callback, boolWord(ok));
    }
    return true;
}

void ShowUrlForm::onReceiveSettingGetData(int page, const QString& callbackName) {
    if (m_settings)
        reply(callbackName, getCompactStringFromJsonObject(m_settings->getSettingsJson(page)));
}

// The page receives applySettingValue's result as decimal text, not as JSON.
void ShowUrlForm::onReceiveSettingSetValue(const QJsonObject& js, const QString& callbackName) {
    if (m_settings)
        reply(callbackName, QString::number(m_settings->applySettingValue(js)));
}

// The sign-in window runs modally: the form may be closed or deleted meanwhile.
void ShowUrlForm::signInAndReply(const QString& callbackName) {
    qDebug() << "qeb_openurl" << m_url;
    // Someone already signed in sees no window; the answer is then checkDone, not simply "true".
    if (signedIn()) {
        reply(callbackName, boolWord(g_loginInfo.checkDone));
        return;
    }
    BridgeHost* host = BridgeHost::instance();
    if (!host) {
        reply(callbackName, QStringLiteral("false"));
        return;
    }
    QPointer<ShowUrlForm> self(this);
    const bool ok = host->signInModally();
    if (self)
        self->reply(callbackName, boolWord(ok));
}

void ShowUrlForm::onReceiveSettingClearCache(const QString& operation) {
    BridgeHost* host = BridgeHost::instance();
    const bool ok = host && host->clearCache();
    // The two-argument arg() fills both places in one pass, so a "%1" inside the operation text
    // would stay as it is. %2 has no quotes in the template because stringLiteral supplies them.
    reply(QStringLiteral("toZekClearCache"),
          QStringLiteral("\n    {\n        \"status\":\"%1\",\n        \"message\":%2\n    }")
              .arg(boolWord(ok), pagescript::stringLiteral(operation)));
}

void ShowUrlForm::onGetNowTheme(const QString& callbackName) {
    // The mode is sent as a bare number: 2 for the dark theme, 1 otherwise.
    reply(callbackName, QStringLiteral("\n    {\n        \"mode\":%1\n    }")
                            .arg(ThemeHelper::isDarkTheme() ? 2 : 1));
}

void ShowUrlForm::function1(int, QString) {}

// callbackParam is returned untouched as myParams, which lets the page match an answer to its
// question.
void ShowUrlForm::requestCheckNetWorkOnline(QString callbackName, QString callbackParam) {
    reply(callbackName, getStringFromJsonObject(QJsonObject{{"result", isNetworkOnline()},
                                                            {"myParams", callbackParam}}));
}

void ShowUrlForm::checkFolderExistInHWCloud(QString strFolderId, QString strFolderName,
                                            QString callbackName, QString callbackAdditionParam) {
    emit requestCheckFolderExistInHWCloud(strFolderId, strFolderName, callbackName,
                                          callbackAdditionParam);
}

// Takes an object with fnName, params and myParams. Text that yields no object, or an empty one,
// is dropped without a reply.
void ShowUrlForm::onReceiveCallCfunction(const QString& strJsonInfo) {
    const QJsonObject json = getJsonObjectFromString(strJsonInfo);
    if (json.isEmpty())
        return;
    const QString fnName = json.value("fnName").toString();
    const QJsonObject params = json.value("params").toObject();
    const QString myParams = json.value("myParams").toString();
    // A name must pass two tests: an entry in m_methodSignatures, and a method of that signature
    // known to the meta-object. indexOfMethod compares normalized text, so "f(int, QString)" must
    // first become "f(int,QString)". A new function needs both as well as a branch below.
    const QString signature = m_methodSignatures.value(fnName);
    if (signature.isEmpty() ||
        metaObject()->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(signature))) < 0)
        return;
    // Going through QVariant lets param1 be a number or numeric text: both 5 and "5" give 5, where
    // QJsonValue::toInt would turn "5" into 0. In the folder check param1 is the callback name,
    // while the folder's id and name are param2 and param3.
    if (fnName == QLatin1String("function1"))
        function1(params.value("param1").toVariant().toInt(), params.value("param2").toString());
    else if (fnName == QLatin1String("zekCheckNetWorkOnline"))
        requestCheckNetWorkOnline(params.value("param1").toString(), myParams);
    else if (fnName == QLatin1String("zekCheckFolderExistInHWCloud"))
        checkFolderExistInHWCloud(params.value("param2").toString(),
                                  params.value("param3").toString(),
                                  params.value("param1").toString(), myParams);
}
