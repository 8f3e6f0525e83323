/*
 * Locates the installer's maintenance tool and reads version numbers out of two XML texts, the
 * tool's package list and the repository list. Both readers walk the whole text and keep the last
 * match, so a later element replaces an earlier one. The tool path comes from a shared override
 * when that is not empty, otherwise from the program folder.
 */
#include "shell/update/maintenancetool.h"

#include <QCoreApplication>
#include <QDir>
#include <QXmlStreamReader>

namespace {
QString& toolOverride() {
    static QString path;
    return path;
}
} // namespace

QString maintenanceToolPath() {
    if (!toolOverride().isEmpty())
        return toolOverride();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Uninstaller.exe");
#else
    const QString name = QStringLiteral("Uninstaller");
#endif
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/../") +
                                    name);
}

void setMaintenanceToolPath(const QString& path) { toolOverride() = path; }

QString installedVersionFromToolOutput(const QByteArray& output) {
    QString version;
    QXmlStreamReader reader(output);
    // A parse error also makes atEnd() true, so malformed output ends the loop and keeps what was
    // found before it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("package"))
            version = reader.attributes().value(QLatin1String("version")).toString();
    }
    return version;
}

QString latestVersionFromRepository(const QByteArray& xml, QString* error) {
    QString version;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Version"))
            version = reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    if (reader.hasError() && error)
        *error = reader.errorString();
    return version;
}
