#pragma once
// ThemeSwitch: switches the program between the light and the dark theme at run time.
//
// switchTheme stores the appearance, applies the stylesheet, carries the theme to the embedded
// browser, reloads every themed action icon from the new picture folder, and re-themes the
// ribbon (fold button, tab base line, layout). Parts that draw pictures of their own (the title
// bar, the page views' menus) follow themeApplied.
//
// Ownership: a child of the main window; non-owning pointers to the actions and the ribbon,
// which live as long as it. GUI thread only; nothing throws.
#include <QColor>
#include <QObject>

class MainActions;
class MainRibbon;

class ThemeSwitch : public QObject {
    Q_OBJECT
public:
    ThemeSwitch(MainActions& actions, MainRibbon& ribbon, QObject* parent);

    // The tab base line colour of a theme: rgb(38, 38, 38) dark, rgb(246, 246, 246) light.
    static QColor baseLineColour(bool dark);

public slots:
    // theme: 1 light, 2 dark, 3 follow the system.
    void switchTheme(int theme);

signals:
    // The effective theme now in force, by name ("light" or "dark").
    void themeApplied(const QString& name);

private:
    MainActions& m_actions;
    MainRibbon& m_ribbon;
};
