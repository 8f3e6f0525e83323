// Links that leave the browser: an address of a scheme the browser does not show goes to the
// desktop only after the user agrees, from a click in the page or in a new window, also
// in the views that hand new windows to their owner (third-party login pages).
#include "dialoganswers.h"
#include "realbrowser.h"
#include "urlcatcher.h"
#include "web/qcefviewimpl.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// Clicks the page where the test page's full-size link lies: a real click, so the browser
// counts it as the user's. The pointer moves over the page until the page has seen it (its
// title turns "hover"), so the click does not come before the page takes input.
void clickPage(QCefView& view) {
    QWidget* web = view.focusProxy();
    QWidget* target = web && web->focusProxy() ? web->focusProxy() : web;
    ASSERT_NE(target, nullptr);
    int moves = 0;
    ASSERT_TRUE(testsupport::browserWait([&] {
        QTest::mouseMove(target, QPoint(30 + moves % 2, 30)); // a move to a new place each time
        ++moves;
        return view.title() == "hover";
    })) << "the page never saw the pointer";
    QTest::mouseMove(target, QPoint(30, 30));
    QTest::qWait(50);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::qWait(50);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(30, 30));
}
} // namespace

TEST(ExternalSchemes, AnotherSchemeReachesTheDesktopOnlyAfterTheUserAgrees) {
    testsupport::realBrowser();
    QTemporaryDir dir;
    const QByteArray block = "style='display:block;width:100%;height:400px'";
    const struct {
        const char* name;
        QByteArray body;
        bool signalView; // new windows go to the owner as a signal
        const char* target;
    } cases[] = {
        {"link", "<a href='palimotest://link' " + block + ">x</a>", false, "palimotest://link"},
        {"new window", "<a href='palimotest://window' target='_blank' " + block + ">x</a>", true,
         "palimotest://window"},
        {"new local window", "<a href='file:///etc/hostname' target='_blank' " + block + ">x</a>",
         true, "file:///etc/hostname"},
    };
    for (const auto& c : cases) {
        for (const bool agree : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (agree ? ", agreed" : ", refused"));
            QFile page(dir.filePath(QStringLiteral("p.html")));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write("<html><head><title>ready</title></head><body style='margin:0' "
                       "onmousemove=\"document.title = 'hover'\">" +
                       c.body + "</body></html>");
            page.close();
            UrlCatcher desktop({QStringLiteral("palimotest"), QStringLiteral("file")});
            ScopedDialogAnswers answers;
            answers.push(int(agree ? QMessageBox::Yes : QMessageBox::No));
            QCefViewImpl view(nullptr, nullptr, Qt::WindowFlags(), c.signalView, true);
            QSignalSpy handedOver(&view, &QCefViewImpl::ownOperNewInstanceOpen);
            view.resize(500, 500);
            view.show();
            view.navigateToUrl(QUrl::fromLocalFile(page.fileName()).toString());
            ASSERT_TRUE(testsupport::browserWait([&] { return view.title() == "ready"; }));
            view.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::kEventDeadlineMs));
            clickPage(view);
            ASSERT_TRUE(testsupport::browserWait([&] { return !answers.requests().isEmpty(); }))
                << "no question";
            QTest::qWait(300);
            EXPECT_EQ(answers.requests().size(), 1);
            EXPECT_TRUE(answers.requests().first().text.contains(c.target))
                << answers.requests().first().text.toStdString();
            QStringList reached;
            for (const QUrl& u : desktop.urls)
                reached << u.toString();
            for (const QVariantList& signal : handedOver)
                reached << signal.value(0).toString();
            EXPECT_EQ(reached, agree ? QStringList{c.target} : QStringList());
        }
    }
}
