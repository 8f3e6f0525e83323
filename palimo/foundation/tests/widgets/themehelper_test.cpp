/*
 * Checks how a stored appearance becomes an applied theme: the resolved number, the value written
 * back, the application's style sheet and palette, and the pictures the sheets refer to. Cases
 * that apply a theme write the setting, call setStyleSheet(nullptr) and read the outcome from
 * ThemeHelper, QSettings and qApp. All of that state belongs to the whole process, so the fixture
 * clears it around each of its cases. The last groups measure contrast, first between palette
 * colours and then in the pixels of a shown window.
 */
#include "foundation/widgets/themehelper.h"

#include "contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char kKey[] = "APPEARANCE/OVERALL_APPEARANCE";

// Isolates cases that change process-wide state. The palette is saved after the helper's reset and
// put back before the next one, so a theme applied by one case does not pass for the desktop's
// palette in another.
class ThemeHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ThemeHelper::resetForTest();
        QSettings().remove(kKey);
        savedPalette_ = QApplication::palette();
    }
    void TearDown() override {
        QApplication::setPalette(savedPalette_);
        qApp->setStyleSheet(QString());
        ThemeHelper::resetForTest();
        QSettings().remove(kKey);
    }
    // Call this before setStyleSheet(), while the application's palette still stands for the
    // desktop's; a dark Window colour is enough for systemTheme() to give 2.
    static void pretendDesktopIsDark() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        QApplication::setPalette(dark);
    }
    QPalette savedPalette_;
};

// Only 1 and 2 are kept as they are. A missing key, 3 and the out-of-range values 0, 7 and -2 fall
// back to the system's theme, which is 1 under the light palette of the test run.
TEST_F(ThemeHelperTest, StoredValueSelectsSheetAndIsStoredResolved) {
    struct Case {
        QVariant stored;
        int theme;
    } cases[] = {{QVariant(), 1}, {0, 1}, {7, 1}, {-2, 1}, {1, 1}, {2, 2}, {3, 1}};
    for (const Case& c : cases) {
        // Without this reset the choice held in memory from the previous case would win over the
        // value stored below.
        ThemeHelper::resetForTest();
        // An invalid QVariant stands for a key that is absent, which differs from a stored 0.
        if (c.stored.isValid())
            QSettings().setValue(kKey, c.stored);
        else
            QSettings().remove(kKey);
        ThemeHelper::setStyleSheet(nullptr);
        EXPECT_EQ(ThemeHelper::theme(), c.theme) << c.stored.toString().toStdString();
        EXPECT_EQ(ThemeHelper::appearance(), c.theme);
        // The resolved number replaces what was stored, so 7 reads back as 1.
        EXPECT_EQ(QSettings().value(kKey).toInt(), c.theme);
        EXPECT_EQ(ThemeHelper::isDarkTheme(), c.theme == 2);
        const QString folder = c.theme == 2 ? ":/theme/dark" : ":/theme/light";
        EXPECT_TRUE(qApp->styleSheet().contains(folder + "/"));
        EXPECT_FALSE(qApp->styleSheet().contains(c.theme == 2 ? ":/theme/light" : ":/theme/dark"));
    }
}

TEST_F(ThemeHelperTest, FirstStartFollowsDarkDesktopThenStaysFixed) {
    pretendDesktopIsDark();
    EXPECT_EQ(ThemeHelper::systemTheme(), 2);
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_EQ(ThemeHelper::theme(), 2);
    EXPECT_EQ(QSettings().value(kKey).toInt(), 2);

    // The desktop turns light before the next start: the stored choice wins.
    QApplication::setPalette(savedPalette_);
    // The reset plays the part of a restart: the memory is cleared while the setting stays.
    ThemeHelper::resetForTest();
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_EQ(ThemeHelper::theme(), 2);
}

TEST_F(ThemeHelperTest, FollowSystemIsNeverStored) {
    ThemeHelper::setStyleSheet(nullptr);
    ThemeHelper::setAppearance(3);
    // setAppearance() does write 3 as it is; the next setStyleSheet() replaces it with the theme
    // it resolves to, here 1.
    EXPECT_EQ(QSettings().value(kKey).toInt(), 3);
    EXPECT_EQ(ThemeHelper::appearance(), 3);
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_EQ(QSettings().value(kKey).toInt(), 1);

    // The in-memory choice is used without reading the store again.
    ThemeHelper::setAppearance(2);
    // Changing the store behind the helper's back shows which source counts: reading it again
    // would give the light theme.
    QSettings().setValue(kKey, 1);
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_TRUE(ThemeHelper::isDarkTheme());
}

// Before the first setStyleSheet() the theme is 0, neither light nor dark, and picPath() must
// still give a usable folder.
TEST_F(ThemeHelperTest, PicPathBeforeResolutionIsLight) {
    EXPECT_EQ(ThemeHelper::theme(), 0);
    EXPECT_EQ(ThemeHelper::picPath(), ":/theme/light/");
    QSettings().setValue(kKey, 2);
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_EQ(ThemeHelper::picPath(), ":/theme/dark/");
}

TEST_F(ThemeHelperTest, AppliedSheetStartsWithBaseRuleAndHasNoPlaceholder) {
    for (int theme : {1, 2}) {
        ThemeHelper::resetForTest();
        QSettings().setValue(kKey, theme);
        ThemeHelper::setStyleSheet(nullptr);
        const QString sheet = qApp->styleSheet();
        // The match is exact down to the run of spaces, so even reformatting the base rule makes
        // this fail.
        EXPECT_TRUE(sheet.startsWith("QWidget {         font: 10pt \"Microsoft YaHei UI\";    }"));
        EXPECT_FALSE(sheet.contains("$PIC_PATH"));
        // The font the start warms up is the one the rule gives a widget.
        QWidget plain;
        // A style sheet's font reaches a widget when it is polished, which otherwise waits until
        // it is shown.
        plain.ensurePolished();
        EXPECT_EQ(plain.font().family(), ThemeHelper::baseFont().family());
        EXPECT_EQ(plain.font().pointSizeF(), ThemeHelper::baseFont().pointSizeF());
    }
}

// Two placeholders, one of them with a subfolder, show that replacement goes on past the first
// match and keeps the rest of the path.
TEST(ThemeSheet, EveryPlaceholderIsReplaced) {
    const QString sheet = ThemeHelper::composeSheet(
        "a { image: url($PIC_PATH/x.png); } b { image: url($PIC_PATH/titlebar/y.png); }", "dark");
    EXPECT_EQ(sheet.count(":/theme/dark/"), 2);
    EXPECT_FALSE(sheet.contains("$PIC_PATH"));
}

TEST(ThemeSheet, EveryPictureTheSheetsNameExistsInBothThemes) {
    ThemeHelper::initResources();
    // The capture runs up to the closing bracket of url(): "$PIC_PATH/titlebar/y.png)" gives
    // "titlebar/y.png".
    const QRegularExpression ref("\\$PIC_PATH/([^)]+)\\)");
    for (const char* name : {"light", "dark"}) {
        QFile f(QString(":/qss/theme_%1.qss").arg(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        auto it = ref.globalMatch(text);
        int seen = 0;
        while (it.hasNext()) {
            const QString rel = it.next().captured(1);
            // A name found in either sheet is looked up in both folders, so a picture added for
            // one theme alone fails here.
            for (const char* folder : {"light", "dark"})
                EXPECT_TRUE(QFile::exists(QString(":/theme/%1/%2").arg(folder, rel)))
                    << rel.toStdString();
            ++seen;
        }
        // Guards against a pass without any check, should the pattern stop matching the sheets.
        EXPECT_GT(seen, 10);
    }
}

// Each theme's palette: every text role stands out from the grounds it is drawn on.
TEST(ThemePalette, EveryTextRoleIsReadableOnItsGround) {
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    } pairs[] = {{QPalette::Text, QPalette::Base},
                 {QPalette::Text, QPalette::AlternateBase},
                 {QPalette::PlaceholderText, QPalette::Base},
                 {QPalette::WindowText, QPalette::Window},
                 {QPalette::ButtonText, QPalette::Button},
                 {QPalette::HighlightedText, QPalette::Highlight},
                 {QPalette::ToolTipText, QPalette::ToolTipBase},
                 {QPalette::Link, QPalette::Base},
                 {QPalette::LinkVisited, QPalette::Base}};
    for (int theme : {1, 2}) {
        // themePalette() is asked directly, so nothing is applied to the application and the
        // fixture is not needed.
        const QPalette palette = ThemeHelper::themePalette(theme);
        EXPECT_EQ(palette.color(QPalette::Window).lightness() < 128, theme == 2);
        for (const auto& p : pairs)
            EXPECT_GE(testsupport::contrastRatio(palette.color(QPalette::Active, p.text),
                                                 palette.color(QPalette::Active, p.ground)),
                      4.5)
                << theme << ": role " << p.text << " on " << p.ground;
    }
}

// The theme goes to the whole application: its palette, and following the system reads the
// desktop's palette, not the one a dark theme set.
TEST_F(ThemeHelperTest, TheThemesPaletteIsAppliedAndTheDesktopsIsStillRead) {
    QSettings().setValue(kKey, 2);
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base),
              ThemeHelper::themePalette(2).color(QPalette::Base));
    // The application's palette is dark by now, so a systemTheme() that looked at it would answer
    // 2.
    EXPECT_EQ(ThemeHelper::systemTheme(), 1);
    ThemeHelper::setAppearance(1);
    ThemeHelper::setStyleSheet(nullptr);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base),
              ThemeHelper::themePalette(1).color(QPalette::Base));
}

// In either theme an unchecked check box's frame stands out from the box's ground by 4.5:1, as
// a text would (the find panel's, the print dialog's, the message box's own).
// The dark theme's text is one colour in every enabled widget and role, grey when disabled, as
// the palette gives it (a line edit's placeholder too).
TEST_F(ThemeHelperTest, TheDarkThemesTextIsOneColourAndGreyWhenDisabled) {
    QSettings().setValue(kKey, 2);
    ThemeHelper::setStyleSheet(nullptr);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("button"), &window);
    window.ensurePolished();
    const QPalette::ColorRole roles[] = {QPalette::WindowText, QPalette::Text,
                                         QPalette::ButtonText, QPalette::PlaceholderText};
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button)})
        for (QPalette::ColorRole role : roles) {
            // Placeholder text is held to the full text colour too, although Qt by default derives
            // a fainter one from the text.
            EXPECT_EQ(w->palette().color(QPalette::Active, role), QColor("#E1E1E1")) << role;
            EXPECT_EQ(w->palette().color(QPalette::Inactive, role), QColor("#E1E1E1")) << role;
            EXPECT_EQ(w->palette().color(QPalette::Disabled, role), QColor("#7A7A7A")) << role;
        }
}

TEST_F(ThemeHelperTest, AnUncheckedBoxStandsOutFromItsGroundInBothThemes) {
    for (const int theme : {1, 2}) {
        // Style sheets can select by object name, so a box called msgCheckBox may be drawn by
        // other rules and is measured separately.
        for (const char* name : {"", "msgCheckBox"}) {
            SCOPED_TRACE(std::to_string(theme) + " " + name);
            ThemeHelper::resetForTest();
            QSettings().setValue(kKey, theme);
            ThemeHelper::setStyleSheet(nullptr);
            QDialog window;
            window.resize(200, 60);
            auto* box = new QCheckBox(QStringLiteral("区分大小写"), &window);
            box->setObjectName(QLatin1String(name));
            box->move(20, 20);
            box->adjustSize();
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const QImage picture = window.grab().toImage();
            QStyleOptionButton option;
            option.initFrom(box);
            // The rectangle is in the check box's own coordinates; translating it by box->pos(),
            // here (20, 20), turns it into a position in the window's picture.
            const QRect indicator =
                box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            // The ground around the box and the frame's most distinct pixel.
            const QColor ground = testsupport::commonColour(picture, QRect(0, 0, 200, 15));
            EXPECT_GE(testsupport::standOut(picture, indicator.translated(box->pos()), ground),
                      4.5);
        }
    }
}

TEST(ThemeNames, LowerCaseNames) {
    EXPECT_EQ(themeToString(1), "light");
    EXPECT_EQ(themeToString(2), "dark");
    EXPECT_EQ(themeToString(3), "auto");
    // A number outside the three known ones gets a name as well, not an empty string.
    EXPECT_EQ(themeToString(9), "unknown");
}

} // namespace
