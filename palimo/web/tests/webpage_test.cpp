// The whole road in the real browser, offscreen: a built-in page served by the resource handler
// calls the program through the page library, and the page host's answer reaches its callback.
#include "realbrowser.h"
#include "web/qcefviewimpl.h"
#include "web/qrcresourcehandler.h"
#include "web/showurlform.h"

#include <gtest/gtest.h>
#include <qcefcontext.h>
#include <qcefview.h>

namespace {

TEST(WebPage, BuiltInPageCallsTheProgramAndGetsItsAnswer) {
    // One runtime for the program's real-browser tests, ended after the last of them.
    testsupport::realBrowser();

    {
        ShowUrlForm form;
        form.resize(400, 300);
        form.show();
        form.openUrl("file:///spec/html/html/webtest/page.html");
        const QString expected = QString::fromUtf8("net:boolean:function:中文");
        EXPECT_TRUE(testsupport::browserWait([&] { return form.view()->title() == expected; }))
            << form.view()->title().toStdString();
        EXPECT_TRUE(form.isPageLoaded());
    }
}

} // namespace
