// The garbled-text repair commands through the real main window, with a scripted repair worker:
// the mask while a job runs, the end of a good and of a failed job, books left alone, and
// discarding the repair mapping (only when signed in, and only the mapping files); then a whole
// repair of a garbled document with the program's own worker and the reading service stand-in.
#include "documentwindowfixture.h"
#include "dialoganswers.h"

#include "foundation/files/notepaths.h"
#include "foundation/process/processstate.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"
#include "ribbon/window/mdichildproxy.h"
#include "pageview/view/pagerender.h"
#include "search/autofix/maskwidget.h"
#include "shell/repair/fontrepairworker.h"
#include "scriptedrepair.h"

#include "docora.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSqlQuery>
#include <eventwait.h>

namespace {

// Answers the mask's modal run (it would last until the job's end), keeping what it showed.
ScopedDialogAnswers::Action readMaskOf(QWidget* window, QString* text) {
    return [window, text](const ModalRequest& r) {
        const auto* shown = qobject_cast<MaskWidget*>(r.dialog);
        EXPECT_TRUE(shown && shown->geometry() == window->frameGeometry());
        if (shown)
            *text = shown->textLabel()->text();
        return QVariant(0);
    };
}

class MainWindowRepair : public DocumentWindowTest {
protected:
    void SetUp() override {
        setFontRepairWorkerFactory([this] { return worker = new ScriptedRepair; });
        DocumentWindowTest::SetUp();
    }
    void TearDown() override {
        setFontRepairWorkerFactory({});
        g_loginInfo.isLogin = g_loginInfo.isValid = 0;
        DocumentWindowTest::TearDown();
    }
    MaskWidget* mask() const { return window->findChild<MaskWidget*>(); }
    ScopedDialogAnswers::Action readMask(QString* text) { return readMaskOf(window.get(), text); }
    int calls274() const {
        QFile trace(dir.filePath("trace.txt"));
        if (!trace.open(QIODevice::ReadOnly))
            return 0;
        int n = 0;
        for (const QByteArray& line : trace.readAll().split('\n'))
            n += line.startsWith("274 ") ? 1 : 0;
        return n;
    }
    int autofixOf(const QString& id) const {
        QSqlQuery q(window->publicDatabase()->sqliteHelp()->database());
        q.prepare("select autofix from recent_files where id=?");
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // Answers the next message box, keeping its text.
    ScopedDialogAnswers::Action readBox(QString* text) {
        return [text](const ModalRequest& r) {
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                *text += label->text();
            return QVariant(0);
        };
    }
    ScriptedRepair* worker = nullptr;
};

TEST_F(MainWindowRepair, AJobRunsUnderTheMaskAndItsEndIsReported) {
    const QString path = makePdf("garbled.pdf", 1);
    open(path);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(testsupport::waitFor([&] { return autofixOf(child->fileId()) == 0; }));
    QSignalSpy announced(window->backgroundTask(), &BackGroundTask::SigFixGarbledCodeSuccessed);
    ScopedDialogAnswers answers;
    qputenv("DOCORA_TRACE", dir.filePath("trace.txt").toUtf8());

    // A failed job: the failure notice, nothing recorded, the document not opened again.
    QString maskText, text;
    answers.push(readMask(&maskText));
    answers.push(readBox(&text));
    actions().enhancedRepairAct->trigger();
    ASSERT_EQ(worker->calls, QStringList{path + ":1:1"});
    EXPECT_EQ(maskText, "<b>修复中,请稍候...</b>");
    emit worker->jobDone(false, 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_TRUE(text.contains("修复失败")) << text.toStdString();
    EXPECT_EQ(autofixOf(child->fileId()), 0);
    EXPECT_FALSE(child->isAutoFixed());
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(calls274(), 0);

    // A good job: the success message, the repaired state, the document opened again (the engine
    // reads the new maps only then) and the analysis told. One mask serves every job.
    MaskWidget* first = mask();
    maskText.clear();
    text.clear();
    answers.push(readMask(&maskText));
    answers.push(readBox(&text));
    actions().garbledRepairAct->trigger();
    EXPECT_EQ(worker->calls.last(), path + ":1:0");
    EXPECT_FALSE(maskText.isEmpty());
    EXPECT_EQ(window->findChildren<MaskWidget*>(), QList<MaskWidget*>{first});
    emit worker->jobDone(true, 2);
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
    qunsetenv("DOCORA_TRACE");
    EXPECT_TRUE(text.contains("修复成功")) << text.toStdString();
    EXPECT_EQ(autofixOf(child->fileId()), 2);
    EXPECT_TRUE(child->isAutoFixed());
    // The view's reopening; the thumbnail and walker threads may open the file as well.
    EXPECT_GE(calls274(), 1);
    EXPECT_GT(child->getPageRender(0)->pageCount(), 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return announced.size() == 1; }));
    EXPECT_EQ(announced.value(0).value(0).toString(), path);
}

TEST_F(MainWindowRepair, ABookWindowIsNotRepaired) {
    window->addDocumentWindow(new MdiChildProxy, QIcon(), "book");
    window->fixPDFEmbededFont();
    window->fixPDFEmbededFont_enhance();
    EXPECT_TRUE(worker->calls.isEmpty());
    EXPECT_FALSE(mask() && mask()->isVisible());
}

TEST_F(MainWindowRepair, ClearingTheMappingNeedsASignInAndRemovesOnlyMappingFiles) {
    const QString path = makePdf("mapped.pdf", 1);
    open(path);
    const QString folder = getToUnicodeDir(path);
    for (const char* name : {"f1.tounicode", "f2.tounicode", "m.jpg"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QSettings().setValue("Services/accountHost", services.baseUrl()); // the login page's host
    ScopedDialogAnswers answers;
    QAction* restore = actions().restoreDataAct;
    ASSERT_TRUE(restore->isEnabled());
    restore->trigger(); // not signed in: the login pop-up, a moment later
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.requests().size() == 1; }));
    EXPECT_TRUE(QFile::exists(folder + "/f1.tounicode"));

    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    restore->trigger();
    EXPECT_FALSE(QFile::exists(folder + "/f1.tounicode"));
    EXPECT_FALSE(QFile::exists(folder + "/f2.tounicode"));
    EXPECT_TRUE(QFile::exists(folder + "/m.jpg"));
    EXPECT_TRUE(window->activeMdiChild()->getPageRender(0)->pageCount() > 0);
}

// The program's own repair worker (no test factory), the real engine and the reading service
// stand-in answering each strip with the characters the test drew.
class MainWindowRealRepair : public DocumentWindowTest {};

TEST_F(MainWindowRealRepair, AGarbledDocumentReadsRightAfterTheRepairCommand) {
    const QString path = makePdf("pangram.pdf", 1, [](testsupport::PdfFixture& f, int) {
        f.garbledText(40, 120, 12, "The quick brown fox jumps over the lazy dog");
    });
    QDir(getToUnicodeDir(path)).removeRecursively();
    PageRender* view = open(path);
    ASSERT_NE(view, nullptr);
    const auto pageText = [this] {
        std::u16string buf(512, u'\0');
        void* doc = window->activeMdiChild()->getPageRender(0)->document();
        const int n = docora_17(doc, 1, &buf[0], int(buf.size()));
        return QString::fromStdU16String(buf.substr(0, size_t(std::max(n, 0))));
    };
    const QString garbled = pageText();
    ASSERT_FALSE(garbled.contains("lazy dog")) << garbled.toStdString();

    const QString drawn = QStringLiteral("Thequickbrownfxjmpsvtlazydg"); // 20 + 7 glyphs
    int strips = 0;
    services.route("POST", "/vozod/ocr/smyocrjson", [&](const FakeRequest&) {
        const QString text = strips++ == 0 ? drawn.left(20) : drawn.mid(20);
        const QJsonArray fragments{QJsonObject{{"content", text}, {"position", "0,0,100,30"}}};
        return FakeReply::json(
            QJsonDocument(QJsonObject{{"json", QJsonObject{{"Mirelo", fragments}}}}).toJson());
    });
    ScopedDialogAnswers answers;
    QString maskText, text;
    answers.push(readMaskOf(window.get(), &maskText));
    answers.push([&text](const ModalRequest& r) {
        for (QLabel* label : r.dialog->findChildren<QLabel*>())
            text += label->text();
        return QVariant(0);
    });
    actions().garbledRepairAct->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.pending() == 0; }));
    EXPECT_TRUE(text.contains("修复成功")) << text.toStdString();
    EXPECT_EQ(strips, 2);
    EXPECT_EQ(pageText(), "Page 1 of the paper\r\nThe quick brown fox jumps over the lazy dog");

    // "恢复数据" takes the maps away again.
    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    actions().restoreDataAct->trigger();
    g_loginInfo.isLogin = g_loginInfo.isValid = 0;
    EXPECT_EQ(pageText(), garbled);
}

} // namespace
