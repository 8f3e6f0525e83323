#pragma once
// MainWindowRibbon: the ribbon subsystem as the main window sees it, assembled in the order
// the main window's initialisation step needs: the settings-centre and command actions, their
// state with no document (all document actions disabled), the ribbon bar, the stored tab
// alignment, the state rules, the settings-centre commands and the theme switch.
//
// The main window places bar() above its document area, calls connectCommands(itself) so that
// each action reaches the main window's command slot of the same name, and forwards the
// document area's sub-window changes (done here). Tool tips of the ribbon's boxes (and of
// whatever else holdToolTips() is given) stay hidden for the first 6000 ms.
//
// Ownership: every part is a child of the main window and lives as long as it; GUI thread
// only; nothing throws.
#include <QObject>

class ActionStateRules;
class MainActions;
class MainRibbon;
class QMdiArea;
class QWidget;
class SARibbonBar;
class SettingsCenter;
class ThemeSwitch;

class MainWindowRibbon : public QObject {
    Q_OBJECT
public:
    // mdiArea must exist; it is followed through subWindowActivated. The bar is made as a
    // child of barParent (see MainRibbon).
    MainWindowRibbon(QWidget* mainWindow, QMdiArea* mdiArea, QWidget* barParent = nullptr);

    SARibbonBar* bar() const;
    MainActions& actions() const { return *m_actions; }
    MainRibbon& ribbon() const { return *m_ribbon; }
    ActionStateRules& stateRules() const { return *m_rules; }
    SettingsCenter& settingsCenter() const { return *m_settings; }
    ThemeSwitch& themeSwitch() const { return *m_theme; }

    // See the class comment; returns the command slots receiver lacks so far.
    QStringList connectCommands(QObject* receiver);
    // Hides watched's tool tips until the start-up delay has passed.
    void holdToolTips(QObject* watched);

    static constexpr int kToolTipDelayMs = 6000;

private:
    MainActions* m_actions;
    MainRibbon* m_ribbon;
    ActionStateRules* m_rules;
    SettingsCenter* m_settings;
    ThemeSwitch* m_theme;
};
