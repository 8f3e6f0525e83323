/*
 * Brings existing SQLite files up to the columns an XML declaration lists, and creates single
 * tables on request. checkAndUpdateDb compares the declared version with the stored one, then
 * walks the declaration with one CMarkup cursor: upgradeDatabase takes a database element,
 * declaredColumns the columns of one table in it. The cursor is shared, so a level entered with
 * IntoElem is left with OutOfElem before the caller looks for the next sibling. The version is
 * stored last and only when every upgrade succeeded, so a failed one is tried again at the next
 * call.
 */
#include "foundation/data/dbdeclaration.h"

#include "foundation/data/dbmana.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVersionNumber>
#include <markup.h>

static void initDatabaseQrc() {
    // Q_INIT_RESOURCE must run outside any namespace.
    Q_INIT_RESOURCE(database);
}

void initDatabaseResources() {
    // The static's initialiser runs once per process, even when several threads arrive together.
    static const bool done = (initDatabaseQrc(), true);
    Q_UNUSED(done)
}

namespace {

// Only a placeholder at the very start is replaced: "$DocumentsLocation/a/" becomes the documents
// folder followed by "/a/". Any other path comes back unchanged.
QString resolveFolder(const QString& path) {
    static const QString appLocal = QStringLiteral("$AppLocalDataLocation");
    static const QString documents = QStringLiteral("$DocumentsLocation");
    if (path.startsWith(appLocal))
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
               path.mid(appLocal.size());
    if (path.startsWith(documents))
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
               path.mid(documents.size());
    return path;
}

QString attribute(const CMarkup& xml, const char* name) {
    return QString::fromStdString(xml.GetAttrib(name));
}

QList<DbField> declaredColumns(CMarkup& xml) {
    QList<DbField> fields;
    xml.IntoElem();
    while (xml.FindElem()) {
        DbField field;
        field.name = attribute(xml, "name");
        field.type = attribute(xml, "type");
        field.primaryKey =
            attribute(xml, "primaryKey").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        field.defaultValue = attribute(xml, "default");
        fields << field;
    }
    xml.OutOfElem();
    return fields;
}

// Upgrades the tables of one declared database; false when a column could not be added.
bool upgradeDatabase(CMarkup& xml) {
    // Folder and name are joined without a separator, so the declared path has to end with its own
    // slash.
    const QString file = resolveFolder(attribute(xml, "path")) + attribute(xml, "name");
    // A missing file counts as success; false here would keep the new version from being stored.
    if (!QFileInfo(file).isFile())
        return true;
    const QStringList tables = DBMana::tableNames(file);
    if (tables.isEmpty())
        return true;
    bool ok = true;
    xml.IntoElem();
    while (xml.FindElem()) {
        const QString table = attribute(xml, "name");
        if (!tables.contains(table))
            continue;
        const QList<DbField> fields = declaredColumns(xml);
        if (!fields.isEmpty() && !DBMana::createColumnsIfNeeded(table, fields, file))
            ok = false;
    }
    xml.OutOfElem();
    return ok;
}

bool needsUpgrade(const QString& stored, const QString& declared) {
    // Parts compare as numbers, so a stored "1.9" is older than a declared "1.10", which a text
    // comparison would get the wrong way round.
    return stored.isEmpty() ||
           QVersionNumber::fromString(stored) < QVersionNumber::fromString(declared);
}

} // namespace

bool checkAndUpdateDb(const QString& declarationPath) {
    initDatabaseResources();
    QFile file(declarationPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Failed to open file.";
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();
    CMarkup xml;
    if (!xml.SetDoc(text.constData(), size_t(text.size())) || !xml.FindElem()) {
        qDebug() << "Failed to load XML document.";
        return false;
    }
    const QString version = attribute(xml, "version");
    if (version.isEmpty())
        return false;
    QSettings settings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
    if (!needsUpgrade(settings.value(QStringLiteral("databaseVersion")).toString(), version))
        return true;

    bool ok = true;
    xml.IntoElem();
    // The call stands left of && so that the remaining databases are still upgraded after one has
    // failed.
    while (xml.FindElem())
        ok = upgradeDatabase(xml) && ok;
    xml.OutOfElem();
    if (ok) {
        settings.setValue(QStringLiteral("databaseVersion"), version);
        settings.sync();
    }
    return true;
}

bool checkTableAndCreate(const QString& dbPath, const QString& table,
                         const QVector<QString>& fields) {
    if (fields.size() % 2 != 0) {
        qWarning() << "Field list size must be even: name + type pairs.";
        return false;
    }
    QSqlQuery* query = DBMana::select_MT(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), dbPath);
    bool exists = false;
    while (!exists && query->next())
        exists = query->value(0).toString() == table;
    // Released before either way out, since select_MT left this thread holding the lock.
    DBMana::releaseQuery(query);
    if (exists)
        return true;
    // The list {"id", "INTEGER", "note", ""} gives the columns "id INTEGER, note".
    QStringList parts;
    for (int i = 0; i < fields.size(); i += 2)
        parts << (fields.at(i + 1).isEmpty() ? fields.at(i)
                                             : fields.at(i) + QLatin1Char(' ') + fields.at(i + 1));
    return DBMana::exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(table, parts.join(QStringLiteral(", "))),
        dbPath);
}
