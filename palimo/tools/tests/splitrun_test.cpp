// The split: its task builders as tables, and real runs through the engine (names, suffixes,
// folder numbering, the output pages, progress, an engine failure, cancel and Escape on the
// progress window), with the engine's calls recorded.
#include "tools/split/myprogressdialog.h"
#include "tools/split/splitsingledocdialog.h"

#include "dialoganswers.h"
#include "toolsfixture.h"
#include "urlcatcher.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <cstdlib>
#include <cstring>

using namespace toolstest;

namespace {

// First-level outline entries on the given pages, as the engine links them.
struct Outline {
    // Pages may come in any order and may repeat. calloc zeroes each node, so the last one's next
    // is null and ends the list; each new node is hung on the one before it.
    explicit Outline(std::initializer_list<int> pages) {
        for (int page : pages) {
            auto* node = static_cast<DocoraCatalogNode*>(std::calloc(1, sizeof(DocoraCatalogNode)));
            node->page = page;
            if (!nodes.empty())
                nodes.back()->next = node;
            nodes.push_back(node);
        }
    }
    // The nodes are freed by hand in the destructor, so a copy would free them twice. The outline
    // table below still works because its entries are built in place.
    Outline(const Outline&) = delete;
    ~Outline() {
        for (DocoraCatalogNode* node : nodes)
            std::free(node);
    }
    // The nodes stay owned by this object: the pointer must not be used once the Outline is gone.
    DocoraCatalogNode* first() const { return nodes.empty() ? nullptr : nodes.front(); }
    std::vector<DocoraCatalogNode*> nodes;
};

// Mode 1 splits by a fixed page count and mode 2 by the outline. The range tests call this for
// neither and rely on the mode the dialog starts in. click() is used so that the button's click
// handlers run too.
void chooseMode(SplitSingleDocDialog& dialog, int id) {
    dialog.findChild<QRadioButton*>(QStringLiteral("radioButton_%1").arg(id))->click();
}

TEST(SplitTasks, FixedCountsOutlinesAndRanges) {
    // Ten pages by three leave page 10 over, and a part of one page is written "10", not "10-10".
    // A count above the page total gives one part with the whole document; zero or a negative
    // count gives no tasks at all.
    const struct {
        int pages;
        int count;
        QStringList tasks;
    } counts[] = {
        {10, 3, {"1-3", "4-6", "7-9", "10"}},
        {9, 3, {"1-3", "4-6", "7-9"}},
        {5, 10, {"1-5"}},
        {1, 2, {"1"}},
        {3, 1, {"1", "2", "3"}},
        {5, 0, {}},
        {5, -2, {}},
    };
    for (const auto& c : counts) {
        // The builders work from the page count given here, so no document has to exist at the
        // path.
        SplitSingleDocDialog dialog("/docs/paper.pdf", c.pages, nullptr);
        dialog.findChild<QLineEdit*>("lineEdit_1")->setText(QString::number(c.count));
        dialog.buildFixedCountTasks();
        EXPECT_EQ(dialog.taskList(), c.tasks) << c.pages << " / " << c.count;
    }

    // Parts follow page order, not outline order. With entries 6, 2 and 0 in seven pages, 0 is
    // dropped and parts start at 2 and 6; page 1 comes before the first start, which gives "1",
    // "2-5", "6-7".
    const struct {
        Outline outline;
        int pages;
        QStringList tasks;
    } outlines[] = {
        // Every page in exactly one part: the pages before the first entry make a part of their
        // own, entries on one page start one part, a page outside the document starts none.
        {Outline{1, 5, 5, 10}, 20, {"1-4", "5-9", "10-20"}},
        {Outline{3, 8}, 8, {"1-2", "3-7", "8"}},
        {Outline{2, 3, 40}, 10, {"1", "2", "3-10"}},
        {Outline{6, 2, 0}, 7, {"1", "2-5", "6-7"}},
        {Outline{1}, 1, {"1"}},
    };
    for (const auto& o : outlines) {
        SplitSingleDocDialog dialog("/docs/paper.pdf", o.pages, o.outline.first());
        dialog.buildOutlineTasks();
        EXPECT_EQ(dialog.taskList(), o.tasks);
    }

    // Typed ranges keep their order and their repeats: "1-3,1-3" makes two equal tasks, and
    // "5-8,1-2" is not sorted. Blanks around the whole text are dropped.
    for (const auto& [text, tasks] : {std::pair<QString, QStringList>{"1-3,1-3", {"1-3", "1-3"}},
                                      {"5-8,1-2", {"5-8", "1-2"}},
                                      {" 1-2,8-11,5 ", {"1-2", "8-11", "5"}}}) {
        SplitSingleDocDialog dialog("/docs/paper.pdf", 20, nullptr);
        dialog.findChild<QLineEdit*>("lineEdit_0")->setText(text);
        dialog.buildRangeTasks();
        EXPECT_EQ(dialog.taskList(), tasks) << text.toStdString();
    }
}

// Runs whole splits through the engine and keeps what they leave behind: the recorded engine
// calls, the folder URLs opened and the modal requests. Tests should start a split through
// start(), because warnings() is only right when each progress window has been counted in starts.
class SplitRun : public ::testing::Test {
protected:

    // Starts the dialog's split; the progress window's modal run is answered by progressAnswer.
    void start(SplitSingleDocDialog& dialog, ScopedDialogAnswers::Action progressAnswer) {
        // Queued before the click, since the progress window opens and takes its answer while
        // click() is still running.
        answers.push(std::move(progressAnswer));
        ++starts;
        // click() does nothing on a disabled button, so the button is enabled first whatever the
        // dialog's own checks decided.
        dialog.findChild<QPushButton*>("pushButton_OK")->setEnabled(true);
        dialog.findChild<QPushButton*>("pushButton_OK")->click();
    }
    // Touches neither the cancel button nor Escape, so the split goes on to its own end.
    static QVariant letItRun(const ModalRequest&) { return int(QDialog::Accepted); }
    // Modal windows besides the progress windows (their dialogs are gone by now: only counted).
    int warnings() const {
        int dialogs = 0;
        for (const ModalRequest& r : answers.requests())
            dialogs += r.kind == ModalRequest::Dialog ? 1 : 0;
        // Each start accounts for one progress window, and what remains are other dialogs. Two
        // stopped runs with four modal dialogs in all give 2.
        return dialogs - starts;
    }

    QTemporaryDir dir;
    // Needs dir, so it is declared after it. Members go in reverse order, so the recording is
    // switched off before the folder is removed.
    EngineTrace trace{dir.filePath("trace.txt")};
    UrlCatcher recorder{{"file"}};
    ScopedDialogAnswers answers;
    int starts = 0;
};

TEST_F(SplitRun, FixedCountWritesNumberedPartsIntoARunFolderAndOpensIt) {
    const QString paper = makePdf(dir.filePath("paper.pdf"), 10, "p");
    // With "paper" and "paper_1" already there, the run has to take the next free number,
    // "paper_2".
    QDir(dir.path()).mkpath("paper");
    QDir(dir.path()).mkpath("paper_1");
    SplitSingleDocDialog dialog(paper, 10, nullptr);
    chooseMode(dialog, 1);
    dialog.findChild<QLineEdit*>("lineEdit_1")->setText("3");
    start(dialog, &SplitRun::letItRun);

    const QString run = dir.filePath("paper_2");
    EXPECT_EQ(dialog.runFolder(), run);
    // Sorting is by text, which puts "10" ahead of "4-6".
    EXPECT_EQ(QDir(run).entryList(QDir::Files, QDir::Name),
              (QStringList{"拆分自-paper_1-3.pdf", "拆分自-paper_10.pdf", "拆分自-paper_4-6.pdf", "拆分自-paper_7-9.pdf"}));
    EXPECT_EQ(pageTexts(run + "/拆分自-paper_4-6.pdf"), (QStringList{"p 4", "p 5", "p 6"}));
    EXPECT_EQ(pageTexts(run + "/拆分自-paper_10.pdf"), QStringList{"p 10"});
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(run)});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The record keeps 8 in its first field, the range text and the operation.
    const QStringList saves = trace.lines(278);
    // The engine is asked to save once per part, and ten pages by three make four parts. The check
    // must stop the test here, because the lines below read the first record.
    ASSERT_EQ(saves.size(), 4);
    EXPECT_TRUE(saves[0].contains("{08000000")) << saves[0].toStdString();
    EXPECT_TRUE(saves[0].contains("02000040")) << saves[0].toStdString();
    EXPECT_TRUE(saves[0].contains("\"1-3\"")) << saves[0].toStdString();
}

TEST_F(SplitRun, OwnRangesOutlineAndSuffixesFollowTheSource) {
    // A "ZQ" source yields parts ending in "zek", while "PDF" keeps its capitals.
    for (const auto& [name, suffix] : {std::pair<QString, QString>{"paper.ZQ", "zek"}, {"paper.PDF", "PDF"}}) {
        const QString source = makePdf(dir.filePath(name), 6, "s");
        SplitSingleDocDialog dialog(source, 6, nullptr);
        dialog.findChild<QLineEdit*>("lineEdit_0")->setText("5-6,2");
        start(dialog, &SplitRun::letItRun);
        const QString run = dialog.runFolder();
        EXPECT_EQ(pageTexts(run + "/拆分自-paper_5-6." + suffix), (QStringList{"s 5", "s 6"}));
        EXPECT_EQ(pageTexts(run + "/拆分自-paper_2." + suffix), QStringList{"s 2"});
        // Both sources have the base name "paper". Without this removal the second run would find
        // the folder taken and move on to a numbered one.
        QDir(run).removeRecursively();
    }
    const QString book = makePdf(dir.filePath("book.pdf"), 8, "b");
    Outline outline{3, 8};
    SplitSingleDocDialog dialog(book, 8, outline.first());
    // Changes only where the parts go and what they are called. No file is made at this path, and
    // the pages read back still carry the "b" of book.pdf.
    dialog.setFilePath(dir.filePath("书.ykt"));
    chooseMode(dialog, 2);
    start(dialog, &SplitRun::letItRun);
    EXPECT_EQ(dialog.runFolder(), dir.filePath("书"));
    EXPECT_EQ(pageTexts(dir.filePath("书/拆分自-书_1-2.pdf")), (QStringList{"b 1", "b 2"}));
    EXPECT_EQ(pageTexts(dir.filePath("书/拆分自-书_3-7.pdf")), (QStringList{"b 3", "b 4", "b 5", "b 6", "b 7"}));
    EXPECT_EQ(pageTexts(dir.filePath("书/拆分自-书_8.pdf")), QStringList{"b 8"});
}

TEST_F(SplitRun, ProgressCountsOneShareAPerReportAndTheEndSetsAHundred) {
    const QString paper = makePdf(dir.filePath("paper.pdf"), 4, "p");
    SplitSingleDocDialog dialog(paper, 4, nullptr);
    chooseMode(dialog, 1);
    QList<int> values;
    QObject::connect(&dialog, &SplitSingleDocDialog::setProgressValue, [&](int v) { values << v; });
    start(dialog, &SplitRun::letItRun);
    // Four pages give four reports worth 25 each. The fourth would reach 100 but is held at 99;
    // the final 100 shows on the progress window without passing through this signal.
    EXPECT_EQ(values, (QList<int>{25, 50, 75, 99}));
    EXPECT_EQ(dialog.progressDialog()->value(), 100);
    EXPECT_FALSE(dialog.progressDialog()->isVisible());
}

TEST_F(SplitRun, AFailedTaskStopsTheRunAndRemovesItsFolder) {
    const QString paper = makePdf(dir.filePath("paper.pdf"), 3, "p");
    SplitSingleDocDialog dialog(paper, 3, nullptr);
    dialog.findChild<QLineEdit*>("lineEdit_0")->setText("1,9,2");
    start(dialog, &SplitRun::letItRun);
    // Page 9 is outside the three pages. Task "1" is saved, task "9" fails and task "2" is never
    // tried, so two saves are recorded; the good first part goes away with the folder.
    EXPECT_EQ(trace.lines(278).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("paper")));
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(recorder.urls.isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(SplitRun, CancelAndEscapeStopTheRunAndRemoveItsFolder) {
    const QString paper = makePdf(dir.filePath("paper.pdf"), 30, "p");
    const ScopedDialogAnswers::Action ways[] = {
        [](const ModalRequest& r) {
            r.dialog->findChild<QPushButton*>("cancleButton")->click();
            return QVariant();
        },
        [](const ModalRequest& r) {
            QTest::keyClick(r.dialog, Qt::Key_Escape);
            return QVariant();
        },
    };
    for (const auto& way : ways) {
        SplitSingleDocDialog dialog(paper, 30, nullptr);
        chooseMode(dialog, 1);
        start(dialog, way);
        EXPECT_TRUE(g_stopSplit);
        EXPECT_FALSE(QFileInfo::exists(dialog.runFolder())) << dialog.runFolder().toStdString();
        EXPECT_TRUE(recorder.urls.isEmpty());
    }
    // One dialog besides the progress window for each of the two stopped runs.
    EXPECT_EQ(warnings(), 2);
}

TEST_F(SplitRun, TheCallBackNeverReachesAGoneDialog) {
    {
        SplitSingleDocDialog dialog("/docs/paper.pdf", 3, nullptr);
        // The constructor publishes the dialog in this process-wide pointer and the destructor
        // clears it, so an engine report that comes late finds null instead of a destroyed dialog.
        EXPECT_EQ(g_splitDialog.load(), &dialog);
    }
    EXPECT_EQ(g_splitDialog.load(), nullptr);
    // The flag is shared by the whole process and an earlier cancelled run can leave it set, so it
    // is cleared to test the callback for the missing dialog alone.
    g_stopSplit = false;
    EXPECT_EQ(splitProgressCallback(3, 1), 1);
}

} // namespace
