// The database declaration: the columns of the program's SQLite tables, declared in the
// resource ":/xml/xml/dbinfo.xml", and the upgrade that adds declared columns to existing tables.
//
// Nothing here creates database files: their owners create files and tables (the application
// database, the cloud-drive code through checkTableAndCreate). All statements run through DBMana.
// None of the functions throws.
#pragma once

#include <QString>
#include <QVector>

// Registers the resources compiled into palimo_core that the databases need. Idempotent; call
// before the first use of the declaration (checkAndUpdateDb calls it).
void initDatabaseResources();

inline const char* kDatabaseDeclaration = ":/xml/xml/dbinfo.xml";

// At start: when the declaration's version is newer than "databaseVersion" of the settings store
// (compared as version numbers), adds the declared columns that existing tables of existing
// database files lack, and records the version when every addition succeeded. True when the
// declaration was read and has a version, whether or not an upgrade ran.
bool checkAndUpdateDb(const QString& declarationPath = QString::fromLatin1(kDatabaseDeclaration));

// Creates the table when the file lacks it. `fields` holds name and type texts in turn; an empty
// type gives the name alone. True when the table exists afterwards; false for an odd list.
bool checkTableAndCreate(const QString& dbPath, const QString& table,
                         const QVector<QString>& fields);
