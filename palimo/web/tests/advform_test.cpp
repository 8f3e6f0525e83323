// The advertisement cache against the services stand-in, and the two panels offscreen.
#include "web/homepanels/advform.h"

#include "fakeservices.h"
#include "urlcatcher.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/themehelper.h"
#include "markup.h"

#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class Advertisements : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(ADVForm::cacheFolder()).removeRecursively();
        // mkpath makes just the parent here, so the cache folder itself is absent when a test
        // starts and whoever writes into it must create it.
        QDir().mkpath(QFileInfo(ADVForm::cacheFolder()).path());
        QSettings().setValue("Services/appService", services.baseUrl());
        g_strCloudAuth = "token-1";
    }
    void TearDown() override {
        g_strCloudAuth.clear();
        QSettings().remove("Services/appService");
        QDir(ADVForm::cacheFolder()).removeRecursively();
    }
    static QString cachePath(const QString& name) { return ADVForm::cacheFolder() + "/" + name; }
    // Routing the same path again later in a test replaces this reply.
    void serveList(const QByteArray& json) {
        services.route("GET", "/vozod/zekadvert/list", FakeReply::json(json));
    }
    // The cache's children as "NAME attr=value ..." lines, attributes in file order.
    static QStringList cacheChildren() {
        CMarkup xml;
        QStringList lines;
        // A file that cannot be loaded, a root other than ADV and a root that cannot be entered
        // all give an empty list, the same as a cache without children.
        if (!xml.Load(cachePath("ADV.xml").toStdString()) || !xml.FindElem("ADV") || !xml.IntoElem())
            return lines;
        // After IntoElem the position stands before the first child, so each FindElem steps to the
        // next one in file order.
        while (xml.FindElem()) {
            QString line = QString::fromStdString(xml.GetTagName());
            for (int i = 0;; ++i) {
                // An empty name marks the end of the attributes. An attribute with an empty value
                // still has a name and is kept, as in "link=".
                const std::string name = xml.GetAttribName(i);
                if (name.empty())
                    break;
                line += " " + QString::fromStdString(name) + "=" +
                        QString::fromStdString(xml.GetAttrib(name));
            }
            lines << line;
        }
        return lines;
    }
    // The children are inserted as raw XML, so a caller must escape them itself. The time is
    // written to the second and is what a panel's age test reads. A failed ASSERT_TRUE leaves this
    // helper, not the calling test.
    static void writeCache(const QString& children, const QDateTime& time) {
        QDir().mkpath(ADVForm::cacheFolder());
        QFile file(cachePath("ADV.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("<ADV time=\"%1\">%2</ADV>")
                       .arg(time.toString("yyyy-MM-dd hh:mm:ss"), children)
                       .toUtf8());
    }

    FakeServices services;
};

// Type 2 becomes RTADV, type 0 OPADV and type 3 LBADV. Type 1 and the element that is no object
// are dropped, so eight elements leave six lines.
TEST_F(Advertisements, TheListRewritesTheCacheInItsOrder) {
    const QString base = services.baseUrl();
    services.route("GET", "/vozod/zekadvert/display", FakeReply::text("<html>page</html>"));
    QImage blue(20, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "PNG");
    }
    services.route("GET", "/img", FakeReply::text(png));
    services.route("GET", "/pics/p.png", FakeReply::text(png));
    services.route("GET", "/missing", FakeReply::text("no", 404));
    // arg() puts the server address in place of each %1. The picture addresses cover the file name
    // cases: "img?a?b.png" is stored as b.png, "img?../../up.png" as up.png inside the cache
    // folder, and "pics/p.png", without a query, as p.png. The picture answered with 404 keeps its
    // entry but gets no pic attribute.
    serveList(QString(R"({"count": 9, "data": [
        {"type": 2, "title": "Hi", "linksrc": "https://x.test/a", "target": 1, "imageid": ""},
        {"type": 1, "title": "skipped"},
        {"type": 0, "advertid": "7/../../x?y", "title": "Page", "linksrc": "l", "target": 0},
        {"type": 3, "title": "Pic", "linksrc": "p", "target": 2, "imageid": "%1/img?a?b.png"},
        {"type": 3, "title": "Up", "linksrc": "", "target": 0, "imageid": "%1/img?../../up.png"},
        {"type": 3, "title": "Plain", "linksrc": "", "target": 0, "imageid": "%1/pics/p.png"},
        {"type": 3, "title": "Gone", "linksrc": "", "target": 0, "imageid": "%1/missing?m.png"},
        "not an object"]})")
                  .arg(base)
                  .toUtf8());
    // The cache is read straight after this call, so the list, the page and the pictures must all
    // be stored by the time it returns.
    ASSERT_TRUE(sendHttpPostRequest(ADVForm::listUrl()));
    const QString dir = ADVForm::cacheFolder();
    EXPECT_EQ(cacheChildren(),
              (QStringList{"RTADV text=Hi link=https://x.test/a openway=1",
                           "OPADV file=" + dir + "/openADV.html text=Page link=l openway=0",
                           "LBADV text=Pic link=p openway=2 pic=" + dir + "/b.png",
                           "LBADV text=Up link= openway=0 pic=" + dir + "/up.png",
                           "LBADV text=Plain link= openway=0 pic=" + dir + "/p.png",
                           "LBADV text=Gone link= openway=0"}));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir).path() + "/up.png"));
    QFile page(dir + "/openADV.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), "<html>page</html>");
    // The list carries the token; the id stays query text of the display path.
    const QList<FakeRequest> requests = services.requests();
    ASSERT_FALSE(requests.isEmpty());
    // The list has to be asked for first, since the addresses of the other requests come out of
    // it.
    EXPECT_EQ(requests[0].header("CloudAuth"), "token-1");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // The flag proves that the checks inside the loop ran at all.
    bool displayed = false;
    for (const FakeRequest& r : requests)
        if (r.path == "/vozod/zekadvert/display") {
            displayed = true;
            // The id holds "/../" and "?", which would change the path or split the query if sent
            // unescaped. Decoding the whole query gives the id back.
            EXPECT_EQ(QUrl::fromPercentEncoding(r.query.toUtf8()), "7/../../x?y");
            EXPECT_TRUE(r.header("CloudAuth").isEmpty());
        }
    EXPECT_TRUE(displayed);
}

// Two entries with a count of 1 leave just the first. The test above has a count of 9 over eight
// elements, so the count is an upper limit. A missing linksrc reads as empty and a missing target
// as 0.
TEST_F(Advertisements, CountLimitsTheEntries) {
    serveList(R"({"count": 1, "data": [{"type": 2, "title": "A"}, {"type": 2, "title": "B"}]})");
    ASSERT_TRUE(sendHttpPostRequest(ADVForm::listUrl()));
    EXPECT_EQ(cacheChildren(), QStringList{"RTADV text=A link= openway=0"});
}

// Three ways to fail, one after the other on the same cache: without a token no request goes out
// at all, then the server answers 500, then it stalls and the call must give up by itself. Each
// returns false and the old entry stays.
TEST_F(Advertisements, NoTokenOrAFailedOrStalledListKeepsTheCache) {
    writeCache("<RTADV text=\"Old\"/>", QDateTime::currentDateTime());
    const QStringList before = cacheChildren();
    serveList(R"({"count": 1, "data": [{"type": 2, "title": "New"}]})");
    g_strCloudAuth.clear();
    EXPECT_FALSE(sendHttpPostRequest(ADVForm::listUrl()));
    EXPECT_TRUE(services.requests().isEmpty());
    g_strCloudAuth = "token-1";
    services.route("GET", "/vozod/zekadvert/list", FakeReply::text("down", 500));
    EXPECT_FALSE(sendHttpPostRequest(ADVForm::listUrl()));
    services.route("GET", "/vozod/zekadvert/list", FakeReply::stall());
    EXPECT_FALSE(sendHttpPostRequest(ADVForm::listUrl()));
    EXPECT_EQ(cacheChildren(), before);
}

// Kind 1 takes its text from the RTADV child, although an LBADV child comes first in the file.
TEST_F(Advertisements, TextPanelSizesItselfToItsTextAndPaintsByTheme) {
    writeCache("<LBADV text=\"pic\"/><RTADV text=\"新功能上线\" link=\"https://x.test\" "
               "openway=\"0\"/>",
               QDateTime::currentDateTime());
    for (int appearance : {1, 2}) {
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(appearance);
        ThemeHelper::setStyleSheet();
        ADVForm panel(1, nullptr);
        EXPECT_EQ(panel.text(), "新功能上线");
        auto* label = panel.findChild<QLabel*>("advPic");
        const int width = QFontMetrics(label->font()).boundingRect(panel.text()).width();
        EXPECT_EQ(label->font().pixelSize(), 12);
        // The panel adds 38 pixels to the width of its text, and the close button starts 19 pixels
        // before the right edge.
        EXPECT_EQ(panel.width(), width + 38);
        EXPECT_EQ(panel.height(), 22);
        EXPECT_EQ(panel.findChild<QPushButton*>("close")->x(), panel.width() - 19);
        const QImage picture = panel.grab().toImage();
        // The point lies near the left edge at half of the height of 22, where the panel shows the
        // colour that differs between the two appearances.
        EXPECT_EQ(picture.pixelColor(4, 11), appearance == 2 ? QColor(Qt::blue) : QColor(2, 135, 255))
            << appearance;
    }
    ThemeHelper::resetForTest();
    // Without text the panel hides and asks for the list at once.
    writeCache("<LBADV text=\"pic\"/>", QDateTime::currentDateTime());
    serveList(R"({"count": 0, "data": []})");
    QWidget titleBar;
    ADVForm empty(1, &titleBar);
    titleBar.show();
    // A child that was not hidden explicitly would appear with its shown parent, so this proves
    // that the panel hid itself.
    EXPECT_FALSE(empty.isVisible());
    // Counted without waiting, so the request is made inside the constructor. The total of 1 also
    // shows that the two panels above, with a fresh cache, asked for nothing.
    EXPECT_EQ(services.requests().size(), 1);
}

TEST_F(Advertisements, TextPanelRefreshesAThreeHourOldList) {
    serveList(R"({"count": 0, "data": []})");
    const QDateTime now = QDateTime::currentDateTime();
    // The ages are 10740 and 10800 seconds, so exactly three hours already counts as old. The
    // minute of slack on the young side keeps a slow run from reaching the limit.
    for (const auto& [age, refresh] : {std::pair{3 * 3600 - 60, false}, std::pair{3 * 3600, true}}) {
        writeCache("<RTADV text=\"Hi\"/>", now.addSecs(-age));
        services.clearRequests();
        ADVForm panel(1, nullptr);
        QTest::qWait(50);
        // A refresh must come; without one, a moment shows that none does.
        EXPECT_EQ(services.waitForRequests(1, refresh ? testsupport::kEventDeadlineMs : 300), refresh)
            << age;
    }
}

TEST_F(Advertisements, ClicksFollowTheOpenWay) {
    // The file scheme is caught too, so a file link passed to the desktop would be recorded here
    // instead of opened.
    UrlCatcher desktop({"http", "https", "file", "mailto"});
    const struct {
        int openway;
        const char* link;
        bool signal;
        bool desktop;
    } cases[] = {{0, "https://x.test/a", true, false},
                 {1, "https://x.test/b", false, true},
                 {1, "file:///etc/passwd", false, false},
                 {2, "https://x.test/c", false, false}};
    for (const auto& c : cases) {
        writeCache(QString("<RTADV text=\"Hi\" link=\"%1\" openway=\"%2\"/>").arg(c.link).arg(c.openway),
                   QDateTime::currentDateTime());
        desktop.urls.clear();
        ADVForm panel(1, nullptr);
        QSignalSpy browser(&panel, &ADVForm::openUrlInBrowser);
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(browser.size(), c.signal ? 1 : 0) << c.link;
        EXPECT_EQ(desktop.urls.size(), c.desktop ? 1 : 0) << c.link;
    }
}

// The picture is fitted to a width of 122 with its proportions kept: 244 by 100 is halved to 122
// by 50, while the panel stays 100 high.
TEST_F(Advertisements, PicturePanelScalesItsPictureOrHides) {
    QDir().mkpath(ADVForm::cacheFolder());
    QImage wide(244, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(cachePath("wide.png")));
    writeCache(QString("<RTADV text=\"t\"/><LBADV pic=\"%1\" openway=\"2\"/>").arg(cachePath("wide.png")),
               QDateTime::currentDateTime());
    QWidget host;
    ADVForm panel(&host);
    host.show();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.size(), QSize(122, 100));
    EXPECT_EQ(panel.findChild<QLabel*>("advPic")->pixmap()->size(), QSize(122, 50));
    // The entry exists but its picture cannot be loaded, which must hide the panel just as having
    // no picture would.
    writeCache("<LBADV pic=\"/no/such.png\"/>", QDateTime::currentDateTime());
    ADVForm missing(&host);
    EXPECT_FALSE(missing.isVisible());
}

} // namespace

