#pragma once
// MergeFileRecord: one input document of a merge, as the merge file table keeps it and a merge
// run reads it, with its status codes and how each status is shown. Plain values; nothing
// throws.
#include <QString>

enum MergeFileStatus {
    Loaded = 0,
    LoadFailed = 1,
    MergeSucceeded = 2,
    MergeFailed = 3,
};

struct MergeFileRecord {
    bool checked = true;   // takes part in the next merge
    QString path;          // path handed to the engine
    QString displayName;   // file name shown in the row and as its tool tip
    int docType = 0;       // the engine's document type of path (1 to 4 supported)
    int pageCount = 0;     // 0 when the engine did not open the file
    int startPage = 0;     // 1-based; 0 when pageCount is 0
    int endPage = 0;       // 1-based; 0 when pageCount is 0
    int status = Loaded;   // MergeFileStatus
    QString statusTip;     // why the row failed; empty otherwise
};

// "加载成功", "加载失败", "合并成功", "合并失败".
QString mergeStatusText(int status);
// The theme picture of a status ("pgbIcon_true.png", "pgbIcon_false.png"), empty for Loaded.
QString mergeStatusIcon(int status);
// Failed rows explain themselves on a click; their status text has a hand cursor.
inline bool mergeStatusHasTip(int status) { return status == LoadFailed || status == MergeFailed; }
