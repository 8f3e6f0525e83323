// SettingDialog's Linux desktop integration: the main document types in the user's
// shared-mime-info database and a desktop entry, through the freedesktop tools (xdg-utils,
// shared-mime-info). The program is expected under /opt/palimo with its executable one folder
// below the root and a sample document in the root's "doc" folder.
#include "shell/settings/settingdialog.h"
#include "shell/start/urlscheme.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/fileoperations.h"

#include <childprocess.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace {
// 30 seconds, used twice by runTool, for the start and for the end, so a slow tool can hold the
// caller for about a minute.
constexpr int kToolWaitMs = 30000;
// Each name serves as MIME subtype and as file suffix: "zek" becomes application/zek with the
// pattern *.zek.
const char* const kPackageTypes[] = {"zek", "wem", "zq", "vri"};

// A file that is missing or cannot be opened gives an empty list, which onRegisterLinux takes as
// "type not registered".
QStringList readLines(const QString& path) {
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}
} // namespace

QString SettingDialog::installationRoot() const {
    // Links are resolved, but the ".." stays in the text: /opt/palimo/bin gives
    // "/opt/palimo/bin/../", which still begins with the expected root. A folder that does not
    // exist has an empty canonical path, so the result is "/../" and the root test fails.
    return QFileInfo(programFolder()).canonicalFilePath() + QStringLiteral("/../");
}

QString SettingDialog::userMimeFolder() const {
    const QString home = m_places.homeFolder.isEmpty() ? QDir::homePath() : m_places.homeFolder;
    return home + QStringLiteral("/.local/share/mime");
}

QString SettingDialog::desktopEntryPath() const {
    const QString desktop =
        m_places.desktopFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
            : m_places.desktopFolder;
    return desktop + QStringLiteral("/palimo.desktop");
}

void SettingDialog::showBox(int icon, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::Ok, this);
    DialogSeam::exec(&box);
}

// Runs a tool from toolsFolder, not from the search path, and waits for it. Gives the exit code,
// or -1 if the tool did not start or crashed. A result other than 0 also clears m_registrationOk,
// so callers need not do it.
int SettingDialog::runTool(const QString& name, const QStringList& arguments, QString* out,
                           QString* err) {
    QProcess process;
    startChild(process, m_places.toolsFolder + QLatin1Char('/') + name, arguments);
    const bool started = process.waitForStarted(kToolWaitMs);
    process.waitForFinished(kToolWaitMs);
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    // A tool that is missing or crashed has no exit code worth trusting.
    const int code = !started ? -1
                     : process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                    : -1;
    // A tool that never started wrote nothing, so Qt's own error text gives the caller something
    // to show.
    if (!started && err && err->isEmpty())
        *err = process.errorString();
    if (code != 0)
        m_registrationOk = false;
    return code;
}

// Being a slot it returns nothing; the outcome is in m_registrationOk, which associateFileTypes
// reads. The flag starts true and the steps only clear it, so an early return without a failure
// counts as success.
void SettingDialog::onRegisterLinux() {
    m_registrationOk = true;
    const QString root = installationRoot();
    if (!root.startsWith(m_places.expectedRoot)) {
        m_registrationOk = false;
        showBox(QMessageBox::Warning, tr("应用程序未正确安装"), tr("请使用正确格式安装包"));
        return;
    }
    const QString sample = root + m_samplePath;
    if (!QFileInfo::exists(sample)) {
        m_registrationOk = false;
        showBox(QMessageBox::Warning, tr("错误"), QStringLiteral("doc/example.zek file not found."));
        return;
    }
    QString out;
    QString err;
    // The sample is queried to learn whether the desktop already knows the type; runTool has
    // cleared the flag if this fails.
    if (runTool(QStringLiteral("xdg-mime"), {"query", "filetype", sample}, &out, &err) != 0) {
        showBox(QMessageBox::Warning, tr("错误"), err);
        return;
    }
    // The tool ends its answer with a newline, so a test for equality would fail. Declining the
    // question leaves m_registrationOk true.
    if (out.startsWith(m_mimeType)) {
        qInfo() << "FileType is ok";
        if (DialogSeam::question(this, tr("已关联 Zek 文件类型"), QStringLiteral("Create Desktop File"),
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok)
            createLocalDesktop();
        return;
    }
    // A type that is listed in a glob file but not reported by the query needs a refresh, not a
    // second package. The system list is asked first, so its message wins when both hold the type.
    readMimeGlobs();
    // filter looks for the type anywhere in a line, so "application/zek:*.zek" matches
    // application/zek.
    const bool system = !m_systemGlobs.filter(m_mimeType).isEmpty();
    const bool user = !m_userGlobs.filter(m_mimeType).isEmpty();
    if (system)
        showBox(QMessageBox::Information, QStringLiteral("system mimetype found"),
                QStringLiteral("please reboot or run `sudo update-desktop-database`"));
    else if (user)
        showBox(QMessageBox::Information, QStringLiteral("local mimetype found"),
                QStringLiteral("please reboot or run `update-desktop-database`"));
    else
        installMimePackage();
    // After a package install the desktop entry is not offered in the same run; that takes a later
    // run in which the query reports the type.
    qInfo() << "Done..";
}

void SettingDialog::readMimeGlobs() {
    m_systemGlobs = readLines(m_places.systemGlobs);
    m_userGlobs = readLines(userMimeFolder() + QStringLiteral("/globs"));
}

// The package must be saved before the tool runs, since update-mime-database builds the database
// from the packages folder below the one it is given.
bool SettingDialog::installMimePackage() {
    const QString packages = userMimeFolder() + QStringLiteral("/packages");
    QDir().mkpath(packages);
    QByteArray package;
    QXmlStreamWriter xml(&package);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    // Has to follow the start of mime-info directly to be written on that element. The freedesktop
    // tools recognise the elements by this namespace.
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    for (const char* type : kPackageTypes) {
        const QString suffix = QLatin1String(type);
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/") + suffix);
        xml.writeTextElement(QStringLiteral("comment"), QStringLiteral("%1 file type").arg(suffix));
        // An empty element still takes attributes and closes itself, so the writeEndElement below
        // closes mime-type.
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.%1").arg(suffix));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Replaced whole, never written through a link put at the name.
    if (!saveFileWhole(packages + QStringLiteral("/mirelo-zek.xml"), package)) {
        m_registrationOk = false;
        return false;
    }
    return runTool(QStringLiteral("update-mime-database"), {userMimeFolder()}, nullptr, nullptr) == 0;
}

// Saves the entry on the desktop first, because xdg-desktop-menu installs from that file. The file
// stays there if the tool then fails.
bool SettingDialog::createLocalDesktop() {
    const QString root = installationRoot();
    // The program itself, in the folder it runs from: a launcher script beside it is not
    // shipped.
    const QString program = programFolder() + QLatin1Char('/') +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString path = desktopEntryPath();
    // In the Exec line arg fills only %1; %f remains for the desktop, which puts the opened file
    // there.
    const QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=palimo"),
        QStringLiteral("Comment=palimo for Linux"),
        QStringLiteral("Categories=Office;Documentation;"),
        QStringLiteral("Exec=%1 %f").arg(quoteExecArgument(program)),
        QStringLiteral("Icon=%1/palimo.png").arg(root),
        QStringLiteral("MimeType=application/zek;application/wem;application/zq;application/vri;"
                       "application/pdf;"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-AppImage-Version="),
    };
    // Replaced whole, never written through a link put at the name.
    if (!saveFileWhole(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())) {
        m_registrationOk = false;
        return false;
    }
    // Stock xdg-desktop-menu refuses an entry whose name lacks a vendor prefix.
    QString output;
    QString errors;
    const int code = runTool(QStringLiteral("xdg-desktop-menu"), {"install", "--novendor", path},
                             &output, &errors);
    if (code != 0)
        qWarning().noquote() << "ERROR: " + output + errors;
    return code == 0;
}
