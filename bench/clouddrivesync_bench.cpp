// A full listing sync of the cloud drive: 5,000 files in 50 pages from the services stand-in on
// 127.0.0.1, then one (empty) note page, against a floor in the same run:
//   ClientSync:  OperatorHWCloud::getDbFromHWCloud into the mirror table;
//   Floor:       the same 51 pages fetched with HttpRequest and parsed, the same rows inserted
//                with one plain prepared statement, one transaction per page.
// Run with --benchmark_repetitions=5 for medians; the sync's cost is ClientSync / Floor.
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "fakeservices.h"
#include "foundation/data/dbmana.h"
#include "foundation/network/httprequest.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {
// The cursors follow from these two: page p carries nextCursor "c" plus p + 1, so c1 to c49 lead
// through the 5,000 rows, and the last page carries none, which ends the paging.
constexpr int kPages = 50;
constexpr int kPerPage = 100;

// Builds every reply once, before any timing, so that neither side pays for generating JSON. The
// route handler captures this and reads pages and notes on each request, so the object must stay
// where it was built while requests can arrive.
struct Stage {
    FakeServices fake;
    QTemporaryDir dir;
    QList<QByteArray> pages;
    QByteArray notes = R"({"files":[]})";

    Stage() {
        for (int p = 0; p < kPages; ++p) {
            QJsonArray files;
            for (int i = 0; i < kPerPage; ++i) {
                // Numbers run on across pages: entry 5 of page 3 is 305. Ids are therefore unique,
                // which the floor table's primary key requires.
                const int n = p * kPerPage + i;
                files.append(QJsonObject{{"id", QString("id%1").arg(n)},
                                         {"fileName", QString("论文 %1.pdf").arg(n)},
                                         {"parentFolder", QJsonArray{"root"}},
                                         {"size", 123456 + n},
                                         {"editedByMeTime", "2024-05-01T10:00:00.000Z"},
                                         {"sha256", QString(64, 'a')},
                                         {"mimeType", "application/pdf"}});
            }
            QJsonObject page{{"files", files}};
            if (p + 1 < kPages)
                page.insert("nextCursor", QString("c%1").arg(p + 1));
            pages << QJsonDocument(page).toJson(QJsonDocument::Compact);
        }
        fake.route("GET", "/drive/v1/files", [this](const FakeRequest& r) {
            // Tested before the cursor, because a note query without one would otherwise be
            // answered with file page 0.
            if (r.query.contains("applicationData"))
                return FakeReply::json(notes);
            // The marker is 9 characters long, so "&cursor=c7" yields "7" and page 7. The number
            // has to end the query: toInt gives 0 for "7&x=1", which would serve the first page
            // again.
            const int at = r.query.indexOf("&cursor=c");
            return FakeReply::json(pages.value(at < 0 ? 0 : r.query.mid(at + 9).toInt()));
        });
        // A default QSettings finds its file by organization and application name, so main sets
        // both before it builds the Stage.
        QSettings().setValue("Services/driveHost", fake.baseUrl());
        HWCloudState::setAccessToken("bench-token");
        HWCloudState::setUserReadInfoDbPath(dir.path() + "/userReadInfo.db");
    }
};

Stage* g_stage = nullptr;

void ClientSync(benchmark::State& state) {
    OperatorHWCloud client;
    // Gathers the results of all iterations; one failure marks the whole run as failed.
    bool ok = true;
    QObject::connect(&client, &OperatorHWCloud::finishGetDbFromHWCloud,
                     [&ok](int, bool success, QString) { ok = ok && success; });
    for (auto _ : state)
        client.getDbFromHWCloud(QString(), true, QString());
    if (!ok)
        state.SkipWithError("sync failed");
}

// Returns the body as an object, filled by the handler while requestToServer runs. A body that
// isn't a JSON object gives an empty result, which the paging loop in Floor takes as the last
// page.
QJsonObject fetch(const QString& url) {
    HttpRequest request;
    request.setHeaderPreset(4);
    request.addHeader("Authorization", "Bearer bench-token");
    QJsonObject page;
    QObject::connect(&request, &HttpRequest::on_response,
                     [&page](RequestPersonInfo, QByteArray body) {
                         page = QJsonDocument::fromJson(body).object();
                     });
    request.requestToServer(RequestPersonInfo(), url, HttpRequest::Get, 60000, true, false);
    return page;
}

void Floor(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, so
    // the named connection and the table are reused when they exist.
    QSqlDatabase db = QSqlDatabase::contains("floor") ? QSqlDatabase::database("floor")
                                                       : QSqlDatabase::addDatabase("QSQLITE", "floor");
    db.setDatabaseName(g_stage->dir.path() + "/floor.db");
    db.open();
    QSqlQuery(db).exec("PRAGMA journal_mode = WAL");
    QSqlQuery(db).exec("CREATE TABLE IF NOT EXISTS hwcloudinfo (id varchar PRIMARY KEY, fileName "
                       "varchar, parentFolder varchar, size varchar, editedByMeTime varchar, "
                       "sha256 varchar, description varchar, mimeType varchar, type varchar, "
                       "filePath varchar, noteID varchar, editedNoteByMeTime varchar, "
                       "lastReadPosInfo varchar)");
    const QString base = g_stage->fake.baseUrl() + "/drive/v1/files?fields=*";
    for (auto _ : state) {
        // Each iteration inserts the same ids, which the primary key would reject if the old rows
        // stayed.
        QSqlQuery(db).exec("DELETE FROM hwcloudinfo");
        QString cursor;
        do {
            const QJsonObject page = fetch(cursor.isEmpty() ? base : base + "&cursor=" + cursor);
            // Without a transaction, SQLite would commit each of the 100 inserts separately.
            db.transaction();
            QSqlQuery insert(db);
            // Eight bound values and five empty strings fill the 13 columns in table order. After
            // exec, addBindValue starts again at the first placeholder, so one prepared statement
            // serves the whole page.
            insert.prepare("INSERT INTO hwcloudinfo VALUES(?,?,?,?,?,?,'',?,?,'','','','')");
            for (const QJsonValue& v : page.value("files").toArray()) {
                const QJsonObject f = v.toObject();
                insert.addBindValue(f.value("id").toString());
                insert.addBindValue(f.value("fileName").toString());
                insert.addBindValue(f.value("parentFolder").toArray().first().toString());
                insert.addBindValue(QString::number(f.value("size").toInt()));
                insert.addBindValue(f.value("editedByMeTime").toString());
                insert.addBindValue(f.value("sha256").toString());
                insert.addBindValue(f.value("mimeType").toString());
                insert.addBindValue("pdf");
                insert.exec();
            }
            db.commit();
            cursor = page.value("nextCursor").toString();
        } while (!cursor.isEmpty());
        // The 51st request, for the note page; its reply is parsed and dropped.
        fetch(base + "&containers=applicationData");
    }
}

// Registration happens before main, but the bodies run only inside RunSpecifiedBenchmarks, when
// g_stage is set.
BENCHMARK(ClientSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv) {
    // Keep the settings and data of the run away from the user's own.
    QTemporaryDir home;
    // Set before the application object and the first QSettings exist, since Qt derives its paths
    // from these variables.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Vosk");
    QCoreApplication::setApplicationName("palimo");
    Stage stage;
    g_stage = &stage;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_stage = nullptr;
    return 0;
}
