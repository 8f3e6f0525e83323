// The home tab's translation records page, through the real main window: its list, open,
// remove and rename handlers against "public.db" (page values bound), its text and PDF exports
// (the PDF printed by the off-screen form, one at a time), and the real page in the browser.
#include "dialoganswers.h"
#include "document/translation/translationversions.h"
#include "foundation/data/sqlitehelp.h"
#include "home/hometab.h"
#include "pdffixture.h"
#include "pageview/render/documentrelease.h"
#include "readingaids/translate/hometranslateform.h"
#include "readingaidstest.h"
#include "realbrowser.h"
#include "shell/window/mainwindow.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"
#include "web/tests/fakeview.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One translate_files row as a test writes it. The tests fill it by position, so {"a", 2, 0, 300,
// "m1"} is id a, version 2, state 0, time 300; swapping the two int fields would still compile and
// quietly change every test's data.
struct Row {
    QString id;
    int version;
    // 1 is a finished translation, for which addRow stores progress 100; other states get 40.
    int state;
    qint64 timest;
    QString md5;
};

// Owns the main window and borrows its database helper and translation form. Both pointers are
// null until start() gets that far, and are not to be used once the window is reset.
class RecordsWindow {
public:
    // Returns false when the window does not report itself ready in time or lacks the database or
    // the form, so callers must assert on it before touching db or form.
    bool start() {
        window = std::make_unique<MainWindow>();
        // The spy can only be attached after the constructor has run, so this relies on the signal
        // coming later, from the event loop.
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        if (!testsupport::waitForSignals(initialised))
            return false;
        window->show();
        db = MainWindow::getSqliteHelp(window.get());
        form = window->findChild<HomeTranslateForm*>();
        if (!db || !form)
            return false;
        // The tests compare exact lists and counts, so rows left by an earlier test in either
        // table would break them.
        db->exec("delete from translate_files");
        db->exec("delete from recent_files");
        return true;
    }
    // The window goes first, so that the join also covers document closing set off by its
    // destruction.
    ~RecordsWindow() {
        window.reset();
        joinDocumentCloseThreads();
    }

    // Binds in the order of the column list, not of Row: md5 and time come before state, and
    // version is last. isValid is fixed at 1.
    void addRow(const Row& row) {
        db->exec("insert into translate_files(id, filemd5, timest, state, progress, isValid, "
                 "version) values(?, ?, ?, ?, ?, 1, ?)",
                 {row.id, row.md5, row.timest, row.state, row.state == 1 ? 100 : 40,
                  row.version});
    }
    // Gives a translation row its document: the two tables are tied by the same id, and the listed
    // name and type come from this path. Kind 0 is a local file, 1 a cloud one. The fixed 'pos' is
    // what the open test expects to get back.
    void addDocument(const QString& id, const QString& path, int kind) {
        db->exec("insert into recent_files(id, pathname, timest, filekind, lastReadPosInfo) "
                 "values(?, ?, 1, ?, 'pos')",
                 {id, path, kind});
    }
    // The where text is pasted into the statement, so values belong in binds. The default "1"
    // holds for every row. A failed query gives -1, which cannot be mistaken for an empty table's
    // 0.
    int count(const QString& where = "1", const QVariantList& binds = {}) {
        std::unique_ptr<QSqlQuery> q(
            db->getQuery("select count(*) from translate_files where " + where, binds));
        return q && q->next() ? q->value(0).toInt() : -1;
    }

    std::unique_ptr<MainWindow> window;
    SqliteHelp* db = nullptr;
    HomeTranslateForm* form = nullptr;
};

// The arguments of the page calls of function in view's scripts, in order.
QStringList callsOf(FakeView* view, const QString& function) {
    QStringList arguments;
    // The name must be followed directly by the bracket, so a longer function name does not match.
    // For function "f" and script "f(12)", mid(2, 2) leaves "12".
    for (const QString& script : view->scripts)
        if (script.startsWith(function + "(") && script.endsWith(")"))
            arguments << script.mid(function.size() + 1, script.size() - function.size() - 2);
    return arguments;
}

// Waits until the function has been called at least count times since the view was made, then
// parses the latest call, so a second message on the same function needs count 2. A timeout
// records a failure but goes on, with an empty object if there was no call at all.
QJsonObject lastObject(FakeView* view, const QString& function, int count) {
    EXPECT_TRUE(testsupport::waitFor([&] { return callsOf(view, function).size() >= count; }))
        << function.toStdString();
    const QStringList calls = callsOf(view, function);
    return calls.isEmpty() ? QJsonObject()
                           : QJsonDocument::fromJson(calls.last().toUtf8()).object();
}

// Gives entries such as "b:2" in the answer's own order, so one comparison checks both content and
// sorting. A missing state reads as 0.
QStringList idsAndStates(const QJsonObject& answer) {
    QStringList out;
    for (const QJsonValue& v : answer.value("translateList").toArray())
        out << v.toObject().value("id").toString() + ":" +
                   QString::number(v.toObject().value("state").toInt());
    return out;
}

// Runs the records page on a fake view: a test emits the page's request signals by hand and reads
// the answers from the scripts the view was given.
class TranslateRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(records.start());
        page = FakeViews::of(*records.form->page());
        // No real page loads behind the fake view, so the load event is given by hand.
        page->mainFrameLoaded();
        local = dir.filePath("paper.pdf");
        testsupport::PdfFixture pdf;
        pdf.addPage(595, 842);
        pdf.text(72, 100, 12, "Translated paper");
        pdf.save(local.toStdString());
    }
    // The results folder is a global place outside this fixture's members, so it needs its own
    // removal; leftovers could be found by a later test using the same md5.
    void TearDown() override { QDir(g_translateRootDir).removeRecursively(); }

    FakeViews views; // before the window: every page form of this test records its scripts
    // Declared before records, so it is destroyed after the window and the files outlive any
    // document opened from them.
    QTemporaryDir dir;
    RecordsWindow records;
    FakeView* page = nullptr;
    QString local;
};

} // namespace

TEST_F(TranslateRecordsTest, ListsOneRowPerIdPreferringTheFinishedOneNewestFirst) {
    records.addDocument("a", local, 0);
    records.addDocument("b", dir.filePath("other.docx"), 0);
    records.addDocument("c", dir.filePath("cloud.pdf"), 1);
    records.addRow({"a", 2, 0, 300, "m1"}); // failed, newer
    records.addRow({"a", 3, 1, 100, "m1"}); // finished, older
    records.addRow({"b", 1, 2, 200, "m2"});
    records.addRow({"c", 1, 1, 400, "m3"});

    // 0 asks for the list without a limit. The last argument names the page function that the
    // answer is passed to.
    emit records.form->page()->requestGetTranslatedItemsByNum(0, "listed");
    QJsonObject answer = lastObject(page, "listed", 1);
    EXPECT_TRUE(answer.value("result").toBool());
    // Signed out of the drive: no cloud rows; "a" once, as finished, with its own time.
    EXPECT_EQ(idsAndStates(answer), (QStringList{"b:2", "a:1"}));
    EXPECT_EQ(answer.value("count").toInt(), 2);
    const QJsonObject b = answer.value("translateList").toArray().at(0).toObject();
    EXPECT_EQ(b.value("filename").toString(), "other");
    EXPECT_EQ(b.value("type").toString(), "docx");
    EXPECT_EQ(b.value("isCloud").toBool(), false);

    // A count limits the rows read, newest first.
    emit records.form->page()->requestGetTranslatedItemsByNum(2, "limited");
    // The two newest local rows are a at 300 and b at 200. The finished row of a, at 100, is not
    // read, so a shows as failed here; the cloud row at 400 takes no place in the limit.
    EXPECT_EQ(idsAndStates(lastObject(page, "limited", 1)), (QStringList{"a:0", "b:2"}));

    // Signing in to the drive reloads the page's list, which then holds the cloud row.
    records.form->onSigLoginStateChange(true);
    EXPECT_TRUE(testsupport::waitFor([&] { return page->scripts.contains("initData()"); }));
    emit records.form->page()->requestGetTranslatedItemsByNum(0, "signedIn");
    EXPECT_EQ(idsAndStates(lastObject(page, "signedIn", 1)), (QStringList{"c:1", "b:2", "a:1"}));
}

TEST_F(TranslateRecordsTest, PageValuesStayValuesAndRemoveAlwaysAnswers) {
    const QString md5 = "0123456789abcdef0123456789abcdef";
    records.addDocument("a", local, 0);
    // Two versions share one id and one md5, so a single remove has to take both rows.
    records.addRow({"a", 1, 1, 100, md5});
    records.addRow({"a", 2, 1, 110, md5});
    records.addRow({"keep", 1, 1, 120, "other"});
    QDir root(g_translateRootDir);
    // The inner folder makes each result folder non-empty, so removing it has to be recursive.
    for (const QString& folder : {md5, md5 + "_Enhanced", md5 + "_Flow"})
        ASSERT_TRUE(root.mkpath(folder + "/sub"));
    for (const QString& archive : {md5 + ".zip", md5 + "_Enhanced.zip"})
        readingaidstest::writeFile(root.filePath(archive), "zip");

    // The first two ids would change the statement if pasted into it; as bound values they match
    // no row and answer false. The answers are compared as text, so spacing counts too.
    const struct {
        QString id;
        QString answer;
    } removes[] = {
        {"x\"; DROP TABLE translate_files; --", R"({"result":false, "operateName":"remove"})"},
        {"a' OR '1'='1", R"({"result":false, "operateName":"remove"})"},
        {"a", R"({"result":true, "operateName":"remove"})"},
    };
    int answered = 0;
    for (const auto& remove : removes) {
        emit records.form->page()->requestRemoveTranslateItemFromHomepageFromJS(remove.id,
                                                                                "removed");
        // Each round waits for one more answer than before; the assert also keeps the at() below
        // within range.
        ASSERT_TRUE(
            testsupport::waitFor([&] { return callsOf(page, "removed").size() == answered + 1; }));
        EXPECT_EQ(callsOf(page, "removed").at(answered++), remove.answer) << remove.id.toStdString();
    }
    // Every version of "a" and its results went; the other row stayed.
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(records.count("id=?", {"keep"}), 1);
    for (const QString& name : {md5, md5 + "_Enhanced", md5 + "_Flow", md5 + ".zip",
                                md5 + "_Enhanced.zip"})
        EXPECT_FALSE(root.exists(name)) << name.toStdString();

    // A rename stores the new id as given.
    const QString hostile = "n'); DELETE FROM translate_files; --";
    // The page gets the file name without folder or extension, and the non-ASCII character must
    // survive the way into the script.
    records.form->updateTranslateFilesOnTranslate("keep", hostile, dir.filePath("新 name.pdf"));
    const QJsonObject renamed = lastObject(page, "updateTranslateFilesOnTranslate", 1);
    EXPECT_TRUE(renamed.value("result").toBool());
    EXPECT_EQ(renamed.value("fileId").toString(), hostile);
    EXPECT_EQ(renamed.value("name").toString(), QString::fromUtf8("新 name"));
    EXPECT_EQ(records.count("id=?", {hostile}), 1);
}

TEST_F(TranslateRecordsTest, OpenPicksTheLocalOrTheCloudOpening) {
    records.addDocument("l", local, 0);
    records.addDocument("c", dir.filePath("cloud.pdf"), 1);
    QSignalSpy localOpen(records.form, &HomeTranslateForm::openLocalFile);
    QSignalSpy cloudOpen(records.form, &HomeTranslateForm::openHWCFile);
    ScopedDialogAnswers answers; // the cloud document is missing: its error box is answered
    // The local row goes through the open request and the cloud row through the retry request.
    emit records.form->page()->requestOpenTranslateFileOnTranslateFromJS("l", "o1");
    emit records.form->page()->requestRetryTranslateItemFromHomepageFromJS("c", "o2");
    // Checked without waiting: both signals have to be emitted while the request is being handled.
    ASSERT_EQ(localOpen.size(), 1);
    EXPECT_EQ(localOpen.at(0), (QVariantList{local, "pos", "o1"}));
    ASSERT_EQ(cloudOpen.size(), 1);
    EXPECT_EQ(cloudOpen.at(0), (QVariantList{dir.filePath("cloud.pdf"), "c", "c", "pos", "o2"}));
    // The local document opened through the main window.
    EXPECT_TRUE(testsupport::waitFor([&] { return records.window->activeMdiChild() != nullptr; }));
}

TEST_F(TranslateRecordsTest, PdfExportRunsOnTheOffScreenFormOneAtATime) {
    const QString md5 = "fedcba9876543210fedcba9876543210";
    records.addDocument("d", local, 0);
    records.addRow({"d", 3, 1, 100, md5});
    // The version 3 row is printed from this page in its md5's _Flow folder. The file must exist,
    // since an export without its page fails at once.
    const QString flowPage =
        g_translateRootDir + "/" + md5 + "_Flow/flowing_translation_horizontal.html";
    readingaidstest::writeFile(flowPage, "<html></html>");
    ShowUrlForm* printer = g_offScreenRenderForm;
    ASSERT_NE(printer, nullptr);
    FakeView* offScreen = FakeViews::of(*printer);
    offScreen->mainFrameLoaded();

    ScopedDialogAnswers answers;
    const QString target = dir.filePath("out.pdf");
    answers.push(target);
    answers.push(dir.filePath("second.pdf"));
    // The format is given in capitals here and in small letters below; both must start a PDF
    // export.
    emit records.form->page()->requestSaveToFile("d", "PDF", "saved");
    EXPECT_EQ(lastObject(page, "createNoLineMsg", 1).value("message").toString(),
              QString::fromUtf8("正在导出PDF，请稍等"));
    EXPECT_TRUE(g_exportingPdf);
    ASSERT_EQ(offScreen->navigations.size(), 1);
    EXPECT_EQ(offScreen->navigations.at(0),
              QUrl::fromLocalFile(flowPage).toString() + "?isShowAllPage=1");

    // A second export while one runs is refused with the busy text.
    emit records.form->page()->requestSaveToFile("d", "pdf", "again");
    EXPECT_EQ(lastObject(page, "createNoLineMsg", 2).value("message").toString(),
              QString::fromUtf8("当前正在导出中，请稍后再试"));
    EXPECT_EQ(offScreen->navigations.size(), 1);

    // The printed page's blocks are decoded for it.
    emit printer->requestDecodeTranslateStr(3, 4, QString(), 0, "decoded");
    // The answer goes to the off-screen view that asked, not to the records page.
    const QJsonObject block = lastObject(offScreen, "decoded", 1);
    EXPECT_EQ(block.value("pageIdx").toInt(), 3);
    EXPECT_EQ(block.value("blockIdx").toInt(), 4);

    // The fake view prints nothing, so the end of printing is signalled by hand; this is what
    // frees the export for the next one.
    emit printer->printReslut(offScreen->navigations.at(0), target, true);
    EXPECT_TRUE(lastObject(page, "saved", 1).value("result").toBool());
    EXPECT_FALSE(g_exportingPdf);
    // The refused export got only the busy message; its own callback is not called, even after the
    // first one ends.
    EXPECT_TRUE(callsOf(page, "again").isEmpty());
    // Finished: the form no longer answers the off-screen page.
    emit printer->requestDecodeTranslateStr(1, 1, QString(), 0, "late");
    // Room for an answer that must not come.
    QTest::qWait(50);
    EXPECT_TRUE(callsOf(offScreen, "late").isEmpty());

    // A failed print is reported as failed.
    answers.push(dir.filePath("third.pdf"));
    emit records.form->page()->requestSaveToFile("d", "pdf", "third");
    ASSERT_TRUE(g_exportingPdf);
    emit printer->printReslut(QString(), dir.filePath("third.pdf"), false);
    // The default of true makes a missing result fail this check instead of passing as false.
    EXPECT_FALSE(lastObject(page, "third", 1).value("result").toBool(true));

    // A row whose result page is gone fails at once and leaves the next export free.
    records.addDocument("gone", dir.filePath("gone.pdf"), 0);
    // Nothing was written for this md5, so there is no page to print.
    records.addRow({"gone", 1, 1, 100, "00000000000000000000000000000000"});
    answers.push(dir.filePath("gone-out.pdf"));
    emit records.form->page()->requestSaveToFile("gone", "pdf", "missing");
    EXPECT_FALSE(lastObject(page, "missing", 1).value("result").toBool(true));
    EXPECT_FALSE(g_exportingPdf);
    // Only the first and third exports navigated; the refused one and the one without a page did
    // not.
    EXPECT_EQ(offScreen->navigations.size(), 2);

    // A cancelled text export answers nothing and starts nothing.
    emit records.form->page()->requestSaveToFile("d", "txt", "text");
    QTest::qWait(50);
    EXPECT_TRUE(callsOf(page, "text").isEmpty());
    EXPECT_FALSE(g_exportingPdf);
}

// Does not use the fixture, whose fake views would take the place of the real page.
TEST(TranslateRecordsPage, TheRealPageListsARowWithMarkupInItsNameAsText) {
    testsupport::realBrowser();
    QTemporaryDir dir;
    RecordsWindow records;
    ASSERT_TRUE(records.start());
    // The tags stay unclosed because a closing tag needs a slash, which a file name cannot hold.
    const QString path = dir.filePath("<b>bold<i> paper.pdf");
    readingaidstest::writeFile(path, "%PDF-1.4");
    records.addDocument("a", path, 0);
    records.addRow({"a", 1, 1, 1700000000, "m"});
    records.window->homeTab()->switchToPage("my_translate");
    auto* view = records.form->page()->view();
    ASSERT_NE(view, nullptr);
    // The page asks for its list once the bridge is there; reload so it asks after the rows.
    records.form->onSigMireloLoginStateChange();
    // Until the row is drawn the fallbacks yield an empty string, so polling goes on instead of
    // failing on a missing element.
    const QString name = testsupport::waitForPageValue(
        view, "(document.querySelector('.tl_name') || {}).textContent || ''",
        [](const QString& v) { return !v.isEmpty(); }, testsupport::kEventDeadlineMs);
    EXPECT_EQ(name, "<b>bold<i> paper");
    // Had the name been inserted as markup, the list would hold b and i elements; as text it holds
    // none.
    EXPECT_EQ(testsupport::pageValue(
                  view, "String(document.querySelectorAll('#tlList b, #tlList i').length)",
                  testsupport::kEventDeadlineMs),
              "0");
    EXPECT_EQ(testsupport::pageValue(view, "document.querySelector('.tl_done').textContent",
                                     testsupport::kEventDeadlineMs),
              QString::fromUtf8("翻译成功"));
}
