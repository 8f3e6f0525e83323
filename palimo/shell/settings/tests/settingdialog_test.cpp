// SettingDialog on a fresh settings store: defaults, reset, the layout choice, the announcements,
// and the settings page's reads and writes.
#include "foundation/data/shortcutkeys.h"
#include "foundation/data/sqlitehelp.h"
#include "shell/settings/settingdialog.h"
#include "urlcatcher.h"

#include <QRect>

#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// These tests build a SettingDialog on a cleared QSettings store, call it as the form or the
// settings page would, and compare its fields, the stored keys and the changeSetup announcements.
// The dialog takes its values from the store, so a test that needs a stored value writes it before
// constructing the dialog. Sections are compared as compact JSON text, which is stable because
// QJsonObject keeps its keys sorted. Announcements carry a type number and an untyped pointer to
// the value, so a reader must know from the type whether an int or a bool lies behind it.
QString compact(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

class SettingDialogTest : public ::testing::Test {
protected:
    // The store outlives a dialog, so values left by one test would otherwise become the next
    // one's starting state.
    void SetUp() override { QSettings().clear(); }

    // The announced types, in order.
    static QStringList record(const QList<QList<QVariant>>& spy) {
        // Keeps only the type number of each call; the second argument is a raw pointer and is not
        // followed here. Types 0 and 1 give the list "0", "1".
        QStringList out;
        for (const auto& call : spy)
            out << QString::number(call[0].toInt());
        return out;
    }
};

TEST_F(SettingDialogTest, EmptyStoreReadsTheLoadDefaults) {
    SettingDialog d;
    EXPECT_TRUE(d.pageSingle());
    EXPECT_TRUE(d.pageContinue());
    EXPECT_EQ(d.scaleMode(), 1);
    EXPECT_EQ(d.checkUpdateTime(), 1);
    EXPECT_EQ(d.appearance(), 0);
    // Follows from the two flags above: single and continuous together make index 1.
    EXPECT_EQ(d.layoutIndex(), 1);
    EXPECT_FALSE(d.isVisible()) << "the form is built, never shown";
}

TEST_F(SettingDialogTest, ResetKeepsThreeKeysAndOtherPartsKeys) {
    QSettings s;
    // Each value differs from what the reset or the load would give, so the checks below can tell
    // a kept key from a rewritten one.
    s.setValue("LAYOUT/SCALE_MODE", 3);
    s.setValue("DOUBLEPAGE/START_LEFT", false);
    s.setValue("RENDER/TEXT_SMOOTH", false);
    s.setValue("APP/CHECK_REGISTRY", false);
    s.setValue("APP/SHOW_ENGLISH", true);
    s.setValue("MainWindow-geomery", QRect(1, 2, 3, 4));
    s.sync();
    SettingDialog d;
    QSignalSpy reset(&d, &SettingDialog::resetAllSetup);
    d.restoreDefaults();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(d.scaleMode(), 0) << "a reset gives automatic, although an empty store reads 1";
    QSettings after;
    EXPECT_EQ(after.value("LAYOUT/SCALE_MODE").toInt(), 0);
    EXPECT_FALSE(after.value("APP/SHOW_ENGLISH").toBool());
    EXPECT_FALSE(after.value("DOUBLEPAGE/START_LEFT").toBool());
    EXPECT_FALSE(after.value("RENDER/TEXT_SMOOTH").toBool());
    EXPECT_FALSE(after.value("APP/CHECK_REGISTRY").toBool());
    EXPECT_EQ(after.value("MainWindow-geomery").toRect(), QRect(1, 2, 3, 4));
    // Never stored by this test, and toInt() on a missing key gives 0, so the 1 shows that the
    // reset writes its defaults out.
    EXPECT_EQ(after.value("UPDATE/CHECK_UPDATE_TIME").toInt(), 1);
}

TEST_F(SettingDialogTest, LayoutIndexSplitsIntoTheTwoFlags) {
    SettingDialog d;
    // Indexes below 2 mean single page and odd ones mean continuous: 2 gives neither flag, 3 gives
    // continuous only. layoutIndex() has to put the same number together again.
    const struct {
        int index;
        bool single, continuous;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, true}};
    for (const auto& c : cases) {
        d.onPageLayoutChanged(c.index);
        EXPECT_EQ(d.pageSingle(), c.single) << c.index;
        EXPECT_EQ(d.pageContinue(), c.continuous) << c.index;
        EXPECT_EQ(d.layoutIndex(), c.index);
    }
}

TEST_F(SettingDialogTest, EmitAllSetupAnnouncesEveryTypeInOrderWithItsField) {
    // Two values away from their defaults, so a type wired to the wrong field shows up: they must
    // appear as 2=150 and 17=1 below.
    QSettings().setValue("LAYOUT/SCALE_MODE", 150);
    QSettings().setValue("APP/MID_BTN_ROLL", true);
    SettingDialog d;
    QStringList values;
    QObject::connect(&d, &SettingDialog::changeSetup, &d,
            [&values](SettingDialog::SetupType type, void* value) {
                // The pointer has no type of its own. These four types point at an int and the
                // others at a bool, so a new int setting has to be added here before its value is
                // read correctly.
                const bool isInt = type == SettingDialog::ScaleMode ||
                                   type == SettingDialog::ReadingBackground ||
                                   type == SettingDialog::OverallAppearance ||
                                   type == SettingDialog::CheckUpdateTime;
                values << QStringLiteral("%1=%2").arg(type).arg(
                    isInt ? *static_cast<int*>(value) : int(*static_cast<bool*>(value)));
            },
            Qt::DirectConnection);
    d.emitAllSetup();
    // Types 0 to 18 without a gap. 4 and 7 are 0 because the background and the appearance start
    // at mode 0.
    EXPECT_EQ(values.join(' '), "0=1 1=1 2=150 3=1 4=0 5=1 6=1 7=0 8=1 9=0 10=1 11=1 12=1 13=1 "
                                "14=0 15=1 16=1 17=1 18=1");
}

TEST_F(SettingDialogTest, SectionsAsThePageReadsThem) {
    SettingDialog d;
    // Section 0 joins layout, background and rendering; the layout travels as the single index 1,
    // not as two flags.
    EXPECT_EQ(compact(d.getSettingsJson(0)),
              "{\"Layout\":{\"isDoublePageGap\":true,\"pageLayout\":1,\"scaleMode\":1},"
              "\"ReadingBG\":{\"readingBackground\":0},"
              "\"Render\":{\"isAutoCache\":true,\"isPageCache\":true}}");
    const QJsonObject general = d.getSettingsJson(1);
    EXPECT_EQ(compact(general.value("Convention").toObject()),
              "{\"isChooseTextShowToolsBar\":true,\"isCloseMultipleTags\":true,"
              "\"isHandModeChooseText\":true,\"isLastReadTwit\":true,\"isMouseMidButtonRoll\":false,"
              "\"isOpenLastFile\":false,\"isShowEnglish\":false,\"isShowImgToolsBar\":true,"
              "\"isShowOpenScreen\":true}");
    // The key is spelled this way in the data, and the page's className for storing uses the same
    // spelling.
    EXPECT_EQ(compact(general.value("Apperance").toObject()), "{\"overallAppearance\":0}");
    EXPECT_EQ(compact(general.value("Update").toObject()), "{\"checkUpdate\":1}");
    EXPECT_EQ(general.value("Tag").toObject().value("tagPath").toString(),
              SettingDialog::noteFolder());
    EXPECT_TRUE(SettingDialog::noteFolder().endsWith("/Vosk/palimo/note"));
    EXPECT_TRUE(general.value("Tag").toObject().value("isTagShowToolsBar").toBool());
    // Convention, Apperance, Update and Tag, so an added group has to be noticed here.
    EXPECT_EQ(general.size(), 4);
    EXPECT_EQ(compact(d.getSettingsJson(7)), "{\"AboutPalimo\":{\"CurrentVersion\":\"9.7.0.26013\"}}");
    // Numbers without a section, negative ones included, give an empty object and not an error.
    for (int other : {-1, 3, 5, 8})
        EXPECT_EQ(compact(d.getSettingsJson(other)), "{}") << other;
}

TEST_F(SettingDialogTest, ShortcutSectionListsTheShownRows) {
    QTemporaryDir dir;
    // Declared before the dialog, which is handed its address, so the dialog is destroyed first.
    SqliteHelp db;
    ASSERT_TRUE(db.openConnection(dir.filePath("public.db"), "settings-shortcuts"));
    SettingDialog d;
    d.setDatabase(&db);
    // The outer key is present even without a table, so the reader always finds a ShortcutKeys
    // object.
    EXPECT_EQ(compact(d.getSettingsJson(2)), "{\"ShortcutKeys\":{}}") << "no table yet";
    rebuildShortcutKeys(db);
    const QJsonObject keys = d.getSettingsJson(2).value("ShortcutKeys").toObject();
    ASSERT_EQ(keys.size(), 25);
    const auto rows = defaultShortcutRows();
    const QJsonObject first = keys.value("1").toObject();
    EXPECT_EQ(first.value("rowid").toInt(), 1);
    // JSON has one number type, which Qt reports as double; this rules out a rowid sent as text.
    EXPECT_TRUE(first.value("rowid").isDouble());
    EXPECT_EQ(first.value("name").toString(), rows.at(0).first);
    EXPECT_EQ(first.value("keyname").toString(), rows.at(0).second);
    // The keys are rowids written as text and start at 1, so key "25" matches index 24 of the
    // default rows.
    EXPECT_EQ(keys.value("25").toObject().value("name").toString(), rows.at(24).first);
    // Hiding a row drops its key; the rows after it do not move up to fill "3".
    db.exec("update shortcut_keys set isShow = 0 where rowid = 3");
    EXPECT_FALSE(d.getSettingsJson(2).value("ShortcutKeys").toObject().contains("3"));
    db.exec("delete from shortcut_keys");
    EXPECT_EQ(compact(d.getSettingsJson(2)), "{\"ShortcutKeys\":{}}");
}

TEST_F(SettingDialogTest, StoringValuesFromThePage) {
    // One page request per row, with what it announces and stores. pageLayout 2 touches both flags
    // and so announces 0 and 1, the text "2" for checkUpdate is stored as 0, and a missing value
    // is stored as false. An empty QVariant means that the key must not exist afterwards.
    const struct {
        const char* value;     // the page's object
        const char* announced; // types, in order
        const char* key;       // the key to check afterwards
        QVariant stored;
    } cases[] = {
        {R"({"className":"Layout","setName":"pageLayout","value":2})", "0 1", "LAYOUT/PAGE_CONTINUE", false},
        {R"({"className":"Layout","setName":"scaleMode","value":200})", "2", "LAYOUT/SCALE_MODE", 200},
        {R"({"className":"ReadingBG","setName":"readingBackground","value":3})", "4", "READBG/READING_BACKGROUND", 3},
        {R"({"className":"Convention","setName":"isMouseMidButtonRoll","value":true})", "17", "APP/MID_BTN_ROLL", true},
        {R"({"className":"Apperance","setName":"overallAppearance","value":2})", "7", "APPEARANCE/OVERALL_APPEARANCE", 2},
        {R"({"className":"Update","setName":"checkUpdate","value":"2"})", "18", "UPDATE/CHECK_UPDATE_TIME", 0},
        {R"({"className":"Tag","setName":"isTagShowToolsBar"})", "8", "TAG/TAG_SHOW_TOOLSBAR", false},
        // Names compare with letter case: nothing changes, and the page hears success.
        {R"({"className":"Layout","setName":"layout","value":1})", "", "LAYOUT/PAGE_SINGLE", QVariant()},
        {R"({"className":"layout","setName":"scaleMode","value":3})", "", "LAYOUT/SCALE_MODE", QVariant()},
        {R"({"className":"FileAssociation","setName":".zek","value":true})", "", "LAYOUT/SCALE_MODE", QVariant()},
        {R"({})", "", "LAYOUT/SCALE_MODE", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared for each row, so a key found afterwards can only come from this request.
        QSettings().clear();
        SettingDialog d;
        QSignalSpy spy(&d, &SettingDialog::changeSetup);
        // Unknown names and even an empty object return 1, so the result does not tell whether
        // something was stored.
        EXPECT_EQ(d.applySettingValue(QJsonDocument::fromJson(c.value).object()), 1);
        EXPECT_EQ(record(spy).join(' '), c.announced);
        EXPECT_EQ(QSettings().value(c.key), c.stored);
    }
    QSettings().clear();
    SettingDialog d;
    d.applySettingValue(QJsonDocument::fromJson(R"({"className":"Layout","setName":"pageLayout","value":2})").object());
    EXPECT_FALSE(d.pageSingle());
    EXPECT_FALSE(d.pageContinue());
    // The default given is true, so false proves that the key was really written.
    EXPECT_FALSE(QSettings().value("LAYOUT/PAGE_SINGLE", true).toBool());
}

TEST_F(SettingDialogTest, OpenDirOpensOnlyAnExistingFolder) {
    QTemporaryDir dir;
    QFile file(dir.filePath("note.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Takes over the web schemes too, so an address passed on by mistake would be caught and
    // counted.
    UrlCatcher catcher({"file", "http", "https"});
    SettingDialog d;
    // A plain file, a missing path, a web address and an empty string: each must be dropped
    // without opening anything.
    for (const QString& path : {dir.filePath("note.xml"), dir.filePath("missing"),
                                QString("http://example.invalid/"), QString()})
        d.openDir(path);
    EXPECT_TRUE(catcher.urls.isEmpty());
    d.openDir(dir.path());
    // A file URL is accepted as well as a plain path, and both lead to the same folder URL.
    d.openDir(QUrl::fromLocalFile(dir.path()).toString());
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls.at(0), QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(catcher.urls.at(1), QUrl::fromLocalFile(dir.path()));
}

TEST_F(SettingDialogTest, FormControlsChangeTheValues) {
    SettingDialog d;
    QSignalSpy folder(&d, &SettingDialog::openFilePos);
    // The button has no name to look up, so it is found by its text, the note folder's path.
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == SettingDialog::noteFolder())
            b->click();
    ASSERT_EQ(folder.count(), 1);
    EXPECT_EQ(folder[0][0].toString(), SettingDialog::noteFolder());
    d.onPageScaleChanged(3);
    EXPECT_EQ(d.scaleMode(), 3);
}

} // namespace
