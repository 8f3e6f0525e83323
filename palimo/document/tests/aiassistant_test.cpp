// The AI assistant pane of a document window (fake page view) and the requests its page
// describes, sent to the services stand-in: methods, headers in order, bodies, placeholders,
// description errors, streaming, time-outs, stops, foreign hosts and a window closed while a
// request waits.
#include "translationwindow.h"

#include "dialoganswers.h"
#include "document/ai/aiassistant.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/dialogs/guidpagedialog.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/textmeasures.h"
#include "foundation/process/processstate.h"
#include "foundation/services/accounttables.h"
#include "ribbon/actions/actionids.h"
#include "servedmainwindow.h"

#include <QAction>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QSplitter>
#include <QTimer>

namespace {

// Wraps one object in a list, so a comparison with PageMessages::to checks the content and also
// that exactly one message came.
QList<QJsonObject> only(const QJsonObject& o) {
    return {o};
}

using translationtest::TranslationWindowTest;

// The messages the pane's page received, as (callback, JSON object).
struct PageMessages {
    // Recording starts here, so build this before the action whose messages are wanted; anything
    // the pane sent earlier is missing.
    explicit PageMessages(ShowUrlForm* pane) : spy(pane, &ShowUrlForm::sigSendMessageToJS) {}
    // Messages keep their order of arrival. Text that is not a JSON object becomes an empty object
    // instead of being dropped, so it still counts in the list's size.
    QList<QJsonObject> to(const QString& callback) const {
        QList<QJsonObject> out;
        for (const QList<QVariant>& m : spy)
            if (m.at(0).toString() == callback)
                out << QJsonDocument::fromJson(m.at(1).toString().toUtf8()).object();
        return out;
    }
    // Open to the tests, which clear it between cases so that counts and positions start from zero
    // again.
    QSignalSpy spy;
};

// The AI switch of the window's active view, as the ribbon's AI action shows it.
bool aiSwitch(MdiChild* w) {
    QAction action;
    // Must come before updateAction: an action that is not checkable reports unchecked whatever
    // state is put on it, and the result would be false every time.
    action.setCheckable(true);
    action.setData(int(ActionId::AiAssistant));
    w->updateAction(&action);
    return action.isChecked();
}

// requestToServerRaw takes its description as JSON text. QJsonObject keeps its keys sorted, so the
// text has them in sorted order and not in the order a test wrote them.
QString describe(const QJsonObject& description) {
    return QString::fromUtf8(QJsonDocument(description).toJson(QJsonDocument::Compact));
}

class AIAssistantTest : public TranslationWindowTest {
protected:
    void SetUp() override {
        testsupport::startServices(services);
        TranslationWindowTest::SetUp();
        // The two token values differ so that the header cases can tell which one was filled in: a
        // blank CLOUDAUTH header expects "cloud-token", a blank usertoken header expects
        // "zek-token".
        g_strCloudAuth = "cloud-token";
        g_loginInfo.zektoken = "zek-token";
        g_loginInfo.isLogin = g_loginInfo.isValid = 1;
        // Set again for each test because closing the pane by the page's request clears it once
        // the guide has been shown.
        g_showAiCloseGuide = true;
    }
    void TearDown() override {
        // These are process-wide globals and would otherwise carry one test's account into the
        // next; some cases also empty single tokens halfway through.
        g_strCloudAuth.clear();
        g_loginInfo = LoginInfo();
        TranslationWindowTest::TearDown();
    }

    // A window with its AI pane open and its page loaded.
    MdiChild* windowWithPane() {
        MdiChild* w = makeWindow();
        w->showAIAssistant(true);
        FakeViews::of(*w->aiAssistantView())->mainFrameLoaded();
        return w;
    }

    QString url(const QString& path) const { return services.baseUrl() + path; }

    // GoogleTest builds a new fixture object for each test, so routes have to be registered by the
    // test that needs them.
    FakeServices services;
};

// Follows one pane through hide, show, hide and show. The later show has to give back the same
// pointer, with three widgets in the splitter and one navigation in total, which means the page is
// not loaded a second time.
TEST_F(AIAssistantTest, ThePaneIsMadeOnceBesideThePagesAndThenOnlyShownOrHidden) {
    MdiChild* w = makeWindow();
    // Hidden before it existed: nothing is made.
    w->showAIAssistant(false);
    EXPECT_EQ(w->aiAssistantView(), nullptr);
    // Two widgets stand in the splitter before the pane exists, so the pane takes index 2; the
    // size checks below read that index.
    EXPECT_EQ(w->mainSplitter()->count(), 2);

    w->showAIAssistant(true);
    ShowUrlForm* pane = w->aiAssistantView();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(aiSwitch(w));
    EXPECT_EQ(FakeViews::of(*pane)->navigations, QStringList{url("/zeksite/#/ChatZek/")});
    EXPECT_EQ(w->mainSplitter()->count(), 3);
    EXPECT_EQ(w->mainSplitter()->widget(2), pane);
    EXPECT_EQ(pane->minimumWidth(), 400);
    EXPECT_EQ(pane->maximumWidth(), 625);
    FakeViews::of(*pane)->mainFrameLoaded();
    // The width is waited for, not read at once, because the splitter may settle only after events
    // have run. The 400 expected here is also the pane's minimum width.
    EXPECT_TRUE(testsupport::waitFor([&] { return w->mainSplitter()->sizes().value(2) == 400; }));

    w->showAIAssistant(false);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(aiSwitch(w));
    w->showAIAssistant(true);
    EXPECT_EQ(w->aiAssistantView(), pane);
    EXPECT_EQ(w->mainSplitter()->count(), 3);
    EXPECT_FALSE(pane->isHidden());
    // Still the single navigation from the first show.
    EXPECT_EQ(FakeViews::of(*pane)->navigations.size(), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return w->mainSplitter()->sizes().value(2) == 400; }));

    // The handle left of the pane collapses it and opens it again.
    QSplitterHandle* handle = w->mainSplitter()->handle(2);
    // Handle 2 lies between widgets 1 and 2, so it belongs to the pane. Collapsing gives size 0 in
    // spite of the minimum width of 400, and the second double-click has to bring back 400, not
    // just some visible width.
    QTest::mouseDClick(handle, Qt::LeftButton);
    EXPECT_EQ(w->mainSplitter()->sizes().value(2), 0);
    QTest::mouseDClick(handle, Qt::LeftButton);
    EXPECT_EQ(w->mainSplitter()->sizes().value(2), 400);
}

TEST_F(AIAssistantTest, PageCallsGetTheTextIdentityAndAccountAndCloseThePaneWithAGuideOnce) {
    MdiChild* w = windowWithPane();
    ShowUrlForm* pane = w->aiAssistantView();
    PageMessages messages(pane);
    // Emitting the pane's signals by hand stands for calls from the page; the argument names the
    // callback under which the answer is expected.
    emit pane->requestGetFileText("onText");
    emit pane->requestGetFileQueryInfo("onInfo");
    EXPECT_EQ(
        messages.to("onText").value(0),
        QJsonObject({{"result", true}, {"fileContent", w->getPageRender(0)->getAllPagesText()}}));
    EXPECT_EQ(messages.to("onInfo").value(0),
              QJsonObject({{"fileMd5", getFileMd5(w->filePath())}, {"result", true}}));

    ScopedDialogAnswers answers;
    bool guideShown = false;
    // Only one answer is queued, for the one guide expected. It notes the dialog's type and then
    // rejects the dialog, so that the modal call can return.
    answers.push([&](const ModalRequest& r) {
        guideShown = qobject_cast<GuidPageDialog*>(r.dialog) != nullptr;
        r.dialog->reject();
        return QVariant();
    });
    // The page closes the pane twice, with the pane shown again after each round. Both rounds must
    // hide it and turn the switch off, but only one may lead to the guide.
    for (int round = 0; round < 2; ++round) {
        emit pane->requestCloseWindow();
        EXPECT_TRUE(pane->isHidden());
        EXPECT_FALSE(aiSwitch(w));
        w->showAIAssistant(true);
    }
    // The guide may open later from the event loop, so the test first waits for its flag to drop.
    // The extra 300 ms then give a wrongly repeated guide time to appear before the dialogs are
    // counted.
    EXPECT_TRUE(testsupport::waitFor([&] { return !g_showAiCloseGuide; }));
    QTest::qWait(300);
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_TRUE(guideShown);
}

TEST_F(AIAssistantTest, ThePageAskingForItsSettingsGetsTheAIPartOfTheModuleConfiguration) {
    MdiChild* w = windowWithPane();
    ShowUrlForm* pane = w->aiAssistantView();
    PageMessages messages(pane);
    // The configuration is a global shared with other tests, so it is kept here and put back
    // before the checks.
    const QJsonObject saved = g_moduleConfig;
    const QJsonObject ai{{"enable", true}, {"aiurl", url("/webai/ai.html")}};
    // Before the service answered, then after.
    g_moduleConfig = QJsonObject();
    // With an empty configuration the page still gets a reply, holding an empty data object and a
    // true result.
    emit FakeViews::of(*pane)->invokeMethod(1, 0, "getAIInfo", {"onAIInfo"});
    // The "login" entry beside "ai" is there to show that only the AI part is passed on; it must
    // not turn up in the reply.
    g_moduleConfig = QJsonObject{{"isValid", true},
                                 {"module", QJsonObject{{"ai", ai}, {"login", QJsonObject()}}}};
    emit FakeViews::of(*pane)->invokeMethod(1, 0, "getAIInfo", {"onAIInfo"});
    g_moduleConfig = saved;
    EXPECT_EQ(messages.to("onAIInfo"),
              QList<QJsonObject>({QJsonObject{{"data", QJsonObject()}, {"result", true}},
                                  QJsonObject{{"data", ai}, {"result", true}}}));
}

TEST_F(AIAssistantTest, QuestionsCarryTheSourceLanguageOnlyForTranslation) {
    MdiChild* w = makeWindow();
    // The first question opens the pane; the page gets it once loaded.
    w->questionToAI("解释", "开始");
    ShowUrlForm* pane = w->aiAssistantView();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(aiSwitch(w));
    // The language follows whichever script has more characters. The first text has 8 ideographs
    // against 1 letter and gives "zh"; "Hello 世界" has 5 letters against 2 ideographs and gives
    // "en". The last row uses another action, so no language is expected although its text is
    // Chinese.
    const struct {
        QString action, text, srcLang;
    } cases[] = {
        {"翻译", "中文句子很长很长a", "zh"},
        {"翻译", "Hello 世界", "en"},
        {"翻译", QString::fromUtf8("ＡＢＣＤ中文"), "en"}, // full-width letters count as letters
        {"翻译", "中文ab", "en"},                          // a tie is English
        {"解释", "这是一个句子", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new recorder for each case, so that position 0 is this question's message and not an
        // earlier one.
        PageMessages messages(pane);
        w->questionToAI(c.action, c.text);
        const QJsonObject sent = messages.to("toZekFetchAnswer").value(0);
        EXPECT_EQ(sent.value("selectedText").toString(), c.text);
        EXPECT_EQ(sent.value("action").toString(), c.action);
        EXPECT_EQ(sent.value("srcLang").toString(), c.srcLang);
        // A missing key also reads as an empty string, so the check above cannot tell "absent"
        // from "empty"; this one requires the key to be left out.
        EXPECT_EQ(sent.contains("srcLang"), !c.srcLang.isEmpty());
    }

    // The AI menu of either view reaches the window's one pane.
    w->setSplitView(true, Qt::Horizontal);
    PageMessages messages(w->aiAssistantView());
    // Kinds 0 and 1 are the two views of the split window. Two messages on one pane, with the
    // splitter still at three widgets, show that the second view did not create a pane of its own.
    for (int kind : {0, 1})
        w->getPageRender(kind)->sendSelToAI("总结");
    EXPECT_EQ(messages.to("toZekFetchAnswer").size(), 2);
    EXPECT_EQ(w->mainSplitter()->count(), 3);
}

TEST_F(AIAssistantTest, LongDocumentsGetANoticeInsteadOfThePane) {
    // Pages of ideographs: about 2 000 estimated tokens each.
    const QString line = QString(50, QChar(0x4E2D));
    // Each page holds 40 lines of 50 ideographs, 2,000 characters. The last line stands at 20 + 20
    // * 39 = 800, inside the page height of 900, so no line falls off the page.
    auto document = [&](const QString& name, int pages) {
        testsupport::PdfFixture f;
        for (int p = 0; p < pages; ++p) {
            f.addPage(600, 900);
            for (int l = 0; l < 40; ++l)
                f.text(20, 20 + 20 * l, 10, line.toStdString());
        }
        const QString file = dir.filePath(name);
        f.save(file.toStdString());
        return file;
    };
    // At about one token per ideograph, 14 pages come to some 28,000 and 17 pages to some 34,000,
    // one on each side of the limit of 32,768.
    const struct {
        int pages;
        bool opens;
    } cases[] = {{14, true}, {17, false}};
    for (const auto& c : cases) {
        MdiChild* w = makeWindow(document(QString("long-%1.pdf").arg(c.pages), c.pages));
        const int tokens = estimateTokenCount(w->getPageRender(0)->getAllPagesText());
        // Makes sure the built document really is on the intended side of the limit. If the
        // estimate changes, the test stops here and does not blame the pane for it.
        ASSERT_EQ(tokens <= 32768, c.opens) << tokens;
        ScopedDialogAnswers answers;
        QString texts;
        // All three start as false, so a label or check box that cannot be found fails the test
        // just as a cut-off one does.
        bool fits = false;
        bool checkWhole = false;
        bool titleInBar = false;
        // The dialog can be measured only while it is open, so the handler takes its readings into
        // the outer variables and the checks follow after the call.
        answers.push([&](const ModalRequest& r) {
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                texts += label->text();
            // The message is whole in its label: the height its text needs at the label's
            // width is there.
            if (auto* message = r.dialog->findChild<QLabel*>("msgTextQLabel"))
                fits = message->heightForWidth(message->width()) <= message->height() &&
                       message->minimumSizeHint().width() <= message->width();
            // So is the check box's label, and a title of the box's own bar stands in that bar.
            auto* check = r.dialog->findChild<QCheckBox*>("msgCheckBox");
            checkWhole =
                check && check->text() == "不再提示" && check->width() >= check->sizeHint().width();
            auto* bar = r.dialog->findChild<QWidget*>("msgFrmlessTitleWidget");
            auto* title = r.dialog->findChild<QLabel*>("msgFramelessTitleQLabel");
            // A dialog without a bar of its own passes. With a bar, the title must exist and lie
            // between the bar's top and bottom edges.
            titleInBar = !bar || (title && title->geometry().top() >= bar->geometry().top() &&
                                  title->geometry().bottom() <= bar->geometry().bottom());
            r.dialog->reject();
            return QVariant();
        });
        w->checkAIDocumentLength(true);
        EXPECT_EQ(w->aiAssistantView() != nullptr, c.opens) << tokens;
        // The handler is queued in both cases, but the short document must not raise any dialog.
        // For the long one this also confirms that the readings were taken.
        ASSERT_EQ(answers.requests().size(), c.opens ? 0 : 1);
        if (!c.opens) {
            EXPECT_TRUE(texts.contains("当前文档超过了最大token数32k限制，请更换文档后再体验"));
            EXPECT_TRUE(fits);
            EXPECT_TRUE(checkWhole);
            EXPECT_TRUE(titleInBar);
        }
    }
}

TEST_F(AIAssistantTest, DescribedRequestsAreSentAsDescribed) {
    MdiChild* w = windowWithPane();
    PageMessages messages(w->aiAssistantView());
    // Each of the three methods gets the same answer, so the method check tells them apart and not
    // the reply. The type "delete" has no route of its own because it is expected to go out as
    // GET.
    services.route("GET", "/vozod/ask", FakeReply::json("{\"answer\":\"好\"}"));
    services.route("POST", "/vozod/ask", FakeReply::json("{\"answer\":\"好\"}"));
    services.route("PUT", "/vozod/ask", FakeReply::json("{\"answer\":\"好\"}"));
    const QString target = url("/vozod/ask");
    // A body is expected only for POST with text as its data: the object {"q": 1} and the PUT data
    // both give an empty one. A blank usertoken goes out under the name zektoken, while one with a
    // value keeps its name. X-B is written first, but X-A is sent first because the JSON object
    // sorts its keys.
    const struct {
        QJsonObject description;
        const char* method;
        QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
        QByteArray body;
    } cases[] = {
        {{{"type", "POST"},
          {"url", target},
          {"headers", QJsonObject{{"X-B", "2"}, {"X-A", "1"}}},
          {"data", "问题"}},
         "POST",
         {{"X-A", "1"}, {"X-B", "2"}},
         "问题"},
        {{{"type", "delete"}, {"url", target}}, "GET", {}, ""},
        {{{"type", "post"}, {"url", target}}, "POST", {}, ""},
        {{{"type", "post"}, {"url", target}, {"data", QJsonObject{{"q", 1}}}}, "POST", {}, ""},
        {{{"type", "put"}, {"url", target}, {"data", "ignored"}}, "PUT", {}, ""},
        {{{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"CLOUDAUTH", ""}}}},
         "GET",
         {{"CLOUDAUTH", "cloud-token"}},
         ""},
        {{{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"usertoken", ""}}}},
         "GET",
         {{"zektoken", "zek-token"}},
         ""},
        {{{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"usertoken", "own"}}}},
         "GET",
         {{"usertoken", "own"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.description).toStdString());
        // Needed for the count of one below, which would otherwise include the previous case and
        // anything sent while the pane was opened.
        services.clearRequests();
        messages.spy.clear();
        // The call returns only once the answer has been delivered, so the request and the message
        // can be read straight away.
        w->requestToServerRaw(describe(c.description), "onAnswer");
        ASSERT_EQ(services.requests().size(), 1);
        const FakeRequest sent = services.requests()[0];
        EXPECT_EQ(sent.method, QByteArray(c.method));
        // The network library adds headers of its own, so only the names under test are kept.
        // Matching every name with "token" in it means a usertoken that was not replaced would
        // show up here and fail the comparison.
        QList<QPair<QByteArray, QByteArray>> own;
        for (const auto& h : sent.headers)
            if (h.first.startsWith("X-") || h.first.toLower().contains("token") ||
                h.first.toLower() == "cloudauth")
                own << h;
        EXPECT_EQ(own, c.headers);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(messages.to("onAnswer"),
                  only(QJsonObject{{"url", target}, {"data", "{\"answer\":\"好\"}"}}));
    }
}

TEST_F(AIAssistantTest, FaultyDescriptionsAndForeignAddressesAreRefusedWithoutSending) {
    MdiChild* w = windowWithPane();
    services.clearRequests(); // the connectivity probe made before the pane opened
    PageMessages messages(w->aiAssistantView());
    // The address would answer if asked, so an error in the rows below comes from the checks on
    // the description and not from a missing route.
    services.route("GET", "/vozod/ask", FakeReply::json("{}"));
    const QString target = url("/vozod/ask");
    const QString foreign =
        QString("http://localhost:%1/vozod/ask").arg(services.port()); // another host name
    // The order of the rows matters, because what a "before" step changes stays changed: the
    // emptied tokens are not refilled, and the last row leaves the page at another address. New
    // rows that need a token or the pane's own address belong above those steps.
    const struct {
        QString description;
        QString error;
        std::function<void()> before;
    } cases[] = {
        {describe({{"url", target}}), "requestToServer::Type is not defined or parsed error!", {}},
        {describe({{"type", 3}, {"url", target}}),
         "requestToServer::Type is not defined or parsed error!",
         {}},
        {describe({{"type", "get"}}), "requestToServer::Url is not defined or parsed error!", {}},
        {"not json", "requestToServer::Type is not defined or parsed error!", {}},
        {describe({{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"X-A", 5}}}}),
         "Header X-A's value parsed error!",
         {}},
        {describe({{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"cloudAuth", ""}}}}),
         "requestToServer::g_strCloudAuth is empty!", [] { g_strCloudAuth.clear(); }},
        {describe({{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"usertoken", ""}}}}),
         "requestToServer::g_loginInfo.m_zekToken is empty!", [] { g_loginInfo.zektoken.clear(); }},
        {describe({{"type", "get"}, {"url", foreign}}),
         "requestToServer::Url is not a trusted address!",
         {}},
        {describe({{"type", "get"}, {"url", "file:///etc/passwd"}}),
         "requestToServer::Url is not a trusted address!",
         {}},
        {describe({{"type", "get"}, {"url", target}}),
         "requestToServer::Url is not a trusted address!",
         [w] { FakeViews::of(*w->aiAssistantView())->currentUrl = "https://elsewhere.example/"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        // Most rows have no step, and calling an empty std::function throws.
        if (c.before)
            c.before();
        messages.spy.clear();
        w->requestToServerRaw(c.description, "onAnswer");
        EXPECT_EQ(messages.to("onAnswer"),
                  only(QJsonObject{{"ZekParseJsonErrorResponse", c.error}, {"code", 400}}));
    }
    // A text that would break a hand-built reply stays inside its string.
    messages.spy.clear();
    // The page is still at the other address from the last row, yet the header error is the one
    // expected, so the headers are examined before the addresses. The number 1 is used because a
    // header value has to be text.
    w->requestToServerRaw(
        describe({{"type", "get"}, {"url", target}, {"headers", QJsonObject{{"a\"}", 1}}}}),
        "onAnswer");
    EXPECT_EQ(messages.to("onAnswer").value(0).value("ZekParseJsonErrorResponse").toString(),
              "Header a\"}'s value parsed error!");
    // Covers the whole test: the record was emptied at the start, so none of the refused
    // descriptions may have reached the service.
    EXPECT_TRUE(services.requests().isEmpty());
}

TEST_F(AIAssistantTest, StreamedAnswersArriveChunkByChunkAndStopWhenThePageSaysSo) {
    MdiChild* w = windowWithPane();
    ShowUrlForm* pane = w->aiAssistantView();
    PageMessages messages(pane);
    const QString chat = MdiChild::aiChatUrl();
    services.route("POST", "/vozod/maaschat/maaschat", FakeReply::stream());
    // The time-out is far above any machine's need: only a stop ends the request early.
    const QString description = describe({{"type", "post"},
                                          {"url", chat},
                                          {"isReadyRead", true},
                                          {"data", "{}"},
                                          {"timeout", testsupport::kEventDeadlineMs}});

    // Each piece is written once the page has the one before.
    const QList<QByteArray> pieces{"第一", "second", "third"};
    // Drives the stream from inside requestToServerRaw, which does not return until the request
    // ends. Each "onChunk" message triggers the next step: write another piece, end the stream
    // after the third, or stop once stopAfter messages have come. With -1 it never stops, since
    // the count is at least 1.
    auto feed = [&](int stopAfter) {
        // The handler refers to local variables of the test, so the connection has to be cut
        // before they go out of scope.
        return QObject::connect(pane, &ShowUrlForm::sigSendMessageToJS, &services,
                                [&, stopAfter](QString callback) {
                                    if (callback != "onChunk")
                                        return;
                                    // The recorder was connected before this handler and is called
                                    // first, so the count already includes the current message.
                                    // After the first piece it is 1, which is the index of the
                                    // next piece to write.
                                    const int got = messages.to("onChunk").size();
                                    if (got == stopAfter)
                                        emit pane->onReceiveStopAIAnswer();
                                    else if (got < pieces.size())
                                        services.writeStream(pieces[got]);
                                    else
                                        services.endStream();
                                });
    };
    // The first piece cannot be written before a request is there to receive it. This connection
    // serves both requests of the test, while the feeder is replaced between them.
    QMetaObject::Connection starter =
        QObject::connect(&services, &FakeServices::requestArrived, &services,
                         [&] { services.writeStream(pieces[0]); });
    QMetaObject::Connection feeder = feed(-1);
    w->requestToServerRaw(description, "onChunk");
    QList<QJsonObject> chunks = messages.to("onChunk");
    // Stops the test when pieces were merged or lost, as the loop below indexes all three.
    ASSERT_EQ(chunks.size(), 3);
    // The size is counted in bytes of UTF-8, not in characters: "第一" has 2 characters and a size
    // of 6.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chunks[i], QJsonObject({{"data", QString::fromUtf8(pieces[i])},
                                          {"size", pieces[i].size()},
                                          {"status", true}}));
    // Stopping after the answer changes nothing.
    emit pane->onReceiveStopAIAnswer();
    EXPECT_EQ(messages.to("onChunk").size(), 3);
    // Left connected, this feeder would answer the next request's first piece by writing another
    // one while the new feeder stops it.
    QObject::disconnect(feeder);

    // Stopped after the first piece: the page learns the request was cancelled (error 5; a
    // time-out would be error 4).
    messages.spy.clear();
    feeder = feed(1);
    w->requestToServerRaw(description, "onChunk");
    const QList<QJsonObject> stopped = messages.to("onChunk");
    // One message for the piece that arrived and one for the cancellation, which comes through the
    // same callback.
    ASSERT_EQ(stopped.size(), 2);
    EXPECT_EQ(stopped[1].value("ERRORNO").toInt(), 5);
    EXPECT_EQ(stopped[1].value("url").toString(), chat);
    QObject::disconnect(feeder);
    QObject::disconnect(starter);
}

// Uses an address that accepts a request and never answers, so that only the time-out or the
// closing of the window can end the wait.
TEST_F(AIAssistantTest, TimeOutsAndAWindowClosedWhileWaiting) {
    MdiChild* w = windowWithPane();
    PageMessages messages(w->aiAssistantView());
    services.route("GET", "/vozod/slow", FakeReply::stall());
    const QString slow = url("/vozod/slow");

    // A time-out given as text is the default of five seconds.
    const struct {
        // Kept as a JSON value so that the rows can give both a number and a text.
        QJsonValue timeout;
        // The lower bounds are a little under the nominal 300 ms and 5,000 ms to allow for timer
        // inaccuracy. There is no upper bound, so a slow machine cannot fail the test.
        int atLeastMs;
    } cases[] = {{300, 200}, {"300", 4500}};
    for (const auto& c : cases) {
        messages.spy.clear();
        QElapsedTimer clock;
        clock.start();
        w->requestToServerRaw(describe({{"type", "get"}, {"url", slow}, {"timeout", c.timeout}}),
                              "onSlow");
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
        EXPECT_EQ(messages.to("onSlow"),
                  only(QJsonObject{{"ERRORNO", 4}, {"ERRORMSG", "链接超时"}, {"url", slow}}));
    }

    // The window closes while its request waits: the call returns and nothing is touched.
    QPointer<MdiChild> window(w);
    // The window is destroyed from a zero timer, not inside the arrival signal, so it happens in
    // the event loop that runs while requestToServerRaw waits.
    QMetaObject::Connection closer =
        QObject::connect(&services, &FakeServices::requestArrived, &services,
                         [this] { QTimer::singleShot(0, [this] { windows.clear(); }); });
    // The long time-out leaves the closing as what ends the wait. After this call w points to a
    // destroyed window and must not be used; the QPointer is there to be asked instead.
    w->requestToServerRaw(
        describe({{"type", "get"}, {"url", slow}, {"timeout", testsupport::kEventDeadlineMs}}),
        "onSlow");
    // Confirms that the window really went away during the call, without which the return above
    // would prove nothing.
    EXPECT_TRUE(window.isNull());
    QObject::disconnect(closer);
}

} // namespace
