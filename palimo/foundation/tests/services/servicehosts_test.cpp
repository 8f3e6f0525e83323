/*
 * Checks how service addresses are read from the settings, cleaned up or refused, and how page
 * addresses are built on them. serviceBaseUrl gives the cleaned base or an empty string, and the
 * page functions likewise return nothing when their host is unset. A further check decides whether
 * a URL belongs to one of the maker's own services. The tests change settings between calls and
 * expect the next call to use the new value.
 */
#include "foundation/services/servicehosts.h"
#include "foundation/services/webpageurls.h"
#include "logcapture.h"
#include "servicesettings.h"

#include <QSettings>
#include <QSysInfo>
#include <QUrl>
#include <gtest/gtest.h>

TEST(ServiceHosts, BaseAddressesComeFromTheSettings) {
    ScopedServiceSettings settings;
    EXPECT_TRUE(serviceBaseUrl(ServiceHost::AppService).isEmpty());
    // Without a base the result is empty, not the bare path.
    EXPECT_TRUE(serviceUrl(ServiceHost::AppService, "/vozod/x").isEmpty());

    struct Case {
        const char* value;
        const char* base;
    };
    const Case cases[] = {
        {"api.example.org", "https://api.example.org"},
        {"https://API.example.org/", "https://api.example.org"},
        {"https://example.org:8443/base/", "https://example.org:8443/base"},
        {"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
        {"http://localhost:5000", "http://localhost:5000"},
        {"http://example.org", ""},            // plain http leaves the machine: refused
        {"ftp://example.org", ""},
        {"https://user:pw@example.org", ""},
        {"https://example.org/?q=1", ""},
        {"  ", ""},
    };
    for (const Case& c : cases) {
        settings.set(ServiceHost::AppService, c.value);
        EXPECT_EQ(serviceBaseUrl(ServiceHost::AppService), QString(c.base)) << c.value;
    }
    settings.set(ServiceHost::AppService, "https://api.example.org");
    EXPECT_EQ(serviceUrl(ServiceHost::AppService, "/vozod/x"), "https://api.example.org/vozod/x");
}

TEST(ServiceHosts, RefusedAddressWarnsWithoutItsValue) {
    ScopedServiceSettings settings;
    settings.set(ServiceHost::AppService, "http://secret-host.example");
    LogCapture log("common");
    EXPECT_TRUE(serviceBaseUrl(ServiceHost::AppService).isEmpty());
    ASSERT_FALSE(log.lines().isEmpty());
    // The warning names the setting, so the wrong entry can be found without its value reaching
    // the log.
    EXPECT_TRUE(log.contains("appService"));
    EXPECT_FALSE(log.contains("secret-host"));
}

TEST(ServiceHosts, TrustedOrigins) {
    ScopedServiceSettings settings;
    settings.set(ServiceHost::AppService, "https://api.example.org");
    settings.set(ServiceHost::AccountHost, "http://127.0.0.1:4000");
    settings.set(ServiceHost::ProbeSite, "https://public.example.com");
    settings.set(ServiceHost::DriveHost, "https://drive.example.net");
    settings.set(ServiceHost::DriveAccountHost, "https://account.example.net");
    settings.set(ServiceHost::DriveOAuthHost, "https://oauth.example.net");
    struct Case {
        const char* url;
        bool trusted;
    };
    // Scheme, host and port must all match a configured service. Port 443 equals the https default
    // and passes, 8443 does not. A host that merely starts with the right name, or a query that
    // contains it, is refused. For local files the path counts after ".." is resolved, so starting
    // with /spec is not enough.
    const Case cases[] = {
        {"https://api.example.org/vozod/user/logout", true},
        {"https://API.EXAMPLE.ORG:443/x", true},
        {"http://api.example.org/x", false},
        {"https://api.example.org:8443/x", false},
        {"https://api.example.org.evil.com/x", false},
        {"https://evil.com/?https://api.example.org", false},
        {"http://127.0.0.1:4000/passport", true},
        {"http://127.0.0.1:4001/passport", false},
        {"https://public.example.com/", false}, // the probe site gets no tokens
        // the drive vendor's hosts get the drive's own token, never the maker's
        {"https://drive.example.net/drive/v1/files", false},
        {"https://account.example.net/rest.php", false},
        {"https://oauth.example.net/oauth2/v3/token", false},
        {"qrc:/html/html/start/index.html", true},
        {"file:///spec/html/html/start/index.html", true},
        {"file:///spec/../etc/passwd", false},
        {"file:///home/user/page.html", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTrustedServiceUrl(QUrl(c.url)), c.trusted) << c.url;
}

TEST(WebPageUrls, PagesOnTheirHosts) {
    ScopedServiceSettings settings;
    EXPECT_TRUE(getWebPageUrl("translate_select").isEmpty()); // host unset
    settings.set(ServiceHost::WebPageHost, "https://pages.example.org");
    settings.set(ServiceHost::AppService, "https://api.example.org");
    EXPECT_EQ(getWebPageUrl("translate_select"),
              "https://pages.example.org/revori/translationModal/translationSelect.html");
    EXPECT_EQ(getWebPageUrl("translate_infoPage"),
              "https://pages.example.org/revori/translationModal/translationModal.html");
    // The convert page is unknown to this function although both hosts are set; it has its own
    // function, which builds on the app service instead of the page host.
    EXPECT_TRUE(getWebPageUrl("convert_dlg").isEmpty());
    EXPECT_EQ(getConvertPageUrl("convert_dlg"), "https://api.example.org/revori/convert/convert.html");
    // An unknown page name gives an empty string even with the host configured.
    EXPECT_TRUE(getConvertPageUrl("").isEmpty());
}

TEST(WebPageUrls, PrintFormAppendsItsQueryUnconditionally) {
    LogCapture log("common");
    EXPECT_EQ(getUrlForPrintToPdfFromUrl("https://h/p?a=1"), "https://h/p?a=1?isShowAllPage=1");
    EXPECT_TRUE(log.contains("strResUrl:"));
}

TEST(WebPageUrls, ServerTimeAddress) {
    ScopedServiceSettings settings;
    EXPECT_TRUE(getSysTimeUrl().isEmpty());
    settings.set(ServiceHost::AppService, "https://api.example.org");
    // The client id in the address is read from this stored key.
    QSettings().setValue("IDForUser", "0f0e-id");
    // The system name and its version are joined without a separator, so "ubuntu" and "22.04"
    // would give ostype=ubuntu22.04.
    EXPECT_EQ(getSysTimeUrl(), "https://api.example.org/vozod/conf/systime?clientid=0f0e-id"
                               "&platform=LINUX_OS&version=9.7.0.26013&ostype=" +
                                   QSysInfo::productType() + QSysInfo::productVersion());
    // Removes the stored id, which would otherwise outlast this test.
    QSettings().remove("IDForUser");
}

TEST(WebPageUrls, PlatformNames) {
    // Code refers to platforms by their position in this list, so adding or moving an entry can
    // change what an index means.
    EXPECT_EQ(platformNames().size(), 7);
    EXPECT_EQ(platformNames().at(0), "HW_PAD");
    EXPECT_EQ(platformNames().at(4), "WINDOWS_OS");
    // With value() an index outside the list gives an empty string, so a bad index fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(platformNames().value(g_platformIndex), "LINUX_OS");
}
