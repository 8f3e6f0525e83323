// HWCloudState: the cloud-drive values that every OperatorHWCloud instance shares, process-wide.
//
// The access token, the signed-in drive user, the ids of the drive root and of the program's
// folder "zekCloudFiles", and the local paths of the per-user mirror. They are read and written
// from the GUI thread, the token thread and the upload pool, so each value lives behind one mutex
// and every getter hands out a copy. All start empty; nothing throws; any thread may call.
//
// The OAuth client id is not kept here: it is configuration (cloudClientId()).
#pragma once

#include <QString>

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

// Every value back to empty (tests, and a fresh start of the cloud features).
void reset();
} // namespace HWCloudState
