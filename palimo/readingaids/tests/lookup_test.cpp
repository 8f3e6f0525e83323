// The information panel's bibliographic look-up against the services stand-in: the literature
// search by title and first author, by the file-property DOI, an empty answer, the semantic
// search for other languages, when no request goes out, quotes in the query, and a panel
// destroyed while the service stalls.
#include "panelfixture.h"
#include "readingaids/info/xmlutils.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

using namespace readingaidstest;

namespace {

const char kSearchPath[] = "/dededeziz/odata/search";
const char kSemanticPath[] = "/vozod/semanticscholar/search";

// Builds a reply with one hit. The count is set apart from the list, so a reply can say 0 and
// still carry a hit; the empty-answer test uses this to show that the count decides.
QByteArray literatureReply(const QString& title, const QString& creator, const QString& type,
                           const QString& doi = "10.9/reply", int count = 1) {
    const QJsonObject hit{{"type", type},       {"title", title},    {"creator", creator},
                          {"source", "学报"},    {"doi", doi},         {"date", "2020-05-01"},
                          {"issue", "3"},        {"summary", "记录的摘要。"}, {"keywords", "甲;乙"}};
    return QJsonDocument(QJsonObject{{"count", count}, {"datas", QJsonArray{hit}}}).toJson();
}

using Lookup = PanelFixture;

TEST_F(Lookup, ChineseDocumentSearchesByTitleAndFirstAuthorAndAppliesTheRecord) {
    // The common data must be written before showPanel, which passes the file on only if it
    // exists.
    writeCommon(true);
    writeResult("原始标题", {"王五", "赵六"});
    services.route("POST", kSearchPath,
                   FakeReply::json(literatureReply("新的标题", "张三;李四", "NWSPX")));
    showPanel();
    // No wait is needed: showPanel returns after the look-up has been answered and applied.
    ASSERT_EQ(services.requests().size(), 1);
    const FakeRequest request = services.requests().first();
    EXPECT_EQ(request.path, kSearchPath);
    EXPECT_EQ(request.header("CloudAuth"), "token-1");
    // The body is compared byte for byte. QJsonObject writes its keys in sorted order, and the
    // type list is the one the fixture put into the settings. Of the two authors, just 王五, the
    // first, is asked for.
    EXPECT_EQ(request.body,
              QByteArray("{\"fields\":\"Title,Creator,KeyWords,Highlights,Summary,Date,Source,Year,"
                         "IssueNo,Issue,PageCount,PageRange,Country,Language,DOI,ISSN,ISBN,"
                         "Database,URL\",\"order\":\"relevant\",\"query\":\"Title='原始标题' and "
                         "Creator='王五'\",\"type\":\"Literature{JNLA,DSRT,MSTR,NWSP,PRCD}\"}"));
    EXPECT_EQ(form().comboBox->currentText(), "报纸文章");
    EXPECT_EQ(readFileType(result), 4);
    EXPECT_EQ(readAuthors(result), (QStringList{"张三", "李四"}));
    EXPECT_EQ(readTitle(result), "新的标题");
    EXPECT_EQ(readAbstract(result), "记录的摘要。");
    EXPECT_EQ(readKeyWords(result), (QStringList{"甲", "乙"}));
    EXPECT_EQ(form().label_source2->text(), "学报");
    EXPECT_EQ(form().label_ptime2->text(), "2020-05-01");
    EXPECT_EQ(form().label_issue2->text(), "3");
}

TEST_F(Lookup, FilePropertyDoiIsAskedForAndKept) {
    // The DOI stands in a FileProperty element after the end of the PDF. With no common data
    // written, the document is searched the way a Chinese one is.
    writeFile(document, "%PDF-1.4\n%%EOF\n<FileProperty><DOI>10.1/own</DOI></FileProperty>\n");
    writeResult("Title");
    services.route("POST", kSearchPath, FakeReply::json(literatureReply("Title", "A", "JNLA")));
    showPanel();
    ASSERT_EQ(services.requests().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(services.requests().first().body).object();
    EXPECT_EQ(body.value("query").toString(), "DOI='10.1/own' or RegisteredDOI='10.1/own'");
    // The reply carries 10.9/reply, but the document's own DOI wins.
    EXPECT_EQ(panel->record().doi, "10.1/own");
    EXPECT_EQ(form().label_doi2->text(), "10.1/own");
    EXPECT_EQ(form().comboBox->currentIndex(), 0);
}

TEST_F(Lookup, AnEmptyAnswerAppliesNothingAndTheNextRefreshAsksAgain) {
    writeResult("原始标题", {"王五"});
    services.route("POST", kSearchPath,
                   FakeReply::json(literatureReply("别的", "某人", "JNLA", "", 0)));
    showPanel();
    EXPECT_EQ(services.requests().size(), 1);
    EXPECT_EQ(readTitle(result), "原始标题");
    EXPECT_EQ(readAuthors(result), QStringList{"王五"});
    // Index 5 is also what documentTypeIndex gives for a code without a row of its own.
    EXPECT_EQ(form().comboBox->currentIndex(), 5);
    panel->setAuxReadingData(dir.path(), result, document);
    // An empty answer is not remembered as a finished look-up, so the count goes from one to two.
    EXPECT_EQ(services.requests().size(), 2);
}

TEST_F(Lookup, OtherLanguagesUseTheSemanticSearchWithTheWholeTitle) {
    writeCommon(false);
    // An unescaped & would end the query parameter and an unescaped # would cut off the rest of
    // the address, so the test reads the decoded title back whole.
    const QString title = "Cats & dogs #1: a survey";
    writeResult(title, {"Ann"});
    services.route("GET", kSemanticPath, FakeReply::json("{\"total\":0,\"data\":[]}"));
    showPanel();
    ASSERT_EQ(services.requests().size(), 1);
    const FakeRequest request = services.requests().first();
    EXPECT_EQ(request.header("CloudAuth"), "token-1");
    const QUrlQuery query(request.query);
    EXPECT_EQ(query.queryItemValue("query", QUrl::FullyDecoded), "'" + title + "'");
    EXPECT_EQ(query.queryItemValue("start"), "0");
    EXPECT_EQ(query.queryItemValue("length"), "20");
    EXPECT_EQ(readTitle(result), title); // total 0: nothing applied
    EXPECT_EQ(readAuthors(result), QStringList{"Ann"});

    // A record found the same way is applied, with its authors, journal, DOI and date.
    services.route("GET", kSemanticPath, FakeReply::json(R"({"total":1,"data":[{
        "title":"Cats and dogs: a survey","abstract":"Survey.","authors":[{"name":"B One"},{"name":"C Two"}],
        "journal":{"name":"J. Pets"},"externalIds":{"DOI":"10.5/x"},"publicationDate":"2021-01-02"}]})"));
    // At 23 characters the record's title is one shorter than the local one, so the rule for
    // longer titles, tested further down, does not hold it back.
    panel->setAuxReadingData(dir.path(), result, document);
    EXPECT_EQ(readTitle(result), "Cats and dogs: a survey");
    EXPECT_EQ(readAuthors(result), (QStringList{"B One", "C Two"}));
    EXPECT_EQ(form().label_doi2->text(), "10.5/x");
    EXPECT_EQ(form().label_source2->text(), "J. Pets");
}

TEST_F(Lookup, NoRequestWithoutTokenOrForAOneCharacterTitleAndQuotesAreDoubled) {
    writeCommon(false);
    // The requests are not cleared within this test, so the first two cases must add none for the
    // last to count exactly one. Here the token is set and the title is too short.
    writeResult("X");
    showPanel();
    EXPECT_TRUE(services.requests().isEmpty());

    writeCommon(true);
    writeResult("中文标题");
    g_strCloudAuth.clear();
    // The title is now long enough and the token is missing. showPanel replaces the earlier panel
    // with a new one.
    showPanel();
    EXPECT_TRUE(services.requests().isEmpty());

    g_strCloudAuth = "token-1";
    writeResult("It's a title", {"O'Brien"});
    services.route("POST", kSearchPath, FakeReply::json("{\"count\":0}"));
    showPanel();
    ASSERT_EQ(services.requests().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(services.requests().first().body).object();
    // A single quote inside a value is doubled, as it would otherwise end the quoted value early:
    // It's becomes It''s.
    EXPECT_EQ(body.value("query").toString(), "Title='It''s a title' and Creator='O''Brien'");
}

TEST_F(Lookup, APanelDestroyedWhileTheServiceStallsIsNeverTouched) {
    writeResult("标题", {"作者"});
    services.route("POST", kSearchPath, FakeReply::stall());
    // This panel is kept out of the fixture's owning pointer, which would delete it a second time.
    // The QPointer turns null when the panel goes.
    auto* raw = new AuxReadWidget();
    QPointer<AuxReadWidget> watch(raw);
    raw->show();
    // Deleted once its search has reached the service, from the wait for the answer.
    QObject::connect(&services, &FakeServices::requestArrived,
                     [watch] { QTimer::singleShot(0, [watch] { delete watch.data(); }); });
    // The call waits for the service while events keep running, so the timer deletes the panel
    // inside its own method. When the wait ends, the method must return without using a member.
    raw->setAuxReadingData(dir.path(), result, document);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(services.requests().size(), 1);
    EXPECT_EQ(readTitle(result), "标题");
}

using Applying = PanelFixture;

TEST_F(Applying, ALongerTitleIsAppliedOnlyToChineseDocuments) {
    const QString local = "Short title";
    // Eleven characters more than the eleven of the local title: 22 in all.
    const QString longer = local + QString(11, QLatin1Char('x'));
    writeResult(local, {"Ann"});
    writeCommon(false);
    services.route("GET", kSemanticPath,
                   FakeReply::json(QString(R"({"total":1,"data":[{"title":"%1","authors":[{"name":"Z"}]}]})")
                                       .arg(longer).toUtf8()));
    showPanel();
    EXPECT_EQ(readTitle(result), local);
    EXPECT_EQ(readAuthors(result), QStringList{"Ann"}); // nothing at all applied

    writeCommon(true);
    services.route("POST", kSearchPath, FakeReply::json(literatureReply(longer, "Z", "JNLA")));
    showPanel();
    EXPECT_EQ(readTitle(result), longer);
    EXPECT_EQ(form().pte_title->toPlainText(), longer);
}

TEST_F(Applying, ASummaryEndingInAnEllipsisKeepsTheAbstract) {
    writeResult("标题", {}, "本地摘要");
    // The three dots mark a summary that was cut off; applying it would replace a full abstract
    // with part of one.
    QJsonObject hit{{"title", "标题"}, {"summary", "截断的摘要..."}};
    services.route("POST", kSearchPath,
                   FakeReply::json(QJsonDocument(QJsonObject{{"count", 1}, {"datas", QJsonArray{hit}}}).toJson()));
    showPanel();
    EXPECT_EQ(readAbstract(result), "本地摘要");
    // Sub- and superscript marks are taken out of an applied summary.
    hit["summary"] = "H<sub>2</sub>O and x<sup>2</sup>";
    services.route("POST", kSearchPath,
                   FakeReply::json(QJsonDocument(QJsonObject{{"count", 1}, {"datas", QJsonArray{hit}}}).toJson()));
    showPanel();
    EXPECT_EQ(readAbstract(result), "H2O and x2");
}

TEST(LookupTables, DatabaseCodesSelectTheirTypeRow) {
    // JNLB shares the row of JNLA and PRCI that of PRCD, and NWSPX counts as NWSP. BOOK has no row
    // of its own and falls to 5, and so does jnla in small letters: case matters.
    const struct {
        const char* code;
        int index;
    } cases[] = {{"JNLA", 0}, {"JNLB", 0}, {"DSRT", 1}, {"MSTR", 2}, {"PRCD", 3}, {"PRCI", 3},
                 {"NWSP", 4}, {"NWSPX", 4}, {"BOOK", 5}, {"jnla", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(AuxReadWidget::documentTypeIndex(c.code), c.index) << c.code;
}

TEST(LookupTables, SemanticReplyParser) {
    Field record;
    record.doi = "10.1/old";
    JsonParsingOfFieldBySematic(R"({"total":1,"data":[{"title":"T","abstract":"A"}]})", record);
    EXPECT_EQ(record.title, "T");
    EXPECT_EQ(record.summary, "A");
    EXPECT_EQ(record.doi, "10.1/old"); // no authors: nothing else read
    // Text that is not JSON and a total of 0 both leave the earlier title standing, so the count,
    // not the title, tells that nothing was found.
    JsonParsingOfFieldBySematic("not json", record);
    JsonParsingOfFieldBySematic(R"({"total":0})", record);
    EXPECT_EQ(record.title, "T");
    EXPECT_EQ(record.count, 0);
}

} // namespace
