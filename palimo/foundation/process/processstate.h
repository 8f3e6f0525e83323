// Process-wide state created while the program loads, before main runs.
//
// Only existence, initial value and lifetime are fixed here; behaviour belongs to the users named
// below. All objects live until after main returns. The GUI-thread objects carry no lock; the
// document-release list is guarded by its mutex.
#pragma once

#include "foundation/process/logininfo.h"
#include "foundation/process/signalemitter.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>
#include <mutex>
#include <thread>
#include <vector>

// Account and identity (GUI thread).
extern LoginInfo g_loginInfo;         // the signed-in account; empty at load
extern QString g_strCloudAuth;        // the service token sent as "CloudAuth"; empty at load
extern qint64 g_serverTimeOffset;     // service clock minus local clock in ms; 0 at load
extern QString g_installationId;      // settings key "IDForUser"; empty until the main window loads it
extern bool g_aiFeaturesEnabled;      // true; nothing changes it at run time

// Shared containers (GUI thread).
extern QList<QIcon*> g_cloudStatusIcons;       // built and released by the common module's UI part
extern QMap<int, QString> g_openErrorMessages; // engine open-error code to message; filled by the main window
extern QString g_desktopDir;                   // Qt's writable desktop location at load
extern QString g_documentsDir;                 // Qt's writable documents location at load
extern QString g_downloadDir;                  // Qt's writable download location at load

// The update library's skip-this-version signal.
extern SignalEmitter g_signalEmitter;

// Threads that page views start to release their documents. Every one must be joined before the
// process exits (the end of start-up does it: a joinable std::thread destroyed ends the process).
extern std::vector<std::thread> g_documentReleaseThreads;
extern std::mutex g_documentReleaseMutex;
