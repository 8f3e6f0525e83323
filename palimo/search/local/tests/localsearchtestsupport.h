// Shared by the local search tests: documents with known text, note files, one synchronous run
// of the search thread and a look into the index's rows.
#pragma once

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/xml/notexml.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/notepaths.h"
#include "pdffixture.h"
#include "search/local/localsearchthread.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace localtest {

// A PDF of pageCount pages (300 x 300); texts maps a 1-based page to its one line; outline
// entries are (title, page, level).
struct Outline {
    std::string title;
    int page;
    int level;
};
inline QString makePdf(const QString& path, int pageCount, const std::map<int, std::string>& texts,
                       const std::vector<Outline>& outline = {})
{
    testsupport::PdfFixture f;
    for (int page = 1; page <= pageCount; ++page) {
        f.addPage(300, 300);
        auto it = texts.find(page);
        if (it != texts.end())
            f.text(20, 40, 10, it->second);
    }
    for (const Outline& o : outline)
        f.outline(o.title, o.page, 0, o.level);
    QDir().mkpath(QFileInfo(path).path());
    f.save(path.toStdString());
    return path;
}

// A document whose pages hold only a picture (no text of their own).
inline QString makeScannedPdf(const QString& path, int pageCount, int seed = 64)
{
    testsupport::PdfFixture f;
    for (int page = 1; page <= pageCount; ++page) {
        f.addPage(300, 300);
        f.image(0, 0, 300, 300, seed + page, 48);
    }
    QDir().mkpath(QFileInfo(path).path());
    f.save(path.toStdString());
    return path;
}

// Writes the document's note file with one note per (type, page, description).
struct Note {
    int type;
    int page;
    QString description;
};
inline void writeNotes(const QString& documentPath, const std::vector<Note>& notes)
{
    std::vector<std::unique_ptr<NoteObject>> owned;
    std::vector<NoteObject*> objects;
    for (const Note& n : notes) {
        owned.emplace_back(createNoteObject(n.type));
        owned.back()->page = n.page;
        owned.back()->description = n.description;
        owned.back()->rects = {QRect(100, 100, 2000, 400)};
        objects.push_back(owned.back().get());
    }
    int length = 0;
    char* bytes = writeNotesXml(objects, &length);
    QFile file(getNoteXmlPath(documentPath, false, QString()));
    file.open(QIODevice::WriteOnly);
    file.write(bytes, length);
    free(bytes);
}

struct SearchRun {
    QStringList files;
    QVector<LocalSearchResult> results;
    QStringList errors;
    int count = -1;
    int finishes = 0;
};

// One search, run to its end; onPage (on the search thread) sees every indexed page.
inline SearchRun runSearch(const QStringList& folders, const QString& keyword, uint32_t scope = 0,
                     uint32_t match = 0, bool cleanupDone = true,
                     std::function<void(LocalSearchThread&, int, int)> onPage = {},
                     int ocrTimeLimitMs = 20000)
{
    SearchRun run;
    LocalSearchThread thread;
    thread.setOcrTimeLimit(ocrTimeLimitMs);
    thread.setFolders(folders);
    thread.setKeyword(keyword);
    LocalSearchOptions options;
    options.scope = scope;
    options.match = match;
    thread.setOptions(options);
    thread.setCleanupDone(cleanupDone);
    QObject::connect(&thread, &LocalSearchThread::LocalSearchingFileSignal,
                     [&](const QString& path) { run.files << path; });
    QObject::connect(&thread, &LocalSearchThread::LocalSearchResultSignal,
                     [&](const LocalSearchResult& r) { run.results << r; });
    QObject::connect(&thread, &LocalSearchThread::LocalSearchFinishSignal,
                     [&](const QStringList& errors, int count) {
                         run.errors = errors;
                         run.count = count;
                         ++run.finishes;
                     });
    if (onPage)
        QObject::connect(&thread, &LocalSearchThread::LocalIndexingPageSignal,
                         [&](int page, int pageCount) { onPage(thread, page, pageCount); });
    thread.start();
    thread.wait();
    return run;
}

inline QString databasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           "/Vosk/palimo/localData.db";
}

// The index's entry of a document and its stored pages, read through a connection of the test.
struct Entry {
    bool exists = false;
    QString fileName;
    QString status;
    int scanFile = -1;
    std::map<int, QString> pages;
};
inline Entry entryOf(const QString& documentPath)
{
    Entry entry;
    const QString id = getFileMd5(documentPath);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "local_test_reader");
        db.setDatabaseName(databasePath());
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT file_name, status, scan_file FROM local_files WHERE id = ?");
            q.addBindValue(id);
            if (q.exec() && q.next()) {
                entry.exists = true;
                entry.fileName = q.value(0).toString();
                entry.status = q.value(1).toString();
                entry.scanFile = q.value(2).toInt();
            }
            QSqlQuery p(db);
            p.prepare("SELECT page_number, content FROM local_pages WHERE file_id = ?");
            p.addBindValue(id);
            if (p.exec())
                while (p.next())
                    entry.pages[p.value(0).toInt()] = p.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase("local_test_reader");
    return entry;
}

inline void removeDatabase()
{
    QFile::remove(databasePath());
}

// A test with a temporary folder of documents and an empty index.
class LocalFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        removeDatabase();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace localtest
