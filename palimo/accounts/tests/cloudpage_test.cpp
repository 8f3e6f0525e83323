// The built-in drive page in the real browser, offscreen, with the stand-in signed in: the page
// waits for the first token check, shows the user and quota, syncs and lists the root folder;
// a file name holding markup shows as text.
#include "accounts/cloudform.h"
#include "accounts/operatorhwcloud.h"
#include "clouddrivefixture.h"
#include "realbrowser.h"
#include "web/bridgehost.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject driveFile(const QString& id, const QString& name, const QString& parent,
                      const QString& mime) {
    return {{"id", id},     {"fileName", name}, {"parentFolder", QJsonArray{parent}},
            {"size", 2048}, {"mimeType", mime}, {"editedByMeTime", "2024-05-01"},
            {"sha256", "h"}};
}

// The main window's answers that the drive page needs.
class DriveHost : public BridgeHost {
public:
    void openUrlInBrowser(const QString&) override {}
    bool signInModally() override { return false; }
    void perCenterSetCurrentMainTab(const QString&, const QString&) override {}
    void closePerCenter() override {}
    bool clearCache() override { return false; }
    bool cloudDriveHasAccessToken() override { return OperatorHWCloud::hasAccessToken(); }
    bool cloudStartupCheckFinished() override { return HWCloudState::startupCheckFinished(); }
    MemberRightsInfoDialog* popupDialog() override { return nullptr; }
    void releasePopupDialog(MemberRightsInfoDialog*) override {}
};

} // namespace

TEST_F(CloudDriveTest, TheDrivePageShowsTheSignedInUsersRootFolder) {
    testsupport::realBrowser();
    const QJsonObject listing{
        {"files", QJsonArray{driveFile("app", "zekCloudFiles", "root",
                                       "application/vnd.vozari-apps.folder"),
                             driveFile("f1", "<b>bold</b>.pdf", "root", "application/pdf")}}};
    fake.route("GET", "/drive/v1/files", FakeReply::json(QJsonDocument(listing).toJson()));
    fake.route("GET", "/drive/v1/about",
               FakeReply::json(R"({"user":{"displayName":"张三"},"storageQuota":)"
                               R"({"userCapacity":"10737418240","usedSpace":"1073741824"}})"));
    DriveHost host;
    BridgeHost::install(&host);
    HWCloudState::setUserId("u1");
    HWCloudState::setRootFolderId("root");
    HWCloudState::setLastRenewal(QDateTime::currentDateTime());
    {
        CloudForm form;
        form.client()->setLastUpdateTime(QDateTime::currentDateTime());
        form.resize(900, 600);
        form.show();
        QCefView* view = form.pageView()->view();
        const QString probe = "document.getElementById('fileRows').textContent + '|' + "
                              "document.getElementById('userName').textContent + '|' + "
                              "document.getElementById('quotaText').textContent + '|' + "
                              "document.querySelectorAll('#fileRows b').length + '|' + "
                              "document.getElementById('driveView').hidden";
        // The page waits for the first token check before it asks anything: nothing shows.
        const QString views = "document.readyState + ':' + "
                              "document.getElementById('offlineView').hidden + "
                              "document.getElementById('loginView').hidden + "
                              "document.getElementById('driveView').hidden";
        testsupport::waitForPageValue(view, views,
                                      [](const QString& v) { return v.startsWith("complete"); });
        QTest::qWait(300);
        EXPECT_EQ(testsupport::pageValue(view, views), "complete:truetruetrue");
        EXPECT_TRUE(fake.requests().isEmpty());
        HWCloudState::setStartupCheckFinished();
        const QString text = testsupport::waitForPageValue(
            view, probe, [](const QString& v) { return v.contains("<b>bold</b>.pdf"); });
        EXPECT_TRUE(text.contains("<b>bold</b>.pdf")) << text.toStdString();
        EXPECT_TRUE(text.contains("张三")) << text.toStdString();
        EXPECT_TRUE(text.contains("1.00GB / 10GB")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("|0|false")) << text.toStdString();
    }
    BridgeHost::install(nullptr);
}
