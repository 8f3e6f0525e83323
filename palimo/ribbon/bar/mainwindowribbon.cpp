/*
 * Puts the ribbon's parts together and ties them to the document area. The actions come first, the
 * ribbon is built from them, and the state rules and theme switch need both, so the constructor's
 * order cannot be shuffled. From then on each sub-window activation runs the rules, and
 * connectCommands() hands one receiver to the boxes and to the actions.
 */
#include "ribbon/bar/mainwindowribbon.h"

#include "ribbon/actions/actionstaterules.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/settings/settingscenter.h"
#include "ribbon/settings/themeswitch.h"
#include "saribbonbar.h"

#include <QAction>
#include <QMdiArea>
#include <QTimer>

MainWindowRibbon::MainWindowRibbon(QWidget* mainWindow, QMdiArea* mdiArea, QWidget* barParent)
    : QObject(mainWindow), m_actions(new MainActions(mainWindow, mdiArea)) {
    m_ribbon = new MainRibbon(*m_actions, mainWindow, barParent);
    m_ribbon->applyStoredAlignment();
    m_rules = new ActionStateRules(*m_actions, *m_ribbon, mdiArea, mainWindow);
    m_rules->updateViewActions(nullptr);  // before any document: all document actions off
    m_actions->openAct->setEnabled(true); // the quick-access bar's open stays usable
    // m_rules is the timer's context object, so the call is dropped if the rules are destroyed
    // within the delay.
    QTimer::singleShot(kToolTipDelayMs, m_rules,
                       [rules = m_rules] { rules->setToolTipsEnabled(true); });
    m_settings = new SettingsCenter(*m_actions, mainWindow);
    m_theme = new ThemeSwitch(*m_actions, *m_ribbon, mainWindow);
    connect(mdiArea, &QMdiArea::subWindowActivated, m_rules,
            &ActionStateRules::onsubWindowActivated);
    m_actions->syncReadBkMenu();
}

SARibbonBar* MainWindowRibbon::bar() const {
    return m_ribbon->bar();
}

QStringList MainWindowRibbon::connectCommands(QObject* receiver) {
    m_ribbon->connectCommands(receiver);
    return m_actions->connectCommands(receiver);
}

void MainWindowRibbon::holdToolTips(QObject* watched) {
    if (watched)
        watched->installEventFilter(m_rules);
}
