// Uploads and content updates against the stand-in playing the drive, and recording an uploaded
// document in the mirror with its local copies.
#include "accounts/operatorhwcloud.h"
#include "clouddrivefixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <eventwait.h>

namespace {
// Holds the two hyphens that open a delimiter line plus the boundary itself, so it is the boundary
// of the Content-Type checks with "--" in front. If one is changed, the other must follow.
const QByteArray kDash = "--OP8XTaXZ0UZs-Sjlefcj2OWskqXWwVQO";

// Takes the metadata as the lines between the braces, without a final line break, and puts the
// braces on lines of their own. The result is compared as bytes, so the CRLFs, the blank line
// after the part header and the closing "--" all count.
QByteArray expectedBody(const QByteArray& metadata, const QByteArray& content) {
    return kDash + "\r\nContent-Type: application/json\r\n\r\n{\r\n" + metadata + "\r\n}\r\n" +
           kDash + "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n" +
           kDash + "--\r\n";
}

// The metadata part of a multipart body, parsed.
QJsonObject metadataOf(const QByteArray& body) {
    // The slice runs from the opening brace to the closing one: end points at the CRLF before "}",
    // and the 3 takes in that CRLF and the brace. With start 60 and end 100, mid(60, 43) stops
    // right after "}".
    const int start = body.indexOf("{\r\n");
    const int end = body.indexOf("\r\n}\r\n", start);
    return QJsonDocument::fromJson(body.mid(start, end - start + 3)).object();
}
} // namespace

class CloudUploadsTest : public CloudDriveTest {
protected:
    OperatorHWCloud client;
};

TEST_F(CloudUploadsTest, UploadSendsTheMultipartBodyByteForByte) {
    const QJsonObject created{{"id", "n1"}, {"fileName", "论文.PDF"}};
    fake.route("POST", "/upload/drive/v1/files", FakeReply::json(QJsonDocument(created).toJson()));
    const struct {
        const char* name;
        QString file;
        QString uploadName;
        QString parent;
        // The inner lines of the metadata, in the form expectedBody() wraps in braces.
        QByteArray metadata;
    } cases[] = {
        {"ordinary, upper-case suffix", "论文.PDF", "", "p1",
         "\"fileName\":\"论文.PDF\",\r\n\"mimeType\":\"application/pdf\",\r\n"
         "\"parentFolder\":[\"p1\"]"},
        {"note into the application data", "n.xml", "n1.xml", "applicationData",
         "\"fileName\":\"n1.xml\",\r\n\"mimeType\":\"text/plain\",\r\n"
         "\"parentFolder\":[\"applicationData\"]"},
        {"unknown suffix", "book.zek", "", "p1",
         "\"fileName\":\"book.zek\",\r\n\"mimeType\":\"application/zek\",\r\n"
         "\"parentFolder\":[\"p1\"]"},
    };
    // In the rows an empty upload name falls back to the file's own name, and the MIME type
    // follows the suffix, not the content: the same bytes go out as application/pdf, text/plain
    // and application/zek.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        const QString path = writeFile(c.file, "%PDF-1.4 body");
        QSignalSpy result(&client, &OperatorHWCloud::uploadFileToHWCloudResult);
        client.uploadFileToHWCloud(path, c.uploadName, c.parent, "cb");
        // Read straight after the call without waiting, so this test relies on the upload
        // finishing before uploadFileToHWCloud() returns.
        ASSERT_EQ(fake.requests().size(), 1);
        const FakeRequest r = fake.requests().first();
        EXPECT_EQ(r.query, "fields=*&uploadType=multipart");
        EXPECT_EQ(r.header("Content-Type"),
                  "multipart/related;boundary=OP8XTaXZ0UZs-Sjlefcj2OWskqXWwVQO");
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
        EXPECT_EQ(r.body, expectedBody(c.metadata, "%PDF-1.4 body"));
        ASSERT_EQ(result.count(), 1);
        EXPECT_EQ(result.at(0), (QVariantList{1, created, "cb"}));
    }

    // A double quote in a name (legal here) keeps the metadata valid.
    fake.clearRequests();
    // The literal stands for say "hi"\.pdf, so a backslash has to survive as well as the quotes.
    // The parsed value is compared instead of the bytes, which leaves the way of escaping open.
    client.uploadFileToHWCloud(writeFile("a.pdf", "x"), "say \"hi\"\\.pdf", "p1", "cb");
    EXPECT_EQ(metadataOf(fake.requests().first().body).value("fileName"), "say \"hi\"\\.pdf");
}

TEST_F(CloudUploadsTest, TheSizeCapAndAnUnreadableFileFailWithoutARequest) {
    fake.route("POST", "/upload/drive/v1/files", FakeReply::json("{\"id\":\"n\"}"));
    client.setRequestTimeout(testsupport::kEventDeadlineMs); // 20 MiB through the stand-in
    QSignalSpy result(&client, &OperatorHWCloud::uploadFileToHWCloudResult);
    // 20971520 is 20 * 1024 * 1024, so a file of exactly 20 MiB is still accepted: the cap is
    // inclusive.
    client.uploadFileToHWCloud(writeFile("cap.pdf", QByteArray(20971520, 'a')), "", "p", "cb");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(result.at(0).at(0), 1);

    // One byte above the cap. This call and the one for the missing file must each report a
    // result, yet the request count stays at the 1 from the accepted upload.
    client.uploadFileToHWCloud(writeFile("over.pdf", QByteArray(20971521, 'a')), "", "p", "cb");
    client.uploadFileToHWCloud(dir.path() + "/missing.pdf", "", "p", "cb");
    EXPECT_EQ(fake.requests().size(), 1);
    ASSERT_EQ(result.count(), 3);
    EXPECT_EQ(result.at(1),
              (QVariantList{0, QJsonObject{{"message", "目前仅支持20M以内的文件上传。"}}, "cb"}));
    // The missing file fails with an empty object, whereas the size cap fails with a message the
    // caller can show.
    EXPECT_EQ(result.at(2), (QVariantList{0, QJsonObject(), "cb"}));
}

TEST_F(CloudUploadsTest, AStalledUploadReportsFailureAfterItsProgress) {
    client.setRequestTimeout(2000);
    fake.route("POST", "/upload/drive/v1/files", FakeReply::stall());
    QSignalSpy progress(&client, &OperatorHWCloud::uploadFileToHWCloudProgress);
    QSignalSpy result(&client, &OperatorHWCloud::uploadFileToHWCloudResult);
    // 2 << 20 is 2097152 bytes, well below the cap, so the upload really starts and has progress
    // to report before it stalls.
    client.uploadFileToHWCloud(writeFile("big.pdf", QByteArray(2 << 20, 'b')), "", "p", "cb");
    EXPECT_GT(progress.count(), 0);
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(result.at(0), (QVariantList{0, QJsonObject(), "cb"}));
}

TEST_F(CloudUploadsTest, ContentUpdatePutsAMultipartBodyAndReturnsTheFileObject) {
    const QJsonObject updated{{"id", "f9"}, {"editedByMeTime", "2026-01-01T00:00:00Z"}};
    fake.route("PUT", "/upload/drive/v1/files/f9", FakeReply::json(QJsonDocument(updated).toJson()));
    QSignalSpy result(&client, &OperatorHWCloud::udpateFileToHWCloudResult);
    client.updateFileToHWCloud(writeFile("note.xml", "<n/>"), "f9.xml", "f9", "cb");
    ASSERT_EQ(fake.requests().size(), 1);
    const FakeRequest r = fake.requests().first();
    // Compared as text, so the order of the parameters matters too; it is the reverse of the order
    // an upload uses.
    EXPECT_EQ(r.query, "uploadType=content&fields=*");
    EXPECT_EQ(r.header("Content-Type"),
              "multipart/related;boundary=OP8XTaXZ0UZs-Sjlefcj2OWskqXWwVQO");
    // The metadata has no parentFolder here, unlike an upload's. The id goes into the address, and
    // the second argument becomes the file name.
    EXPECT_EQ(r.body,
              expectedBody("\"fileName\":\"f9.xml\",\r\n\"mimeType\":\"text/plain\"", "<n/>"));
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(result.at(0), (QVariantList{1, updated, "cb"}));
}

TEST_F(CloudUploadsTest, RecordingCopiesTheDocumentAndItsNoteBesideTheMirrorRow) {
    HWCloudState::setRootFolderId("root");
    // The mirror path is built from folder names, not ids: dir1 is called Papers and lies directly
    // under the root, which gives "Papers/paper.pdf" below.
    addRow("dir1", "Papers", "root");
    const QString doc = writeFile("paper.pdf", "doc");
    const QString note = writeFile("paper.xml", "note");
    const QJsonObject file{{"id", "f1"},
                           {"fileName", "paper.pdf"},
                           {"parentFolder", QJsonArray{"dir1"}},
                           {"mimeType", "application/pdf"}};
    ASSERT_TRUE(client.recordUploadedFile(doc, note, file,
                                          QJsonObject{{"id", "n1"}, {"editedByMeTime", "t"}}));
    EXPECT_EQ(column("f1", "noteID"), "n1");
    EXPECT_EQ(column("f1", "filePath"), "Papers/paper.pdf");
    EXPECT_TRUE(QFile::exists(filesRoot + "/Papers/paper.pdf"));
    // The note's copy is named after the document's id, not after its source paper.xml.
    EXPECT_TRUE(QFile::exists(filesRoot + "/Papers/f1.xml"));

    // An id already mirrored still gets its copies; an empty note object leaves the note
    // columns empty.
    QFile::remove(filesRoot + "/Papers/paper.pdf");
    EXPECT_TRUE(client.recordUploadedFile(doc, QString(), file, QJsonObject()));
    EXPECT_TRUE(QFile::exists(filesRoot + "/Papers/paper.pdf"));
    // A fresh id makes this call add a row, so the empty note columns are read from a row that had
    // no note before.
    QJsonObject other = file;
    other["id"] = "f2";
    other["fileName"] = "other.pdf";
    EXPECT_TRUE(client.recordUploadedFile(doc, QString(), other, QJsonObject()));
    EXPECT_EQ(column("f2", "noteID"), "");
    EXPECT_EQ(column("f2", "editedNoteByMeTime"), "");
    // The id is mirrored by now, but a document that cannot be copied still makes the call fail.
    EXPECT_FALSE(client.recordUploadedFile(dir.path() + "/none", QString(), other, {}));
}
