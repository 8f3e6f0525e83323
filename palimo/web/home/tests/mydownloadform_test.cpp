// The home tab's downloads page host over a stand-in view, with the real main window announcing
// login changes.
#include "../../tests/fakeview.h"
#include "shell/mainwindow.h"
#include "web/home/mydownloadform.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MyDownloadForm, AnimationUntilEachLoadEndsAndLoginMessagesReachThePage) {
    MainWindow window;
    QSignalSpy initialised(&window, &MainWindow::initialised);
    ASSERT_TRUE(initialised.wait(10000));
    FakeViews views;
    MyDownloadForm form;
    form.resize(600, 400);
    form.show();
    FakeView* view = FakeViews::of(*form.showUrlForm());
    ASSERT_EQ(view->navigations.size(), 1);
    EXPECT_TRUE(view->navigations[0].endsWith("#/download"));
    EXPECT_TRUE(form.loadingLabel()->isVisible());
    EXPECT_FALSE(form.showUrlForm()->isVisible());
    EXPECT_NE(form.loadingLabel()->movie(), nullptr);

    emit view->loadStart(view->browserId(), 0, true, 0);
    emit window.uidValid(true); // while the page still loads
    EXPECT_TRUE(form.loadingLabel()->isVisible());
    emit view->loadEnd(view->browserId(), 0, true, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.showUrlForm()->isVisible(); }, 5000));
    EXPECT_FALSE(form.loadingLabel()->isVisible());
    const QString logIn = "toZekloginStateChanged(\n        {\n            \"login\":1\n        })";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->scripts.contains(logIn); }, 5000))
        << view->scripts.join(" | ").toStdString();

    emit window.uidValid(false);
    const QString logOut = "toZekloginStateChanged(\n        {\n            \"login\":0\n        })";
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->scripts.contains(logOut); }, 5000));

    emit view->loadStart(view->browserId(), 0, true, 0); // a reload
    EXPECT_TRUE(form.loadingLabel()->isVisible());
    EXPECT_FALSE(form.showUrlForm()->isVisible());
    emit view->loadEnd(view->browserId(), 0, true, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.showUrlForm()->isVisible(); }, 5000));
}

TEST(MyDownloadForm, LoginMessageTextIsExact) {
    EXPECT_EQ(MyDownloadForm::loginStateMessage(true),
              QString("\n        {\n            \"login\":1\n        }"));
    EXPECT_EQ(MyDownloadForm::loginStateMessage(false),
              QString("\n        {\n            \"login\":0\n        }"));
}

} // namespace
