// Window services: the theme switch, the settings-centre commands, the home-button menu, the
// maximise-button record and bringing the window back.
#include "foundation/widgets/themehelper.h"
#include "ribbon/actions/themedaction.h"
#include "ribbon/settings/settingscenter.h"
#include "ribbon/settings/themeswitch.h"
#include "ribbon/window/snaplayoutbuttonhelper.h"
#include "ribbon/window/windowservices.h"
#include "ribbonfixture.h"
#include "saribbonbar.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Both helpers convert to one pixel format because QImage's == calls images of different formats
// unequal even when they look the same.
QImage pictureOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(32, 32), mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
// The resources are initialised before the path is read. A missing file gives a null image, not an
// error.
QImage themeFile(const char* theme, const char* name) {
    initRibbonResources();
    return QImage(QStringLiteral(":/theme/%1/%2").arg(QLatin1String(theme), QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

// The theme state is reached through static functions and outlives a test, so it is reset at the
// start and again at the end to keep it from leaking into other tests.
TEST(ThemeSwitchTest, IconsBaseLineAndTitleBarFollowTheTheme) {
    ThemeHelper::resetForTest();
    ThemeHelper::setAppearance(1);
    ThemeHelper::setStyleSheet();
    RibbonWindow w;
    QAction* hand = w.a().handAct;
    // Proves that the pictures are found: a missing icon and a missing file would both give null
    // images, which compare equal.
    ASSERT_FALSE(themeFile("dark", "hand.png").isNull());
    EXPECT_EQ(pictureOf(hand->icon()), themeFile("light", "hand.png"));
    // Names a themed picture but has no icon, to show that a reload alone doesn't create one.
    QAction iconless(QStringLiteral("x"));
    iconless.setProperty("iconPathData", QStringList{QStringLiteral("hand.png")});
    QSignalSpy applied(&w.assembled->themeSwitch(), &ThemeSwitch::themeApplied);

    // Folded before the switch, so that the later check shows the theme change keeps this state.
    w.ribbon().bar()->setMinimumMode(true);
    w.assembled->themeSwitch().switchTheme(2);
    EXPECT_EQ(pictureOf(hand->icon()), themeFile("dark", "hand.png"));
    // The disabled state has a picture file of its own, so the switch must replace it along with
    // the normal one.
    EXPECT_EQ(pictureOf(hand->icon(), QIcon::Disabled), themeFile("dark", "hand_grey.png"));
    EXPECT_EQ(pictureOf(w.a().settingsCenterActs.at(0)->icon()),
              themeFile("dark", "preference.png"));
    reloadThemedIcons({&iconless});
    EXPECT_TRUE(iconless.icon().isNull()) << "a null icon stays null";
    EXPECT_EQ(w.ribbon().bar()->tabBarBaseLineColor(), QColor(38, 38, 38));
    EXPECT_TRUE(w.ribbon().bar()->isMinimumMode()) << "the folded ribbon stays folded";
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.at(0).at(0).toString(), QStringLiteral("dark"));

    w.assembled->themeSwitch().switchTheme(1);
    EXPECT_EQ(pictureOf(hand->icon()), themeFile("light", "hand.png"));
    EXPECT_EQ(w.ribbon().bar()->tabBarBaseLineColor(), QColor(246, 246, 246));
    ThemeHelper::resetForTest();
}

// Three triggered entries give one emission on each of the four spies, so the entries and the
// signals don't pair off one to one.
TEST(SettingsCenterTest, EntriesLeaveAsSignalsAndClearingTheCacheLogsOut) {
    RibbonWindow w;
    SettingsCenter& center = w.assembled->settingsCenter();
    QSignalSpy pages(&center, &SettingsCenter::showSettingPage);
    QSignalSpy documents(&center, &SettingsCenter::openDocument);
    QSignalSpy account(&center, &SettingsCenter::accountCommand);
    QSignalSpy analysis(&center, &SettingsCenter::clearAnalysisCache);
    w.a().settingsCenterActs.at(5)->trigger();
    w.a().settingsCenterActs.at(1)->trigger();
    w.a().settingsCenterActs.at(3)->trigger();
    // Called before the counts are checked, so a signal sent by mistake for 6 would raise one of
    // them above 1.
    center.settingActions(6); // unknown: nothing
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 7);
    ASSERT_EQ(documents.count(), 1);
    EXPECT_TRUE(documents.at(0).at(0).toString().endsWith(QStringLiteral("/palimo-help-v9.pdf")));
    EXPECT_EQ(analysis.count(), 1);
    ASSERT_EQ(account.count(), 1);
    // The command travels as JSON text; parsing it keeps the check independent of spacing, key
    // order and further fields.
    const QJsonObject command =
        QJsonDocument::fromJson(account.at(0).at(0).toString().toUtf8()).object();
    EXPECT_EQ(command.value(QStringLiteral("op")).toString(), QStringLiteral("logout"));
    EXPECT_TRUE(w.a().settingsCenterMenu->isEnabled());
    EXPECT_TRUE(SettingsCenter::feedbackUrl().isEmpty()) << "no product site configured";
}

TEST(WindowServicesTest, HomeMenuToolbarExtensionsAndMaximiseButton) {
    CommandRecorder recorder;
    QWidget parent;
    QMenu* menu = createHomeButtonMenu(&parent, &recorder);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("打开文件"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(recorder.calls, QStringList{"open"});
    // Returns before exec(), which would otherwise wait in the menu's own event loop for a user.
    homeBtnContextMenu(QPoint(0, 0), &parent, &recorder); // the null point shows nothing
    delete menu;

    QToolBar bar;
    // A stand-in for the bar's own extension button, whose pop-up would need a real screen.
    bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))->setObjectName(QString());
    // closeToolbarExtensions looks the button up by object name, so the bar's own button gives up
    // the name above and this one is the only match.
    auto* extension = new QToolButton(&bar);
    extension->setObjectName(QStringLiteral("qt_toolbar_ext_button"));
    extension->setCheckable(true);
    // Only a checked extension is clicked, and click() toggles a checkable button, so it ends
    // unchecked.
    extension->setChecked(true);
    closeToolbarExtensions({&bar});
    EXPECT_FALSE(extension->isChecked());

    QPushButton maximise;
    int clicks = 0;
    QObject::connect(&maximise, &QPushButton::clicked, [&] { ++clicks; });
    // At 20 by 20 the synthetic position (0, 0) lies inside the button and (-1, -1) outside, which
    // decides whether a release counts as a click.
    maximise.resize(20, 20);
    SnapLayoutButtonHelper helper;
    helper.button = &maximise;
    helper.inRect = true;
    helper.sendPress();
    EXPECT_TRUE(maximise.isDown());
    // Press and release inside make one click; the release also copies inRect, true here, to the
    // "InRect" property.
    helper.sendRelease(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(maximise.property("InRect").toBool());
    helper.sendPress();
    // Changed between press and release, as when the pointer is dragged off: the release at (-1,
    // -1) adds no click and "InRect" turns false.
    helper.inRect = false;
    helper.sendRelease(false);
    EXPECT_EQ(clicks, 1) << "released outside";
    EXPECT_FALSE(maximise.property("InRect").toBool());
    helper.button = nullptr;
    helper.sendPress(); // no button: nothing
}

// A minimised parent that is not also maximised, full-screen or active takes the branch that obeys
// the flag, so true ends in showMaximized().
TEST(WindowServicesTest, RestoreBringsAMinimisedWindowBack) {
    QWidget top;
    auto* inner = new QWidget(&top);
    top.showMinimized();
    restoreMainWindow(inner, true);
    EXPECT_TRUE(top.isMaximized());
    EXPECT_TRUE(top.isVisible());
    // Without a parent widget the function returns before its show() calls, so the widget stays
    // hidden.
    QWidget orphan;
    restoreMainWindow(&orphan, false); // no parent: nothing
    EXPECT_FALSE(orphan.isVisible());
}
