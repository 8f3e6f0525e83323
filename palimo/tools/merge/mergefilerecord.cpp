/*
 * Turns a row's status code into its label and its icon name; a code outside the enumeration gets
 * the text of a loaded row and no icon.
 */
#include "tools/merge/mergefilerecord.h"

QString mergeStatusText(int status) {
    switch (status) {
    case LoadFailed: return QStringLiteral("加载失败");
    case MergeSucceeded: return QStringLiteral("合并成功");
    case MergeFailed: return QStringLiteral("合并失败");
    default: return QStringLiteral("加载成功");
    }
}

QString mergeStatusIcon(int status) {
    if (status == MergeSucceeded)
        return QStringLiteral("pgbIcon_true.png");
    if (mergeStatusHasTip(status))
        return QStringLiteral("pgbIcon_false.png");
    return QString();
}
