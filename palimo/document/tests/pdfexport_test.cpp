// Exporting the translation page into a PDF through the hidden page form: with a fake page view
// the busy message, the blocks the form asks for decoded once per request, the outcome reaching
// the page's callback, and the flag and connections cleared afterwards; in the real browser a
// small result page printed into a PDF file.
#include "translationwindow.h"

#include "dialoganswers.h"
#include "realbrowser.h"

#include <QJsonDocument>

namespace {

QList<QJsonObject> only(const QJsonObject& o) {
    return {o};
}

using translationtest::TranslationWindowTest;

QList<QJsonObject> repliesTo(const QSignalSpy& spy, const QString& callback) {
    QList<QJsonObject> out;
    for (const QList<QVariant>& m : spy)
        if (m.at(0).toString() == callback)
            out << QJsonDocument::fromJson(m.at(1).toString().toUtf8()).object();
    return out;
}

class PdfExportTest : public TranslationWindowTest {
protected:
    void SetUp() override {
        TranslationWindowTest::SetUp();
        form = makeForm();
        form->printMode = true;
        form->hide();
        g_offScreenRenderForm = form;
        g_exportingPdf = false;
    }
    void TearDown() override {
        g_offScreenRenderForm = nullptr;
        g_exportingPdf = false;
        delete form;
        TranslationWindowTest::TearDown();
    }
    virtual ShowUrlForm* makeForm() { return new ShowUrlForm(nullptr); }
    ShowUrlForm* form = nullptr;
};

TEST_F(PdfExportTest, ThePagePrintsInTheHiddenFormAndReportsItsOutcome) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* page = showTranslation(w);
    QSignalSpy toPage(w, &MdiChild::returnResultToJs);
    QSignalSpy toForm(form, &ShowUrlForm::sigSendMessageToJS);
    ScopedDialogAnswers answers;

    for (bool outcome : {true, false}) {
        SCOPED_TRACE(outcome);
        toPage.clear();
        toForm.clear();
        const QString target = dir.filePath(QString("export-%1.pdf").arg(outcome));
        answers.push(target);
        ASSERT_TRUE(MdiChild::saveToPdf(w, "paper", QString(), "onSaved"));
        EXPECT_TRUE(g_exportingPdf);
        EXPECT_EQ(repliesTo(toPage, "createNoLineMsg"),
                  only(QJsonObject{{"result", true}, {"message", "正在导出PDF，请稍等"}}));
        EXPECT_TRUE(FakeViews::of(*form)->navigations.value(0).startsWith(page->url()));

        // Another export meanwhile only shows the busy message.
        answers.push(dir.filePath("second.pdf"));
        ASSERT_TRUE(MdiChild::saveToPdf(w, "paper", QString(), "onSecond"));
        EXPECT_EQ(repliesTo(toPage, "createNoLineMsg").value(1).value("message").toString(),
                  "当前正在打印中，请稍后再试");

        // A block the page asks for is decoded and sent to the hidden page once.
        emit form->requestDecodeTranslateStr(1, 2, translationtest::encipher("译文", 3), 3, "onBlock");
        const QList<QJsonObject> blocks = repliesTo(toForm, "onBlock");
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_EQ(blocks[0].value("str").toString(), "译文");

        emit form->printReslut(page->url(), target, outcome);
        EXPECT_FALSE(g_exportingPdf);
        EXPECT_EQ(repliesTo(toPage, "onSaved"), only(QJsonObject{{"result", outcome}}));
        EXPECT_TRUE(repliesTo(toPage, "onSecond").isEmpty());
        // The form's connections to the window are gone: nothing more is decoded or reported.
        emit form->requestDecodeTranslateStr(1, 2, translationtest::encipher("译文", 3), 3, "onBlock");
        emit form->printReslut(page->url(), target, outcome);
        EXPECT_EQ(repliesTo(toForm, "onBlock").size(), 1);
        EXPECT_EQ(repliesTo(toPage, "onSaved").size(), 1);
    }

    // Cancelled in the dialog: nothing starts.
    toPage.clear();
    answers.push(QString());
    EXPECT_FALSE(MdiChild::saveToPdf(w, "paper", QString(), "onSaved"));
    EXPECT_TRUE(toPage.isEmpty());
    EXPECT_FALSE(g_exportingPdf);
}

TEST_F(PdfExportTest, AWindowClosedDuringTheExportLeavesLaterExportsFree) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"plain"});
    showTranslation(w);
    ScopedDialogAnswers answers;
    answers.push(dir.filePath("gone.pdf"));
    ASSERT_TRUE(MdiChild::saveToPdf(w, "paper", QString(), "onSaved"));
    windows.clear();
    emit form->printReslut(QString(), dir.filePath("gone.pdf"), true);
    EXPECT_FALSE(g_exportingPdf);
}

// The hidden form with the real browser, as the main window makes it; the document window's own
// forms keep the fake view.
class PdfExportInBrowserTest : public PdfExportTest {
protected:
    ShowUrlForm* makeForm() override {
        testsupport::realBrowser();
        ShowUrlForm::setViewFactory(nullptr);
        auto* real = new ShowUrlForm(nullptr);
        ShowUrlForm::setViewFactory(
            [](QWidget* frame, bool allow) { return new FakeView(frame, allow); });
        return real;
    }

    // A result page as the translation service writes one, reduced to what printing needs: it
    // asks for its block, shows it and then says it is laid out.
    static QByteArray resultPage(const QString& block) {
        return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>result</title></head>"
               "<body><p id='block'>waiting</p><script>"
               "var blocks = 0;"
               "function onBlock(v) {"
               "  ++blocks;"
               "  document.getElementById('block').textContent = v.str;"
               "  if (blocks === 1)"
               "    CallBridge.invokeMethod('renderFinshOnAllPageMode', location.href, '');"
               "}"
               "CallBridge.invokeMethod('DecodeTranslateStr', 2, 5, '" +
               block.toLatin1() + "', 3, 'onBlock');"
               "</script></body></html>";
    }

    static bool isPdf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-" && file.size() > 200;
    }
};

TEST_F(PdfExportInBrowserTest, TheResultPageIsPrintedOnceItsBlockIsDeciphered) {
    MdiChild* w = makeWindow();
    translationtest::writeFile(g_translateRootDir + "/" + w->fileMd5() + "/compare.html",
              resultPage(translationtest::encipher("Deciphered block", 3)));
    ShowUrlForm* page = showTranslation(w);
    QSignalSpy toPage(w, &MdiChild::returnResultToJs);
    ScopedDialogAnswers answers;
    const QString first = dir.filePath("first.pdf");
    answers.push(first);
    answers.push(dir.filePath("refused.pdf"));
    // The translation page's own request starts the first export.
    call(page, "saveToFile", {"unused", "pdf", "onSaved"});
    ASSERT_TRUE(g_exportingPdf);
    // A second export while the first prints only shows the busy message.
    ASSERT_TRUE(MdiChild::saveToPdf(w, "paper", QString(), "onRefused"));
    EXPECT_EQ(repliesTo(toPage, "createNoLineMsg").value(1).value("message").toString(),
              "当前正在打印中，请稍后再试");

    ASSERT_TRUE(testsupport::browserWait([&] { return !repliesTo(toPage, "onSaved").isEmpty(); },
                                         60000));
    EXPECT_EQ(repliesTo(toPage, "onSaved"), only(QJsonObject{{"result", true}}));
    EXPECT_FALSE(g_exportingPdf);
    EXPECT_TRUE(isPdf(first));
    EXPECT_EQ(testsupport::pageValue(form->view(), "document.getElementById('block').textContent + ':' + blocks"),
              "Deciphered block:1");
    EXPECT_TRUE(repliesTo(toPage, "onRefused").isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("refused.pdf")));

    // The next export prints again, and its page still gets each block once.
    const QString second = dir.filePath("second.pdf");
    answers.push(second);
    ASSERT_TRUE(MdiChild::saveToPdf(w, "paper", QString(), "onAgain"));
    ASSERT_TRUE(testsupport::browserWait([&] { return !repliesTo(toPage, "onAgain").isEmpty(); },
                                         60000));
    EXPECT_EQ(repliesTo(toPage, "onAgain"), only(QJsonObject{{"result", true}}));
    EXPECT_TRUE(isPdf(second));
    EXPECT_EQ(testsupport::pageValue(form->view(), "String(blocks)"), "1");
    EXPECT_EQ(repliesTo(toPage, "onSaved").size(), 1);
}

} // namespace
