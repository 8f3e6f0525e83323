// HWCloudState: the cloud-drive values that every OperatorHWCloud instance shares, process-wide.
//
// The access token, the signed-in drive user, the ids of the drive root and of the program's
// folder "zekCloudFiles", and the local paths of the per-user mirror. They are read and written
// from the GUI thread, the token thread and the upload pool, so each value lives behind one mutex
// and every getter hands out a copy. All start empty; nothing throws; any thread may call.
//
// The OAuth client id is not kept here: it is configuration (cloudClientId()).
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace HWCloudState {
// The current access token; empty while the drive is signed out.
QString accessToken();
void setAccessToken(const QString& token);
// The signed-in drive user id (the account's "unionID").
QString userId();
void setUserId(const QString& id);
// Id of the drive's root folder, learned as the parent of the app folder.
QString rootFolderId();
void setRootFolderId(const QString& id);
// Id of the program's own folder "zekCloudFiles" in the drive root.
QString appFolderId();
void setAppFolderId(const QString& id);
// "<AppLocalData>/HWCloud".
QString localRoot();
void setLocalRoot(const QString& path);
// "<AppLocalData>/systemData.db": the refresh-token table.
QString systemDbPath();
void setSystemDbPath(const QString& path);
// "<local root>/<user id>/userReadInfo.db": the user's mirror of the drive.
QString userReadInfoDbPath();
void setUserReadInfoDbPath(const QString& path);
// "<local root>/<user id>/files": the user's local copies.
QString localFilesRoot();
void setLocalFilesRoot(const QString& path);

// The token renewal's clock: the time of the last renewal point, null before the first
// renewal of the process.
QDateTime lastRenewal();
void setLastRenewal(const QDateTime& time);
// Claims the one renewal that may run at a time; false while another (on any thread, or an outer
// call on this one waiting in a nested loop) holds it. endRenewal gives it back.
bool beginRenewal();
void endRenewal();
// "Now" for the sign-in's time rules: the system clock unless a test installed its own (an
// empty function restores the system clock). reset() leaves it as it is.
QDateTime now();
void setClock(std::function<QDateTime()> clock);
// Whether the token thread's first check has finished; set once, never cleared (reset aside).
bool startupCheckFinished();
void setStartupCheckFinished();

// Every value back to empty (tests, and a fresh start of the cloud features).
void reset();
} // namespace HWCloudState
