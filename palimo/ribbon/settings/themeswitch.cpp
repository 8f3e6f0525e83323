#include "ribbon/settings/themeswitch.h"

#include "foundation/dialogs/shareddialogs.h"
#include "foundation/widgets/themehelper.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/actions/themedaction.h"
#include "ribbon/bar/mainribbon.h"
#include "saribbonbar.h"

#include <QColor>

ThemeSwitch::ThemeSwitch(MainActions& actions, MainRibbon& ribbon, QObject* parent)
    : QObject(parent), m_actions(actions), m_ribbon(ribbon) {}

QColor ThemeSwitch::baseLineColour(bool dark) {
    return dark ? QColor(38, 38, 38, 255) : QColor(246, 246, 246, 255);
}

void ThemeSwitch::switchTheme(int theme) {
    ThemeHelper::setAppearance(theme);
    ThemeHelper::setStyleSheet();
    const bool dark = ThemeHelper::theme() == 2;
    changeCefTheme(dark, true);
    const int cloudIcon = shownCloudStatusIcon(m_actions.uploadCloudAct);
    reloadThemedIcons(m_actions.actionList());
    // The upload command's state pictures are the theme's too: those of the theme left behind
    // would come back with the next state refresh (dark strokes on the dark ribbon).
    rebuildCloudStatusIcons(m_actions.uploadCloudAct, cloudIcon);
    // A new fold button picks up the new sheet's arrows; the folded state survives.
    SARibbonBar* bar = m_ribbon.bar();
    const bool folded = bar->isMinimumMode();
    bar->showMinimumModeButton(false);
    bar->setTabBarBaseLineColor(baseLineColour(dark));
    bar->showMinimumModeButton(true);
    bar->setMinimumMode(folded);
    bar->updateRibbonGeometry();
    emit themeApplied(themeToString(dark ? 2 : 1));
}
