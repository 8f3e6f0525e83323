/*
 * Brings a small display table to a fixed content and avoids writing when nothing differs.
 * rebuildShortcutKeys takes the list from defaultShortcutRows and lets holdsDefaultRows compare
 * it, and the table's declaration, with what the database has; on a difference it drops, recreates
 * and refills the table. The check and the refill share one statement text and one list, so a
 * table that was rebuilt in full passes the next check. The order of the list matters, since it
 * decides the row ids.
 */
#include "foundation/data/shortcutkeys.h"

#include "foundation/data/sqlitehelp.h"

#include <QKeySequence>
#include <QSqlQuery>

#include <memory>

namespace {

// Compared as text with the stored declaration, so even a changed space here makes the next start
// rebuild the table. The key is TEXT, which leaves SQLite's own rowid separate and numbered by
// insertion.
const char kCreateStatement[] =
    "CREATE TABLE IF NOT EXISTS \"shortcut_keys\" (\"name\" TEXT, \"KeysString\" TEXT, "
    "\"isShow\" INTEGER DEFAULT 0, PRIMARY KEY (\"name\"))";

// The result depends on platform and translation, so a change of language makes the stored rows
// differ and causes a rebuild.
QString nativeText(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

// True when the table is already what the rebuild makes: the same declaration (SQLite keeps
// the statement without its "IF NOT EXISTS") and the default rows with ids 1 to 25, all shown.
// Rewriting equal rows would still be a write the start waits on the disk for.
bool holdsDefaultRows(SqliteHelp& db, const QVector<QPair<QString, QString>>& rows) {
    std::unique_ptr<QSqlQuery> declared(db.getQuery(QStringLiteral(
        "select sql from sqlite_master where type='table' and name='shortcut_keys'")));
    // A failed read gives null and a missing table gives no row; both count as different.
    if (!declared || !declared->next() ||
        declared->value(0).toString() !=
            QString::fromUtf8(kCreateStatement).remove(QStringLiteral("IF NOT EXISTS ")))
        return false;
    std::unique_ptr<QSqlQuery> query(db.getQuery(QStringLiteral(
        "select rowid, name, KeysString, isShow from shortcut_keys order by rowid")));
    int at = 0;
    while (query && query->next()) {
        // The size test comes first: it stops at a surplus 26th row before rows.at() would run
        // past the end.
        if (at == rows.size() || query->value(0).toLongLong() != at + 1 ||
            query->value(1).toString() != rows.at(at).first ||
            query->value(2).toString() != rows.at(at).second || query->value(3).toInt() != 1)
            return false;
        ++at;
    }
    // A table cut short ends the loop early, e.g. 24 rows leave at 24 against 25.
    return query && at == rows.size();
}

} // namespace

QVector<QPair<QString, QString>> defaultShortcutRows() {
    return {
        {QStringLiteral("弹出窗口选择要打开的文档"), QStringLiteral("Ctrl+O")},
        {QStringLiteral("另存为"), QStringLiteral("Ctrl+Shift+S")},
        {QStringLiteral("打印当前打开的文档"), QStringLiteral("Ctrl+P")},
        {QStringLiteral("增强复制当前选中的文本"), QStringLiteral("Ctrl+C")},
        {QStringLiteral("在当前文档中查找"), QStringLiteral("Ctrl+F")},
        {QStringLiteral("全选当前页的文本内容"), QStringLiteral("Ctrl+A")},
        {QStringLiteral("查看当前打开的文档的第一页"), QStringLiteral("Ctrl+Home")},
        {QStringLiteral("查看当前页面的上一页"), QStringLiteral("Left 或 Ctrl+Left")},
        {QStringLiteral("查看当前页面的下一页"), QStringLiteral("Right 或 Ctrl+Right")},
        {QStringLiteral("查看当前打开的文档的最后一页"), QStringLiteral("Ctrl+End")},
        {QStringLiteral("缩小查看当前打开的文档"), QStringLiteral("Ctrl+-")},
        {QStringLiteral("放大查看当前打开的文档"), QStringLiteral("Ctrl++")},
        {QStringLiteral("查看当前打开文档的实际页面大小"), QStringLiteral("Ctrl+0")},
        {QStringLiteral("以适合宽度模式查看当前打开文档"), QStringLiteral("Ctrl+1")},
        {QStringLiteral("以适合高度模式查看当前打开文档"), QStringLiteral("Ctrl+2")},
        {QStringLiteral("进入全屏"), QStringLiteral("F11")},
        {QStringLiteral("手形"), nativeText(QKeySequence(Qt::CTRL | Qt::Key_H))},
        {QStringLiteral("选择"), nativeText(QKeySequence(Qt::CTRL | Qt::Key_R))},
        {QStringLiteral("高亮"), nativeText(QKeySequence(Qt::SHIFT | Qt::Key_H))},
        {QStringLiteral("下划线"), nativeText(QKeySequence(Qt::SHIFT | Qt::Key_U))},
        {QStringLiteral("波浪线"), nativeText(QKeySequence(Qt::SHIFT | Qt::Key_W))},
        {QStringLiteral("删除线"), nativeText(QKeySequence(Qt::SHIFT | Qt::Key_D))},
        {QStringLiteral("马克笔"), nativeText(QKeySequence(Qt::SHIFT | Qt::Key_M))},
        {QStringLiteral("返回选择工具"), nativeText(QKeySequence(QKeySequence::Cancel))},
        {QStringLiteral("打开/关闭目录"),
         nativeText(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_1))},
    };
}

void rebuildShortcutKeys(SqliteHelp& db) {
    const auto rows = defaultShortcutRows();
    if (holdsDefaultRows(db, rows))
        return;
    // Dropping, rather than deleting rows, makes the numbering start at 1 again. When there is no
    // table the statement fails, which does no harm to the next one.
    db.exec(QStringLiteral("DROP TABLE shortcut_keys;"));
    db.exec(QString::fromUtf8(kCreateStatement));
    for (const auto& row : rows) {
        db.exec(
            QStringLiteral(
                "insert OR REPLACE INTO shortcut_keys(name, KeysString, isShow) values (?, ?, 1)"),
            {row.first, row.second});
    }
}
