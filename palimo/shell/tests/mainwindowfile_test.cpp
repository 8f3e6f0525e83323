// The document file commands through the real main window: printing from the ribbon and the
// page menu, saving a copy or the text, and the ribbon's save commands.
#include "documentwindowfixture.h"
#include "contrast.h"
#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeocr.h"
#include "ribbonpress.h"
#include "print/tests/printfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "foundation/files/backgroundcopy.h"
#include "foundation/files/notepaths.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/notices/toast.h"
#include "ribbon/settings/themeswitch.h"
#include "print/dialog/printdialog.h"
#include "search/ocr/filesaveasdlg.h"
#include "saribbonbar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <eventwait.h>
#include <plantedtargets.h>
#include <slowpaper.h>

namespace {

using printtest::FakePrinters;
using printtest::printer;

class MainWindowFile : public DocumentWindowTest {
protected:
    void SetUp() override {
        DocumentWindowTest::SetUp();
        PrinterSeam::setBackend(std::make_shared<FakePrinters>(
            QList<PrinterRecord>{printer("Office", true)}, dir.path()));
    }
    void TearDown() override {
        PrintEngine::stopPrint();
        PrinterSeam::setBackend(nullptr);
        DocumentWindowTest::TearDown();
    }
    static QString toastText() { return Toast::instance().dialog()->text()->text(); }
    // The tip a save gives after press, once it has come: a copy ends on a thread of its own.
    // Empty when none came.
    static QString tipAfter(const std::function<void()>& press) {
        Toast::instance().dialog()->text()->clear();
        press();
        testsupport::waitFor([] { return !toastText().isEmpty(); });
        return toastText();
    }
    // Whether a tip came after the copies still running have ended and handed over their results.
    static bool tipAfterCopiesEnded() {
        Toast::instance().dialog()->text()->clear();
        EXPECT_TRUE(testsupport::waitFor([] { return !backgroundCopyRunning(); }));
        QCoreApplication::sendPostedEvents();
        return !toastText().isEmpty();
    }
    // 另存为 by its keys, typed into the page after a click into it.
    void saveAsByKeys() {
        QWidget* page = window->activeMdiChild()->getPageRender(0)->viewport();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S,
                        Qt::ControlModifier | Qt::ShiftModifier);
    }
    // 另存为 from the menu under the 文件 button: a press that needs no focus in the page (an
    // exported dialog that has just closed may keep it).
    void saveAsFromFileMenu() {
        auto* button = window->findChild<QAbstractButton*>("btn_file");
        auto* menu = window->findChild<QMenu*>("fileMenu");
        ASSERT_TRUE(button && menu);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([menu] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(actions().saveAsAct).center());
    }
    // A highlight with id on page 1 of view, once the view's note file is named: the note file
    // is written.
    static void markPage(PageRender* view, const char* id) {
        ASSERT_TRUE(testsupport::waitFor([view] { return !view->noteFilePath().isEmpty(); }));
        NoteObject* mark = createNoteObject(1);
        mark->page = 1;
        mark->id = id;
        mark->rects = {QRect(4000, 5000, 6000, 1200)};
        view->addObject(mark, true, true);
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MainWindowFile, PrintFromTheRibbonAndThePageMenuRunsThePrintDialog) {
    const QString path = makePdf("print me.pdf", 3);
    PageRender* view = open(path);
    ASSERT_TRUE(view);
    ScopedDialogAnswers answers;
    QString shown;
    // Cancelled: the pending job is discarded.
    answers.push([&](const ModalRequest& r) {
        auto* dialog = qobject_cast<PrintDialog*>(r.dialog);
        shown = dialog && dialog->job() ? dialog->job()->filePath() : QString();
        r.dialog->reject();
        return QVariant();
    });
    QAction* printAct = actions().printAct;
    ASSERT_TRUE(printAct->isEnabled());
    printAct->trigger();
    EXPECT_EQ(shown, path);
    EXPECT_FALSE(PrintEngine::hasWork());

    // Accepted from the page menu's "打印...": the job goes to the worker, which prints.
    QAction* pageEntry = nullptr;
    for (QAction* a : view->findChildren<QAction*>())
        if (a->text() == "打印...")
            pageEntry = a;
    ASSERT_TRUE(pageEntry);
    answers.push([](const ModalRequest& r) {
        // A coarse resolution keeps the printed sheets small; the road is what is tested here.
        if (auto* dialog = qobject_cast<PrintDialog*>(r.dialog))
            if (dialog->job())
                dialog->job()->updateOptions([](PrintOptions& o) { o.m_dpi = 40; });
        r.dialog->accept();
        return QVariant();
    });
    pageEntry->trigger();
    EXPECT_EQ(answers.requests().size(), 2);
    EXPECT_TRUE(testsupport::waitFor([] { return !PrintEngine::hasWork(); }));
    EXPECT_TRUE(QFileInfo(dir.filePath("1.pdf")).size() > 0);
}

TEST_F(MainWindowFile, SaveAsCopiesTheFileOrExportsTheText) {
    const QString path = makePdf("paper.pdf", 2);
    open(path);
    ScopedDialogAnswers answers;
    QDir().mkpath(dir.filePath("out"));
    QFile blocker(dir.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile old(dir.filePath("out/old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const struct {
        const char* what;
        QString target;
        QString filter;
        const char* toast;
        QByteArray expected; // the target's contents afterwards
    } cases[] = {
        {"new copy", dir.filePath("out/copy.pdf"), "PDF 文件(*.pdf)", "保存成功。", contents(path)},
        {"replaces", dir.filePath("out/old.pdf"), "PDF 文件(*.pdf)", "保存成功。", contents(path)},
        {"onto itself", path, "PDF 文件(*.pdf)", "保存成功。", contents(path)},
        {"folder is a file", dir.filePath("plain/copy.pdf"), "PDF 文件(*.pdf)", "保存失败。", {}},
        // Nothing staged beside it needs a longer name than a file name can be.
        {"longest name", dir.filePath("out/" + QString(251, 'n') + ".pdf"), "PDF 文件(*.pdf)",
         "保存成功。", contents(path)},
    };
    for (const auto& c : cases) {
        answers.push(QStringList{c.target, c.filter});
        EXPECT_EQ(tipAfter([this] { saveAsByKeys(); }), c.toast) << c.what;
        EXPECT_EQ(contents(c.target), c.expected) << c.what;
    }
    // A copy leaves nothing but itself beside it.
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    const ModalRequest& asked = answers.requests().first();
    EXPECT_EQ(asked.title, "文件另存");
    EXPECT_EQ(asked.filter, "PDF 文件(*.pdf);;TXT 文件(*.txt)");

    // The TXT filter runs the text export instead of copying.
    bool exportRan = false;
    answers.push(QStringList{dir.filePath("out/paper.txt"), "TXT 文件(*.txt)"});
    answers.push([&](const ModalRequest& r) {
        exportRan = qobject_cast<FileSaveAsDlg*>(r.dialog) != nullptr;
        r.dialog->reject();
        return QVariant();
    });
    saveAsByKeys();
    EXPECT_TRUE(exportRan);
    EXPECT_EQ(toastText(), "保存失败。");
    EXPECT_NE(contents(dir.filePath("out/paper.txt")), contents(path));
}

// "文件另存" with the TXT filter, its progress dialog run to its end as the program runs it
// (exec, no test hand in it): a plain new path gets the text of every page and "保存成功。".
TEST_F(MainWindowFile, TextSaveAsRunsItsDialogAndWritesTheText) {
    const QString path = makePdf("paper.pdf", 2);
    open(path);
    ScopedDialogAnswers answers;
    const QString target = dir.filePath("plain new.txt");
    answers.push(QStringList{target, "TXT 文件(*.txt)"});
    answers.push([](const ModalRequest& r) {
        r.dialog->exec();
        return QVariant(); // the dialog's own result
    });
    saveAsByKeys();
    EXPECT_EQ(answers.requests().size(), 2);
    EXPECT_EQ(toastText(), "保存成功。");
    const QString text = QString::fromUtf8(contents(target));
    EXPECT_TRUE(text.contains("Page 1 of the paper") && text.contains("Page 2 of the paper"))
        << text.toStdString();

    // Only the filter changed, the proposed "paper.pdf" kept: the text goes to "paper.txt" and
    // the document stays.
    const QByteArray document = contents(path);
    answers.push(QStringList{path, "TXT 文件(*.txt)"});
    answers.push([](const ModalRequest& r) {
        r.dialog->exec();
        return QVariant();
    });
    saveAsFromFileMenu();
    EXPECT_EQ(toastText(), "保存成功。");
    EXPECT_EQ(contents(path), document);
    EXPECT_TRUE(contents(dir.filePath("paper.txt")).contains("Page 2 of the paper"));

    // A name typed with ".txt" while the document's own filter stays selected gets the text.
    const QString typed = dir.filePath("typed.txt");
    answers.push(QStringList{typed, "PDF 文件(*.pdf)"});
    answers.push([](const ModalRequest& r) {
        r.dialog->exec();
        return QVariant();
    });
    saveAsFromFileMenu();
    EXPECT_EQ(toastText(), "保存成功。");
    EXPECT_TRUE(contents(typed).contains("Page 1 of the paper"))
        << contents(typed).left(40).toStdString();

    // A dialog closed with "accepted" before its export began has saved nothing, and says so.
    const QString never = dir.filePath("never.txt");
    answers.push(QStringList{never, "TXT 文件(*.txt)"});
    answers.push(int(QDialog::Accepted));
    saveAsFromFileMenu();
    EXPECT_EQ(toastText(), "保存失败。");
    EXPECT_FALSE(QFileInfo::exists(never));
}

// The text save onto what another user planted at the chosen name: a link is replaced by the
// text, never written through; their FIFO gets nothing and the toast says why.
class MainWindowTextSavePlanted : public MainWindowFile,
                                  public ::testing::WithParamInterface<testsupport::Plant> {};

TEST_P(MainWindowTextSavePlanted, NothingIsWrittenThroughWhatWasPlanted) {
    const QString path = makePdf("paper.pdf", 2);
    open(path);
    const QString target = dir.filePath("shared.txt");
    testsupport::Planted planted(GetParam(), QFile::encodeName(target).toStdString(),
                                 QFile::encodeName(dir.filePath("victim")).toStdString());
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    ScopedDialogAnswers answers;
    answers.push(QStringList{target, "TXT 文件(*.txt)"});
    answers.push([](const ModalRequest& r) {
        r.dialog->exec();
        return QVariant();
    });
    saveAsByKeys();
    EXPECT_EQ(planted.harm(), "");
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_EQ(planted.atPath(), "fifo");
        EXPECT_TRUE(toastText().startsWith("保存失败：")) << toastText().toStdString();
    } else {
        EXPECT_EQ(toastText(), "保存成功。");
        EXPECT_EQ(planted.atPath(), "file");
        EXPECT_FALSE(contents(target).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, MainWindowTextSavePlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

// A picture page the OCR program fails on: the text file keeps the other pages and the toast
// names the page instead of "保存成功。".
TEST_F(MainWindowFile, TextSaveWithAnUnrecognisedPictureNamesThePage) {
    testsupport::PdfFixture f;
    f.addPage(300, 400);
    f.text(40, 60, 14, "Text of page one");
    f.addPage(300, 400);
    f.image(0, 0, 300, 400, 64, 48);
    const QString path = dir.filePath("scanned.pdf");
    f.save(path.toStdString());
    open(path);
    ScopedFakeOcr ocr;
    ocr.crashOnRun(1);
    ScopedDialogAnswers answers;
    const QString target = dir.filePath("scanned.txt");
    answers.push(QStringList{target, "TXT 文件(*.txt)"});
    answers.push([](const ModalRequest& r) {
        QSignalSpy finished(r.dialog, &QDialog::finished);
        EXPECT_TRUE(testsupport::waitForSignals(finished));
        return QVariant();
    });
    saveAsByKeys();
    EXPECT_EQ(toastText(), "已保存，但第 2 页的文字识别失败，这些页面没有文字。");
    EXPECT_EQ(contents(target), "Text of page one");
    EXPECT_EQ(ocr.calls().size(), 1);
}

// A save that writes nothing says so.
TEST_F(MainWindowFile, SaveWithNotesAsksForAPdfNameAndSaysWhenNothingIsSaved) {
    open(makePdf("noted.pdf", 1));
    ScopedDialogAnswers answers;
    const QString target = dir.filePath("gone/noted-with-notes.pdf"); // the folder went away
    answers.push(target);
    const QString tip = tipAfter([this] { actions().saveWithNoteAct->trigger(); }); // no button
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].title, "保存带笔记文件");
    EXPECT_EQ(answers.requests()[0].filter, "可用文件类型(*.pdf)");
    EXPECT_EQ(tip, "保存失败。");
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MainWindowFile, SaveWithNotesWritesThePdfWithTheNotes) {
    PageRender* view = open(makePdf("annotated.pdf", 1));
    markPage(view, "saved-mark");

    ScopedDialogAnswers answers;
    const QString target = dir.filePath("with-notes.pdf");
    answers.push(target);
    const QString tip = tipAfter([this] { actions().saveWithNoteAct->trigger(); }); // no button
    EXPECT_EQ(tip, "保存成功。");
    const QByteArray saved = contents(target);
    EXPECT_TRUE(saved.startsWith("%PDF"));
    EXPECT_TRUE(saved.contains("docora-notes.xml"));
}

// A document on a file system that answers slowly: 文件另存 and the save with notes copy it on a
// thread of their own, the window's thread reading none of it; the status bar says a save is
// under way, a second save meanwhile is told to wait, and the result's tip comes once. Closed
// while a copy runs, the window goes without a tip.
TEST_F(MainWindowFile, CopiesOfASlowDocumentReadNothingOnTheWindowsThread) {
    testsupport::SlowPaper paper(dir.path(), "slow", 161);
    if (!paper.mounted())
        GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    PageRender* view = open(paper.path());
    ASSERT_TRUE(view);
    markPage(view, "slow-mark");
    auto* status = window->findChild<QStatusBar*>();
    ASSERT_TRUE(status);
    const QByteArray document = contents(paper.sourcePath());
    const qint64 self = QCoreApplication::applicationPid(); // also the window's thread
    ScopedDialogAnswers answers;
    const struct {
        const char* what;
        std::function<void()> press;
        QString target;
        QString filter;
        std::function<bool(const QByteArray&)> saved;
    } cases[] = {
        {"文件另存", [this] { saveAsFromFileMenu(); }, dir.filePath("copy.pdf"), "PDF 文件(*.pdf)",
         [&document](const QByteArray& bytes) { return bytes == document; }},
        // A name typed without ".pdf": a copy in the document's own format with the notes.
        {"保存带笔记文件", [this] { actions().saveWithNoteAct->trigger(); }, // no button shows it
         dir.filePath("noted copy"), "可用文件类型(*.pdf)",
         [](const QByteArray& bytes) {
             return bytes.startsWith("%PDF") && bytes.contains("docora-notes.xml");
         }},
        // The chooser's own ".pdf": the engine writes the document anew with the notes in it.
        {"保存带笔记文件 .pdf", [this] { actions().saveWithNoteAct->trigger(); },
         dir.filePath("noted copy.pdf"), "可用文件类型(*.pdf)",
         [](const QByteArray& bytes) {
             return bytes.startsWith("%PDF") && bytes.contains("docora-notes.xml");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int readsBefore = paper.readCount();
        answers.push(QStringList{c.target, c.filter});
        const QString tip = tipAfter([&] {
            c.press();
            EXPECT_EQ(status->currentMessage(), "正在保存…");
            // Asked again while the copy runs: told to wait, no chooser.
            const int asked = answers.requests().size();
            c.press();
            EXPECT_EQ(toastText(), "正在保存，请稍候");
            EXPECT_EQ(answers.requests().size(), asked);
            Toast::instance().dialog()->text()->clear();
        });
        EXPECT_EQ(tip, "保存成功。");
        EXPECT_NE(status->currentMessage(), "正在保存…");
        EXPECT_FALSE(tipAfterCopiesEnded()); // once
        EXPECT_TRUE(c.saved(contents(c.target))) << contents(c.target).left(40).toStdString();
        EXPECT_TRUE(paper.windowReads(self, readsBefore).isEmpty())
            << paper.windowReads(self, readsBefore).join(", ").toStdString() << "\n"
            << paper.readers(self);
    }

    answers.push(QStringList{dir.filePath("unfinished.pdf"), "PDF 文件(*.pdf)"});
    saveAsFromFileMenu();
    ASSERT_TRUE(backgroundCopyRunning());
    window.reset();
    joinDocumentCloseThreads();
    EXPECT_FALSE(tipAfterCopiesEnded());
}

// The note list's export menu in the real window: the note file alone, then the notes merged
// into a copy of the document.
TEST_F(MainWindowFile, TheNoteListsExportMenuWritesTheNotes) {
    PageRender* view = open(makePdf("listed.pdf", 1));
    markPage(view, "listed-mark");
    auto* button = window->activeMdiChild()->notelistWidget()->findChild<QPushButton*>(
        QStringLiteral("pbt_nl_export"));
    ASSERT_TRUE(button && button->menu());
    ScopedDialogAnswers answers;
    answers.push(dir.filePath("listed-notes"));
    answers.push(QVariant(int(QDialog::Accepted))); // the outcome box
    button->menu()->actions()[0]->trigger();
    EXPECT_TRUE(contents(dir.filePath("listed-notes.xml")).contains("listed-mark"));
    answers.push(dir.filePath("listed-merged"));
    answers.push(QVariant(int(QDialog::Accepted)));
    button->menu()->actions()[1]->trigger();
    // Written off the window's thread; the outcome box shows once it is.
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.requests().size() == 4; }));
    EXPECT_TRUE(contents(dir.filePath("listed-merged.pdf")).contains("docora-notes.xml"));
}

} // namespace

namespace {
using testsupport::pressRibbonButton;
} // namespace

// Cancelling a print dialog drops only the job that dialog prepared: a job accepted before and
// still waiting for the printer is printed.
// On a machine without printers the print dialog says so in its printer box, drawn readable in
// both themes, and on its greyed button.
TEST_F(MainWindowFile, PrintingWithoutAPrinterSaysThatNoneIsInstalled) {
    PrinterSeam::setBackend(std::make_shared<FakePrinters>(QList<PrinterRecord>{}, dir.path()));
    ASSERT_TRUE(open(makePdf("no printer.pdf", 1)));
    const int appearance = ThemeHelper::appearance();
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme == 2 ? "dark" : "light");
        window->findChild<ThemeSwitch*>()->switchTheme(theme);
        ScopedDialogAnswers answers;
        QString boxText, buttonTip;
        bool buttonEnabled = true;
        double drawn = 0;
        answers.push([&](const ModalRequest& r) {
            if (auto* dialog = qobject_cast<PrintDialog*>(r.dialog)) {
                auto* box = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                auto* button = dialog->findChild<QPushButton*>(QStringLiteral("print"));
                // What the box shows: its current entry, else its placeholder.
                boxText = box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
                buttonTip = button->toolTip();
                buttonEnabled = button->isEnabled();
                // What the box draws: the pixels the placeholder changes, against its ground.
                dialog->show();
                const QRect where(box->mapTo(dialog, QPoint()), box->size());
                const QImage with = dialog->grab(where).toImage();
                const QString placeholder = box->placeholderText();
                box->setPlaceholderText(QString());
                const QImage without = dialog->grab(where).toImage();
                box->setPlaceholderText(placeholder);
                drawn = testsupport::drawnTextContrast(with, without);
            }
            r.dialog->reject();
            return QVariant();
        });
        ASSERT_TRUE(pressRibbonButton(*window, actions().printAct));
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_EQ(boxText, QStringLiteral("未安装打印机"));
        EXPECT_GE(drawn, 4.5);
        EXPECT_EQ(buttonTip, QStringLiteral("未安装打印机，无法打印"));
        EXPECT_FALSE(buttonEnabled);
    }
    window->findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}

TEST_F(MainWindowFile, CancellingAPrintDialogKeepsTheJobsWaitingToPrint) {
    auto printers = std::make_shared<FakePrinters>(QList<PrinterRecord>{printer("Office", true)},
                                                   dir.path());
    PrinterSeam::setBackend(printers);
    printers->closeGate(); // the worker holds its first job until the gate opens
    ASSERT_TRUE(open(makePdf("queued.pdf", 1)));
    ScopedDialogAnswers answers;
    const auto accept = [](const ModalRequest& r) {
        if (auto* dialog = qobject_cast<PrintDialog*>(r.dialog))
            if (dialog->job())
                dialog->job()->updateOptions([](PrintOptions& o) { o.m_dpi = 40; });
        r.dialog->accept();
        return QVariant();
    };
    answers.push(accept);
    ASSERT_TRUE(pressRibbonButton(*window, actions().printAct));
    ASSERT_TRUE(printers->waitAsked(1)); // printing the first, held at the gate
    answers.push(accept);
    ASSERT_TRUE(pressRibbonButton(*window, actions().printAct)); // the second waits in the queue
    answers.push(QVariant(int(QDialog::Rejected)));
    ASSERT_TRUE(pressRibbonButton(*window, actions().printAct)); // the third is cancelled
    EXPECT_EQ(answers.requests().size(), 3);
    printers->openGate();
    EXPECT_TRUE(testsupport::waitFor([] { return !PrintEngine::hasWork(); }));
    EXPECT_EQ(printers->made().size(), 2u);
    EXPECT_GT(QFileInfo(dir.filePath("2.pdf")).size(), 0);
}
