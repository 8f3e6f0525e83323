// The translation tests' fixture: the services stand-in as the application service, a fresh
// "public.db" with its tables, a document file, and builders for result archives.
#pragma once

#include "fakeservices.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/process/processstate.h"
#include "foundation/services/translationtables.h"
#include "readingaids/tests/readingaidstest.h"
#include "readingaids/translation/translate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <private/qzipwriter_p.h>

namespace translationtest {

using readingaidstest::readFile;
using readingaidstest::waitUntil;
using readingaidstest::writeFile;

// The version selector of a version-2 result page as the service delivers it.
inline const QByteArray kOldBlock =
    "\n    <div class=\"tool-line-right\">\n"
    "      <div class=\"bz\" style=\"display: flex;align-items: center;\"> 译文： <div "
    "class=\"select\" style=\"display: none;\">\n"
    "          <span class=\"selected\">基础版</span>\n"
    "          <ul>\n"
    "            <li id=\"1\" name=\"基础版\">基础版</li>\n"
    "            <li id=\"2\" name=\"增强版\">增强版</li>\n"
    "          </ul>\n"
    "        </div>\n"
    "      </div>\n";

// A ZIP archive: entries ending in "/" are folders, the others files with their bytes.
inline QByteArray makeZip(const QList<QPair<QString, QByteArray>>& entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    {
        QZipWriter writer(path);
        for (const auto& entry : entries) {
            if (entry.first.endsWith('/'))
                writer.addDirectory(entry.first);
            else
                writer.addFile(entry.first, entry.second);
        }
        writer.close();
    }
    return readFile(path);
}

// A state reply sequence: each request gets the next body, the last one repeats.
inline FakeServices::Handler sequence(QList<QByteArray> bodies, int* count = nullptr) {
    auto index = std::make_shared<int>(0);
    return [bodies, index, count](const FakeRequest&) {
        const int at = qMin(*index, bodies.size() - 1);
        ++*index;
        if (count)
            *count = *index;
        return FakeReply::json(bodies.at(at));
    };
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings settings;
        settings.clear();
        settings.setValue("Services/appService", services.baseUrl());
        ASSERT_TRUE(database.open());
        database.sqliteHelp()->exec("delete from translate_files");
        QDir(g_translateFileDir).removeRecursively();
        g_strCloudAuth = "auth-token";
        g_loginInfo.zektoken = "zek\"token";
        g_loginInfo.uid = 7;
        documentPath = dir.filePath(QString::fromUtf8("论文 one.pdf"));
        writeFile(documentPath, QByteArray("%PDF-1.4 paper bytes ") + QByteArray(5000, 'x'));
        md5 = QString::fromLatin1(
            QCryptographicHash::hash(readFile(documentPath), QCryptographicHash::Md5).toHex());
    }
    void TearDown() override {
        g_strCloudAuth.clear();
        g_loginInfo = LoginInfo();
    }

    // A job with short waits: retries after 10 ms and the advised pauses take no time. Requests
    // time out after timeoutMs, by default the shared deadline: an answer of the stand-in comes.
    std::unique_ptr<Translate> makeJob(int version, const QString& path = QString(),
                                       int timeoutMs = testsupport::kEventDeadlineMs) {
        auto job = std::make_unique<Translate>(path.isEmpty() ? documentPath : path, md5, "file-1",
                                               "guid-1", 0, version);
        job->setWaits(timeoutMs, 10, 0);
        return job;
    }

    // state, progress of the row (id, version); {-9, -9} when missing.
    QPair<int, int> row(int version, const QString& id = "file-1") {
        QSqlQuery query(database.sqliteHelp()->database());
        query.prepare("select state, progress from translate_files where id=? and version=?");
        query.addBindValue(id);
        query.addBindValue(version);
        if (!query.exec() || !query.next())
            return {-9, -9};
        return {query.value(0).toInt(), query.value(1).toInt()};
    }
    int rowCount() {
        QSqlQuery query("select count(*) from translate_files", database.sqliteHelp()->database());
        return query.next() ? query.value(0).toInt() : -1;
    }
    QList<FakeRequest> requestsTo(const QString& path) {
        QList<FakeRequest> found;
        for (const FakeRequest& request : services.requests())
            if (request.path == path)
                found << request;
        return found;
    }
    QString url(const QString& path) const { return services.baseUrl() + path; }

    QTemporaryDir dir;
    FakeServices services;
    PublicDatabase database;
    QString documentPath;
    QString md5;
};

} // namespace translationtest
