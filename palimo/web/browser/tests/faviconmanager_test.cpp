// Page icons fetched from the services stand-in: the first request answers later, the cache
// answers after that, failures are cached as null icons.
#include "eventwait.h"
#include "fakeservices.h"
#include "fakeview.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "web/browser/faviconmanager.h"
#include "web/browser/tabwidget.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::waitForSignals;

// Encodes a small red square in memory, giving the tests a body that really decodes as a picture.
QByteArray pngBytes() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FavIconTest : public ::testing::Test {
protected:
    // /missing.ico has no route on purpose: it stands for a failed request, while /text.ico
    // answers with a body that is no picture.
    void SetUp() override {
        FakeReply icon;
        icon.headers = {{"Content-Type", "image/png"}};
        icon.body = pngBytes();
        services.route("GET", "/favicon.png", icon);
        services.route("GET", "/text.ico", FakeReply::text("not a picture"));
    }
    // The comparison adds 1 for a matching path and 0 otherwise.
    int requestsFor(const QString& path) {
        int n = 0;
        for (const FakeRequest& r : services.requests())
            n += r.path == path;
        return n;
    }

    FakeServices services;
    FavIconManager manager;
};

TEST_F(FavIconTest, FirstAskFetchesOnceThenTheCacheAnswers) {
    const QString url = services.baseUrl() + "/favicon.png";
    QSignalSpy ready(&manager, &FavIconManager::faviconReady);
    // A null icon here means not known yet: the call has started the fetch, and the result comes
    // by signal.
    EXPECT_TRUE(manager.getIcon(url).isNull());
    ASSERT_TRUE(waitForSignals(ready));
    // Leaves time for a second, unwanted signal before the count is checked.
    QTest::qWait(50);
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.first().at(0).toString(), url);
    EXPECT_FALSE(ready.first().at(1).value<QIcon>().isNull());
    EXPECT_FALSE(manager.getIcon(url).isNull());
    QTest::qWait(50);
    EXPECT_EQ(requestsFor("/favicon.png"), 1);
    EXPECT_EQ(ready.count(), 1);
}

TEST_F(FavIconTest, FailuresAreCachedAsNullIcons) {
    for (const char* path : {"/missing.ico", "/text.ico"}) {
        const QString url = services.baseUrl() + path;
        QSignalSpy ready(&manager, &FavIconManager::faviconReady);
        manager.getIcon(url);
        ASSERT_TRUE(waitForSignals(ready)) << path;
        EXPECT_TRUE(ready.first().at(1).value<QIcon>().isNull()) << path;
        // Null is also what an unfetched address returns, so this alone proves no caching; the
        // request count of 1 below does.
        EXPECT_TRUE(manager.getIcon(url).isNull());
        QTest::qWait(50);
        EXPECT_EQ(requestsFor(path), 1) << path;
    }
}

TEST_F(FavIconTest, AnAddressWrittenBackDifferentlyMissesTheCache) {
    QString url = services.baseUrl() + "/favicon.png";
    url.replace("http://", "HTTP://");
    QSignalSpy ready(&manager, &FavIconManager::faviconReady);
    manager.getIcon(url);
    ASSERT_TRUE(waitForSignals(ready));
    EXPECT_EQ(ready.first().at(0).toString(), services.baseUrl() + "/favicon.png");
    EXPECT_TRUE(manager.getIcon(url).isNull()); // asks again
    ASSERT_TRUE(waitForSignals(ready, 2));
    EXPECT_EQ(requestsFor("/favicon.png"), 2);
}

TEST_F(FavIconTest, TabAndAddressBarShowTheIconWhenItArrives) {
    // Declared before the browser so the factory is in place when the window makes its first tab.
    // The icon is fetched by the browser's own manager, not the fixture's.
    FakeTabViews views;
    QWidget host;
    BrowserManager browser(&host);
    BrowserWindow* window = browser.createWindow(&host);
    TabWidget* tabs = window->tabWidget();
    QSignalSpy shown(tabs, &TabWidget::favIconChanged);
    views.made.first()->reportIconAddress(services.baseUrl() + "/favicon.png");
    ASSERT_TRUE(testsupport::waitFor([&] { return !tabs->tabIcon(0).isNull(); }));
    ASSERT_GE(shown.count(), 1);
    EXPECT_FALSE(shown.last().at(0).value<QIcon>().isNull());
    // The view remembers which icon address it was given.
    EXPECT_EQ(views.made.first()->property("favicon").toString(),
              services.baseUrl() + "/favicon.png");
}

} // namespace
