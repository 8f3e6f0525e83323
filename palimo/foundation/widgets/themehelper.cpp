#include "foundation/widgets/themehelper.h"

#include "foundation/files/privatesettings.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSettings>
#include <memory>

// Q_INIT_RESOURCE must be used outside any namespace. The ribbon's pictures live in the same
// theme folders, so both are registered together.
static void registerThemeResources() {
    Q_INIT_RESOURCE(theme);
    Q_INIT_RESOURCE(ribbon);
}

int ThemeHelper::s_appearance = 0;
int ThemeHelper::s_theme = 0;

namespace {

const char kAppearanceKey[] = "APPEARANCE/OVERALL_APPEARANCE";
// The default font of all widgets.
const char kBaseFamily[] = "Microsoft YaHei UI";
constexpr int kBasePoints = 10;

std::function<void(int, bool)>& cefThemeHandler() {
    static std::function<void(int, bool)> handler;
    return handler;
}

// The palette the program last set, and the one the application had before: the desktop's.
struct PaletteState {
    std::unique_ptr<QPalette> applied;
    std::unique_ptr<QPalette> desktop;
};

PaletteState& paletteState() {
    static PaletteState state;
    return state;
}

// The desktop's palette: the application's, unless that is still the one the program set.
QPalette desktopPalette() {
    const PaletteState& state = paletteState();
    const QPalette current = QGuiApplication::palette();
    if (state.applied && state.desktop && current == *state.applied)
        return *state.desktop;
    return current;
}

void applyPalette(int theme) {
    PaletteState& state = paletteState();
    state.desktop = std::make_unique<QPalette>(desktopPalette());
    QApplication::setPalette(ThemeHelper::themePalette(theme));
    state.applied = std::make_unique<QPalette>(QGuiApplication::palette());
}

// Resolves the picture's path when it is drawn: the folder of the theme then in force.
class ThemedIconEngine : public QIconEngine {
public:
    explicit ThemedIconEngine(QString name) : m_name(std::move(name)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        current().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return current().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return current().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new ThemedIconEngine(m_name); }
    QString key() const override { return QStringLiteral("ThemedIconEngine"); }

private:
    const QIcon& current() {
        const QString path = ThemeHelper::picPath() + m_name;
        if (path != m_path) {
            m_path = path;
            m_icon = QIcon(path);
        }
        return m_icon;
    }

    QString m_name;
    QString m_path;
    QIcon m_icon;
};

}  // namespace

QString themeToString(int value) {
    switch (value) {
    case 1: return QStringLiteral("light");
    case 2: return QStringLiteral("dark");
    case 3: return QStringLiteral("auto");
    default: return QStringLiteral("unknown");
    }
}

void ThemeHelper::initResources() {
    static const bool done = (registerThemeResources(), true);
    Q_UNUSED(done);
}

const char* ThemeHelper::baseRule() {
    static const QByteArray rule = QStringLiteral("QWidget {         font: %1pt \"%2\";    }")
                                       .arg(kBasePoints)
                                       .arg(QLatin1String(kBaseFamily))
                                       .toLatin1();
    return rule.constData();
}

QFont ThemeHelper::baseFont() {
    return QFont(QLatin1String(kBaseFamily), kBasePoints);
}

QString ThemeHelper::composeSheet(const QByteArray& raw, const QString& themeName) {
    QByteArray bytes = raw;
    bytes.replace("$PIC_PATH", (QStringLiteral(":/theme/") + themeName).toUtf8());
    return QString::fromLatin1(baseRule()) + QString::fromUtf8(bytes);
}

void ThemeHelper::setStyleSheet(QWidget*) {
    initResources();
    QSettings settings;
    if (s_appearance == 0)
        s_appearance = settings.value(kAppearanceKey, 3).toInt();
    int working = s_appearance;
    if (working == 3)
        working = systemTheme();
    if (working != 2)
        working = 1;
    s_theme = working;
    s_appearance = working;
    writeSettingIfChanged(settings, kAppearanceKey, working);

    const QString path = QStringLiteral(":/qss/theme_%1.qss").arg(themeToString(working));
    QFile file(path);
    if (!file.exists()) {
        qWarning() << "QSS resource file does not exist:" << path;
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Failed to open QSS file:" << path;
        return;
    }
    const QByteArray raw = file.readAll();
    if (raw.isEmpty()) {
        qWarning() << "QSS file is empty:" << path;
        return;
    }
    if (!qApp) {
        qWarning() << "qApp is nullptr, cannot set stylesheet.";
        return;
    }
    const QString sheet = composeSheet(raw, themeToString(working));
    if (sheet.trimmed().isEmpty()) {
        qWarning() << "QSS content is empty after processing:" << path;
        return;
    }
    applyPalette(working);
    qApp->setStyleSheet(QString());
    qApp->setStyleSheet(sheet);
}

QPalette ThemeHelper::themePalette(int theme) {
    const bool dark = theme == 2;
    struct Role {
        QPalette::ColorRole role;
        const char* light;
        const char* dark;
    };
    // Text roles against their grounds, light / dark: Text on Base 21:1 / 10.8:1, WindowText
    // and ButtonText on Window and Button 18:1 / 9.7:1, PlaceholderText on Base 6.4:1 / 10.8:1
    // (light: still 5.4:1 on the darkest of a combo box's gradient), HighlightedText on
    // Highlight 4.9:1 / 10:1. The dark theme's enabled text is one colour in every role, the one
    // its style sheet gave every widget before the palette did.
    static const Role roles[] = {
        {QPalette::Window, "#EFEFEF", "#262626"},
        {QPalette::WindowText, "#000000", "#E1E1E1"},
        {QPalette::Base, "#FFFFFF", "#2B2B2B"},
        {QPalette::AlternateBase, "#F7F7F7", "#303030"},
        {QPalette::Text, "#000000", "#E1E1E1"},
        {QPalette::PlaceholderText, "#5F5F5F", "#E1E1E1"},
        {QPalette::Button, "#EFEFEF", "#333333"},
        {QPalette::ButtonText, "#000000", "#E1E1E1"},
        {QPalette::BrightText, "#FFFFFF", "#FFFFFF"},
        {QPalette::Light, "#FFFFFF", "#505050"},
        {QPalette::Midlight, "#CACACA", "#444444"},
        {QPalette::Mid, "#B8B8B8", "#3A3A3A"},
        {QPalette::Dark, "#9F9F9F", "#1E1E1E"},
        {QPalette::Shadow, "#767676", "#141414"},
        {QPalette::Highlight, "#2F73B8", "#5A3422"},
        {QPalette::HighlightedText, "#FFFFFF", "#FFFFFF"},
        {QPalette::Link, "#0B57D0", "#7FB2FF"},
        {QPalette::LinkVisited, "#6A1B9A", "#C49CFF"},
        {QPalette::ToolTipBase, "#FFFFDC", "#2B2B2B"},
        {QPalette::ToolTipText, "#000000", "#DDDDDD"},
    };
    QPalette palette;
    for (const Role& r : roles)
        palette.setColor(r.role, QColor(QLatin1String(dark ? r.dark : r.light)));
    // Disabled controls are greyed out, as users expect; WCAG exempts them.
    const QColor greyed(QLatin1String(dark ? "#7A7A7A" : "#8C8C8C"));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, greyed);
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     QColor(QLatin1String(dark ? "#262626" : "#EFEFEF")));
    palette.setColor(QPalette::Disabled, QPalette::Highlight,
                     QColor(QLatin1String(dark ? "#3A3A3A" : "#919191")));
    return palette;
}

QIcon ThemeHelper::themedIcon(const QString& relativeName) {
    initResources();
    return QIcon(new ThemedIconEngine(relativeName));
}

void ThemeHelper::setAppearance(int appearance) {
    s_appearance = appearance;
    QSettings().setValue(kAppearanceKey, appearance);
}

int ThemeHelper::systemTheme() {
    // Linux has no single dark-mode switch; the platform theme's window palette is the best
    // answer Qt gives before the program sets a palette of its own.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    const QColor window = desktopPalette().color(QPalette::Window);
    return window.lightness() < 128 ? 2 : 1;
}

QString ThemeHelper::picPath() {
    initResources();
    return s_theme == 2 ? QStringLiteral(":/theme/dark/") : QStringLiteral(":/theme/light/");
}

int ThemeHelper::theme() { return s_theme; }

bool ThemeHelper::isDarkTheme() { return s_theme == 2; }

int ThemeHelper::appearance() { return s_appearance; }

void ThemeHelper::resetForTest() {
    s_appearance = 0;
    s_theme = 0;
}

void setCefThemeHandler(std::function<void(int, bool)> handler) {
    cefThemeHandler() = std::move(handler);
}

void changeCefTheme(int dark, bool atRunTime) {
    if (!cefThemeHandler()) {
        qDebug() << "Failed to load libcef.dll.";
        return;
    }
    cefThemeHandler()(dark, atRunTime);
}
