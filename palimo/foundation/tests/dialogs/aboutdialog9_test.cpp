/*
 * Builds the about dialog with the AI features on and off and compares its texts, link addresses
 * and sizes, then checks the version and notices of AboutForm. Widgets are looked up by object
 * name, so renaming one makes the lookup return null and the test crash.
 */
#include "foundation/dialogs/aboutdialog9.h"
#include "foundation/dialogs/aboutform.h"

#include "foundation/process/processstate.h"
#include "servicesettings.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

TEST(AboutDialog9, TextsLinksAndUpdateButton) {
    ScopedServiceSettings settings;
    settings.set(ServiceHost::ProductSite, "https://www.example.org");
    for (bool ai : {true, false}) {
        // Set before the dialog is built, so the dialog sees it from its constructor on. It picks
        // the folder of two links, while the licence link stays in /protocol/ both times.
        g_aiFeaturesEnabled = ai;
        AboutDialog9 dlg;
        EXPECT_EQ(dlg.windowTitle(), "关于palimo");
        EXPECT_EQ(dlg.size(), QSize(550, 420));
        EXPECT_EQ(dlg.findChild<QLabel*>("version")->text(), "当前版本: 9.7.0.26013");
        const QString folder = ai ? "/protocolai/" : "/protocol/";
        EXPECT_TRUE(dlg.findChild<QLabel*>("link2")->text().contains(
            "href=\"https://www.example.org" + folder + "UseAgreement.html\""));
        EXPECT_TRUE(dlg.findChild<QLabel*>("link3")->text().contains(
            "href=\"https://www.example.org" + folder + "privacyAgreement.html\""));
        EXPECT_TRUE(dlg.findChild<QLabel*>("link4")->text().contains(
            "href=\"https://www.example.org/protocol/LICENSE.txt\""));
        EXPECT_TRUE(dlg.findChild<QLabel*>("link1")->text().contains(">官网<"));

        QSignalSpy update(&dlg, &AboutDialog9::checkUpdateClick);
        dlg.show();
        dlg.findChild<QPushButton*>("checkupdate")->click();
        // The second click shows that the first neither closed the dialog nor disabled the button.
        dlg.findChild<QPushButton*>("checkupdate")->click();
        EXPECT_EQ(update.count(), 2);
        EXPECT_TRUE(dlg.isVisible());

        dlg.on_toggle_clicked(true);
        EXPECT_EQ(dlg.size(), QSize(550, 500));
        dlg.on_toggle_clicked(false);
        EXPECT_EQ(dlg.size(), QSize(550, 420));
    }
    // The flag is global and outlives this test, so it is set back for those that follow.
    g_aiFeaturesEnabled = true;
}

TEST(AboutForm, VersionAndNotices) {
    AboutForm form;
    EXPECT_EQ(form.findChild<QLabel*>("label_version_value")->text(), "9.7.0.26013");
    EXPECT_EQ(form.findChild<QLabel*>("label_version_title")->text(), "版本号：");
    EXPECT_TRUE(form.findChild<QTextBrowser*>("textBrowser")->toPlainText().contains("FreeType2"));
}

}  // namespace
