// SettingDialog: the preference table, loading, saving, resetting and announcing.
#include "shell/settings/settingdialog.h"

#include "foundation/files/notepaths.h"
#include "shell/settings/settingpreference.h"
#include "shell/window/mainwindow.h"

#include <QCheckBox>
#include <QSettings>

namespace {
using D = SettingDialog;
} // namespace

// In the store's group order; the reading background is copied from the main window, not read.
const QVector<SettingDialog::Preference>& SettingDialog::preferences() {
    // Each row sets exactly one of the two member pointers, which is how the code below tells bool
    // from int. The last two columns are the load default and the reset value, and an empty {}
    // opts out: the reading background is not loaded, while START_LEFT, TEXT_SMOOTH and
    // CHECK_REGISTRY survive a reset. SCALE_MODE differs on purpose of use: 1 when nothing is
    // stored, 0 after a reset. Rows with type -1 are stored but not announced.
    static const QVector<Preference> table{
        {D::PageSingle, "LAYOUT/PAGE_SINGLE", nullptr, nullptr, &D::m_pageSingle, nullptr, true, true},
        {D::PageContinue, "LAYOUT/PAGE_CONTINUE", nullptr, nullptr, &D::m_pageContinue, nullptr, true, true},
        {D::ScaleMode, "LAYOUT/SCALE_MODE", "Layout", "scaleMode", nullptr, &D::m_scaleMode, 1, 0},
        {-1, "DOUBLEPAGE/START_LEFT", nullptr, nullptr, &D::m_startLeft, nullptr, true, {}},
        {D::ShowGap, "DOUBLEPAGE/SHOW_GAP", "Layout", "isDoublePageGap", &D::m_showGap, nullptr, true, true},
        {-1, "RENDER/TEXT_SMOOTH", nullptr, nullptr, &D::m_textSmooth, nullptr, true, {}},
        {D::PageCache, "RENDER/PAGE_CACHE", "Render", "isPageCache", &D::m_pageCache, nullptr, true, true},
        {D::AutoCache, "RENDER/AUTO_CACHE", "Render", "isAutoCache", &D::m_autoCache, nullptr, true, true},
        {-1, "APP/CHECK_REGISTRY", nullptr, nullptr, &D::m_checkRegistry, nullptr, true, {}},
        {D::LastReadTwit, "APP/LAST_READ_TWIT", "Convention", "isLastReadTwit", &D::m_lastReadTwit, nullptr, true, true},
        {D::OpenLastFile, "APP/OPEN_LAST_FILE", "Convention", "isOpenLastFile", &D::m_openLastFile, nullptr, false, false},
        {D::CloseMulTags, "APP/CLOSE_MUL_TAGS", "Convention", "isCloseMultipleTags", &D::m_closeMulTags, nullptr, true, true},
        {D::TagShowToolsBar, "TAG/TAG_SHOW_TOOLSBAR", "Tag", "isTagShowToolsBar", &D::m_tagShowToolsBar, nullptr, true, true},
        {D::ReadingBackground, "READBG/READING_BACKGROUND", "ReadingBG", "readingBackground", nullptr, &D::m_readingBackground, {}, 0},
        {D::OverallAppearance, "APPEARANCE/OVERALL_APPEARANCE", "Apperance", "overallAppearance", nullptr, &D::m_appearance, 0, 0},
        {D::ChooseTextShowToolsBar, "APP/CHOOSETEXT_SHOW_TOOLSBAR", "Convention", "isChooseTextShowToolsBar", &D::m_chooseTextShowToolsBar, nullptr, true, true},
        {D::HandModeChooseText, "APP/HANDMODE_CHOOSETEXT", "Convention", "isHandModeChooseText", &D::m_handModeChooseText, nullptr, true, true},
        {D::ShowEnglish, "APP/SHOW_ENGLISH", "Convention", "isShowEnglish", &D::m_showEnglish, nullptr, false, false},
        {D::ShowOpenScreen, "APP/SHOW_OPEN_SCREEN", "Convention", "isShowOpenScreen", &D::m_showOpenScreen, nullptr, true, true},
        {D::ShowImgToolsBar, "APP/SHOW_IMG_TOOLSBAR", "Convention", "isShowImgToolsBar", &D::m_showImgToolsBar, nullptr, true, true},
        {D::MidBtnRoll, "APP/MID_BTN_ROLL", "Convention", "isMouseMidButtonRoll", &D::m_midBtnRoll, nullptr, false, false},
        {D::CheckUpdateTime, "UPDATE/CHECK_UPDATE_TIME", "Update", "checkUpdate", nullptr, &D::m_checkUpdateTime, 1, 1},
    };
    return table;
}

SettingDialog::SettingDialog(QWidget* parent)
    : QDialog(parent), m_settings(new QSettings) {
    // The registered name has to match the spelling in changeSetup's declaration, by which Qt
    // looks up the argument type.
    qRegisterMetaType<SettingDialog::SetupType>("SettingDialog::SetupType");
    // Appending in suffix order keeps both lists parallel, as FileAssociation expects: "zek" and
    // "palimo90.ZEK" share index 0.
    for (const QString& suffix : m_suffixes)
        m_progIds << QStringLiteral("palimo90.") + suffix.toUpper();
    buildForm();
    loadSettings();
    syncForm();
}

SettingDialog::~SettingDialog() {
    // The settings object has no parent, so nothing else frees it.
    delete m_settings;
}

// Points into this dialog, so the result must not outlive it, and the caller has to know from the
// type whether it is a bool or an int.
void* SettingDialog::fieldOf(const Preference& p) {
    return p.flag ? static_cast<void*>(&(this->*p.flag)) : static_cast<void*>(&(this->*p.number));
}

void SettingDialog::loadSettings() {
    for (const Preference& p : preferences()) {
        if (!p.loadDefault.isValid())
            continue;
        const QVariant v = m_settings->value(QLatin1String(p.key), p.loadDefault);
        if (p.flag)
            this->*p.flag = v.toBool();
        else
            this->*p.number = v.toInt();
    }
    // The cast yields null when there is no main window, or when the instance is another type; the
    // mode is then 0.
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    m_readingBackground = window ? window->preferences().readingBackgroundMode : 0;
}

void SettingDialog::writePreference(const Preference& p) {
    const QString key = QLatin1String(p.key);
    if (p.flag)
        m_settings->setValue(key, this->*p.flag);
    else
        m_settings->setValue(key, this->*p.number);
}

// Writes all rows, including those without a load default or a reset value, and syncs once at the
// end.
void SettingDialog::saveSettings() {
    for (const Preference& p : preferences())
        writePreference(p);
    m_settings->sync();
}

// The order matters: fields first, then the store, then the signal. The main window answers
// resetAllSetup by calling emitAllSetup, which hands out these same fields, so an earlier signal
// would announce the old values.
void SettingDialog::restoreDefaults() {
    for (const Preference& p : preferences()) {
        if (!p.reset.isValid())
            continue;
        if (p.flag)
            this->*p.flag = p.reset.toBool();
        else
            this->*p.number = p.reset.toInt();
    }
    saveSettings();
    syncForm();
    emit resetAllSetup();
}

// The outer loop makes the order follow the enum, not the table: ReadingBackground is the
// fourteenth row but, with type 4, is announced fifth. Starting at 0 leaves out the -1 rows. A
// type added after CheckUpdateTime would need a new upper bound.
void SettingDialog::emitAllSetup() {
    for (int type = 0; type <= CheckUpdateTime; ++type)
        for (const Preference& p : preferences())
            if (p.type == type)
                emit changeSetup(SetupType(type), fieldOf(p));
}

// Writes the value at once and announces it.
void SettingDialog::storeAndAnnounce(const Preference& p) {
    // Stored and synced before the signal, because MainWindow::applySetup leaves some types to
    // parts that read the store.
    writePreference(p);
    m_settings->sync();
    if (p.type >= 0)
        emit changeSetup(SetupType(p.type), fieldOf(p));
}

// 0 is single, 1 single continuous, 2 double, 3 double continuous.
int SettingDialog::layoutIndex() const {
    return (m_pageSingle ? 0 : 2) + (m_pageContinue ? 1 : 0);
}

QString SettingDialog::noteFolder() {
    return noteFilesFolder();
}

// The inverse of layoutIndex: 3 is not below 2 and is odd, so it gives double and continuous. The
// gap option shows only for the double layouts, 2 and 3. Only the fields change here; saveSettings
// writes them.
void SettingDialog::onPageLayoutChanged(int index) {
    m_pageSingle = index < 2;
    m_pageContinue = index % 2 == 1;
    if (m_gapCheck)
        m_gapCheck->setVisible(index > 1);
}

// The index is used as the scale mode itself, so the order of the choices must match the mode
// numbers. Nothing is stored or announced yet.
void SettingDialog::onPageScaleChanged(int index) {
    m_scaleMode = index;
}
