/*
 * Defines the process-wide objects with their load-time values; the three folder paths are looked
 * up once, during static initialisation, and are empty if Qt cannot determine a location.
 */
#include "foundation/process/processstate.h"

#include <QStandardPaths>

LoginInfo g_loginInfo;
QString g_strCloudAuth;
qint64 g_serverTimeOffset = 0;
QString g_installationId;
bool g_aiFeaturesEnabled = true;

QList<QIcon*> g_cloudStatusIcons;
QMap<int, QString> g_openErrorMessages;
QString g_desktopDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
QString g_documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
QString g_downloadDir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);

SignalEmitter g_signalEmitter;

std::vector<std::thread> g_documentReleaseThreads;
std::mutex g_documentReleaseMutex;
