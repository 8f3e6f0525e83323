/*
 * Makes the program the desktop's handler for a link scheme and acts on the links that arrive.
 * registerUrlScheme writes a desktop entry whose command line is this executable, quoted by
 * quoteExecArgument, and names it the default through xdg-mime. The desktop then starts the
 * program with the link as an argument, and handleUrlSchemeLink decodes it, shows it and passes it
 * to the main window.
 */
#include "shell/start/urlscheme.h"

#include "foundation/files/fileoperations.h"
#include "foundation/dialogs/dialogseam.h"
#include "shell/window/mainwindow.h"

#include <childprocess.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace {
const char kXdgMime[] = "/usr/bin/xdg-mime";

QByteArray desktopEntry(const QString& scheme) {
    // The desktop puts the link in place of %u. It stays outside the quotes, since a field code
    // within a quoted argument is not expanded. The two-argument arg() below fills both places in
    // one pass, so a percent sign in the path is not taken for a place marker.
    const QString exec =
        quoteExecArgument(QCoreApplication::applicationFilePath()) + QStringLiteral(" %u");
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=palimo\n"
                          "Comment=URL:%1 Protocol\n"
                          "Exec=%2\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n"
                          "MimeType=x-scheme-handler/%1;\n")
        .arg(scheme, exec)
        .toUtf8();
}

// The text holds what a link brought: shown as it stands, never read as markup (a link could
// otherwise draw its own content, pictures or links into the box).
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    DialogSeam::exec(&box);
}
} // namespace

// The order matters: escape first, then double the backslashes. A path /opt/a$b becomes /opt/a\$b
// and then /opt/a\\$b, and 50% becomes 50%%.
QString quoteExecArgument(const QString& arg) {
    QString quoted;
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The file's string escapes apply before the quoting rule, so every backslash doubles; a
    // literal percent sign would be read as a field code.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString urlSchemeDesktopEntryPath(const QString& scheme) {
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/applications");
    return apps + QLatin1Char('/') + scheme + QStringLiteral("-handler.desktop");
}

// Returns the path only when this call wrote the entry. An existing entry is left untouched, and
// xdg-mime is then not run again.
QString registerUrlScheme(const QString& scheme) {
    if (scheme.isEmpty())
        return QString();
    const QString path = urlSchemeDesktopEntryPath(scheme);
    if (QFileInfo::exists(path))
        return QString();
    // A new user account may not have this folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!saveFileWhole(path, desktopEntry(scheme))) {
        qWarning() << "registerUrlScheme: cannot write" << path;
        return QString();
    }
    // Without the tool the entry still stands and its path is still returned.
    if (QFileInfo(QString::fromLatin1(kXdgMime)).isExecutable()) {
        startDetachedChild(QString::fromLatin1(kXdgMime),
                           {QStringLiteral("default"), QFileInfo(path).fileName(),
                            QStringLiteral("x-scheme-handler/") + scheme});
    }
    return path;
}

bool isUrlSchemeLink(const QString& text) {
    return text.startsWith(QLatin1String("palimo9://"));
}

// True means that text was a link and has been dealt with, an invalid one included; false leaves
// it to the caller.
bool handleUrlSchemeLink(QWidget* mainWindow, const QString& text) {
    if (!isUrlSchemeLink(text))
        return false;
    const QUrl url(text);
    if (!url.isValid()) {
        showBox(mainWindow, QMessageBox::Warning, QStringLiteral("Invalid URI"),
                QStringLiteral("Received message is not a valid URI:\n%1").arg(text));
        return true;
    }
    const QString link = QUrlQuery(url).queryItemValue(QStringLiteral("link"), QUrl::FullyDecoded);
    showBox(mainWindow, QMessageBox::Information, QStringLiteral("Received Link"),
            QStringLiteral("Decoded link: %1").arg(link));
    // Any other kind of widget gets only the box.
    if (auto* window = qobject_cast<MainWindow*>(mainWindow))
        window->openSecondryAppFile(link);
    return true;
}
