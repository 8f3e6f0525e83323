/*
 * Checks the scripted HTTP server that the network tests rely on, by sending it real requests
 * through QNetworkAccessManager. Routes are registered first, then fetch runs the event loop until
 * the reply finishes, and the test compares what the client got with what the server recorded.
 */
#include "eventwait.h"
#include "fakeservices.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Takes over the reply, which is deleted with the returned pointer. The spy is connected before
// the event loop runs, so the finished signal can't be missed.
std::unique_ptr<QNetworkReply> fetch(QNetworkReply* reply) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    EXPECT_TRUE(testsupport::waitForSignals(finished));
    return std::unique_ptr<QNetworkReply>(reply);
}

} // namespace

TEST(FakeServices, RecordsRequestsAndAnswersByRoute) {
    FakeServices server;
    ASSERT_TRUE(server.isListening());
    FakeReply reply = FakeReply::json("{\"ok\":true}", 201);
    reply.headers << qMakePair(QByteArray("X-Reply"), QByteArray("yes"));
    // The route is given in decoded form: the request for "/a%20b/c" must match it, while the
    // query is recorded with its escapes.
    server.route("PUT", "/a b/c", reply);

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(server.baseUrl() + "/a%20b/c?k=v&x=%22"));
    request.setRawHeader("X-First", "1");
    request.setRawHeader("X-Second", "2");
    auto answered = fetch(manager.put(request, QByteArray("body")));
    EXPECT_EQ(answered->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    EXPECT_EQ(answered->rawHeader("X-Reply"), "yes");
    EXPECT_EQ(answered->readAll(), "{\"ok\":true}");

    ASSERT_EQ(server.requests().size(), 1);
    const FakeRequest seen = server.requests().first();
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.path, "/a b/c");
    EXPECT_EQ(seen.query, "k=v&x=%22");
    EXPECT_EQ(seen.body, "body");
    EXPECT_EQ(seen.header("x-first"), "1");
    const int first = seen.headers.indexOf(qMakePair(QByteArray("X-First"), QByteArray("1")));
    const int second = seen.headers.indexOf(qMakePair(QByteArray("X-Second"), QByteArray("2")));
    // Without this check an absent first header, index -1, would pass the order test below.
    EXPECT_GE(first, 0);
    EXPECT_LT(first, second);

    auto unscripted = fetch(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/other"))));
    EXPECT_EQ(unscripted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

TEST(FakeServices, DelaysRefusalsAndHandlers) {
    FakeServices server;
    FakeReply slow = FakeReply::text("late");
    slow.delayMs = 200;
    server.route("GET", "/slow", slow);
    server.route("GET", "/refuse", FakeReply::refuse());
    server.route("POST", "/echo", [](const FakeRequest& request) {
        return FakeReply::text(request.body.toUpper());
    });

    QNetworkAccessManager manager;
    QElapsedTimer clock;
    clock.start();
    auto late = fetch(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/slow"))));
    // 20 ms less than the scripted delay, as timers may fire slightly early.
    EXPECT_GE(clock.elapsed(), 180);
    EXPECT_EQ(late->readAll(), "late");

    auto refused = fetch(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/refuse"))));
    EXPECT_NE(refused->error(), QNetworkReply::NoError);

    auto echoed =
        fetch(manager.post(QNetworkRequest(QUrl(server.baseUrl() + "/echo")), QByteArray("abc")));
    EXPECT_EQ(echoed->readAll(), "ABC");
    // The three are slow, refuse and echo, so a request whose connection is refused an answer is
    // still recorded.
    EXPECT_TRUE(server.waitForRequests(3, testsupport::kEventDeadlineMs));
}
