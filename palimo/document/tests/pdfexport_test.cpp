// Exporting the translation page into a PDF through the hidden page form (a fake page view):
// the busy message, the blocks the form asks for decoded once per request, the outcome reaching
// the page's callback, and the flag and connections cleared afterwards.
#include "translationwindow.h"

#include "dialoganswers.h"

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
        form = new ShowUrlForm(nullptr);
        form->printMode = true;
        g_offScreenRenderForm = form;
        g_exportingPdf = false;
    }
    void TearDown() override {
        g_offScreenRenderForm = nullptr;
        g_exportingPdf = false;
        delete form;
        TranslationWindowTest::TearDown();
    }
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

} // namespace
