/*
 * Checks HttpRequest against a local scripted server: how an answer, a failure, a stop or a
 * time-out is reported, and what goes out on the wire. A test sets a route, attaches an Outcome to
 * the request, calls requestToServer and looks at the counters. By default the call runs an event
 * loop until the outcome is known, so results can be read right after it; with the wait flag off
 * they come later, from the caller's own event loop.
 */
#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/network/httprequest.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testsupport::kEventDeadlineMs;

// Collects the outcome of one request.
struct Outcome {
    // The lambdas hold this and have no context object, so an Outcome must not be moved or copied
    // and has to outlive the last signal of the request.
    explicit Outcome(HttpRequest& request) {
        QObject::connect(&request, &HttpRequest::on_response,
                         [this](RequestPersonInfo i, QByteArray b) {
                             ++answers;
                             info = i;
                             body = b;
                         });
        QObject::connect(&request, &HttpRequest::on_response_error,
                         [this](RequestPersonInfo i, QJsonObject e) {
                             ++errors;
                             info = i;
                             error = e;
                         });
    }
    // Counted apart, so that a test can tell a single outcome from a repeated one or from an
    // answer followed by an error.
    int answers = 0;
    int errors = 0;
    RequestPersonInfo info;
    QByteArray body;
    QJsonObject error;
};

class HttpRequestTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test waits on a server that
    // isn't there.
    void SetUp() override { ASSERT_TRUE(m_server.isListening()); }
    QString url(const QString& path) const { return m_server.baseUrl() + path; }
    FakeServices m_server;
};

} // namespace

TEST_F(HttpRequestTest, AnswerArrivesBeforeTheCallReturns) {
    m_server.route("GET", "/ok", FakeReply::json("{\"a\":1}"));
    HttpRequest request;
    Outcome outcome(request);
    RequestPersonInfo info;
    // These fields must come back unchanged with the answer, which lets a caller tell which
    // request it belongs to.
    info.type = 3;
    info.index = 4;
    info.tag1 = "甲";
    info.tag4 = "d";
    EXPECT_EQ(request.requestToServer(info, url("/ok?x=1&y=%E4%B8%AD"), HttpRequest::Get,
                                      kEventDeadlineMs),
              1);
    EXPECT_EQ(outcome.answers, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.body, "{\"a\":1}");
    EXPECT_EQ(outcome.info.type, 3);
    EXPECT_EQ(outcome.info.index, 4);
    EXPECT_EQ(outcome.info.tag1, "甲");
    EXPECT_EQ(outcome.info.tag4, "d");
    ASSERT_EQ(m_server.requests().size(), 1);
    // The escapes of the address reach the server as they were given, neither decoded nor escaped
    // twice.
    EXPECT_EQ(m_server.requests().first().query, "x=1&y=%E4%B8%AD");
}

TEST_F(HttpRequestTest, TimeOutIsAnError) {
    m_server.route("GET", "/stall", FakeReply::stall());
    HttpRequest request;
    Outcome outcome(request);
    QElapsedTimer clock;
    clock.start();
    request.requestToServer(RequestPersonInfo(), url("/stall"), HttpRequest::Get, 300);
    // 30 ms less than the limit of 300, to allow for a timer that fires early.
    EXPECT_GE(clock.elapsed(), 270);
    EXPECT_EQ(outcome.answers, 0);
    ASSERT_EQ(outcome.errors, 1);
    // The same number as QNetworkReply::TimeoutError. Other tests compare with it to tell a
    // time-out from other failures.
    EXPECT_EQ(outcome.error["ERRORNO"].toInt(), 4);
    EXPECT_EQ(outcome.error["ERRORMSG"].toString(), "链接超时");
    // No body arrived, so the key is absent and not merely empty.
    EXPECT_FALSE(outcome.error.contains("RESULT"));
}

TEST_F(HttpRequestTest, HttpErrorCarriesTheBody) {
    m_server.route("GET", "/gone", FakeReply::text("页面不存在", 404));
    HttpRequest request;
    Outcome outcome(request);
    request.requestToServer(RequestPersonInfo(), url("/gone"), HttpRequest::Get, kEventDeadlineMs);
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error["ERRORNO"].toInt(), int(QNetworkReply::ContentNotFoundError));
    EXPECT_FALSE(outcome.error["ERRORMSG"].toString().isEmpty());
    // An HTTP error still delivers the server's text, here read as UTF-8.
    EXPECT_EQ(outcome.error["RESULT"].toString(), "页面不存在");
}

TEST_F(HttpRequestTest, StopRequestAbandonsTheWait) {
    m_server.route("GET", "/stall", FakeReply::stall());
    HttpRequest request;
    Outcome outcome(request);
    // Fires inside the event loop that requestToServer runs while waiting; no other code of this
    // thread gets a turn before the call returns.
    QTimer::singleShot(100, &request, [&] { emit request.stopRequest(); });
    request.requestToServer(RequestPersonInfo(), url("/stall"), HttpRequest::Get, kEventDeadlineMs);
    ASSERT_EQ(outcome.errors, 1);
    // The cancel code, not 4, shows that the stop ended the wait and not the time limit.
    EXPECT_EQ(outcome.error["ERRORNO"].toInt(), int(QNetworkReply::OperationCanceledError));
}

TEST_F(HttpRequestTest, RefusedConnectionIsAnError) {
    m_server.route("POST", "/refuse", FakeReply::refuse());
    HttpRequest request;
    Outcome outcome(request);
    request.requestToServer(RequestPersonInfo(), url("/refuse"), HttpRequest::Post,
                            kEventDeadlineMs);
    EXPECT_EQ(outcome.answers, 0);
    ASSERT_EQ(outcome.errors, 1);
    // Which code a dropped connection yields is left open; it just must not look like a time-out.
    EXPECT_NE(outcome.error["ERRORNO"].toInt(), 4);
}

TEST_F(HttpRequestTest, HeadersGoOutInOrder) {
    m_server.route("POST", "/h", FakeReply::json("{}"));
    HttpRequest request;
    request.addHeader("Accept", "application/json");
    // Written in lower case on purpose: it is found below as "Content-Type", and the caller's
    // value has to be the one sent.
    request.addHeader("content-type", "application/x-test");
    request.addHeader("X-One", "1");
    request.addHeader("X-Two", "2");
    request.addHeader("X-Empty", QString()); // a value never set still goes out, empty
    request.setBody("payload");
    request.requestToServer(RequestPersonInfo(), url("/h"), HttpRequest::Post, kEventDeadlineMs);
    ASSERT_EQ(m_server.requests().size(), 1);
    const FakeRequest sent = m_server.requests().first();
    EXPECT_EQ(sent.header("Content-Type"), "application/x-test");
    EXPECT_EQ(sent.body, "payload");
    QList<QByteArray> ours;
    for (const auto& header : sent.headers) {
        // Qt adds headers of its own, so the list is narrowed to those set here. "Accept" is
        // compared whole, which keeps names such as Accept-Encoding out.
        if (header.first == "Accept" || header.first.startsWith("X-"))
            ours << header.first;
    }
    EXPECT_EQ(ours, QList<QByteArray>({"Accept", "X-One", "X-Two", "X-Empty"}));
    EXPECT_EQ(sent.header("X-Empty"), "");
}

TEST_F(HttpRequestTest, HeaderPresetsReplaceOrKeep) {
    HttpRequest request;
    request.addHeader("X-Mine", "1");
    // Preset 8 leaves the added header alone, 6 drops it and leaves Cache-Control as the single
    // entry, and after 7 Content-Type comes first.
    request.setHeaderPreset(8);
    EXPECT_EQ(request.headers().size(), 1);
    request.setHeaderPreset(6);
    ASSERT_EQ(request.headers().size(), 1);
    EXPECT_EQ(request.headers().first(), qMakePair(QString("Cache-Control"), QString("no-cache")));
    request.setHeaderPreset(7);
    EXPECT_EQ(request.headers().first().first, "Content-Type");
}

TEST_F(HttpRequestTest, EveryMethodSendsItsBody) {
    struct Case {
        int kind;
        QByteArray method;
        QByteArray body;
    };
    // All five get the same JSON body, but for Get and Delete nothing of it may be sent, hence the
    // empty expectations.
    const Case cases[] = {{HttpRequest::Get, "GET", ""},
                          {HttpRequest::Post, "POST", "{\"k\":\"v\"}"},
                          {HttpRequest::Put, "PUT", "{\"k\":\"v\"}"},
                          {HttpRequest::Delete, "DELETE", ""},
                          {HttpRequest::Patch, "PATCH", "{\"k\":\"v\"}"}};
    for (const Case& c : cases) {
        // Drops the request of the previous pass, so that the count and first() below refer to
        // this one.
        m_server.clearRequests();
        m_server.route(c.method, "/m", FakeReply::json("{}"));
        HttpRequest request;
        Outcome outcome(request);
        request.setJsonBody(QJsonObject{{"k", "v"}});
        request.requestToServer(RequestPersonInfo(), url("/m"), c.kind, kEventDeadlineMs);
        EXPECT_EQ(outcome.answers, 1) << c.method.constData();
        ASSERT_EQ(m_server.requests().size(), 1);
        EXPECT_EQ(m_server.requests().first().method, c.method);
        EXPECT_EQ(m_server.requests().first().body, c.body) << c.method.constData();
    }
}

TEST_F(HttpRequestTest, WithoutWaitingTheAnswerFollowsLater) {
    FakeReply slow = FakeReply::json("{\"late\":true}");
    slow.delayMs = 50;
    m_server.route("GET", "/slow", slow);
    HttpRequest request;
    Outcome outcome(request);
    request.requestToServer(RequestPersonInfo(), url("/slow"), HttpRequest::Get, kEventDeadlineMs,
                            false);
    // Nothing can have arrived yet, as the event loop hasn't run since the call. For the same
    // reason the spy may be connected afterwards.
    EXPECT_EQ(outcome.answers + outcome.errors, 0);
    QSignalSpy spy(&request, &HttpRequest::on_response);
    ASSERT_TRUE(testsupport::waitForSignals(spy));
    EXPECT_EQ(outcome.body, "{\"late\":true}");
}

TEST_F(HttpRequestTest, UploadProgressReachesTheTotal) {
    m_server.route("POST", "/upload", FakeReply::json("{}"));
    HttpRequest request;
    Outcome outcome(request);
    const QByteArray body(10 * 1024 * 1024, 'x');
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    QObject::connect(&request, &HttpRequest::on_response_progress,
                     [&](RequestPersonInfo, qint64 done, qint64 total) {
                         // Progress can also be reported with other totals, such as that of the
                         // short answer. Matching the body size picks out the upload.
                         if (total == body.size()) {
                             EXPECT_GE(done, lastDone);
                             lastDone = done;
                             lastTotal = total;
                         }
                     });
    request.setBody(body);
    request.requestToServer(RequestPersonInfo(), url("/upload"), HttpRequest::Post,
                            kEventDeadlineMs);
    EXPECT_EQ(outcome.answers, 1);
    // Both start at 0, so the test also fails if no matching progress is reported at all.
    EXPECT_EQ(lastTotal, body.size());
    EXPECT_EQ(lastDone, body.size());
    EXPECT_EQ(m_server.requests().first().body.size(), body.size());
}

TEST_F(HttpRequestTest, ChunksAreHandedOutAsTheyArrive) {
    m_server.route("GET", "/chunks", FakeReply::text("streamed body"));
    HttpRequest request;
    Outcome outcome(request);
    QByteArray chunks;
    // Pieces are joined because their sizes depend on how the data arrives; just the sum is fixed.
    QObject::connect(&request, &HttpRequest::on_response_readyRead,
                     [&](QByteArray chunk) { chunks += chunk; });
    request.requestToServer(RequestPersonInfo(), url("/chunks"), HttpRequest::Get, kEventDeadlineMs,
                            true, true);
    EXPECT_EQ(chunks, "streamed body");
    // Handing out the pieces doesn't replace the usual signal at the end.
    EXPECT_EQ(outcome.answers, 1);
}

TEST_F(HttpRequestTest, ForeignThreadIsRefused) {
    HttpRequest request;
    std::atomic<int> errors{0};
    // The slot must run directly in the worker: a queued call would wait for this thread's event
    // loop, which isn't run here. That is also why the counter is atomic.
    QObject::connect(
        &request, &HttpRequest::on_response_error, &request,
        [&](RequestPersonInfo, QJsonObject) { ++errors; }, Qt::DirectConnection);
    std::thread worker(
        [&] { request.requestToServer(RequestPersonInfo(), url("/x"), HttpRequest::Get, 100); });
    // Joined before the checks, so the worker is done with the request and the counter.
    worker.join();
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(HttpRequestTest, DestroyedDuringTheWaitReturnsQuietly) {
    m_server.route("GET", "/stall", FakeReply::stall());
    // On the heap, because the timer deletes it while its own requestToServer is still waiting.
    // After the wait the call may no longer touch its members.
    auto* request = new HttpRequest;
    int outcomes = 0;
    QObject::connect(request, &HttpRequest::on_response_error, [&] { ++outcomes; });
    QTimer::singleShot(50, [request] { delete request; });
    // A limit of 0 must not end the wait by itself: an expiry would be reported as an error, and
    // none is expected. The return value is 1 even though the object is gone.
    EXPECT_EQ(request->requestToServer(RequestPersonInfo(), url("/stall"), HttpRequest::Get, 0), 1);
    EXPECT_EQ(outcomes, 0);
}

// An unconfigured service host leaves an address without a host: nothing is set up or sent, and
// the outcome arrives the way the wait flag promises.
TEST_F(HttpRequestTest, AddressWithoutAHostIsRefusedUnsent) {
    // Three ways to have no host: an empty address, a path alone, and a scheme with an empty host.
    for (const QString& address : {QString(), QStringLiteral("/vozod/conf/systime?clientid=1"),
                                   QStringLiteral("https:///path")}) {
        for (const bool wait : {true, false}) {
            SCOPED_TRACE(address.toStdString() + (wait ? " waiting" : " not waiting"));
            HttpRequest request;
            Outcome outcome(request);
            request.requestToServer(RequestPersonInfo(), address, HttpRequest::Get,
                                    kEventDeadlineMs, wait);
            // The refusal has to come before a network manager is created as a child of the
            // request.
            EXPECT_TRUE(request.findChildren<QNetworkAccessManager*>().isEmpty());
            // With waiting, the error is out before the call returns. Without it, the error is put
            // off to the event loop, so a caller may still connect its slots after the call.
            EXPECT_EQ(outcome.errors, wait ? 1 : 0);
            if (!wait) {
                QSignalSpy spy(&request, &HttpRequest::on_response_error);
                ASSERT_TRUE(testsupport::waitForSignals(spy));
            }
            EXPECT_EQ(outcome.answers, 0);
            // Checked after both ways, so an error that was put off is not reported a second time.
            EXPECT_EQ(outcome.errors, 1);
            EXPECT_EQ(outcome.error["ERRORNO"].toInt(), int(QNetworkReply::ProtocolUnknownError));
            EXPECT_EQ(outcome.error["ERRORMSG"].toString(), "服务地址未设置");
        }
    }
}
