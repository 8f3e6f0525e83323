#pragma once
// SARibbonStyleOption: the three heights the ribbon bar is built from, installed once for the
// process with SARibbonBar::setStyleOption before the first bar exists.
//
// titleBarHeight: the row above the tabs that holds the bar's own window buttons; it takes
// space only while the bar reserves a non-empty window-button size. tabBarHeight: the row of
// category tabs. categoryHeight: the pannel area under the tabs, pannel margins included.
// A plain value; never fails.
struct SARibbonStyleOption {
    SARibbonStyleOption() = default;
    SARibbonStyleOption(int titleBar, int tabBar, int category)
        : titleBarHeight(titleBar), tabBarHeight(tabBar), categoryHeight(category) {}

    int titleBarHeight = 30;
    int tabBarHeight = 30;
    int categoryHeight = 90;
};
