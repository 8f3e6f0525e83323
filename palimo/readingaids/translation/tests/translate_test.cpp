// The translation job against the services stand-in: the flows of versions 2 and 3, the
// requests' exact form, the failure limits, termination and hostile archives.
#include "translationfixture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>

using namespace translationtest;

namespace {

// The signal's arguments are id, state and progress; only the progress is taken, in order of
// emission.
QList<int> progressValues(const QSignalSpy& spy) {
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(2).toInt();
    return values;
}

// HTTP header names are case-insensitive, so they are compared in lower case. The order in which
// they were sent is kept.
QList<QByteArray> headerNames(const FakeRequest& request) {
    QList<QByteArray> names;
    for (const auto& header : request.headers)
        names << header.first.toLower();
    return names;
}
} // namespace

class TranslateJobTest : public TranslationTest {};

TEST_F(TranslateJobTest, VersionTwoUploadsPollsDownloadsAndRewritesThePage) {
    const QString address = url("/vozod/translate/filedownload?src=" + md5 + ".zip");
    // One reply per poll: the source is missing, so the job uploads; then it is at 40 percent;
    // then it is finished and names its download address. A waitingTimeS of 0 keeps the job from
    // pausing between polls.
    services.route("POST", "/vozod/translate/filestate",
                   sequence({R"({"srcFileExist": false})",
                             R"({"srcFileExist": true, "translateInfo": {"translatedProgressPercent": 40, "waitingTimeS": 0}})",
                             QByteArray(R"({"srcFileExist": true, "translatedFileExist": true, "translateInfo": {"translatedAddr": ")") +
                                 address.toUtf8() + "\"}}"}));
    // Status 10 is an accepted upload; the failure cases below use 3 for a refused one.
    services.route("POST", "/vozod/translate/fileupload",
                   FakeReply::json(R"({"statusCode": 10, "waitingTimeS": 0})"));
    const QByteArray page = "<html><body>" + kOldBlock + "<p>译文</p></body></html>";
    // The archive wraps its page in a folder named after the digest. That level is dropped on
    // unpacking: md5/compare.html ends up as compare.html directly in the result folder.
    services.route("GET", "/vozod/translate/filedownload",
                   FakeReply::text(makeZip({{md5 + "/", {}}, {md5 + "/compare.html", page}})));

    auto job = makeJob(2);
    // The spies must be attached before the start, because startTranslate runs the whole job and
    // returns only when it has ended.
    QSignalSpy progress(job.get(), &Translate::translateProgressChanged);
    QSignalSpy added(job.get(), &Translate::addTranslateSig);
    QSignalSpy done(job.get(), &Translate::decompressTranslateDone);
    EXPECT_TRUE(job->startTranslate());

    // 2 is reported at the start, 40 comes from the second reply and 100 after the result is in
    // place. The first reply has no percentage and adds nothing.
    EXPECT_EQ(progressValues(progress), (QList<int>{2, 40, 100}));
    // State 1 means finished, 2 running and 0 failed or stopped. row() returns the stored state
    // and progress as a pair.
    EXPECT_EQ(progress.last().at(1).toInt(), 1);
    ASSERT_EQ(added.count(), 1);
    const QJsonObject announced = QJsonDocument::fromJson(added.first().first().toByteArray()).object();
    EXPECT_EQ(announced.value("filename").toString(), QString::fromUtf8("论文 one"));
    EXPECT_EQ(announced.value("type").toString(), "pdf");
    EXPECT_EQ(announced.value("state").toInt(), 2);
    EXPECT_EQ(row(2), qMakePair(1, 100));

    const QString folder = g_translateFileDir + "/" + md5 + "_Enhanced";
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().at(0).toString(), documentPath);
    EXPECT_EQ(QDir::cleanPath(done.first().at(1).toString()), folder + "/compare.html");
    const QString rewritten = QString::fromUtf8(readFile(folder + "/compare.html"));
    // The job replaces the old block in the downloaded page: the new label has to be there and the
    // old one gone.
    EXPECT_TRUE(rewritten.contains(QString::fromUtf8("流式阅读-左右对照")));
    EXPECT_FALSE(rewritten.contains(QString::fromUtf8("增强版")));
    EXPECT_FALSE(QFile::exists(g_translateFileDir + "/" + md5 + "_Enhanced.zip"));

    // The state body keeps its member order and escapes the token.
    const QList<FakeRequest> states = requestsTo("/vozod/translate/filestate");
    ASSERT_EQ(states.size(), 3);
    // Compared byte for byte, since parsing the JSON would hide a changed member order. The token
    // itself contains a quotation mark, which must arrive as \".
    EXPECT_EQ(states.first().body,
              "{\n    \"src\": \"" + md5.toUtf8() +
                  ".pdf\",\n    \"zektoken\": \"zek\\\"token\",\n    \"guid\": \"guid-1\"\n}");
    EXPECT_EQ(states.first().header("cloudAuth"), "auth-token");

    // The upload: its headers in order, the file streamed as octet-stream.
    const QList<FakeRequest> uploads = requestsTo("/vozod/translate/fileupload");
    ASSERT_EQ(uploads.size(), 1);
    QList<QByteArray> ours;
    // Leaves out the headers the HTTP library adds by itself, so only the job's own headers and
    // their order are compared.
    for (const QByteArray& name : headerNames(uploads.first()))
        if (QList<QByteArray>{"filename", "md5", "zektoken", "guid", "cloudauth"}.contains(name))
            ours << name;
    EXPECT_EQ(ours, (QList<QByteArray>{"filename", "md5", "zektoken", "guid", "cloudauth"}));
    // The name holds Chinese characters and a blank, neither of which may stand raw in the header.
    // Decoding the percent form must give back the exact UTF-8 name with its suffix.
    EXPECT_EQ(QByteArray::fromPercentEncoding(uploads.first().header("filename")),
              QString::fromUtf8("论文 one.pdf").toUtf8());
    EXPECT_FALSE(uploads.first().header("filename").contains(' '));
    EXPECT_EQ(uploads.first().header("md5"), md5.toUtf8());
    EXPECT_EQ(uploads.first().header("content-type"), "application/octet-stream");
    EXPECT_EQ(uploads.first().body, readFile(documentPath));
    const QList<FakeRequest> downloads = requestsTo("/vozod/translate/filedownload");
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads.first().header("guid"), "guid-1");
}

TEST_F(TranslateJobTest, VersionThreeEndsInTheFlowingPageAndItsScript) {
    const QString address = url("/vozod/translate/ztransdownload?src=" + md5 + ".pdf");
    // Version 3 asks with GET and gets its fields inside "data", with srcfileexist in lower case.
    // The percentage may be a string with a fraction: "40.7" is reported as 40. The last reply has
    // only an address, which is enough to count as finished.
    services.route("GET", "/vozod/translate/ztransstate",
                   sequence({R"({"data": {"srcfileexist": false}})",
                             R"({"data": {"srcfileexist": true, "translatedProgressPercent": "40.7"}, "translateInfo": {"waitingTimeS": 0}})",
                             QByteArray(R"({"data": {"translatedAddr": ")") + address.toUtf8() + "\"}}"}));
    services.route("POST", "/vozod/translate/fileupload",
                   FakeReply::json(R"({"statusCode": 10, "waitingTimeS": 0})"));
    // Although the address ends in .pdf, the body is an archive. It holds only the JSON results;
    // the page and the script checked below are made by the job.
    services.route("GET", "/vozod/translate/ztransdownload",
                   FakeReply::text(makeZip({{"translation_results.json",
                                             R"({"pages": [{"paragraphs": [{"source": "a", "translation": "甲"}]}]})"}})));

    auto job = makeJob(3);
    QSignalSpy progress(job.get(), &Translate::translateProgressChanged);
    QSignalSpy done(job.get(), &Translate::decompressTranslateDone);
    job->startTranslate();

    EXPECT_EQ(progressValues(progress), (QList<int>{2, 40, 100}));
    const QString folder = g_translateFileDir + "/" + md5 + "_Flow";
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(QDir::cleanPath(done.first().at(1).toString()),
              folder + "/flowing_translation_horizontal.html");
    EXPECT_TRUE(QFile::exists(folder + "/flowing_translation_horizontal.html"));
    // The results are written out as a script that assigns title and data to variables, ahead of
    // which nothing may stand.
    EXPECT_TRUE(readFile(folder + "/translation_results.js")
                    .startsWith("let FlowTitle = \"" + md5.toUtf8() + "\";\nlet FlowData = {"));
    EXPECT_EQ(row(3), qMakePair(1, 100));

    const QList<FakeRequest> states = requestsTo("/vozod/translate/ztransstate");
    ASSERT_FALSE(states.isEmpty());
    // The query names the source by digest and suffix, not by the file's own name.
    EXPECT_EQ(states.first().query, "src=" + md5 + ".pdf");
    EXPECT_EQ(states.first().header("zektoken"), "zek\"token");
    EXPECT_EQ(states.first().header("guid"), "guid-1");
    EXPECT_EQ(states.first().header("cloudAuth"), "auth-token");
}

TEST_F(TranslateJobTest, ProgressThatDoesNotRiseIsNotReported) {
    const QString address = url("/vozod/translate/filedownload?src=" + md5 + ".zip");
    // The polls give 40, 40 and 30 before the end. Only the first 40 is above the last reported
    // value of 2; the repeat and the drop are swallowed, so the reported progress never goes back.
    services.route("POST", "/vozod/translate/filestate",
                   sequence({R"({"srcFileExist": true, "translateInfo": {"translatedProgressPercent": 40, "waitingTimeS": 0}})",
                             R"({"srcFileExist": true, "translateInfo": {"translatedProgressPercent": 40, "waitingTimeS": 0}})",
                             R"({"srcFileExist": true, "translateInfo": {"translatedProgressPercent": 30, "waitingTimeS": 0}})",
                             QByteArray(R"({"srcFileExist": true, "translatedFileExist": true, "translateInfo": {"translatedAddr": ")") +
                                 address.toUtf8() + "\"}}"}));
    services.route("GET", "/vozod/translate/filedownload",
                   FakeReply::text(makeZip({{md5 + "/compare.html", "<html></html>"}})));
    auto job = makeJob(2);
    QSignalSpy progress(job.get(), &Translate::translateProgressChanged);
    job->startTranslate();
    EXPECT_EQ(progressValues(progress), (QList<int>{2, 40, 100}));
}

// Each case: the replies, the request path that is counted, how many arrive before the job
// gives up.
TEST_F(TranslateJobTest, FailureLimitsEndTheJobAsFailed) {
    // Both replies are fixed for a whole case, so each retry meets the same failure until the
    // job's limit is reached.
    struct Case {
        const char* name;
        FakeReply state;
        FakeReply upload;
        const char* counted;
        int requests;
    };
    // Three bad state replies in a row end the job, whatever makes them bad: a false result, a
    // body that is not JSON, or status 500. An upload that is refused is sent four times, the
    // first attempt and three more.
    const QList<Case> cases = {
        {"result false is a reply failure", FakeReply::json(R"({"result": false})"),
         FakeReply::json("{}"), "/vozod/translate/filestate", 3},
        {"not JSON", FakeReply::text("<html>"), FakeReply::json("{}"),
         "/vozod/translate/filestate", 3},
        {"status 500", FakeReply::json("{}", 500), FakeReply::json("{}"),
         "/vozod/translate/filestate", 3},
        {"refused upload", FakeReply::json(R"({"srcFileExist": false})"),
         FakeReply::json(R"({"statusCode": 3})"), "/vozod/translate/fileupload", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and rows of the previous case are dropped: the one would spoil the count, the
        // other would make the job restart an old row instead of adding its own.
        services.clearRequests();
        database.sqliteHelp()->exec("delete from translate_files");
        services.route("POST", "/vozod/translate/filestate", c.state);
        services.route("POST", "/vozod/translate/fileupload", c.upload);
        auto job = makeJob(2);
        QSignalSpy progress(job.get(), &Translate::translateProgressChanged);
        job->startTranslate();
        EXPECT_EQ(requestsTo(c.counted).size(), c.requests);
        ASSERT_FALSE(progress.isEmpty());
        // The last signal says failed with progress -1, but the row does not take over the -1. It
        // keeps the 2 stored at the start, so it reads (0, 2).
        EXPECT_EQ(progress.last().at(1).toInt(), 0);
        EXPECT_EQ(progress.last().at(2).toInt(), -1);
        EXPECT_EQ(row(2), qMakePair(0, 2));
    }
}

TEST_F(TranslateJobTest, AFailedRowRestartsAtStateTwoWithoutANewRowAndOtherVersionsStay) {
    // Among the values, the fourth is the state, the fifth the progress and the seventh the
    // version. So file-1 has a finished version 3 at 100 and, from the next statement, a failed
    // version 2 at 17.
    database.sqliteHelp()->exec("insert into translate_files values('file-1', ?, 1, 1, 100, 1, 3, 1)",
                                {md5});
    database.sqliteHelp()->exec("insert into translate_files values('file-1', ?, 1, 0, 17, 1, 2, 1)",
                                {md5});
    QPair<int, int> seen{-1, -1};
    // Reads the row while the first request is being answered, the only moment the running state
    // can be seen from here. Later requests leave the value alone, since the job fails in the end
    // and would overwrite it.
    services.route("POST", "/vozod/translate/filestate", [&](const FakeRequest&) {
        if (seen.first < 0)
            seen = row(2);
        return FakeReply::json(R"({"result": false})");
    });
    auto job = makeJob(2);
    QSignalSpy progress(job.get(), &Translate::translateProgressChanged);
    QSignalSpy added(job.get(), &Translate::addTranslateSig);
    // A finished row of another version counts, even though version 2 itself has failed.
    EXPECT_TRUE(job->hasFinishedTranslation(md5));
    job->startTranslate();
    // The restart puts the row back to running at 2, not at the 17 where it had failed.
    EXPECT_EQ(seen, qMakePair(2, 2));
    EXPECT_EQ(progress.first().at(2).toInt(), 2);
    // The home list already has this row, so it is not announced a second time.
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(row(3), qMakePair(1, 100));
}

TEST_F(TranslateJobTest, AFileWithoutSuffixQueriesWithABareDotAndIsUploaded) {
    const QString bare = dir.filePath("paper");
    writeFile(bare, "bytes of a paper");
    services.route("GET", "/vozod/translate/ztransstate",
                   FakeReply::json(R"({"data": {"srcfileexist": false}})"));
    auto job = makeJob(3, bare);
    // The source stays missing in the state replies, so the job would go on by itself. The first
    // upload stops it, through the event loop, so that the handler has returned its reply before
    // the job is told to end.
    services.route("POST", "/vozod/translate/fileupload", [&](const FakeRequest&) {
        QTimer::singleShot(0, job.get(), &Translate::terminateTranslate);
        return FakeReply::json(R"({"statusCode": 10, "waitingTimeS": 0})");
    });
    job->startTranslate();
    ASSERT_FALSE(requestsTo("/vozod/translate/ztransstate").isEmpty());
    // The dot between digest and suffix stays although the suffix is empty.
    EXPECT_EQ(requestsTo("/vozod/translate/ztransstate").first().query, "src=" + md5 + ".");
    ASSERT_EQ(requestsTo("/vozod/translate/fileupload").size(), 1);
    EXPECT_EQ(requestsTo("/vozod/translate/fileupload").first().body, "bytes of a paper");
}

// Before the first service token the state query and the upload still carry the header, empty.
TEST_F(TranslateJobTest, BeforeTheFirstTokenTheAuthHeaderGoesOutEmpty) {
    // A null string, not merely an empty one: the header must still be written for it.
    g_strCloudAuth = QString(); // as at start: never set
    services.route("GET", "/vozod/translate/ztransstate",
                   FakeReply::json(R"({"data": {"srcfileexist": false}})"));
    auto job = makeJob(3);
    services.route("POST", "/vozod/translate/fileupload", [&](const FakeRequest&) {
        QTimer::singleShot(0, job.get(), &Translate::terminateTranslate);
        return FakeReply::json(R"({"statusCode": 10, "waitingTimeS": 0})");
    });
    job->startTranslate();
    for (const char* path : {"/vozod/translate/ztransstate", "/vozod/translate/fileupload"}) {
        SCOPED_TRACE(path);
        const QList<FakeRequest> sent = requestsTo(path);
        ASSERT_FALSE(sent.isEmpty());
        // An empty value alone would not show that the header was sent, so its presence is checked
        // separately.
        EXPECT_TRUE(sent.first().hasHeader("cloudAuth"));
        EXPECT_EQ(sent.first().header("cloudAuth"), "");
    }
}

TEST_F(TranslateJobTest, TerminationDuringAStalledRequestReturnsPromptly) {
    services.route("POST", "/vozod/translate/filestate", FakeReply::stall());
    auto job = makeJob(2, QString(), 200000); // the timeout far beyond the deadline below
    // The stop comes 50 ms after a request has arrived, so it hits the job while it is waiting for
    // a reply. Without an abort of that request the job would sit out its 200 s timeout.
    QObject::connect(&services, &FakeServices::requestArrived, job.get(),
                     [&] { QTimer::singleShot(50, job.get(), &Translate::terminateTranslate); });
    QSignalSpy progress(job.get(), &Translate::translateProgressChanged);
    QElapsedTimer clock;
    clock.start();
    job->startTranslate();
    EXPECT_LT(clock.elapsed(), testsupport::kEventDeadlineMs);
    // A stopped job is stored and reported like a failed one, with state 0, so the row is not left
    // as running.
    EXPECT_EQ(row(2).first, 0);
    EXPECT_EQ(progress.last().at(1).toInt(), 0);
}

TEST_F(TranslateJobTest, VersionOneGivesUpWhenTheSourceStaysMissing) {
    services.route("GET", "/vozod/translate/state", FakeReply::json(R"({"srcFileExist": false})"));
    services.route("POST", "/vozod/translate/upload",
                   FakeReply::json(R"({"statusCode": 10, "waitingTimeS": 0})"));
    auto job = makeJob(1);
    job->startTranslate();
    // Each upload is accepted, yet the next state reply still denies the source. After the third
    // upload the job gives up instead of uploading for ever.
    EXPECT_EQ(requestsTo("/vozod/translate/upload").size(), 3);
    EXPECT_EQ(row(1).first, 0);
    // Version 1 sends neither the login token nor the guid.
    EXPECT_TRUE(requestsTo("/vozod/translate/upload").first().header("zektoken").isEmpty());
}

TEST_F(TranslateJobTest, HostileArchivesStayInsideTheTranslationFolder) {
    struct Case {
        const char* name;
        QString source; // the download address's "?src=" part
        QByteArray archive;
        bool succeeds;
    };
    // The folder above the translation folder, where an entry that climbs out would land.
    const QString outside = QFileInfo(g_translateFileDir).absolutePath();
    // In the first case bad entries are skipped and the good page still makes the job succeed.
    // Taken literally, md5/../../../escaped2.html inside the result folder md5_Enhanced leads to
    // the folder above the translation folder. The other three yield no page: only folders, an
    // address that names no archive, and bytes that are no zip.
    const QList<Case> cases = {
        {"climbing names and entries", "../../" + md5 + ".zip",
         makeZip({{"../escaped.html", "x"}, {"/abs-escaped.html", "x"},
                  {md5 + "/../../../escaped2.html", "x"}, {md5 + "/compare.html", "ok"}}),
         true},
        {"only folders", md5 + ".zip", makeZip({{md5 + "/", {}}, {md5 + "/imgs/", {}}}), false},
        {"no archive name", "", makeZip({{md5 + "/compare.html", "ok"}}), false},
        {"not an archive", md5 + ".zip", "not a zip at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files and rows from the case before would otherwise satisfy or spoil the checks of this
        // one.
        QDir(g_translateFileDir).removeRecursively();
        database.sqliteHelp()->exec("delete from translate_files");
        services.route("POST", "/vozod/translate/filestate",
                       FakeReply::json(QByteArray(R"({"srcFileExist": true, "translatedFileExist": true, "translateInfo": {"translatedAddr": ")") +
                                       url("/vozod/translate/filedownload?src=" + c.source).toUtf8() + "\"}}"));
        services.route("GET", "/vozod/translate/filedownload", FakeReply::text(c.archive));
        auto job = makeJob(2);
        job->startTranslate();
        // State 1 only where a page was really unpacked; the rest must end as failed, not as
        // finished without a result.
        EXPECT_EQ(row(2).first, c.succeeds ? 1 : 0);
        EXPECT_FALSE(QFile::exists(outside + "/escaped.html"));
        EXPECT_FALSE(QFile::exists(outside + "/escaped2.html"));
        EXPECT_FALSE(QFile::exists("/abs-escaped.html"));
        // The download address climbs as well, with "../../" before the archive's name, so the
        // archive itself must not be stored above the folder either.
        EXPECT_FALSE(QFile::exists(g_translateFileDir + "/../" + md5 + "_Enhanced.zip"));
        // Archives never stay behind.
        EXPECT_TRUE(QDir(g_translateFileDir).entryList({"*.zip"}, QDir::Files).isEmpty());
        if (c.succeeds)
            EXPECT_EQ(readFile(g_translateFileDir + "/" + md5 + "_Enhanced/compare.html"), "ok");
    }
}
