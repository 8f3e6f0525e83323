// The installer's maintenance tool and the update repository it installs from, as the
// maintenance-tool update check reads them. Safe on any thread except setMaintenanceToolPath
// (set it before checking); nothing throws.
#pragma once

#include <QByteArray>
#include <QString>

// "<program folder>/../Uninstaller.exe" on Windows, "<program folder>/../Uninstaller"
// elsewhere, with native separators; or the path set below.
QString maintenanceToolPath();
// Replaces the tool (tests run a stand-in); the empty text restores the installed one.
void setMaintenanceToolPath(const QString& path);

// The installed version: the "version" attribute of the last element named "package" in the
// tool's XML output; empty when there is none.
QString installedVersionFromToolOutput(const QByteArray& output);

// The newest version on offer: the text of the last element named "Version" in the repository
// list. When the list is not well-formed XML, *error gets the reader's error text.
QString latestVersionFromRepository(const QByteArray& xml, QString* error);
