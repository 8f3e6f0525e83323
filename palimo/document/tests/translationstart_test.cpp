// Starting a document translation from the window: toggling a translation it has, waiting for
// the common data, the refusals and their texts, the information and mode pop-ups answered by a
// scripted page, one job per document, and the progress box through failure, retry and success.
#include "translationwindow.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/documentdigest.h"
#include "web/memberrightsinfodialog.h"

#include <QFile>
#include <QLabel>
#include <QVariantMap>

#include <fcntl.h>

using namespace translationtest;

namespace {

CommonDatasValues commonData(const QString& allowed, const QString& scanned = "false",
                             const QString& chinese = "false") {
    CommonDatasValues d;
    d.isScanFile = scanned;
    d.isChinese = chinese;
    d.IsTranslationAllowed = allowed;
    d.pageCount = "3";
    d.charCount = "100";
    return d;
}

// The page of a pop-up closing with method and arguments, as the scripted dialog answer.
ScopedDialogAnswers::Action pageCloses(const QString& method, const QVariantList& args) {
    return [method, args](const ModalRequest& r) -> QVariant {
        auto* popup = qobject_cast<MemberRightsInfoDialog*>(r.dialog);
        if (!popup)
            return 0;
        emit popup->transmitInvokeMethod(0, 0, method, args);
        return QVariant(popup->result());
    };
}

QVariantMap attachmentAnswer(const QString& attOrNot) {
    return QVariantMap{{"state", "confirm"},
                       {"params", QVariantList{QVariantMap{{"type", "choseAtt"}},
                                               QVariantMap{{"attOrNot", attOrNot}}}}};
}

QString modeAnswer(const QString& type) {
    return QStringLiteral("{\"state\":\"confirm\",\"params\":[{},{\"translateType\":\"%1\"}]}")
        .arg(type);
}

// The texts of the box a request runs (read while it runs), or empty.
QString boxText(const ModalRequest& r) {
    QStringList texts;
    if (r.dialog) {
        for (const QLabel* label : r.dialog->findChildren<QLabel*>())
            texts << label->text();
    }
    return texts.join(' ');
}

class TranslationStartTest : public TranslationWindowTest {
protected:
    void SetUp() override {
        TranslationWindowTest::SetUp();
        QSettings settings;
        settings.setValue("Services/probeSite", services.baseUrl());
        services.route("GET", "/", FakeReply::text("ok"));
        MdiChild::setTranslationJobs(
            {[this](const QString& id) { return running.contains(id); },
             [this](MdiChild* w) {
                 started << w->fileId();
                 running << w->fileId();
             }});
    }
    void TearDown() override {
        MdiChild::setTranslationJobs({});
        TranslationWindowTest::TearDown();
    }

    void goOffline() { QSettings().setValue("Services/probeSite", "http://127.0.0.1:1"); }

    // The translation asked for on w, allowed and without the information page, its mode page
    // answered with type.
    static void askWithMode(MdiChild* w, ScopedDialogAnswers& answers, const QString& type) {
        w->setCommonData(commonData("true"));
        w->setShowPopupBeforeTranslate(false);
        answers.push(pageCloses("zekPopCloseWithParam", {modeAnswer(type)}));
        w->openTranslateView(false);
    }

    FakeServices services;
    QStringList started;
    QStringList running;
};

} // namespace

TEST_F(TranslationStartTest, TheCommandTogglesATranslationTheWindowHasOrKeepsItShown) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    w->setCommonData(commonData("true"));
    w->openTranslateView(false);
    ASSERT_TRUE(w->translateView());
    EXPECT_TRUE(w->translateView()->isVisibleTo(w));
    w->openTranslateView(true);
    EXPECT_TRUE(w->translateView()->isVisibleTo(w));
    w->openTranslateView(false);
    EXPECT_FALSE(w->translateView()->isVisibleTo(w));
    w->openTranslateView(false);
    EXPECT_TRUE(w->translateView()->isVisibleTo(w));
}

TEST_F(TranslationStartTest, ARequestBeforeTheCommonDataIsAnsweredOnceTheyArrive) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"plain"});
    w->openTranslateView(false);
    QTest::qWait(1200);
    EXPECT_EQ(w->translateView(), nullptr);
    w->setCommonData(commonData("true"));
    EXPECT_TRUE(testsupport::waitFor([&] { return w->translateView() != nullptr; }));
}

TEST_F(TranslationStartTest, RefusalsSayWhyInTheOrderOfTheChecks) {
    struct Case {
        QString name;
        bool online;
        CommonDatasValues data;
        QString text;
    };
    const Case cases[] = {
        {"paper.ofd", false, commonData("true"), "网络连接失败，请检查您的网络！"},
        {"paper.ofd", true, commonData("true"), "当前文档为ofd文件，暂不支持全文翻译"},
        {"scan.pdf", true, commonData("false", "true"), "当前文档为扫描件，暂不支持全文翻译"},
        {"zh.pdf", true, commonData("false", "false", "true"),
         "当前文档非英文文献，暂不支持全文翻译"},
        {"other.pdf", true, commonData("false"), "文档不允许翻译"},
    };
    for (const Case& c : cases) {
        // The engine refuses OFD files: the window shows a PDF under the ".ofd" name.
        const QString pdf = makePdf("engine.pdf", 1);
        const QString shown = dir.filePath(c.name);
        QFile::remove(shown);
        QFile::copy(pdf, shown);
        MdiChild* w = makeWindow(shown, pdf);
        w->setCommonData(c.data);
        QSettings().setValue("Services/probeSite",
                             c.online ? services.baseUrl() : QString("http://127.0.0.1:1"));
        ScopedDialogAnswers answers;
        QString shownText;
        answers.push([&shownText](const ModalRequest& r) {
            shownText = boxText(r);
            return QVariant(0);
        });
        w->openTranslateView(false);
        ASSERT_EQ(answers.requests().size(), 1) << c.name.toStdString();
        EXPECT_TRUE(shownText.contains(c.text)) << c.name.toStdString() << shownText.toStdString();
        EXPECT_TRUE(started.isEmpty());
    }
}

TEST_F(TranslationStartTest, AnOfdSuffixInCapitalsPassesTheSuffixCheck) {
    const QString pdf = makePdf("engine.pdf", 1);
    QFile::copy(pdf, dir.filePath("paper.OFD"));
    MdiChild* w = makeWindow(dir.filePath("paper.OFD"), pdf);
    w->setCommonData(commonData("true"));
    w->setShowPopupBeforeTranslate(true);
    ScopedDialogAnswers answers;
    answers.push(pageCloses("zekPopCloseWithParam", {attachmentAnswer("chose")}));
    answers.push(pageCloses("zekPopCloseWithParam", {modeAnswer("formatted")}));
    w->openTranslateView(false);
    EXPECT_TRUE(testsupport::waitFor([&] { return !started.isEmpty(); }));
    EXPECT_EQ(w->translateVersion(), 2);
}

TEST_F(TranslationStartTest, TheInformationPageSetsThePopUpSettingAndLeadsToTheModePage) {
    struct Case {
        QVariantList args;
        bool showAfter; // the pop-up setting afterwards (it starts on)
    };
    const Case cases[] = {
        {{attachmentAnswer("chose")}, false},
        {{attachmentAnswer("other")}, true},
        {{QVariantMap{{"state", "cancel"}}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        MdiChild* w = makeWindow(makePdf(QStringLiteral("p%1.pdf").arg(n++), 1));
        w->setCommonData(commonData("true"));
        w->setShowPopupBeforeTranslate(true);
        ScopedDialogAnswers answers;
        answers.push(pageCloses("zekPopCloseWithParam", c.args));
        answers.push(pageCloses("zekPopCloseWithParam", {modeAnswer("flowing")}));
        w->openTranslateView(false);
        EXPECT_TRUE(testsupport::waitFor([&] { return started.contains(w->fileId()); }));
        EXPECT_EQ(w->translateVersion(), 3);
        EXPECT_EQ(w->showPopupBeforeTranslate(), c.showAfter);
        ASSERT_TRUE(w->translateProgressBox());
        EXPECT_TRUE(w->translateProgressBox()->isVisible());
        EXPECT_EQ(answers.requests().size(), 2);
    }
    EXPECT_EQ(started.size(), 3);
}

TEST_F(TranslationStartTest, AModeOtherThanFlowingOrFormattedStartsNothing) {
    MdiChild* w = makeWindow();
    ScopedDialogAnswers answers;
    askWithMode(w, answers, "plain");
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(w->translateProgressBox(), nullptr);
}

// A document's digest and id are read after its first picture, which this window never gets: a
// translation chosen before they are in starts once they are, under the document's own id.
TEST_F(TranslationStartTest, AChoiceMadeBeforeTheDigestStartsUnderTheDocumentsId) {
    // As an open does: the descriptor it opened is held for the digest, read after a first page.
    const QString path = makePdf();
    holdDocumentDigest(path, ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    MdiChild* w = makeWindowBeforeDigest(path);
    ASSERT_TRUE(w->fileMd5().isEmpty());
    ScopedDialogAnswers answers;
    askWithMode(w, answers, "formatted");
    ASSERT_TRUE(testsupport::waitFor([&] { return started.size() == 1; }));
    EXPECT_FALSE(w->fileMd5().isEmpty());
    EXPECT_FALSE(started.first().isEmpty());
    EXPECT_EQ(started.first(), w->fileId());
}

TEST_F(TranslationStartTest, ASecondStartWhileRunningOnlyShowsTheBox) {
    MdiChild* w = makeWindow();
    w->setCommonData(commonData("true"));
    w->setShowPopupBeforeTranslate(false);
    running << w->fileId();
    ScopedDialogAnswers answers;
    w->openTranslateView(false);
    EXPECT_TRUE(answers.requests().isEmpty());
    ASSERT_TRUE(w->translateProgressBox());
    EXPECT_TRUE(w->translateProgressBox()->isVisible());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(TranslationStartTest, FailureRetryAndSuccessThroughTheProgressBox) {
    MdiChild* w = makeWindow();
    ScopedDialogAnswers answers;
    askWithMode(w, answers, "formatted");
    ASSERT_TRUE(testsupport::waitFor([&] { return started.size() == 1; }));
    auto* box = qobject_cast<OwnMessageBox*>(w->translateProgressBox());
    ASSERT_TRUE(box);

    // The job reports through the main window's routing signals.
    emit w->translateProgressUpdated(w->fileId(), 2, 40);
    EXPECT_TRUE(testsupport::waitFor([&] { return box->progressValue() == 40; }));
    emit w->translateProgressUpdated(w->fileId(), 0, -1);
    EXPECT_TRUE(testsupport::waitFor([&] { return box->progressValue() == -1; }));
    // Closing the failed box asks nothing.
    emit box->ownBoxFinished(-1);
    EXPECT_EQ(answers.requests().size(), 1);

    // Retry: the mode page again and a new job.
    running.clear();
    answers.push(pageCloses("zekPopCloseWithParam", {modeAnswer("formatted")}));
    emit box->ownBoxFinished(-2);
    EXPECT_TRUE(testsupport::waitFor([&] { return started.size() == 2; }));

    // Success: the box goes and the result page is shown.
    writeVersions(w->fileMd5(), {"enhanced"});
    const QString page = g_translateRootDir + "/" + w->fileMd5() + "_Enhanced/compare.html";
    emit w->translateResultReady(page);
    EXPECT_EQ(w->translateProgressBox(), nullptr);
    ASSERT_TRUE(w->translateView());
    EXPECT_TRUE(w->translateView()->isVisibleTo(w));
    EXPECT_EQ(FakeViews::of(*w->translateView())->navigations.last(),
              "file:///" + QDir::fromNativeSeparators(page));
}

TEST_F(TranslationStartTest, ClosingARunningBoxShowsTipSixUnlessTheUserClosesTheTip) {
    MdiChild* w = makeWindow();
    w->setCommonData(commonData("true"));
    w->setShowPopupBeforeTranslate(false);
    running << w->fileId();
    w->openTranslateView(false);
    auto* box = qobject_cast<OwnMessageBox*>(w->translateProgressBox());
    ASSERT_TRUE(box);
    ScopedDialogAnswers answers;
    answers.push(QVariant(-1)); // the tip's own close button: the box comes back
    emit box->ownBoxFinished(-1);
    EXPECT_TRUE(box->isVisible());
    answers.push(QVariant(0));
    emit box->ownBoxFinished(-1);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(answers.requests().size(), 2);
    // Closing the window's tab asks tip 7 while the job runs.
    answers.push(QVariant(10));
    EXPECT_EQ(w->showTranslatingTip(), 10);
    running.clear();
    EXPECT_EQ(w->showTranslatingTip(), 0);
}
