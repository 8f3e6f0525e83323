/*
 * Checks how a document's DOI or file name is read from a property block near its end, turned into
 * a search, and parsed into a Field. The fixture writes small files and points the literature host
 * and the probe site at one local fake server, so the tests can inspect the exact requests sent. A
 * lookup needs a token in the global g_strCloudAuth, a usable block in the file and a probe site
 * that answers; the tests take these away in turn and count the searches.
 */
#include "fakeservices.h"
#include "foundation/network/literaturelookup.h"
#include "foundation/process/processstate.h"
#include "servicesettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LiteratureLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.isListening());
        m_settings.set(ServiceHost::LiteratureHost, m_server.baseUrl());
        m_settings.set(ServiceHost::ProbeSite, m_server.baseUrl());
        // This value has to come back unchanged as "type" in the search body, which the DOI lookup
        // test checks.
        m_settings.set("literatureTypes", "Literature{A,B,C,D,E}");
        // The probe route has to answer, or lookups are refused as offline; one test replaces it
        // with a refusal later.
        m_server.route("GET", "/", FakeReply::text("home"));
    }
    // The token is global and outlives the fixture, so a test that left it set would hide the "no
    // service token" refusal in the next one.
    void TearDown() override { g_strCloudAuth.clear(); }
    // Each call makes a new file (doc1.pdf, doc2.pdf and so on), so earlier paths stay valid. The
    // tail is written last because the block is looked for near the end. The QFile closes on
    // return, which flushes the text before a reader opens the path.
    QString document(const QByteArray& tail, int linesBefore = 3) {
        const QString path = m_dir.filePath(QString("doc%1.pdf").arg(++m_count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.7\n");
        for (int i = 0; i < linesBefore; ++i)
            file.write("binary line\n");
        file.write(tail);
        return path;
    }
    // Probe requests reach the same server, so the tests count through this filter to see searches
    // alone.
    QList<FakeRequest> searches() const {
        QList<FakeRequest> found;
        for (const FakeRequest& request : m_server.requests()) {
            if (request.path == "/dededeziz/odata/search")
                found << request;
        }
        return found;
    }

    QTemporaryDir m_dir;
    FakeServices m_server;
    ScopedServiceSettings m_settings;
    int m_count = 0;
};

// The creator list ends in a semicolon, so the parser has to drop the empty last part and give two
// authors, not three.
const QByteArray kReply =
    "{\"count\":1,\"datas\":[{\"type\":\"JNLA\",\"title\":\"标题\",\"doi\":\"10.1/x\","
    "\"creator\":\"A;B;\",\"keywords\":\"x\"}]}";

} // namespace

TEST_F(LiteratureLookupTest, PropertyBlockReaders) {
    struct Case {
        QByteArray tail;
        int linesBefore;
        const char* doi;
        const char* fileName;
    };
    // The cases fix the rules for both readers: either spelling of the DOI tag works, DOI wins
    // over Doi even when it comes second, and an absent tag gives an empty string. A block whose
    // end tag lies 21 line breaks after its start is not found, and neither is one that is never
    // closed.
    const Case cases[] = {
        {"<FileProperty><DOI>10.1/a</DOI><FileName>CJFD1</FileName></FileProperty>", 3, "10.1/a",
         "CJFD1"},
        {"<FileProperty-Package><Doi>10.1/b</Doi></FileProperty-Package>\n", 3, "10.1/b", ""},
        {"<FileProperty><Doi>low</Doi><DOI>high</DOI></FileProperty>", 3, "high", ""},
        {"<FileProperty>\n<FileName>名称</FileName>\n</FileProperty>\n", 3, "", "名称"},
        {"<FileProperty><DOI>far</DOI>" + QByteArray("\n").repeated(21) + "</FileProperty>", 3, "",
         ""},
        {"no block at all\n", 3, "", ""},
        {"<FileProperty><DOI>broken", 3, "", ""},
    };
    for (const Case& c : cases) {
        const QString path = document(c.tail, c.linesBefore);
        EXPECT_EQ(getFilePropertyDoi(path), QString::fromUtf8(c.doi)) << c.tail.constData();
        EXPECT_EQ(getFilePropertyFileName(path), QString::fromUtf8(c.fileName))
            << c.tail.constData();
    }
    EXPECT_TRUE(getFilePropertyDoi(m_dir.filePath("missing.pdf")).isEmpty());
}

TEST_F(LiteratureLookupTest, ReplyParsing) {
    Field record;
    // Authors are appended to what the record already holds, so this entry must stay in front of A
    // and B.
    record.authors << "Earlier";
    JsonParsingOfField(kReply, record);
    EXPECT_EQ(record.count, 1);
    EXPECT_EQ(record.type, "JNLA");
    EXPECT_EQ(record.title, "标题");
    EXPECT_EQ(record.doi, "10.1/x");
    EXPECT_EQ(record.authors, QStringList({"Earlier", "A", "B"}));
    EXPECT_EQ(record.keywords, QStringList({"x"}));
    EXPECT_TRUE(record.summary.isEmpty());

    Field kept;
    // A DOI that is already set wins over the one in the reply.
    kept.doi = "mine";
    JsonParsingOfField(kReply, kept);
    EXPECT_EQ(kept.doi, "mine");

    Field empty;
    // The count is taken even when there are no entries, so a count above zero does not promise a
    // filled record.
    JsonParsingOfField("{\"count\":3,\"datas\":[]}", empty);
    EXPECT_EQ(empty.count, 3);
    EXPECT_TRUE(empty.title.isEmpty());
    // Unreadable input leaves the record alone: the count stays at 3 from the call before.
    JsonParsingOfField("not json", empty);
    EXPECT_EQ(empty.count, 3);
}

TEST_F(LiteratureLookupTest, LookupByDoiSendsOneEscapedSearch) {
    m_server.route("POST", "/dededeziz/odata/search", FakeReply::json(kReply));
    g_strCloudAuth = "tok";
    Field record;
    EXPECT_TRUE(queryLiteratureByFileProperty(
        document("<FileProperty><DOI>10.1/o'x\"y</DOI></FileProperty>"), record));
    EXPECT_EQ(record.title, "标题");
    // The record ends with the DOI of the reply, not the one read from the file.
    EXPECT_EQ(record.doi, "10.1/x");

    ASSERT_EQ(searches().size(), 1);
    const FakeRequest sent = searches().first();
    EXPECT_EQ(sent.header("CloudAuth"), "tok");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    // Single quotes are doubled for the query language, so o'x becomes o''x. The double quote
    // needs only JSON escaping, which decoding the body has already undone here.
    EXPECT_EQ(body["query"].toString(), "DOI='10.1/o''x\"y' or RegisteredDOI='10.1/o''x\"y'");
    EXPECT_EQ(body["type"].toString(), "Literature{A,B,C,D,E}");
    EXPECT_EQ(body["order"].toString(), "relevant");
    EXPECT_TRUE(body["fields"].toString().startsWith("Title,Creator,KeyWords,"));
}

TEST_F(LiteratureLookupTest, LookupByFileNameAndRefusals) {
    m_server.route("POST", "/dededeziz/odata/search", FakeReply::json(kReply));
    const QString byName = document("<FileProperty><FileName>CJFD2020</FileName></FileProperty>");
    Field record;
    EXPECT_FALSE(queryLiteratureByFileProperty(byName, record)) << "no service token";
    g_strCloudAuth = "tok";
    EXPECT_FALSE(queryLiteratureByFileProperty(document("plain"), record)) << "no block";
    // Both refusals must happen before a search goes out, not merely return false.
    EXPECT_TRUE(searches().isEmpty());

    // Same file and same route as the first refusal; only the token has changed.
    EXPECT_TRUE(queryLiteratureByFileProperty(byName, record));
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(searches().first().body).object()["query"].toString(),
              "id='CJFD2020'");

    m_server.route("GET", "/", FakeReply::refuse());
    EXPECT_FALSE(queryLiteratureByFileProperty(byName, record)) << "offline";
    // Still the one search from before, so the offline lookup sent none.
    EXPECT_EQ(searches().size(), 1);
}

TEST_F(LiteratureLookupTest, SearchFailures) {
    Field record;
    m_server.route("POST", "/dededeziz/odata/search", FakeReply::json("{}", 503));
    EXPECT_FALSE(searchLiteratureByQuery("id='x'", "tok", record));
    m_server.route("POST", "/dededeziz/odata/search", FakeReply::json("garbage"));
    // True means that the server answered, not that the record was filled.
    EXPECT_TRUE(searchLiteratureByQuery("id='x'", "tok", record)) << "answered, even if unreadable";
}
