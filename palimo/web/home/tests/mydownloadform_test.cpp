// The home tab's downloads page host over a stand-in view, with the real main window announcing
// login changes.
#include "../../tests/fakeview.h"
#include "shell/window/mainwindow.h"
#include "web/home/mydownloadform.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/process/processstate.h"

#include <QSettings>

#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

TEST(MyDownloadForm, AnimationUntilEachLoadEndsAndLoginMessagesReachThePage) {
    // The form's constructor looks up the main window to connect uidValid, so the window has to
    // exist before the form.
    MainWindow window;
    QSignalSpy initialised(&window, &MainWindow::initialised);
    ASSERT_TRUE(testsupport::waitForSignals(initialised));
    FakeViews views;
    MyDownloadForm form;
    // The loading picture plays only while it is on screen.
    QMovie* movie = form.loadingLabel()->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_NE(movie->state(), QMovie::Running) << "plays before the form is shown";
    form.resize(600, 400);
    form.show();
    FakeView* view = FakeViews::of(*form.showUrlForm());
    // The constructor opens the address and show() follows; together they must cause exactly one
    // navigation.
    ASSERT_EQ(view->navigations.size(), 1);
    EXPECT_TRUE(view->navigations[0].endsWith("#/download"));
    EXPECT_TRUE(form.loadingLabel()->isVisible());
    EXPECT_FALSE(form.showUrlForm()->isVisible());
    EXPECT_EQ(movie->state(), QMovie::Running);

    emit view->loadStart(view->browserId(), 0, true, 0);
    // A login change during a load must not be lost: its script is looked for below, after the
    // load has ended.
    emit window.uidValid(true); // while the page still loads
    EXPECT_TRUE(form.loadingLabel()->isVisible());
    emit view->loadEnd(view->browserId(), 0, true, 200);
    // The end of a load may reach the form with a delay, hence the wait; the label and the movie
    // are checked only once the page is visible.
    ASSERT_TRUE(waitFor([&] { return form.showUrlForm()->isVisible(); }));
    EXPECT_FALSE(form.loadingLabel()->isVisible());
    EXPECT_NE(movie->state(), QMovie::Running) << "plays behind the loaded page";
    // The script is the callback name with the message in parentheses, including the message's
    // line breaks and indentation.
    const QString logIn = "toZekloginStateChanged(\n        {\n            \"login\":1\n        })";
    ASSERT_TRUE(waitFor([&] { return view->scripts.contains(logIn); }))
        << view->scripts.join(" | ").toStdString();

    emit window.uidValid(false);
    const QString logOut = "toZekloginStateChanged(\n        {\n            \"login\":0\n        })";
    EXPECT_TRUE(waitFor([&] { return view->scripts.contains(logOut); }));

    // A second load has to go through the same cycle: the page hides, the animation runs again,
    // and the end of the load swaps them back.
    emit view->loadStart(view->browserId(), 0, true, 0); // a reload
    EXPECT_TRUE(form.loadingLabel()->isVisible());
    EXPECT_FALSE(form.showUrlForm()->isVisible());
    EXPECT_EQ(movie->state(), QMovie::Running);
    emit view->loadEnd(view->browserId(), 0, true, 200);
    EXPECT_TRUE(waitFor([&] { return form.showUrlForm()->isVisible(); }));
}

TEST(MyDownloadForm, LoginMessageTextIsExact) {
    EXPECT_EQ(MyDownloadForm::loginStateMessage(true),
              QString("\n        {\n            \"login\":1\n        }"));
    EXPECT_EQ(MyDownloadForm::loginStateMessage(false),
              QString("\n        {\n            \"login\":0\n        }"));
}

// The page's history request: the configured address's rows (only title and date), the token
// only for a trusted host, and an empty list without an address or on a failure.
TEST(MyDownloadForm, HistoryComesFromTheConfiguredAddress) {
    FakeServices services;
    // The "secret" field must not come out in the answer, while the markup in the title must
    // arrive unchanged as plain text.
    services.route("GET", "/history",
                   FakeReply::json(R"({"list": [{"title": "<b>a.pdf</b>", "date": "2026-12-01",
                                      "secret": "x"}]})"));
    services.route("GET", "/broken", FakeReply::text("no", 500));
    g_strCloudAuth = "token-1";
    FakeViews views;
    MyDownloadForm form;
    FakeView* view = FakeViews::of(*form.showUrlForm());
    emit view->loadStart(view->browserId(), 0, true, 0);
    emit view->loadEnd(view->browserId(), 0, true, 200);
    // Sets the address, calls the bridge method as the page would, and returns the text between
    // the parentheses of the callback's script. For r1({"list":[]}) the prefix takes 3 of 15
    // characters and the closing parenthesis 1, which leaves the 11 of the JSON. The address is
    // read anew on each call, so one form serves all three cases.
    const auto ask = [&](const QString& address, const QString& callback) {
        QSettings().setValue("Services/downloadHistoryUrl", address);
        // The fake server is also the configured application service here, and the token is
        // expected to reach it.
        QSettings().setValue("Services/appService", services.baseUrl());
        emit view->invokeMethod(view->browserId(), 0, "zekGetDownloadHistory",
                                {QString("month"), callback});
        const QString prefix = callback + "(";
        const auto reply = [&] {
            // Scripts pile up in the view, so each call needs its own callback name; a reused one
            // would find the earlier reply.
            for (const QString& s : view->scripts)
                if (s.startsWith(prefix))
                    return s.mid(prefix.size(), s.size() - prefix.size() - 1);
            return QString();
        };
        EXPECT_TRUE(waitFor([&] { return !reply().isEmpty(); })) << callback.toStdString();
        return reply();
    };
    // The keys come out in alphabetical order because QJsonObject sorts them, although the title
    // is inserted first.
    EXPECT_EQ(ask(services.baseUrl() + "/history", "r1"),
              R"({"list":[{"date":"2026-12-01","title":"<b>a.pdf</b>"}]})");
    ASSERT_FALSE(services.requests().isEmpty());
    EXPECT_EQ(services.requests().last().query, "period=month");
    EXPECT_EQ(services.requests().last().header("CloudAuth"), "token-1");
    EXPECT_EQ(ask(services.baseUrl() + "/broken", "r2"), R"({"list":[]})");
    // An empty address still has to answer the callback.
    EXPECT_EQ(ask(QString(), "r3"), R"({"list":[]})");
    // The settings and the token outlive this test, so they are cleared for the tests that follow.
    QSettings().remove("Services/downloadHistoryUrl");
    QSettings().remove("Services/appService");
    g_strCloudAuth.clear();
}

} // namespace
