/*
 * Writes a document's repair state into its recent_files row; without a database or file id it
 * does nothing.
 */
#include "document/mdichild.h"

#include "foundation/data/sqlitehelp.h"
#include "shell/mainwindow.h"

void MdiChild::saveAutoFixState(int state) {
    SqliteHelp* db = MainWindow::getSqliteHelp(MainWindow::instance());
    if (!db || m_fileId.isEmpty())
        return;
    db->exec(QStringLiteral("update recent_files set autofix=? where id=?"), {state, m_fileId});
}
