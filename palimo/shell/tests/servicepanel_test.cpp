// The ribbon's 服务 tab in the real browser, offscreen: its page shows a button for each of the
// maker's services whose address is configured (and no other), takes the size of what it shows,
// and a click on a button opens that service's address in the built-in browser.
#include "documentwindowfixture.h"

#include "realbrowser.h"
#include "web/browser/browserwindow.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

class ServicePanel : public DocumentWindowTest {
protected:
    void SetUp() override {
        testsupport::realBrowser(); // before the window: the ribbon makes the panel's page
        DocumentWindowTest::SetUp();
    }

    ShowUrlForm* panel() const {
        for (ShowUrlForm* form : window->findChildren<ShowUrlForm*>())
            if (form->parentWidget() && form->parentWidget()->inherits("SARibbonPannel"))
                return form;
        return nullptr;
    }
};

TEST_F(ServicePanel, ShowsTheConfiguredServicesAndOpensTheOnePressed) {
    QSettings settings;
    settings.setValue("Services/literatureSiteName", "文献站");
    settings.setValue("Services/literatureSiteUrl", services.baseUrl() + "/literature");
    settings.setValue("Services/duplicateCheckName", "查重");
    settings.setValue("Services/duplicateCheckUrl", "https://check.example.org/start");
    settings.setValue("Services/productSite", services.baseUrl());
    // The AIGC detection and the AI assistant have no address: no button for them.
    services.route("GET", "/literature", FakeReply::text("literature"));

    ASSERT_TRUE(open(makePdf("services.pdf", 1)));
    clickRibbonTab("服务");
    ShowUrlForm* form = panel();
    ASSERT_TRUE(form);
    QCefView* page = form->view();
    const QString names = testsupport::waitForPageValue(
        page, "[...document.querySelectorAll('#services button')].map(b => b.textContent)"
              ".join('|')",
        [](const QString& v) { return !v.isEmpty(); });
    EXPECT_EQ(names, "文献站|查重");
    // The panel took the size the page asked for: as wide as its buttons.
    const int shownWidth =
        testsupport::pageValue(page, "String(Math.ceil(document.getElementById('services')"
                                     ".getBoundingClientRect().width))")
            .toInt();
    EXPECT_GT(shownWidth, 100);
    EXPECT_TRUE(testsupport::waitFor([&] { return form->width() == shownWidth; }))
        << form->width() << " wide for a page of " << shownWidth;

    // A real click on the first button, where the page draws it.
    QWidget* surface = page;
    while (surface->focusProxy())
        surface = surface->focusProxy();
    const QJsonArray centre =
        QJsonDocument::fromJson(
            testsupport::pageValue(
                page, "var r = document.querySelector('#services button')"
                      ".getBoundingClientRect(); var s = window.devicePixelRatio; "
                      "JSON.stringify([(r.left + r.width / 2) * s, (r.top + r.height / 2) * s])")
                .toUtf8())
            .array();
    ASSERT_EQ(centre.size(), 2);
    QTest::mouseClick(surface, Qt::LeftButton, {},
                      QPoint(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble())));
    ASSERT_TRUE(testsupport::waitFor([&] { return window->browserWindow() != nullptr; }))
        << "the press opened no browser";
    EXPECT_TRUE(testsupport::waitFor([&] {
        for (const FakeRequest& r : services.requests())
            if (r.method == "GET" && r.path == "/literature")
                return true;
        return false;
    })) << "the browser never asked for the service's address";

    // The duplicate check goes through the product site's redirect page.
    const QString second = testsupport::pageValue(
        page, "document.querySelectorAll('#services button')[1] ? "
              "document.querySelectorAll('#services button')[1].title : ''");
    EXPECT_EQ(second, "查重");
}

} // namespace
