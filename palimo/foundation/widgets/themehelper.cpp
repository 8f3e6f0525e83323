#include "foundation/widgets/themehelper.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QPalette>
#include <QSettings>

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

std::function<void(int, bool)>& cefThemeHandler() {
    static std::function<void(int, bool)> handler;
    return handler;
}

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
    return "QWidget {         font: 10pt \"Microsoft YaHei UI\";    }";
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
    settings.setValue(kAppearanceKey, working);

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
    qApp->setStyleSheet(QString());
    qApp->setStyleSheet(sheet);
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
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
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
