// The cloud-drive client's requests against the stand-in: what goes out for each kind, and the
// signal each reply, failure or unusable body turns into.
#include "accounts/operatorhwcloud.h"
#include "clouddrivefixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>
#include <eventwait.h>
#include <functional>

namespace {
// The headers of interest, as "name: value" in arrival order.
QStringList ourHeaders(const FakeRequest& request) {
    // Lower case, because header names are matched without regard to case. The output keeps the
    // spelling that was sent, which is why the download row expects "Content-type".
    static const QStringList names{"accept", "cache-control", "content-type",
                                   "x-http-method-override", "authorization"};
    QStringList out;
    for (const auto& header : request.headers)
        if (names.contains(QString::fromLatin1(header.first).toLower()))
            out << QString::fromLatin1(header.first + ": " + header.second);
    return out;
}

// Makes the expected queries readable, but loses the difference between a separator and an encoded
// "&" inside a value. Checks that depend on it have to look at the raw query.
QString decodedQuery(const FakeRequest& request) {
    return QUrl::fromPercentEncoding(request.query.toUtf8());
}

// A request without a body gives an empty object, which is what the rows with {} expect.
QJsonObject bodyObject(const FakeRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}
} // namespace

class OperatorHWCloudTest : public CloudDriveTest {
protected:
    // The requests that call alone sends through the client.
    QList<FakeRequest> requestsOf(const std::function<void(OperatorHWCloud&)>& call) {
        // Clears the record first, so the returned list leaves out what earlier rows sent.
        fake.clearRequests();
        call(client);
        return fake.requests();
    }

    OperatorHWCloud client;
};

TEST_F(OperatorHWCloudTest, EachKindSendsItsMethodPathQueryHeadersAndBody) {
    // The two look-ups use different queries: the application folder is sought directly in the
    // root among files that are not recycled, a named folder by its MIME type with just the fields
    // needed for the check.
    const QString appQuery = QStringLiteral(
        "fields=*&queryParam=\"'root' in parentFolder and recycled = false and "
        "fileName='zekCloudFiles'\"");
    const QString folderQuery = QStringLiteral(
        "fields=files/id,files/fileName,files/parentFolder,files/mimeType&queryParam="
        "\"directlyRecycled = false and mimeType='application/vnd.vozari-apps.folder' and "
        "fileName='Folder A'\"");
    // Written in the order the headers arrive, since ourHeaders() keeps that order and the lists
    // are compared whole.
    const QStringList plain{"Accept: application/json", "Cache-Control: no-cache",
                            "Authorization: Bearer tok-1"};
    // One row for each kind of request. The calls are stored as functions because their arguments
    // differ, and the queries are given decoded.
    const struct {
        const char* name;
        std::function<void(OperatorHWCloud&)> call;
        QByteArray method;
        QString path;
        QString query;
        QStringList headers;
        QJsonObject body;
    } cases[] = {
        {"user", [](OperatorHWCloud& c) { c.getUserInfoFromHWCloud("cb"); }, "GET",
         "/drive/v1/about", "fields=*", plain, {}},
        {"search", [](OperatorHWCloud& c) { c.searchFilesInHWCloud("论文 1.pdf", "", "cb"); },
         "GET", "/drive/v1/files",
         "fields=*&containers=drive&queryParam=\"recycled = false and fileName = '论文 1.pdf'\"",
         plain, {}},
        {"folder check",
         [](OperatorHWCloud& c) { c.checkFolderInHWCloud("fid", "Folder A", "cb", "add"); },
         "GET", "/drive/v1/files", folderQuery, plain, {}},
        {"app folder check", [](OperatorHWCloud& c) { c.checkMainFolderInHWCloud(); }, "GET",
         "/drive/v1/files", appQuery, plain, {}},
        {"folder creation", [](OperatorHWCloud& c) { c.createDirToHWCloud("Sub", "p1"); }, "POST",
         "/drive/v1/files", "fields=*",
         // the shared header set names no content type; the network layer adds its default
         plain + QStringList{"Content-Type: application/x-www-form-urlencoded"},
         QJsonObject{{"favorite", "true"},
                     {"fileName", "Sub"},
                     {"description", "folder"},
                     {"mimeType", "application/vnd.vozari-apps.folder"},
                     {"parentFolder", QJsonArray{"p1"}}}},
        {"deletion", [](OperatorHWCloud& c) { c.deleteFileFromHWCloud("f1", "cb"); }, "DELETE",
         "/drive/v1/files/f1", "", plain, {}},
        {"download",
         [this](OperatorHWCloud& c) {
             // The target has to be a path the test may write to, so it lies in the fixture's
             // temporary directory; that is why this call captures the test object.
             c.downloadFileInHWCloud("f1", dir.path() + "/d.pdf", "application/pdf");
         },
         "GET", "/drive/v1/files/f1", "form=content&queryParam=\"recycled = false\"",
         {"Cache-Control: no-cache", "Content-type: application/pdf",
          "Authorization: Bearer tok-1"},
         {}},
        {"rename", [](OperatorHWCloud& c) { c.updateFileNameInHWCloud("f1", "新.pdf", "cb", "m"); },
         "PATCH", "/drive/v1/files/f1", "fields=*",
         {"Content-Type: application/json", "Accept: application/json",
          "Cache-Control: no-cache", "X-HTTP-Method-Override: PATCH",
          "Authorization: Bearer tok-1"},
         QJsonObject{{"fileName", "新.pdf"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the outgoing request is checked here, so no reply is routed; the signals have a
        // test of their own below.
        const QList<FakeRequest> requests = requestsOf(c.call);
        ASSERT_EQ(requests.size(), 1);
        const FakeRequest& r = requests.first();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(decodedQuery(r), c.query);
        EXPECT_EQ(ourHeaders(r), c.headers);
        EXPECT_EQ(bodyObject(r), c.body);
    }
    // The default limit, in milliseconds, must still be in place after the calls; the tests that
    // need another one set it themselves.
    EXPECT_EQ(client.requestTimeout(), 5000);
}

// Ids and names come from the drive and from pages: each stays one part of the address, so a
// "/", "?", "#" or "&" in it can neither reach another item nor add or cut query parameters.
TEST_F(OperatorHWCloudTest, IdsAndNamesStayOnePartOfTheAddress) {
    // Mixes a step upwards, a query start, a parameter separator and a fragment mark, so an id
    // pasted into the address unencoded would change the path, the query or both.
    const QString id = QStringLiteral("a/../../x?fields=evil&b#c");
    const struct {
        const char* name;
        std::function<void(OperatorHWCloud&)> call;
        QString path;
        QString query;
    } cases[] = {
        {"deletion", [&](OperatorHWCloud& c) { c.deleteFileFromHWCloud(id, "cb"); },
         "/drive/v1/files/" + id, ""},
        {"download",
         [&](OperatorHWCloud& c) { c.downloadFileInHWCloud(id, dir.path() + "/d.pdf", "x"); },
         "/drive/v1/files/" + id, "form=content&queryParam=\"recycled = false\""},
        {"rename", [&](OperatorHWCloud& c) { c.updateFileNameInHWCloud(id, "n", "cb", "m"); },
         "/drive/v1/files/" + id, "fields=*"},
        {"folder check",
         [](OperatorHWCloud& c) { c.checkFolderInHWCloud("fid", "A&fields=x#'", "cb", "add"); },
         "/drive/v1/files",
         "fields=files/id,files/fileName,files/parentFolder,files/mimeType&queryParam="
         "\"directlyRecycled = false and mimeType='application/vnd.vozari-apps.folder' and "
         "fileName='A&fields=x#''\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<FakeRequest> requests = requestsOf(c.call);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().path, c.path);
        EXPECT_EQ(decodedQuery(requests.first()), c.query);
        // The parameters the client meant, no more: the name's "&" arrived encoded.
        EXPECT_EQ(requests.first().query.count('&'), c.query.isEmpty() ? 0 : c.query.count('&') -
                                                          c.query.count(QStringLiteral("A&")));
    }
}

TEST_F(OperatorHWCloudTest, RepliesFailuresAndUnusableBodiesGiveEachKindsSignal) {
    // kind signal, how the call is made, and the arguments after a good reply, an HTTP error,
    // a stall, and a body that is no JSON object.
    const QJsonObject files{{"files", QJsonArray{QJsonObject{{"id", "fid"}}}}};
    // In most rows the first argument tells a reply (1) from a failure (0), while the later ones
    // carry what the reply meant. Rename differs: it reports 1 even on failure and puts the
    // outcome into the second argument.
    const struct {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray good;
        std::function<void(OperatorHWCloud&)> call;
        // Held as a QMetaMethod so that one loop can watch signals with different argument lists.
        QMetaMethod signal;
        // A body that is no JSON counts as a reply. Deletion and rename succeed with it because
        // they do not need the content, the searching kinds give an empty object, and the folder
        // check finds no matching id.
        QVariantList onGood, onFailure, onText;
    } cases[] = {
        {"search", "GET", "/drive/v1/files", QJsonDocument(files).toJson(),
         [](OperatorHWCloud& c) { c.searchFilesInHWCloud("x", "applicationData", "cb"); },
         QMetaMethod::fromSignal(&OperatorHWCloud::searchFilesInHWCloudResult),
         {1, files, "cb"}, {0, QJsonObject(), "cb"}, {1, QJsonObject(), "cb"}},
        {"folder check", "GET", "/drive/v1/files", QJsonDocument(files).toJson(),
         [](OperatorHWCloud& c) { c.checkFolderInHWCloud("fid", "F", "cb", "add"); },
         QMetaMethod::fromSignal(&OperatorHWCloud::checkFolderInHWCloudResult),
         {1, true, "fid", "cb", "add"}, {0, false, "fid", "cb", "add"},
         {1, false, "fid", "cb", "add"}},
        {"folder creation", "POST", "/drive/v1/files", R"({"id":"n1"})",
         [](OperatorHWCloud& c) { c.createDirToHWCloud("Sub", "p1"); },
         QMetaMethod::fromSignal(&OperatorHWCloud::createDirToHWCloudResult),
         {1, QJsonObject{{"id", "n1"}}}, {0, QJsonObject()}, {1, QJsonObject()}},
        {"rename", "PATCH", "/drive/v1/files/f1", "{}",
         [](OperatorHWCloud& c) { c.updateFileNameInHWCloud("f1", "n", "cb", "m"); },
         QMetaMethod::fromSignal(&OperatorHWCloud::udpateFileInfoToHWCloudResult),
         {1, true, "f1", "n", "cb", "m"}, {1, false, "f1", "n", "cb", "m"},
         {1, true, "f1", "n", "cb", "m"}},
        {"deletion", "DELETE", "/drive/v1/files/f1", "",
         [](OperatorHWCloud& c) { c.deleteFileFromHWCloud("f1", "cb"); },
         QMetaMethod::fromSignal(&OperatorHWCloud::deleteFileFromHWCloudResult),
         {1, true, "cb"}, {0, false, "cb"}, {1, true, "cb"}},
        {"user", "GET", "/drive/v1/about", "{}",
         [](OperatorHWCloud& c) { c.getUserInfoFromHWCloud("cb"); },
         QMetaMethod::fromSignal(&OperatorHWCloud::getUserInfoFromHWCloudResult),
         {1, QJsonObject{{"result", false}}, "cb"}, {0, QJsonObject(), "cb"},
         {1, QJsonObject{{"result", false}}, "cb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, as the good reply and the expected arguments come from it. An
        // HTTP error and a stall must look the same to the receiver, so they share onFailure.
        const struct {
            const char* what;
            FakeReply reply;
            QVariantList expected;
        } outcomes[] = {{"good", FakeReply::json(c.good), c.onGood},
                        {"http error", FakeReply::json("{}", 500), c.onFailure},
                        {"stall", FakeReply::stall(), c.onFailure},
                        {"text", FakeReply::text("<html>busy</html>"), c.onText}};
        for (const auto& o : outcomes) {
            SCOPED_TRACE(o.what);
            fake.route(c.method, c.path, o.reply);
            // A stall ends with the client's time-out, kept short; every other outcome is an
            // answer, waited for as long as any test event.
            client.setRequestTimeout(o.reply.action == FakeReply::Action::Stall
                                         ? 1500
                                         : testsupport::kEventDeadlineMs);
            // Made inside the loop, so the count of one applies to this outcome alone.
            QSignalSpy spy(&client, c.signal);
            c.call(client);
            ASSERT_EQ(spy.count(), 1); // emitted before the call returned
            EXPECT_EQ(spy.first(), o.expected);
        }
    }
}

TEST_F(OperatorHWCloudTest, AnUnsetHostFailsWithoutSending) {
    // Emptied after the client was built, so the client has to look the host up when it sends.
    settings.set(ServiceHost::DriveHost, QString());
    QSignalSpy spy(&client, &OperatorHWCloud::getUserInfoFromHWCloudResult);
    // Without an address the call reports failure at once and in the usual signal, so a caller
    // waiting for the result still gets it.
    client.getUserInfoFromHWCloud("cb");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().at(0).toInt(), 0);
    EXPECT_TRUE(fake.requests().isEmpty());
}

// The drive may give the sizes as strings or as numbers, and both must work. The used space is
// limited to the capacity: 25 of 20 GiB is reported as 20.
TEST_F(OperatorHWCloudTest, QuotaIsReportedInGibibytes) {
    // Bytes in one GiB, 1073741824, so the first capacity goes out as 21474836480. Formatting with
    // 'f' and no decimals keeps the strings free of exponents.
    const double gib = 1024.0 * 1024 * 1024;
    const struct {
        QJsonValue capacity;
        QJsonValue used;
        double all;
        double memory;
    } cases[] = {
        {QString::number(20 * gib, 'f', 0), QString::number(25 * gib, 'f', 0), 20, 20},
        {20 * gib, 3 * gib, 20, 3},
        {QString::number(2e7 * gib, 'f', 0), QString::number(8 * gib, 'f', 0), 5, 5},
    };
    // In the last row a capacity of 20000000 GiB is reported as 5, and the 8 GiB used are then
    // limited to that 5.
    for (const auto& c : cases) {
        const QJsonObject reply{
            {"user",
             QJsonObject{{"userAccount", "acc"}, {"displayName", "张三"}, {"profilePhotoLink", "h"}}},
            {"storageQuota", QJsonObject{{"userCapacity", c.capacity}, {"usedSpace", c.used}}}};
        fake.route("GET", "/drive/v1/about", FakeReply::json(QJsonDocument(reply).toJson()));
        QSignalSpy spy(&client, &OperatorHWCloud::getUserInfoFromHWCloudResult);
        client.getUserInfoFromHWCloud("cb");
        ASSERT_EQ(spy.count(), 1);
        const QJsonObject answer = spy.first().at(1).value<QJsonObject>();
        EXPECT_TRUE(answer.value("result").toBool());
        const QJsonObject data = answer.value("data").toObject();
        EXPECT_DOUBLE_EQ(data.value("cloudMemoryAll").toDouble(), c.all);
        EXPECT_DOUBLE_EQ(data.value("cloudMemory").toDouble(), c.memory);
        EXPECT_EQ(data.value("person").toObject(),
                  (QJsonObject{{"id", "acc"}, {"name", "张三"}, {"headImg", "h"}}));
    }
    // A reply with neither user nor quota: the data holds an empty person and leaves the memory
    // values out instead of reporting zero.
    fake.route("GET", "/drive/v1/about", FakeReply::json(R"({"kind":"drive"})"));
    QSignalSpy spy(&client, &OperatorHWCloud::getUserInfoFromHWCloudResult);
    client.getUserInfoFromHWCloud("cb");
    EXPECT_EQ(spy.first().at(1).value<QJsonObject>().value("data").toObject(),
              (QJsonObject{{"person", QJsonObject()}}));
}

TEST_F(OperatorHWCloudTest, AppFolderIsCreatedOnlyWhenTheDriveSaysItIsMissing) {
    const struct {
        const char* name;
        QString rootBefore;
        FakeReply check;
        FakeReply create;
        // Counts the look-up and the creation together: 2 when both are needed, 1 when either is
        // skipped.
        int requests;
        // Null stands for a creation request that names no parent, an array for the parent it must
        // name.
        QJsonValue parentSent; // undefined: no creation request
        QString appAfter;
        QString rootAfter;
    } cases[] = {
        {"missing, no root known", "", FakeReply::json(R"({"files":[]})"),
         FakeReply::json(R"({"id":"app1"})"), 2, QJsonValue(QJsonValue::Null), "app1", ""},
        {"root known: no check", "r0", FakeReply::json("{}"), FakeReply::json(R"({"id":"app2"})"),
         1, QJsonArray{"r0"}, "app2", "r0"},
        {"found", "", FakeReply::json(R"({"files":[{"id":"app9","parentFolder":["r9"]}]})"),
         FakeReply::json("{}"), 1, QJsonValue(QJsonValue::Undefined), "app9", "r9"},
        {"check failed", "", FakeReply::json("{}", 503), FakeReply::json(R"({"id":"x"})"), 1,
         QJsonValue(QJsonValue::Undefined), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder ids are shared state outside the client, so each row sets both; otherwise the
        // id found by one row would decide the course of the next.
        HWCloudState::setRootFolderId(c.rootBefore);
        HWCloudState::setAppFolderId(QString());
        fake.clearRequests();
        fake.route("GET", "/drive/v1/files", c.check);
        fake.route("POST", "/drive/v1/files", c.create);
        client.checkAndCreateMainFolderInHWCloud();
        const QList<FakeRequest> requests = fake.requests();
        ASSERT_EQ(requests.size(), c.requests);
        if (!c.parentSent.isUndefined()) {
            const QJsonObject body = bodyObject(requests.last());
            EXPECT_EQ(body.value("fileName").toString(), "zekCloudFiles");
            // Null is turned into Undefined because that is what value() gives for a key that is
            // absent. The check is therefore that parentFolder was left out, not that it was sent
            // as null.
            EXPECT_EQ(body.value("parentFolder"), c.parentSent.isNull() ? QJsonValue(QJsonValue::Undefined) : c.parentSent);
        }
        // When the folder is found, its parent becomes the root id too, r9 in the table. After a
        // failed look-up both stay empty and nothing is created, since an error does not show that
        // the folder is missing.
        EXPECT_EQ(HWCloudState::appFolderId(), c.appAfter);
        EXPECT_EQ(HWCloudState::rootFolderId(), c.rootAfter);
    }
}

TEST_F(OperatorHWCloudTest, AppFolderCreationAlwaysEndsWithAResult) {
    const struct {
        const char* name;
        QString appBefore;
        FakeReply reply;
        // The second argument of each signal, in order. An object without an id gives two signals,
        // true and then false, so a receiver has to go by the last one.
        QList<bool> results;
    } cases[] = {
        {"id", "", FakeReply::json(R"({"id":"a1"})"), {true}},
        {"object without id", "", FakeReply::json(R"({"kind":"x"})"), {true, false}},
        {"text while an id is known", "old", FakeReply::text("oops"), {false}},
        {"empty object while an id is known", "old", FakeReply::json("{}"), {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An id known from before must not make a failed creation look successful, which the two
        // rows with "old" check.
        HWCloudState::setAppFolderId(c.appBefore);
        fake.route("POST", "/drive/v1/files", c.reply);
        QSignalSpy spy(&client, &OperatorHWCloud::createMainFolderInHWCloudResult);
        // The reserved name is what makes this an application folder: the result arrives through
        // createMainFolderInHWCloudResult, although the call is the one for ordinary folders.
        client.createDirToHWCloud("zekCloudFiles", HWCloudState::rootFolderId());
        QList<bool> results;
        for (const QVariantList& args : spy)
            results << args.at(1).toBool();
        EXPECT_EQ(results, c.results);
    }
}

TEST_F(OperatorHWCloudTest, DeletionRemovesTheRowAndReportsOnlyAConfinedLocalCopy) {
    QDir().mkpath(filesRoot + "/docs");
    // The temporary QFile closes at the end of the statement, leaving an empty file for the mirror
    // row to point at.
    QFile(filesRoot + "/docs/a.pdf").open(QIODevice::WriteOnly);
    QFile(dir.path() + "/outside.pdf").open(QIODevice::WriteOnly);
    addRow("f1", "a.pdf", "p", "docs/a.pdf");
    // A stored path that leads out of the local files folder. The row may go, but the file behind
    // it must be neither reported for deletion nor removed.
    addRow("f2", "b.pdf", "p", "../outside.pdf");
    fake.route("DELETE", "/drive/v1/files/f1", FakeReply::json(""));
    fake.route("DELETE", "/drive/v1/files/f2", FakeReply::json(""));
    fake.route("DELETE", "/drive/v1/files/f3", FakeReply::json(""));
    const struct {
        const char* id;
        // The arguments of the signal that asks for the local copy to be deleted: its full path,
        // then the id twice.
        QVariantList local; // empty: no deleteLocalHWCFile
    } cases[] = {
        {"f1", {filesRoot + "/docs/a.pdf", "f1", "f1"}},
        {"f2", {}},
        {"f3", {}}, // no mirror row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QSignalSpy local(&client, &OperatorHWCloud::deleteLocalHWCFile);
        QSignalSpy result(&client, &OperatorHWCloud::deleteFileFromHWCloudResult);
        client.deleteFileFromHWCloud(c.id, "cb");
        ASSERT_EQ(result.count(), 1);
        // The result speaks of the drive alone, so it is a success for the id without a row and
        // for the one with the path outside too.
        EXPECT_EQ(result.first(), (QVariantList{1, true, "cb"}));
        if (c.local.isEmpty())
            EXPECT_EQ(local.count(), 0);
        else
            EXPECT_EQ(local.value(0), c.local);
        EXPECT_EQ(column(c.id, "id"), "<none>");
    }
    EXPECT_TRUE(QFile::exists(dir.path() + "/outside.pdf"));
}

TEST_F(OperatorHWCloudTest, DownloadReplacesTheTargetWholeAndRefusesAnErrorDescription) {
    const QString target = dir.path() + "/d.pdf";
    // An error description sent with a successful status. The reply did arrive, so the first
    // argument is 1, but the second is false and no file may be left with the JSON in it.
    fake.route("GET", "/drive/v1/files/f1", FakeReply::json(R"({"error":{"code":404}})"));
    QSignalSpy spy(&client, &OperatorHWCloud::downloadFileInHWCloudResult);
    client.downloadFileInHWCloud("f1", target, "application/pdf");
    EXPECT_EQ(spy.takeFirst(), (QVariantList{1, false}));
    EXPECT_FALSE(QFile::exists(target));

    QFile longer(target);
    ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
    // 4096 bytes against the 14 of the new content: writing over the old file without cutting it
    // would leave a tail of "x", which the comparison with the exact bytes would catch.
    longer.write(QByteArray(4096, 'x'));
    longer.close();
    fake.route("GET", "/drive/v1/files/f1", FakeReply::text("%PDF-1.4 short"));
    client.downloadFileInHWCloud("f1", target, "application/pdf");
    EXPECT_EQ(spy.takeFirst(), (QVariantList{1, true}));
    QFile result(target);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), QByteArray("%PDF-1.4 short"));

    // A failed transfer leaves the earlier copy as it was.
    fake.route("GET", "/drive/v1/files/f1", FakeReply::text("partial", 500));
    client.downloadFileInHWCloud("f1", target, "application/pdf");
    EXPECT_EQ(spy.takeFirst(), (QVariantList{0, false}));
    result.seek(0);
    EXPECT_EQ(result.readAll(), QByteArray("%PDF-1.4 short"));
}
