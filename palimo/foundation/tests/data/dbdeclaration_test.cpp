/*
 * Tests the database upgrade that is driven by an XML declaration, and the creation of single
 * tables. Most upgrade tests create a small SQLite file, run checkAndUpdateDb() on a generated
 * declaration, and then inspect the columns or the recorded "databaseVersion" setting. That
 * setting is shared by all the tests, so the fixture removes it before each one. Every query
 * obtained from select_MT() is paired with a releaseQuery().
 */
#include "foundation/data/dbdeclaration.h"
#include "foundation/data/dbmana.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList columnsOf(const QString& dbPath, const QString& table) {
    QStringList names;
    QSqlQuery* query = DBMana::select_MT(QString("PRAGMA table_info(%1)").arg(table), dbPath);
    while (query->next())
        names << query->value(1).toString() + ' ' + query->value(2).toString();
    DBMana::releaseQuery(query);
    return names;
}

// A missing row and an SQL NULL both give a variant whose isNull() is true, so a caller must prove
// by other means that the row exists.
QVariant firstValue(const QString& dbPath, const QString& sql) {
    QSqlQuery* query = DBMana::select_MT(sql, dbPath);
    const QVariant value = query->next() ? query->value(0) : QVariant();
    DBMana::releaseQuery(query);
    return value;
}

class DbDeclarationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // A version left by an earlier test could equal or exceed the declared one, and the
        // upgrade under test would then be skipped.
        settings().remove("databaseVersion");
    }
    static QSettings& settings() {
        static QSettings store("Vosk", "palimo");
        return store;
    }
    // Each call overwrites the same decl.xml, so only the latest declaration exists. The body is
    // inserted unescaped and must be XML already, which also lets a test pass broken markup. The
    // file is closed, and so flushed, when the function returns.
    QString writeDeclaration(const QString& version, const QString& body) {
        const QString path = m_dir.filePath("decl.xml");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QString("<databases version=\"%1\">%2</databases>").arg(version, body).toUtf8());
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DbDeclarationTest, OldPublicDatabaseGetsTheMissingColumns) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Vosk/palimo/";
    // The built-in declaration is used here, and it refers to public.db in this folder rather than
    // in the temporary one.
    QDir().mkpath(folder);
    const QString db = folder + "public.db";
    // A file left by an earlier run might already have the new columns.
    QFile::remove(db);
    ASSERT_TRUE(DBMana::exec(
        "CREATE TABLE recent_files (id TEXT PRIMARY KEY, pathname TEXT, timest INTEGER)", db));
    ASSERT_TRUE(DBMana::exec("INSERT INTO recent_files VALUES ('a', '/x.pdf', 1)", db));

    EXPECT_TRUE(checkAndUpdateDb());

    // The three old columns keep their places and the five new ones follow, since SQLite appends
    // added columns.
    EXPECT_EQ(
        columnsOf(db, "recent_files"),
        QStringList({"id TEXT", "pathname TEXT", "timest INTEGER", "filekind INTEGER",
                     "lastReadPosInfo TEXT", "autofix INT", "user_id TEXT", "isShow INTEGER"}));
    // The row that existed before the upgrade takes the declared default 1. This also proves that
    // the row is still there, which the NULL check on the next line can't show.
    EXPECT_EQ(firstValue(db, "SELECT isShow FROM recent_files").toInt(), 1);
    EXPECT_TRUE(firstValue(db, "SELECT user_id FROM recent_files").isNull());
    EXPECT_EQ(settings().value("databaseVersion").toString(), "9.7.0.25354");
    // Tables the file lacks are not created by the upgrade.
    EXPECT_FALSE(DBMana::tableNames(db).contains("translate_files"));
    QFile::remove(db);
}

// The table already holds a row, so SQLite fills each added column of that row with its default: 7
// for n, O'Neil for label and NULL for note. The apostrophe matters because it must be doubled
// inside an SQL literal, or the statement would break. The id column exists already and isn't
// added again.
TEST_F(DbDeclarationTest, DefaultsAreQuotedForTextColumnsOnly) {
    const QString db = m_dir.filePath("defaults.db");
    ASSERT_TRUE(DBMana::exec("CREATE TABLE t (id TEXT)", db));
    ASSERT_TRUE(DBMana::exec("INSERT INTO t VALUES ('row')", db));
    const QString decl = writeDeclaration(
        "1.0", QString("<database name=\"defaults.db\" path=\"%1/\"><table name=\"t\">"
                       "<column name=\"id\" type=\"TEXT\" primaryKey=\"TRUE\"/>"
                       "<column name=\"n\" type=\"INTEGER\" default=\"7\"/>"
                       "<column name=\"label\" type=\"VARCHAR(20)\" default=\"O'Neil\"/>"
                       "<column name=\"note\" type=\"TEXT\"/>"
                       "</table></database>")
                   .arg(m_dir.path()));
    EXPECT_TRUE(checkAndUpdateDb(decl));
    QSqlQuery* query = DBMana::select_MT("SELECT n, typeof(n), label, note FROM t", db);
    ASSERT_TRUE(query->next());
    EXPECT_EQ(query->value(0).toInt(), 7);
    EXPECT_EQ(query->value(1).toString(), "integer");
    EXPECT_EQ(query->value(2).toString(), "O'Neil");
    EXPECT_TRUE(query->value(3).isNull());
    DBMana::releaseQuery(query);
}

TEST_F(DbDeclarationTest, VersionsCompareAsNumbers) {
    const QString db = m_dir.filePath("v.db");
    ASSERT_TRUE(DBMana::exec("CREATE TABLE t (id TEXT)", db));
    const QString body = QString("<database name=\"v.db\" path=\"%1/\"><table name=\"t\">"
                                 "<column name=\"extra\" type=\"TEXT\"/></table></database>")
                             .arg(m_dir.path());
    struct Case {
        const char* stored;
        const char* declared;
        bool upgrades;
    };
    // Compared as text, "9.10" would sort before "9.7" and "9.8" after "9.10", giving the opposite
    // result in the first and third cases. Equal versions don't upgrade, and an empty stored
    // version counts as older.
    const Case cases[] = {
        {"9.10", "9.7", false}, {"9.7", "9.7", false}, {"9.8", "9.10", true}, {"", "9.7", true}};
    for (const Case& c : cases) {
        // Each round needs the one-column table back, because an upgrade in an earlier round
        // leaves two columns. The stored version is reset as well, since a successful upgrade
        // overwrites it.
        DBMana::exec("DROP TABLE t", db);
        DBMana::exec("CREATE TABLE t (id TEXT)", db);
        settings().setValue("databaseVersion", c.stored);
        // The result is true even when no upgrade is due; only the column count tells the two
        // outcomes apart.
        EXPECT_TRUE(checkAndUpdateDb(writeDeclaration(c.declared, body)));
        EXPECT_EQ(columnsOf(db, "t").size() == 2, c.upgrades) << c.stored << " vs " << c.declared;
    }
}

// The three inputs are a file that doesn't exist, markup that breaks off inside a tag, and
// well-formed XML with an empty version.
TEST_F(DbDeclarationTest, UnreadableDeclarationsFailAndRecordNothing) {
    EXPECT_FALSE(checkAndUpdateDb(m_dir.filePath("missing.xml")));
    EXPECT_FALSE(checkAndUpdateDb(writeDeclaration("1.0", "<database")));
    EXPECT_FALSE(checkAndUpdateDb(writeDeclaration("", "")));
    EXPECT_FALSE(settings().contains("databaseVersion"));
}

TEST_F(DbDeclarationTest, FailedUpgradeKeepsTheOldVersion) {
    const QString db = m_dir.filePath("f.db");
    ASSERT_TRUE(DBMana::exec("CREATE TABLE t (id TEXT, Extra TEXT)", db));
    // Differs from the existing column only in letter case: SQLite refuses the duplicate.
    const QString decl =
        writeDeclaration("2.0", QString("<database name=\"f.db\" path=\"%1/\"><table name=\"t\">"
                                        "<column name=\"extra\" type=\"TEXT\"/></table></database>")
                                    .arg(m_dir.path()));
    // True here doesn't mean that every column was added. The version stays unrecorded, so a later
    // call still sees an older database and can try again.
    EXPECT_TRUE(checkAndUpdateDb(decl));
    EXPECT_FALSE(settings().contains("databaseVersion"));
}

TEST_F(DbDeclarationTest, DeclarationResourceIsBuiltIn) {
    initDatabaseResources();
    QFile resource(kDatabaseDeclaration);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray text = resource.readAll();
    // OldPublicDatabaseGetsTheMissingColumns expects the same version text, so a new declaration
    // version means changing both tests.
    EXPECT_TRUE(text.contains("<databases version=\"9.7.0.25354\">"));
    // The quotes around user make it match a whole attribute value; without them "user_id" would
    // satisfy the check too.
    for (const char* table : {"UserTokenTemp", "hwcloudinfo", "recent_files", "translate_files",
                              "quick_entries", "download_record", "searchHistory", "\"user\""})
        EXPECT_TRUE(text.contains(table)) << table;
}

TEST_F(DbDeclarationTest, CheckTableAndCreateMakesTheTableOnce) {
    const QString db = m_dir.filePath("system.db");
    // The list is flat, alternating column name and type text. Constraints may follow the type,
    // and table_info doesn't report them as part of it, so "text varchar PRIMARY KEY" reads back
    // as "text varchar".
    const QVector<QString> fields = {
        "userId", "text varchar PRIMARY KEY", "userRefreshToken", "varchar", "dateTime", "varchar"};
    EXPECT_TRUE(checkTableAndCreate(db, "UserTokenTemp", fields));
    EXPECT_EQ(columnsOf(db, "UserTokenTemp"),
              QStringList({"userId text varchar", "userRefreshToken varchar", "dateTime varchar"}));
    EXPECT_TRUE(checkTableAndCreate(db, "UserTokenTemp", fields));
    EXPECT_TRUE(checkTableAndCreate(db, "plain", {"a", "", "b", "INTEGER"}));
    EXPECT_EQ(columnsOf(db, "plain"), QStringList({"a ", "b INTEGER"}));
    // Three items leave "b" without a type entry, so the call fails and no table may appear.
    EXPECT_FALSE(checkTableAndCreate(db, "odd", {"a", "TEXT", "b"}));
    EXPECT_FALSE(DBMana::tableNames(db).contains("odd"));
}
