// A small drive for the jobs and file operations: files in the drive or in the application-data
// container, answered by name searches, multipart uploads (ids "up1", "up2", ...), content
// updates, deletes and downloads. Every id a test uses is routed when the drive is made.
#pragma once

#include "fakeservices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

// Keeps an in-memory list of files and answers HTTP requests from it through handlers the
// constructor registers on a FakeServices. Searches, downloads, uploads and deletes work on the
// same list, so an uploaded file turns up in the next search and a deleted one stops answering.
// Tests steer it by editing the list and the fail switches, which are read at each request and so
// can change mid-test. The handlers capture the object's address, so it must stay in place while
// requests can arrive.
struct StandInFile {
    QString id;
    QString name;
    QString container; // "drive" or "applicationData"
    QString time;
    // Filled by the tests; upload does not store the sent bytes here, so an uploaded file
    // downloads as empty.
    QByteArray content;
};

class CloudDriveStandIn {
public:
    explicit CloudDriveStandIn(FakeServices& fake, const QStringList& seededIds = {}) {
        fake.route("GET", "/drive/v1/files", [this](const FakeRequest& r) { return search(r); });
        fake.route("POST", "/upload/drive/v1/files", [this](const FakeRequest& r) {
            return upload(r);
        });
        QStringList ids = seededIds;
        // Documents and notes share one upload count. A fifth upload would be listed as up5, but
        // could not be downloaded, updated or deleted unless the test seeds that id.
        for (int i = 1; i <= 4; ++i)
            ids << QStringLiteral("up%1").arg(i);
        for (const QString& id : ids) {
            fake.route("GET", "/drive/v1/files/" + id, [this, id](const FakeRequest&) {
                const StandInFile* f = find(id);
                return f && !failDownloads.contains(id) ? FakeReply::text(f->content)
                                                        : FakeReply::text("gone", 404);
            });
            fake.route("DELETE", "/drive/v1/files/" + id, [this, id](const FakeRequest&) {
                if (failDeletes || !find(id))
                    return FakeReply::text("no", 500);
                // Backwards, so that removeAt does not shift an entry still to be checked.
                for (int i = files.size() - 1; i >= 0; --i)
                    if (files.at(i).id == id)
                        files.removeAt(i);
                return FakeReply::text("");
            });
            fake.route("PUT", "/upload/drive/v1/files/" + id, [this, id](const FakeRequest&) {
                StandInFile* f = find(id);
                if (!f || failNoteUploads)
                    return FakeReply::text("no", 500);
                // An update moves the time and the counter; the content stays as it was.
                ++contentUpdates;
                f->time = uploadTime;
                return FakeReply::json(QJsonDocument(object(*f)).toJson());
            });
        }
    }

    // The pointer goes into the list, so it holds only until files is next added to or removed
    // from; null for an unknown id.
    StandInFile* find(const QString& id) {
        for (StandInFile& f : files)
            if (f.id == id)
                return &f;
        return nullptr;
    }
    int count(const QString& container) const {
        int n = 0;
        for (const StandInFile& f : files)
            n += f.container == container;
        return n;
    }

    QList<StandInFile> files;
    QSet<QString> failDownloads;
    bool failDocumentUploads = false;
    bool failNoteUploads = false;
    bool failDeletes = false;
    QString renameNotesTo; // the drive stores uploaded notes under this name when set
    QString uploadTime = QStringLiteral("2026-06-01T00:00:00.000Z");
    int contentUpdates = 0;

private:
    static QJsonObject object(const StandInFile& f) {
        return QJsonObject{{"id", f.id},
                           {"fileName", f.name},
                           {"editedByMeTime", f.time},
                           {"mimeType", "application/pdf"},
                           {"parentFolder", QJsonArray{f.container == "drive" ? "app" : f.container}}};
    }
    FakeReply search(const FakeRequest& r) {
        const QString query = QUrl::fromPercentEncoding(r.query.toUtf8());
        const QString container =
            QRegularExpression("containers=([^&]*)").match(query).captured(1);
        // The match is greedy and ends at the last quote pair, so a name with an apostrophe, such
        // as it's.pdf, stays whole.
        const QString name = QRegularExpression("fileName = '(.*)'\"").match(query).captured(1);
        QJsonArray found;
        for (const StandInFile& f : files)
            if (f.container == container && f.name == name)
                found.append(object(f));
        return FakeReply::json(QJsonDocument(QJsonObject{{"files", found}}).toJson());
    }
    FakeReply upload(const FakeRequest& r) {
        const int start = r.body.indexOf("{\r\n");
        // Cuts the JSON part out of the multipart body. The + 3 takes in the line break and the
        // closing brace: with the start at 10 and the end mark found at 50, 43 bytes are taken, 10
        // to 52.
        const QJsonObject meta =
            QJsonDocument::fromJson(r.body.mid(start, r.body.indexOf("\r\n}\r\n", start) - start + 3))
                .object();
        const QString parent = meta.value("parentFolder").toArray().first().toString();
        StandInFile f;
        f.container = parent == "applicationData" ? parent : QStringLiteral("drive");
        if ((f.container == "drive" && failDocumentUploads) ||
            (f.container != "drive" && failNoteUploads))
            return FakeReply::text("no", 500);
        // Counted after the fail switches, so a refused upload uses up no id.
        f.id = QStringLiteral("up%1").arg(++m_uploads);
        f.name = f.container != "drive" && !renameNotesTo.isEmpty() ? renameNotesTo
                                                                   : meta.value("fileName").toString();
        f.time = uploadTime;
        files.append(f);
        return FakeReply::json(QJsonDocument(object(f)).toJson());
    }
    int m_uploads = 0;
};
