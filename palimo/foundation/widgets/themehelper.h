#pragma once
// The visual theme of the program: 1 light or 2 dark, resolved once at start-up from the
// stored appearance ("APPEARANCE/OVERALL_APPEARANCE": 1 light, 2 dark, 3 follow the system)
// and applied as the application palette (themePalette) and the application stylesheet
// ":/qss/theme_<name>.qss". The palette colours every control the sheet has no rule for (text
// boxes, buttons, lists, Qt's own dialogs); the sheet the program's own surfaces. Themed
// pictures live under picPath() with the same relative names in both themes; themedIcon
// follows a later switch by itself.
//
// Static members only; GUI thread only. Nothing here throws; failures are logged.
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <functional>

class QWidget;

class ThemeHelper {
public:
    // Resolves the theme, stores it and applies the application palette and stylesheet. The
    // widget is not used (kept for the callers' signature).
    static void setStyleSheet(QWidget* unused = nullptr);
    // Sets the in-memory appearance and stores it unchanged; applies nothing.
    static void setAppearance(int appearance);
    // The desktop's colour scheme: 2 dark, 1 light, 0 when there is no GUI application to ask.
    // Read from the palette the application had before the program set one of its own.
    static int systemTheme();
    // ":/theme/dark/" in the dark theme, else ":/theme/light/" (closing slash included).
    static QString picPath();
    static int theme();
    // The one dark test of the program's dialogs: the theme resolved at start-up is dark (for
    // "follow the system" that is the system's scheme at start-up).
    static bool isDarkTheme();
    static int appearance();

    // The resources live in a static library: registers them (idempotent). Called by
    // setStyleSheet and picPath, so callers rarely need it.
    static void initResources();

    // The palette of a theme (2 dark, else light): every text role stands at least 4.5:1
    // against the background it is drawn on.
    static QPalette themePalette(int theme);
    // The picture picPath() + relativeName of the theme in force when it is painted, so a
    // button or an action keeps the right picture across a theme switch. Never null.
    static QIcon themedIcon(const QString& relativeName);

    // The text every applied sheet starts with: the default font of all widgets.
    static const char* baseRule();
    // The font that rule gives the widgets.
    static QFont baseFont();
    // Composes the sheet text from the raw resource bytes: "$PIC_PATH" becomes the folder of
    // the named theme ("light"/"dark"), and the base rule goes in front.
    static QString composeSheet(const QByteArray& raw, const QString& themeName);

    // Test and start-up hook: forgets the resolved values so the store is read again.
    static void resetForTest();

private:
    static int s_appearance;
    static int s_theme;
};

// "light", "dark", "auto" or "unknown".
QString themeToString(int value);

// Carries the theme to the embedded browser runtime. The web-view layer registers how; with
// nothing registered the call is logged and ignored.
void changeCefTheme(int dark, bool atRunTime);
void setCefThemeHandler(std::function<void(int dark, bool atRunTime)> handler);
