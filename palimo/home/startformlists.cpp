// The start page's lists: quick entries, the short recent list and the search history.
#include "home/startform.h"
#include "foundation/files/jsontext.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "foundation/data/pagesql.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/services/searchsites.h"
#include "foundation/services/servicehosts.h"
#include "shell/window/mainwindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <memory>

// The category object itself is defined in startform.cpp; this line only makes it usable here.
Q_DECLARE_LOGGING_CATEGORY(lcStartForm)

void StartForm::initQuickEntries() {
    if (!m_db)
        return;
    // Batched: the home page is built at every start, and each statement on its own would wait
    // for the disk.
    m_db->runBatched([this] {
        // Both id and name are unique, and the inserts below rely on it: INSERT OR IGNORE skips a
        // default whose id or name is already stored, so the user's isCheck choice survives the
        // next start.
        m_db->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS quick_entries (id char(128) PRIMARY KEY, name TEXT UNIQUE, "
            "url TEXT, isCheck INTEGER, timest INTEGER)"));
        // Defaults added in one run share this one second, so sorting by timest does not separate
        // them from each other.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The index becomes the id, 0 giving QE000 and 17 giving QE017, which makes the order of
        // this list part of the stored data. A new site put in the middle would take an id already
        // in the table, and its insert would be ignored.
        const QVector<SearchSite> sites = searchSites();
        // Ids follow the row's place in the defaults, so a rebuilt start page finds its own rows
        // again where the table's names are not unique.
        for (int i = 0; i < sites.size(); ++i)
            m_db->exec(
                QStringLiteral("INSERT OR IGNORE INTO quick_entries (id, name, url, isCheck, "
                               "timest) values(?, ?, ?, ?, ?)"),
                {QString::asprintf("QE%03d", i), sites[i].name, sites[i].url, sites[i].selected,
                 now});
        // Earlier versions stored other addresses for two entries.
        if (sites.size() >= 18) {
            // The inserts leave existing rows untouched, so a changed address needs its own
            // UPDATE. The size check above keeps the indexes 7 and 17 in range.
            m_db->exec(QStringLiteral("UPDATE quick_entries SET url=? WHERE name=?"),
                       {sites[7].url, sites[7].name});
            // The row is sought under the name from this setting, not under the name in the
            // defaults, and only its address changes. If the setting or the new address is empty
            // the update is skipped, so a stored address is not blanked.
            const QString formerAiName = serviceSetting(QStringLiteral("aiAssistantFormerName"));
            if (!formerAiName.isEmpty() && !sites[17].url.isEmpty())
                m_db->exec(QStringLiteral("UPDATE quick_entries SET url=? WHERE name=?"),
                           {sites[17].url, formerAiName});
        }
    });
}

// Appends to the vector without clearing it, so callers pass an empty one. An empty table is a
// success that adds nothing.
bool StartForm::getQuickEntry(QVector<QuickEntry>& entries) {
    if (!m_db)
        return false;
    // The query object is owned here, and the unique_ptr deletes it on each way out of the
    // function.
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(QStringLiteral(
        "select id, name, url, isCheck, timest from quick_entries order by timest desc")));
    if (!query)
        return false;
    while (query->next()) {
        QuickEntry entry;
        entry.id = query->value(0).toString();
        entry.name = query->value(1).toString();
        entry.url = query->value(2).toString();
        entry.isCheck = query->value(3).toInt();
        entry.timest = query->value(4).toInt();
        entries << entry;
    }
    return true;
}

// A failed read sends result false with neither count nor list, so the page has to look at result
// first. An empty table is answered with count 0, an empty list and result true.
void StartForm::getEncapQuickEntries(const QString& callbackName) {
    QVector<QuickEntry> entries;
    if (!getQuickEntry(entries)) {
        qCInfo(lcStartForm) << "getQuickEntry failed.";
        emit returnResultToJs(callbackName,
                              getCompactStringFromJsonObject({{QStringLiteral("result"), false}}));
        return;
    }
    QJsonArray list;
    for (const QuickEntry& entry : entries)
        list.append(QJsonObject{{QStringLiteral("id"), entry.id},
                                {QStringLiteral("name"), entry.name},
                                {QStringLiteral("url"), entry.url},
                                {QStringLiteral("isCheck"), entry.isCheck},
                                {QStringLiteral("timest"), entry.timest}});
    emit returnResultToJs(callbackName,
                          getCompactStringFromJsonObject({{QStringLiteral("count"), entries.size()},
                                                          {QStringLiteral("entryList"), list},
                                                          {QStringLiteral("result"), true}}));
}

// Additions run before removals, so an id in both lists ends with isCheck 0. Removing only clears
// the flag: the row stays and can be chosen again, and its timest keeps its place in the list. An
// unknown id matches no row.
void StartForm::zekUpdateQuickEntryOnStart(QVariantList newAddIds, QVariantList newRemoveIds,
                                           QString callbackName) {
    if (m_db) {
        for (const QVariant& id : newAddIds)
            m_db->exec(QStringLiteral("UPDATE quick_entries SET isCheck=1 where id=?"),
                       {id.toString()});
        for (const QVariant& id : newRemoveIds)
            m_db->exec(QStringLiteral("UPDATE quick_entries SET isCheck=0 where id=?"),
                       {id.toString()});
    }
    emit returnResultToJs(callbackName,
                          getCompactStringFromJsonObject({{QStringLiteral("result"), true}}));
}

void StartForm::getRecentFilesByNum(int num, QString callbackName) {
    // The four lists run in parallel: index i in each describes the same file. Without a main
    // window or its database they stay empty, and the page receives count 0.
    QStringList ids, paths;
    QList<int> timests, kinds;
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    if (window && window->publicDatabase())
        window->publicDatabase()->getRecentFiles(
            ids, paths, timests, kinds, OperatorHWCloud::hasAccessToken(), HWCloudState::userId());
    QJsonArray list;
    // With num 5 and three stored files, three are sent; a num of zero or below sends none.
    for (int i = 0; i < std::min<int>(num, ids.size()); ++i) {
        // Only the path's text is used, so the file need not exist. Just the last suffix is split
        // off: "a.tar.gz" gives the name "a.tar" and the type "GZ".
        const QFileInfo info(paths[i]);
        list.append(QJsonObject{
            {QStringLiteral("fileName"), info.completeBaseName()},
            {QStringLiteral("id"), ids[i]},
            {QStringLiteral("type"), info.suffix().toUpper()},
            {QStringLiteral("date"), QDateTime::fromSecsSinceEpoch(timests[i])
                                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
            {QStringLiteral("isCloud"), kinds[i] == 1}});
    }
    // The count is the number of rows sent after the limit, not the number stored.
    emit returnResultToJs(callbackName,
                          getCompactStringFromJsonObject({{QStringLiteral("count"), list.size()},
                                                          {QStringLiteral("recentList"), list},
                                                          {QStringLiteral("result"), true}}));
}

// A further table for the page's own statements has to be added to the list passed here.
QJsonObject StartForm::executeSqlToJs(const QString& request) {
    if (!m_db)
        return QJsonObject();
    // The start page keeps only its search history this way.
    return runPageSql(*m_db, request, {QStringLiteral("searchHistory")}).reply;
}
