#include "foundation/data/shortcutkeys.h"

#include "foundation/data/sqlitehelp.h"

#include <QKeySequence>

namespace {

QString nativeText(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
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
    db.exec(QStringLiteral("DROP TABLE shortcut_keys;"));
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"shortcut_keys\" (\"name\" TEXT, \"KeysString\" TEXT, "
        "\"isShow\" INTEGER DEFAULT 0, PRIMARY KEY (\"name\"))"));
    for (const auto& row : defaultShortcutRows()) {
        db.exec(
            QStringLiteral(
                "insert OR REPLACE INTO shortcut_keys(name, KeysString, isShow) values (?, ?, 1)"),
            {row.first, row.second});
    }
}
