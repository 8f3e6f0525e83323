/*
 * Checks lookup tables and load-time globals: service addresses, header presets, MIME pairs, login
 * states, messages, translation jobs and search sites. Tests that need hosts or other settings
 * write them through ScopedServiceSettings, which removes them at the end of the test. Some read a
 * value before and after its setting is written, which shows that it is looked up at the time of
 * the call. The message test clears the globals it fills, since tests run in one process share
 * them.
 */
#include "foundation/services/accounttables.h"
#include "foundation/services/clouddrivetables.h"
#include "foundation/network/httpheaderpresets.h"
#include "foundation/process/processstate.h"
#include "foundation/services/searchsites.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/services/translationtables.h"
#include "logcapture.h"
#include "servicesettings.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(ServiceUrlMap, SevenKeysOnTheirHosts) {
    // The comparison fixes the order too: upper-case names come first, and "logoff" precedes
    // "logout" because f sorts before u.
    EXPECT_EQ(g_serviceUrlMap.keys(),
              (QStringList{"HoveringForm", "LoginPopupForm", "logoff", "logoffUI", "logout",
                           "uidLogin", "uidVerify"}));
    ScopedServiceSettings settings;
    EXPECT_TRUE(g_serviceUrlMap.value("logout").isEmpty()); // host unset: no address
    settings.set(ServiceHost::AppService, "https://api.example.org");
    settings.set(ServiceHost::AccountHost, "https://account.example.org");
    // The address is worked out at lookup: this key was empty until the hosts were set, and
    // nothing was reloaded in between.
    EXPECT_EQ(g_serviceUrlMap.value("logout"), "https://api.example.org/vozod/user/logout");
    EXPECT_EQ(g_serviceUrlMap.value("HoveringForm"), "https://api.example.org/zeksite/#/memberZEK");
    EXPECT_EQ(g_serviceUrlMap.value("LoginPopupForm"),
              "https://account.example.org/passport/zek/login");
    // Comparing two booleans tests both directions: LoginPopupForm must be on the account host,
    // and the other six keys must not be.
    for (const QString& key : g_serviceUrlMap.keys()) {
        const bool onAccountHost = g_serviceUrlMap.value(key).startsWith("https://account.");
        EXPECT_EQ(onAccountHost, key == "LoginPopupForm") << key.toStdString();
    }
    EXPECT_TRUE(g_serviceUrlMap.value("unknown").isEmpty());
}

TEST(HttpHeaderPresets, SevenNumberedLists) {
    // The presets are numbered 1 to 7; the numbers just outside give an empty list.
    EXPECT_TRUE(httpHeaderPreset(0).isEmpty());
    EXPECT_TRUE(httpHeaderPreset(8).isEmpty());
    EXPECT_EQ(QByteArray(kPresetUserAgent).size(), 103);
    EXPECT_EQ(httpHeaderPreset(6), (HttpHeaderList{{"Cache-Control", "no-cache"}}));
    EXPECT_EQ(httpHeaderPreset(1), httpHeaderPreset(2));
    EXPECT_EQ(httpHeaderPreset(4), httpHeaderPreset(5));
    // Lists 3 and 1 may differ only in the value at index 2; the edit is made on a local copy.
    HttpHeaderList third = httpHeaderPreset(3);
    third[2].second = "application/json";
    EXPECT_EQ(third, httpHeaderPreset(1));
    EXPECT_EQ(httpHeaderPreset(7), (HttpHeaderList{{"Content-Type", "application/json"},
                                                   {"Accept", "application/json"},
                                                   {"Cache-Control", "no-cache"}}));
}

TEST(CloudDriveTables, MimePairs) {
    // 83 pairs in a flat list, suffix at even and type at odd indexes. The size is asserted
    // because the loop reads i + 1, which would pass the end of an odd-sized list.
    ASSERT_EQ(g_cloudMimeTypes.size(), 166);
    QMap<QString, QString> map;
    for (int i = 0; i < g_cloudMimeTypes.size(); i += 2) {
        const QString suffix = g_cloudMimeTypes.at(i);
        EXPECT_EQ(suffix, suffix.toLower());
        EXPECT_FALSE(suffix.startsWith('.'));
        // Must come before the insert: QMap replaces the value of an existing key, so a duplicate
        // would go unnoticed.
        EXPECT_FALSE(map.contains(suffix)) << suffix.toStdString();
        map.insert(suffix, g_cloudMimeTypes.at(i + 1));
    }
    EXPECT_EQ(map.value("webm"), "video/x-matrosk");
    EXPECT_EQ(map.value("rmvb"), "audio/x-pn-realaudio");
    EXPECT_EQ(map.value("pdf"), "application/pdf");
    EXPECT_FALSE(map.contains("zek"));

    ScopedServiceSettings settings;
    EXPECT_TRUE(cloudClientId().isEmpty());
    settings.set("cloudClientId", "123456789");
    EXPECT_EQ(cloudClientId(), "123456789");
}

TEST(AccountTables, LoginStatesAndSizes) {
    ASSERT_EQ(g_loginStateNames.size(), 10);
    EXPECT_EQ(g_loginStateNames.at(3), "ZEK_LOGIN");
    EXPECT_EQ(g_loginStateNames.at(9), "LOGOFF_FORM");
    for (const QString& name : g_loginStateNames)
        EXPECT_TRUE(g_loginPageSizes.contains(name)) << name.toStdString();
    EXPECT_EQ(g_loginPageSizes.value("ZEK_LOGIN"), QSize(802, 502));
    EXPECT_EQ(g_loginPageSizes.value("REGISTER"), QSize(802, 502));
    EXPECT_EQ(g_loginPageSizes.value("NOT_LOGIN"), QSize(420, 335));
    EXPECT_EQ(g_loginPageSizes.value("LOGOFF_FORM"), QSize(822, 572));
}

TEST(AccountTables, ModuleConfiguration) {
    EXPECT_FALSE(g_moduleConfig.value("isValid").toBool());
    EXPECT_TRUE(g_moduleConfig.value("module").toObject().isEmpty());

    ScopedServiceSettings settings;
    settings.set(ServiceHost::AppService, "https://api.example.org");
    const QJsonObject config = defaultModuleConfig(1700000000);
    EXPECT_EQ(config.value("last-modified").toDouble(), 1700000000.0);
    const QJsonObject module = config.value("module").toObject();
    // The default of true makes a missing key fail: the entry must exist and hold false.
    EXPECT_FALSE(module.value("advertisement").toObject().value("enable").toBool(true));
    EXPECT_EQ(module.value("login").toObject().value("verifycycle").toInt(), 600);
    EXPECT_TRUE(module.value("search").toObject().value("enable").toBool());
    EXPECT_EQ(module.value("ai").toObject().value("aiurl").toString(),
              "https://api.example.org/webai/ai.html");
}

TEST(AccountTables, MessageListsDifferOnlyInTheRepairNotice) {
    ASSERT_EQ(g_guestMessages.size(), 11);
    ASSERT_EQ(g_userMessages.size(), 11);
    // Starts at 1 because the lists may differ at index 0.
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(g_guestMessages.at(i), g_userMessages.at(i)) << i;
    for (int i : {1, 2, 5})
        EXPECT_TRUE(g_guestMessages.at(i).isEmpty()) << i;
    EXPECT_FALSE(g_guestMessages.at(4).isEmpty());
    EXPECT_EQ(g_guestMessages.at(8), "有正在翻译中的文档，确定要关闭程序吗？");
    EXPECT_TRUE(g_guestMessages.at(3).contains("服务器连接失败，请检查网络后重试。"));

    EXPECT_TRUE(g_currentMessages.isEmpty());
    chooseCurrentMessages(true);
    EXPECT_TRUE(g_currentRepairSuccessMessage.contains("margin-top:25px"));
    // Copied because the next call overwrites the global with the guest text.
    const QString userNotice = g_currentRepairSuccessMessage;
    chooseCurrentMessages(false);
    EXPECT_EQ(g_currentMessages, g_guestMessages);
    EXPECT_EQ(QString(userNotice).replace("margin-top:25px", "margin-top:20px"),
              g_currentRepairSuccessMessage);
    // Without this, the check above that the globals start empty would fail on a repeated run in
    // the same process.
    g_currentMessages.clear();
    g_currentRepairSuccessMessage.clear();
}

TEST(TranslationTables, AddressesPerJobKind) {
    ScopedServiceSettings settings;
    settings.set(ServiceHost::AppService, "https://api.example.org");
    // The lists are indexed by job kind minus one: kind 2 is at index 1, kind 3 at index 2.
    const int kind2 = 2 - 1;
    const int kind3 = 3 - 1;
    EXPECT_EQ(g_translateUploadUrls.at(kind3).url(), g_translateUploadUrls.at(kind2).url());
    EXPECT_EQ(g_translateStateUrls.at(kind3).url(),
              "https://api.example.org/vozod/translate/ztransstate?src=");
    EXPECT_EQ(g_translateDownloadUrls.at(kind3).url(),
              "https://api.example.org/vozod/translate/ztransdownload?src=");
    EXPECT_EQ(g_translateStateUrls.at(kind2).url(), "https://api.example.org/vozod/translate/filestate");
    // Joined with QDir::separator() because this compares plain text: on Windows that is a
    // backslash, while QStandardPaths returns forward slashes.
    EXPECT_EQ(g_translateFileDir,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                  QDir::separator() + "Vosk" + QDir::separator() + "TranslateFile");
}

TEST(TranslationTables, KeysComeOnlyFromTheSettingsAndAreNeverLogged) {
    ScopedServiceSettings settings;
    LogCapture log("common");
    EXPECT_TRUE(getDecryptKeys().isEmpty());
    QStringList keys;
    // Three letters, a digit and twelve letters make 16 characters, so left(16) cuts nothing.
    for (int i = 0; i < 10; ++i)
        keys << QString("Key%1abcdefghijkl").arg(i, 1).left(16);
    settings.set("translateKeys", keys);
    EXPECT_EQ(getDecryptKeys(), keys);
    // One key of 8 characters among ten rejects the whole list; the nine good ones are not
    // returned.
    QStringList shortKey = keys;
    shortKey[3] = "tooShort";
    settings.set("translateKeys", shortKey);
    EXPECT_TRUE(getDecryptKeys().isEmpty());
    // Each of the ten keys contains "Key", so one search covers them all.
    EXPECT_FALSE(log.contains("Key"));
    EXPECT_FALSE(log.contains("tooShort"));
}

TEST(SearchSites, EighteenEntriesEightSelected) {
    ScopedServiceSettings settings;
    settings.set(ServiceHost::ProductSite, "https://www.example.org");
    // Contains ?, & and = of its own, so it must be percent-encoded to survive as a single query
    // value in entry 15.
    settings.set("duplicateCheckUrl", "https://check.example.org/a?b=1");
    const QVector<SearchSite> sites = searchSites();
    ASSERT_EQ(sites.size(), 18);
    int selected = 0;
    for (int i = 0; i < sites.size(); ++i) {
        EXPECT_TRUE(sites.at(i).id.isEmpty());
        EXPECT_EQ(sites.at(i).reserved, 0);
        selected += sites.at(i).selected;
        // Indexes 0 to 4 and 15 to 17 are preselected: 5 + 3 = 8.
        const bool shouldBeSelected = i < 5 || i >= 15;
        EXPECT_EQ(sites.at(i).selected, shouldBeSelected ? 1 : 0) << i;
    }
    EXPECT_EQ(selected, 8);
    EXPECT_EQ(sites.at(9).name, "PLoS公共科学图书馆");
    EXPECT_TRUE(sites.at(7).url.startsWith("http://"));
    EXPECT_EQ(sites.at(10).url, "https://www.proquest.com/index");
    EXPECT_EQ(sites.at(15).url,
              "https://www.example.org/redirect?url=https%3A%2F%2Fcheck.example.org%2Fa%3Fb%3D1");
    EXPECT_TRUE(sites.at(16).url.isEmpty()); // target not configured
}

TEST(ProcessState, ValuesAtLoad) {
    EXPECT_EQ(g_loginInfo.uid, 0);
    EXPECT_FALSE(g_loginInfo.checkDone);
    EXPECT_TRUE(g_strCloudAuth.isEmpty());
    EXPECT_TRUE(g_aiFeaturesEnabled);
    EXPECT_TRUE(g_cloudStatusIcons.isEmpty());
    EXPECT_EQ(g_documentsDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString received;
    QObject::connect(&g_signalEmitter, &SignalEmitter::ignoreVersion,
                     [&received](const QString& version) { received = version; });
    emit g_signalEmitter.ignoreVersion("9.8.0");
    EXPECT_EQ(received, "9.8.0");
}
