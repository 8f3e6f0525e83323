// The keyboard-shortcut list that the settings page shows: the table shortcut_keys of the
// application database, rebuilt with fixed rows at every start so its row ids are 1 to 25.
// The rows only describe shortcuts; the actions set their own.
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class SqliteHelp;

// The 25 rows (description, key text) in insertion order. Key texts of the tool shortcuts are
// the platform's native form with the program's translations in force.
QVector<QPair<QString, QString>> defaultShortcutRows();

// Drops and recreates shortcut_keys and inserts the default rows, all shown, unless the table
// already holds exactly those. Failures are ignored (the list is for display only).
void rebuildShortcutKeys(SqliteHelp& db);
