// MainWindow's reading background, the settings page and the preference changes it announces.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/process/appenvironment.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/themehelper.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/settings/readingbackground.h"
#include "ribbon/settings/settingscenter.h"
#include "ribbon/settings/themeswitch.h"
#include "search/find/searchdialog.h"
#include "shell/settings/settingdialog.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/bridgehost.h"
#include "web/showurlform.h"

#include <QMdiSubWindow>
#include <QStackedWidget>

// Needs the ribbon to exist already, since it is used here without a check.
void MainWindow::initPreferenceWiring() {
    MainActions& actions = m_ribbon->actions();
    // The ribbon's menu and setReadBkMode both end here: the window keeps the mode and every
    // page view repaints on the new colour.
    connect(&actions, &MainActions::readingBackgroundChanged, this,
            [this](int mode, const QColor& colour) {
                m_preferences.readingBackgroundMode = mode;
                m_preferences.readingBackgroundColor = colour;
                refreshAllPageViews();
            });
    // Must follow the connection above: the ribbon answers with the colour for the stored mode,
    // and the handler is what puts that colour into m_preferences.
    setReadBkMode(m_preferences.readingBackgroundMode, m_preferences.readingBackgroundColor, false);
    connect(&m_ribbon->settingsCenter(), &SettingsCenter::showSettingPage, this,
            &MainWindow::showSettingPage);
    connect(this, &MainWindow::onThemeChange, &m_ribbon->themeSwitch(), &ThemeSwitch::switchTheme);
}

// Only the mode travels to the ribbon. The colour comes back through readingBackgroundChanged, so
// callers may pass an empty QColor, as applySetup does. Without a ribbon the call does nothing.
void MainWindow::setReadBkMode(int readBkMode, QColor c, bool refresh) {
    Q_UNUSED(c)
    if (m_ribbon)
        m_ribbon->actions().setReadBkMode(readBkMode, refresh);
}

QColor MainWindow::getReadBkColor() const {
    return m_preferences.readingBackgroundColor;
}

// Worked out afresh on each call from the mode and the current theme, so there is no cached colour
// to update when either changes.
QColor MainWindow::getReadBkColorOfInterval() const {
    return readingBackgroundIntervalColour(m_preferences.readingBackgroundMode,
                                           ThemeHelper::isDarkTheme());
}

SettingDialog* MainWindow::settingDialog() const {
    return m_settingDialog;
}

// Builds the page on the first call and reuses it afterwards, so the connections inside the block
// are made once per page; repeating them would run each handler several times.
void MainWindow::showSettingPage(int tab) {
    QString address = AppEnvironment::instance().startPageUrl() + QStringLiteral("#/setting");
    if (m_searchDialog)
        m_searchDialog->hide();
    if (!m_settingPage) {
        auto* form = new ShowUrlForm(m_pageStack);
        // Created without a parent and then attached with its own window flags. Calling setParent
        // without the flags would reset them and embed the dialog in the form.
        auto* dialog = new SettingDialog(nullptr);
        // The form keeps its preferences for its lifetime; the dialog stays a hidden window.
        dialog->setParent(form, dialog->windowFlags());
        form->setSettingsBridge(dialog);
        m_settingDialog = dialog;
        // The address matters only on the first opening and names just tab 7. Every call, the
        // first included, also sends the tab number to the page at the end.
        if (tab == 7)
            address += QStringLiteral("?tab=about");
        form->openUrl(address);
        // m_settingPage is not assigned in this method, yet it is dereferenced below, so this call
        // has to have filled it by then.
        insertNotMdiPage(SettingPage, form);
        connect(form, &ShowUrlForm::requestOpenURLInBrowser, this, [](const QString& url) {
            if (BridgeHost* host = BridgeHost::instance())
                host->openUrlInBrowser(url);
        });
        connect(form, &ShowUrlForm::toMainWindowOpenHelperPDF, this, &MainWindow::openHelperPdf);
        connect(form, &ShowUrlForm::toMainWindowCheckUpdate, this, [this] { checkUpdate(true); });
        connect(form, &ShowUrlForm::toMainWindowShowAbout, this, &MainWindow::about);
        connect(dialog, &SettingDialog::resetAllSetup, this, &MainWindow::resetSetup);
        // The value points into the dialog and is valid only while the signal is delivered.
        connect(
            dialog, &SettingDialog::changeSetup, this,
            [this](SettingDialog::SetupType type, void* value) { applySetup(type, value); },
            Qt::DirectConnection);
        connect(dialog, &SettingDialog::openFilePos, this, &MainWindow::openFilePos);
    }
    m_titleBar->showSettingPage(true);
    showStackPage(m_settingPage, true);
    // The cast is unchecked and relies on the settings page being the ShowUrlForm made above. The
    // tab goes out as decimal text, 7 as "7".
    emit static_cast<ShowUrlForm*>(m_settingPage.data())
        ->sigSendMessageToJS(QStringLiteral("updateCurrentIndex"), QString::number(tab));
}

void MainWindow::openHelperPdf() {
    openFileAfterEngine(SettingsCenter::helpManualPath(), QString());
}

// The type decides how value is read: int for ScaleMode, ReadingBackground and OverallAppearance,
// bool for the other cases. This must agree with the member pointers in SettingDialog's preference
// table. The two readers dereference value only when called, so the default branch never touches
// it.
void MainWindow::applySetup(int type, void* value) {
    const auto flag = [value] { return *static_cast<bool*>(value); };
    const auto number = [value] { return *static_cast<int*>(value); };
    WindowPreferences& p = m_preferences;
    switch (type) {
    case SettingDialog::PageSingle:
        p.pageSingle = flag();
        break;
    case SettingDialog::PageContinue:
        p.pageContinue = flag();
        break;
    case SettingDialog::ScaleMode:
        p.scaleMode = number();
        break;
    case SettingDialog::ShowGap:
        // The page views read the gap from the window at every layout.
        p.doublePageShowGap = flag();
        // The empty list stands in for a missing MDI area. Subwindows whose widget is not an
        // MdiChild are passed over.
        for (QMdiSubWindow* sub : m_mdiArea ? m_mdiArea->subWindowList() : QList<QMdiSubWindow*>())
            if (auto* child = qobject_cast<MdiChild*>(sub->widget()))
                emit child->refreshZekfile(true);
        break;
    case SettingDialog::ReadingBackground:
        p.readingBackgroundMode = number();
        // The colour is left empty because setReadBkMode ignores it; the matching one arrives
        // through the ribbon's signal.
        setReadBkMode(p.readingBackgroundMode, QColor(), false);
        break;
    case SettingDialog::OverallAppearance:
        // The appearance is not kept in m_preferences; it goes straight to the theme switch
        // connected in initPreferenceWiring.
        emit onThemeChange(number());
        break;
    case SettingDialog::TagShowToolsBar:
        p.showAnnotationToolbar = flag();
        break;
    case SettingDialog::OpenLastFile:
        p.openLastFiles = flag();
        break;
    case SettingDialog::LastReadTwit:
        p.rememberReadPosition = flag();
        break;
    case SettingDialog::CloseMulTags:
        p.askBeforeClosingTabs = flag();
        break;
    default:
        break; // only stored; the parts that use them read the store
    }
}

// Runs on the dialog's resetAllSetup, after the dialog has reset and saved its own fields. The
// values here match the reset column of its preference table, for example scale mode 0.
void MainWindow::resetSetup() {
    WindowPreferences& p = m_preferences;
    p.pageSingle = true;
    p.pageContinue = true;
    p.scaleMode = 0;
    p.doublePageShowGap = true;
    p.showAnnotationToolbar = true;
    p.openLastFiles = false;
    p.rememberReadPosition = true;
    p.askBeforeClosingTabs = true;
    // Replays each announced value through applySetup, which brings in the reading background and
    // appearance not set above. It emits changeSetup, not resetAllSetup, so it cannot loop back
    // here.
    if (m_settingDialog)
        m_settingDialog->emitAllSetup();
}
