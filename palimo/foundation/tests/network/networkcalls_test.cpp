/*
 * Tests the small calls that post usage events, fetch an XML text and probe for a connection, all
 * against one local fake server. Each test sets a route, makes the call, then reads back the
 * recorded request or the returned value. The service address comes from the settings and the
 * token from the global g_strCloudAuth, so both can change between two calls of one test.
 */
#include "fakeservices.h"
#include "foundation/network/networkcalls.h"
#include "foundation/process/processstate.h"
#include "foundation/services/webpageurls.h"
#include "servicesettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class NetworkCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.isListening());
        m_settings.set(ServiceHost::AppService, m_server.baseUrl());
        m_settings.set(ServiceHost::ProbeSite, m_server.baseUrl());
    }
    // Clears the global token so that it cannot leak into a later test.
    void TearDown() override { g_strCloudAuth.clear(); }
    FakeServices m_server;
    ScopedServiceSettings m_settings;
};

} // namespace

TEST_F(NetworkCallsTest, UsageEventCarriesTheTokenAndAJsonBody) {
    m_server.route("POST", "/vozod/embeddingpoint/collect", FakeReply::json("{\"code\":0}"));
    g_strCloudAuth = "token-1";
    QByteArray reply;
    EXPECT_TRUE(postEmbeddingPoint("read", "pdf", reply));
    // The caller gets the response body as it was sent, without parsing.
    EXPECT_EQ(reply, "{\"code\":0}");
    // A point type with a quote still gives valid JSON.
    EXPECT_TRUE(postEmbeddingPoint("re\"ad", "pdf", reply));

    ASSERT_EQ(m_server.requests().size(), 2);
    const FakeRequest first = m_server.requests().at(0);
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    EXPECT_EQ(first.header("CloudAuth"), "token-1");
    const QJsonObject body = QJsonDocument::fromJson(first.body).object();
    // Comparing whole objects also catches an extra key, which checks of single keys would miss.
    EXPECT_EQ(
        body,
        QJsonObject({{"pointtype", "read"}, {"filetype", "pdf"}, {"version", kProgramVersion}}));
    EXPECT_EQ(
        QJsonDocument::fromJson(m_server.requests().at(1).body).object()["pointtype"].toString(),
        "re\"ad");
}

// The file type is the suffix in lower case, so A.PDF is reported as pdf. README has no suffix:
// the call returns false, and the single recorded request shows that nothing was sent for it.
TEST_F(NetworkCallsTest, ReadEventNamesTheSuffix) {
    m_server.route("POST", "/vozod/embeddingpoint/collect", FakeReply::json("{}"));
    g_strCloudAuth = QString(); // before the first token, as at start: never set
    EXPECT_TRUE(postDocumentReadEvent("/data/A.PDF"));
    EXPECT_FALSE(postDocumentReadEvent("/data/README"));
    ASSERT_EQ(m_server.requests().size(), 1);
    const FakeRequest sent = m_server.requests().first();
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(body["pointtype"].toString(), "read");
    EXPECT_EQ(body["filetype"].toString(), "pdf");
    // The token header goes out all the same, empty.
    EXPECT_TRUE(sent.hasHeader("CloudAuth"));
    EXPECT_EQ(sent.header("CloudAuth"), "");
}

TEST_F(NetworkCallsTest, UsageEventFailures) {
    QByteArray reply;
    m_server.route("POST", "/vozod/embeddingpoint/collect", FakeReply::json("{}", 500));
    // An HTTP error status counts as failure even though a body came back.
    EXPECT_FALSE(postEmbeddingPoint("read", "pdf", reply));
    m_settings.set(ServiceHost::AppService, "");
    // The rejected post above was recorded too, so the list must be emptied before checking that
    // no request is sent.
    m_server.clearRequests();
    EXPECT_FALSE(postEmbeddingPoint("read", "pdf", reply));
    EXPECT_TRUE(m_server.requests().isEmpty()) << "no address, no request";
}

TEST_F(NetworkCallsTest, LoadXmlFromUrl) {
    m_server.route("GET", "/doc.xml", FakeReply::text("<root>中文</root>"));
    // The non-ASCII text checks that the body is decoded as UTF-8.
    EXPECT_EQ(loadXmlFromUrl(m_server.baseUrl() + "/doc.xml"), "<root>中文</root>");
    // A failed fetch gives an empty string, so a caller cannot tell it from an empty document.
    EXPECT_TRUE(loadXmlFromUrl(m_server.baseUrl() + "/missing.xml").isEmpty());
}

TEST_F(NetworkCallsTest, ProbeAsksTheConfiguredSite) {
    m_server.route("GET", "/", FakeReply::text("home"));
    EXPECT_TRUE(isNetworkOnline());
    // One probe costs exactly one request.
    EXPECT_EQ(m_server.requests().size(), 1);
    m_server.route("GET", "/", FakeReply::refuse());
    EXPECT_FALSE(isNetworkOnline());
    // With no probe site set the answer is offline, the same as for a refused connection.
    m_settings.set(ServiceHost::ProbeSite, "");
    EXPECT_FALSE(isNetworkOnline());
}
