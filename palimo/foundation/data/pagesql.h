// Page statements: the one way a web page's SQL request reaches a database.
//
// A page sends {"type", "tables", "fields", "values", "cond"}; the request names a select,
// insert, update, insertOrUpdate or delete (type compared without regard to case). Nothing of
// the page's text goes into the statement as SQL: the table must be one of the caller's
// allow-list, fields and the columns of "cond" must be plain column names of that table (read
// from its schema), "cond" may only compare columns with literals joined by AND or OR, then
// ORDER BY one column [ASC|DESC] and LIMIT n; every literal and every value is bound through
// SqliteHelp's builders. A request that breaks a rule is refused without running anything.
//
// Free functions on the caller's connection (its thread); nothing throws.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class SqliteHelp;

struct PageSqlAnswer {
    // The page's answer: select's own object; {"status", "message"} for the others, with the
    // failure codes of each type (select 300, insert 302, update 303, insertOrUpdate 304,
    // delete always 200) also for a refused request; {"status": 0, "message": ""} for an
    // unknown type; an empty object for a request that does not parse.
    QJsonObject reply;
    bool refused = false;
};

PageSqlAnswer runPageSql(SqliteHelp& db, const QString& requestText,
                         const QStringList& allowedTables);
