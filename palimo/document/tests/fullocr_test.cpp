// Whole-document OCR from the running main window, with a scripted OCR controller: the ribbon
// command through the states of a run, the progress box and its close with the reminder, the
// box coming back with its window, the two progress boxes' placing, the output files of
// documents named alike, and a run on the real controller whose OCR program fails.
#include "ribbonpress.h"
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeocr.h"
#include "documenttestfiles.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/safepaths.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "search/ocr/ocrcontroller.h"
#include "search/ocr/ocrworker.h"
#include "search/ocr/savefullocrfiledialog.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// Records each run instead of recognising; the test reports progress and ends. Its worker never
// runs, so pause and resume only show in its flag.
class ScriptedOcr : public OcrController {
public:
    using OcrController::OcrController;
    void startOcr(const QString& input, const QString& output) override {
        runs.append({input, output});
    }
    OcrWorker* worker() const override { return const_cast<OcrWorker*>(&idle); }

    QList<QPair<QString, QString>> runs;
    OcrWorker idle;
};

QStringList labelTexts(QWidget* box) {
    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

void clickClose(QWidget* box) {
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->property("order").toInt() == -1) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "the box has no close button";
}

class FullOcrTest : public DocumentWindowTest {
protected:
    void SetUp() override {
        DocumentWindowTest::SetUp();
        MdiChild::setOcrControllerFactory([this](QObject* parent) {
            auto* c = new ScriptedOcr(parent);
            controllers.append(c);
            return c;
        });
        window->preferences().remindFullOcrProgressClose = true;
    }
    void TearDown() override {
        MdiChild::setOcrControllerFactory({});
        DocumentWindowTest::TearDown();
    }

    // Opens a scanned document, so the ribbon offers the whole-document OCR.
    MdiChild* openScanned(const QString& name) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        if (!open(makePdf(name, 2)))
            return nullptr;
        MdiChild* w = window->activeMdiChild();
        const QString xml = writeTestFile(
            dir.path(), "common.xml",
            "<Extract><CommonDatas><fileType isScanFile=\"true\"/><language isChinese=\"false\"/>"
            "<translate IsTranslationAllowed=\"true\"/><pages pageCount=\"2\"/>"
            "<fileContent charCount=\"9\"/></CommonDatas></Extract>");
        w->onCommonDatasFinished(dir.path(), xml, w->filePath());
        EXPECT_TRUE(testsupport::waitFor([&] { return actions().ocrFullFileAct->isEnabled(); }));
        return w;
    }

    // A scanned document whose translation and whole-document OCR both run, each showing its
    // progress box; the OCR started from its ribbon button.
    MdiChild* openWithBothBoxes() {
        QSettings().setValue("Services/probeSite", services.baseUrl());
        services.route("GET", "/", FakeReply::text("ok"));
        MdiChild::setTranslationJobs({[](const QString&) { return true; }, {}});
        MdiChild* w = openScanned("a.pdf");
        if (!w)
            return nullptr;
        w->showTranslateView(); // a running translation only shows its box
        EXPECT_TRUE(testsupport::pressRibbonButton(*window, actions().ocrFullFileAct));
        MdiChild::setTranslationJobs({});
        return w;
    }

    ScriptedOcr* controllerOf(MdiChild* w) const {
        for (const QPointer<ScriptedOcr>& c : controllers)
            if (c && c->parent() == w)
                return c;
        return nullptr;
    }

    // The save dialogs the seam was asked to run so far (by title: the dialogs are gone).
    static int saveDialogs(const ScopedDialogAnswers& answers) {
        int n = 0;
        for (const ModalRequest& r : answers.requests())
            n += r.kind == ModalRequest::Dialog && r.title == QStringLiteral("OCR 完成") ? 1 : 0;
        return n;
    }

    QList<QPointer<ScriptedOcr>> controllers;
};

} // namespace

TEST_F(FullOcrTest, TheRibbonCommandLeadsARunThroughItsStates) {
    ScopedDialogAnswers answers;
    MdiChild* w = openScanned("a.pdf");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isFullOcrRunning());

    // 0 -> 1: a run on the document into a new file of the private temporary folder.
    actions().ocrFullFileAct->trigger();
    ScriptedOcr* ocr = controllerOf(w);
    ASSERT_TRUE(ocr);
    ASSERT_EQ(ocr->runs.size(), 1);
    EXPECT_EQ(ocr->runs[0].first, w->filePath());
    const QString firstOutput = ocr->runs[0].second;
    EXPECT_EQ(QFileInfo(firstOutput).absolutePath(), getPrivateTempDir());
    EXPECT_TRUE(QFileInfo(firstOutput).fileName().startsWith("ocr_a"));
    EXPECT_TRUE(firstOutput.endsWith(".pdf"));
    EXPECT_EQ(w->ocrState(), 1);
    EXPECT_TRUE(w->isFullOcrRunning());
    auto* box = qobject_cast<OwnMessageBox*>(w->ocrProgressBox());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(labelTexts(box).contains("a.pdf"));
    EXPECT_TRUE(labelTexts(box).contains(QStringLiteral("全文OCR中..")));
    EXPECT_TRUE(w->isProgressBoxVisible());
    EXPECT_TRUE(testsupport::waitFor([&] { return actions().ocrFullFileAct->isChecked(); }));

    // Progress, pause and resume.
    emit ocr->progress(40);
    EXPECT_EQ(box->progressValue(), 40);
    w->pauseFullOcr();
    EXPECT_EQ(w->ocrState(), 3);
    EXPECT_TRUE(ocr->idle.isPaused());
    w->resumeFullOcr();
    EXPECT_EQ(w->ocrState(), 1);
    EXPECT_FALSE(ocr->idle.isPaused());

    // A second command while running shows the current progress and starts nothing.
    box->hide();
    emit w->ocrFullFileSigToProgressBox(0, 0);
    actions().ocrFullFileAct->trigger();
    EXPECT_EQ(ocr->runs.size(), 1);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->progressValue(), 40);

    // 1 -> 4: the box shows success at 100 and the save dialog follows (answered without
    // acting on it, so the result stays).
    QFile(firstOutput).open(QIODevice::WriteOnly);
    answers.push(QVariant(0));
    emit ocr->finished(true, firstOutput);
    EXPECT_EQ(w->ocrState(), 4);
    EXPECT_FALSE(w->isFullOcrRunning());
    EXPECT_EQ(box->progressValue(), 100);
    EXPECT_TRUE(labelTexts(box).contains(QStringLiteral("全文OCR成功")));
    EXPECT_TRUE(testsupport::waitFor([&] { return saveDialogs(answers) == 1; }));
    EXPECT_FALSE(box->isVisible());

    // 4 with the result present: the command offers it again and starts nothing; cancelling
    // the dialog drops the result.
    ASSERT_TRUE(QFile::exists(firstOutput));
    actions().ocrFullFileAct->trigger();
    EXPECT_EQ(saveDialogs(answers), 2);
    EXPECT_EQ(ocr->runs.size(), 1);
    EXPECT_EQ(w->ocrState(), 4);
    EXPECT_FALSE(QFile::exists(firstOutput));

    // 4 with the result gone: a new run into a new file.
    actions().ocrFullFileAct->trigger();
    ASSERT_EQ(ocr->runs.size(), 2);
    EXPECT_NE(ocr->runs[1].second, firstOutput);
    EXPECT_EQ(w->ocrState(), 1);
    EXPECT_EQ(saveDialogs(answers), 2);

    // 1 -> 0 on failure, with nothing offered.
    emit ocr->finished(false, QString());
    EXPECT_EQ(w->ocrState(), 0);
    EXPECT_TRUE(w->ocrOutputPath().isEmpty());
    EXPECT_FALSE(w->isFullOcrRunning());
    QTest::qWait(700);
    EXPECT_EQ(saveDialogs(answers), 2);
}

TEST_F(FullOcrTest, ASavedResultOpensAndIsNoLongerOffered) {
    ScopedDialogAnswers answers;
    MdiChild* w = openScanned("b.pdf");
    ASSERT_TRUE(w);
    actions().ocrFullFileAct->trigger();
    ScriptedOcr* ocr = controllerOf(w);
    ASSERT_TRUE(ocr && ocr->runs.size() == 1);
    // The result is a real PDF, so the saved copy opens as a document.
    const QString output = ocr->runs[0].second;
    QFile::remove(output);
    ASSERT_TRUE(QFile::copy(w->filePath(), output));
    const QString target = dir.filePath("saved.pdf");
    answers.push([](const ModalRequest& r) -> QVariant {
        if (auto* dialog = qobject_cast<saveFullOcrFileDialog*>(r.dialog))
            dialog->onSaveAndOpen();
        return QVariant();
    });
    answers.push(target);  // the file chooser
    const int before = window->mdiArea()->subWindowList().size();
    emit ocr->finished(true, output);
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return window->mdiArea()->subWindowList().size() == before + 1; }));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(w->ocrOutputPath().isEmpty());

    // Back on the document, the command starts a new run instead of offering the saved one.
    window->titleBar()->setCurrentTab(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() == w; }));
    actions().ocrFullFileAct->trigger();
    EXPECT_EQ(ocr->runs.size(), 2);
    EXPECT_EQ(saveDialogs(answers), 1);
}

// A document named with markup: the finished run's dialog names it as it stands, not as a
// large red link.
TEST_F(FullOcrTest, TheFinishedRunNamesADocumentMadeOfMarkupAsItStands) {
    const QString name =
        QStringLiteral("<a href=smb:%2F%2Fevil%2Fx><font size=7 color=red>RED LINK NAME.pdf");
    ScopedDialogAnswers answers;
    MdiChild* w = openScanned(name);
    ASSERT_TRUE(w);
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().ocrFullFileAct));
    ScriptedOcr* ocr = controllerOf(w);
    ASSERT_TRUE(ocr && ocr->runs.size() == 1);
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    answers.push([&](const ModalRequest& r) -> QVariant {
        for (const QLabel* label : r.dialog->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("RED LINK NAME"))) {
                shown = label->text();
                format = label->textFormat();
            }
        return int(QDialog::Rejected);
    });
    emit ocr->finished(true, ocr->runs[0].second);
    ASSERT_TRUE(testsupport::waitFor([&] { return saveDialogs(answers) == 1; }));
    EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(FullOcrTest, ClosingTheBoxWithAndWithoutTheReminder) {
    struct Case {
        const char* name;
        bool remind;
        bool tick;
        bool remindAfter;
    };
    const Case cases[] = {
        {"reminder off", false, false, false},
        {"reminder kept", true, false, true},
        {"never again", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDialogAnswers answers;
        window->preferences().remindFullOcrProgressClose = c.remind;
        MdiChild* w = openScanned(QString("%1.pdf").arg(c.name).replace(' ', '_'));
        ASSERT_TRUE(w);
        actions().ocrFullFileAct->trigger();
        ScriptedOcr* ocr = controllerOf(w);
        ASSERT_TRUE(ocr);
        int stateDuringReminder = -1;
        bool pausedDuringReminder = false;
        QString reminderText;
        if (c.remind) {
            answers.push([&, c](const ModalRequest& r) -> QVariant {
                auto* box = qobject_cast<OwnMessageBox*>(r.dialog);
                if (!box)
                    return 0;
                stateDuringReminder = w->ocrState();
                pausedDuringReminder = ocr->idle.isPaused();
                reminderText = labelTexts(box).join(' ');
                if (c.tick)
                    box->checkBox()->setChecked(true);
                box->findChild<QPushButton*>("ptn_ok")->click();
                return QVariant();
            });
        }
        clickClose(w->ocrProgressBox());
        EXPECT_EQ(answers.requests().size(), c.remind ? 1 : 0);
        if (c.remind) {
            EXPECT_EQ(stateDuringReminder, 3);
            EXPECT_TRUE(pausedDuringReminder);
            EXPECT_TRUE(reminderText.contains(
                QStringLiteral("关闭进度后，识别进程仍在进行，识别完成后提示您手动保存。")));
        }
        EXPECT_EQ(window->preferences().remindFullOcrProgressClose, c.remindAfter);
        EXPECT_FALSE(ocr->idle.isPaused());
        EXPECT_EQ(w->ocrState(), 1);
        EXPECT_EQ(w->ocrProgressBox(), nullptr);
        EXPECT_FALSE(w->isProgressBoxVisible());

        // The run goes on without its box and its end still offers the result.
        emit ocr->progress(70);
        EXPECT_EQ(w->ocrProgress(), 70);
        QFile(ocr->runs[0].second).open(QIODevice::WriteOnly);
        emit ocr->finished(true, ocr->runs[0].second);
        EXPECT_TRUE(testsupport::waitFor([&] { return saveDialogs(answers) == 1; }));
    }
}

TEST_F(FullOcrTest, TheBoxOfARunningOcrComesBackWithItsWindow) {
    window->preferences().remindFullOcrProgressClose = false;
    MdiChild* a = openScanned("a.pdf");
    ASSERT_TRUE(a);
    actions().ocrFullFileAct->trigger();
    clickClose(a->ocrProgressBox());
    ASSERT_EQ(a->ocrProgressBox(), nullptr);
    ASSERT_TRUE(open(makePdf("b.pdf", 1)));
    EXPECT_EQ(a->ocrProgressBox(), nullptr);
    window->titleBar()->setCurrentTab(1);
    EXPECT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() == a; }));
    EXPECT_TRUE(testsupport::waitFor([&] { return a->isProgressBoxVisible(); }));
}

// The boxes are windows of their own: a page shown before the documents (home, settings) or
// another document's tab puts them away, and the document's tab, or closing the page, brings
// them back as they were left.
TEST_F(FullOcrTest, ProgressBoxesGoBehindWithTheirDocumentAndComeBackWithIt) {
    MdiChild* a = openWithBothBoxes();
    ASSERT_TRUE(a);
    QWidget* translation = a->translateProgressBox();
    QWidget* ocr = a->ocrProgressBox();
    ASSERT_TRUE(translation && ocr);
    ASSERT_TRUE(translation->isVisible() && ocr->isVisible());
    TitleBarWithTab* bar = window->titleBar();
    QTabBar* tabs = bar->tabBar();
    const auto clickTab = [tabs](int position) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(position).center());
    };
    const auto shown = [&] {
        return QString("%1%2%3").arg(a->isActive()).arg(translation->isVisible())
            .arg(ocr->isVisible());
    };

    QTest::mouseClick(bar->findChild<QPushButton*>("btnHome"), Qt::LeftButton);
    EXPECT_EQ(shown(), "000");
    clickTab(1);
    EXPECT_EQ(shown(), "111");

    ASSERT_TRUE(open(makePdf("b.pdf", 1)));
    EXPECT_EQ(shown(), "000");
    clickTab(1);
    EXPECT_EQ(shown(), "111");

    // The translation box closed by the user stays closed; the running OCR's box comes back.
    {
        ScopedDialogAnswers answers;
        answers.push(QVariant(0)); // the reminder's "确定"
        clickClose(translation);
    }
    ASSERT_FALSE(translation->isVisible());
    window->showSettingPage(0);
    EXPECT_EQ(shown(), "000");
    QPushButton* closeSettings =
        bar->findChild<QWidget*>("btnsetting")->findChild<QPushButton*>();
    ASSERT_NE(closeSettings, nullptr);
    QTest::mouseClick(closeSettings, Qt::LeftButton);
    EXPECT_EQ(window->pageStack()->currentIndex(), window->pageStack()->count() - 1);
    EXPECT_EQ(shown(), "101");
}

TEST_F(FullOcrTest, WithBothBoxesShownOnlyTheTranslationBoxIsPlacedAgain) {
    MdiChild* w = openWithBothBoxes();
    ASSERT_TRUE(w);
    QWidget* translation = w->translateProgressBox();
    QWidget* ocr = w->ocrProgressBox();
    ASSERT_TRUE(translation && ocr);
    ASSERT_TRUE(translation->isVisible() && ocr->isVisible());
    const QPoint place(window->width() - translation->width() - 30,
                       window->height() - translation->height() - 40);
    EXPECT_EQ(translation->pos(), place);
    EXPECT_EQ(ocr->pos(), place);

    translation->move(5, 5);
    ocr->move(7, 7);
    w->moveProgressBoxes();
    EXPECT_EQ(translation->pos(), place);
    EXPECT_EQ(ocr->pos(), QPoint(7, 7));

    // Moving the main window keeps the point computed from its size alone.
    translation->move(5, 5);
    window->move(window->pos() + QPoint(40, 30));
    EXPECT_TRUE(testsupport::waitFor([&] { return translation->pos() == place; }));
    EXPECT_EQ(ocr->pos(), QPoint(7, 7));
}

TEST_F(FullOcrTest, DocumentsNamedAlikeGetOutputFilesOfTheirOwn) {
    MdiChild* first = openScanned("one/paper.pdf");
    ASSERT_TRUE(first);
    actions().ocrFullFileAct->trigger();
    MdiChild* second = openScanned("two/paper.pdf");
    ASSERT_TRUE(second && second != first);
    actions().ocrFullFileAct->trigger();
    ScriptedOcr* a = controllerOf(first);
    ScriptedOcr* b = controllerOf(second);
    ASSERT_TRUE(a && b && a->runs.size() == 1 && b->runs.size() == 1);
    EXPECT_NE(a->runs[0].second, b->runs[0].second);
    for (const QString& output : {a->runs[0].second, b->runs[0].second}) {
        EXPECT_TRUE(QFileInfo(output).fileName().startsWith("ocr_paper"));
        // Made empty and owner-only before the run writes it.
        EXPECT_TRUE(QFileInfo::exists(output));
        EXPECT_EQ(QFileInfo(output).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                                      QFile::ReadGroup | QFile::WriteGroup),
                  QFile::Permissions());
    }
    // The complete base name is kept: "a.b.zek" gives "ocr_a.b…".
    const QString dotted = MdiChild::fullOcrOutputPath("/x/a.b.zek", "pdf");
    EXPECT_TRUE(QFileInfo(dotted).fileName().startsWith("ocr_a.b_"));
    EXPECT_TRUE(dotted.endsWith(".pdf"));
    QFile::remove(dotted);
}

TEST_F(FullOcrTest, ClosingTheProgramPausesTheRunWhileAskingAndResumesItWhenKept) {
    MdiChild* w = openScanned("a.pdf");
    ASSERT_TRUE(w);
    actions().ocrFullFileAct->trigger();
    ScriptedOcr* ocr = controllerOf(w);
    ASSERT_TRUE(ocr);
    ScopedDialogAnswers answers;
    int stateWhileAsked = -1;
    bool pausedWhileAsked = false;
    answers.push([&](const ModalRequest&) -> QVariant {
        stateWhileAsked = w->ocrState();
        pausedWhileAsked = ocr->idle.isPaused();
        return 1;  // "取消"
    });
    EXPECT_FALSE(window->closeAllDocuments());
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(stateWhileAsked, 3);
    EXPECT_TRUE(pausedWhileAsked);
    EXPECT_EQ(w->ocrState(), 1);
    EXPECT_FALSE(ocr->idle.isPaused());
    EXPECT_EQ(window->activeMdiChild(), w);
}

// The real controller with an OCR program that fails as one without its language data does:
// the box goes at once, the user is told the program's reason, and nothing of the run is left.
TEST_F(FullOcrTest, AFailedRunClosesItsBoxAndSaysWhy) {
    MdiChild::setOcrControllerFactory({});
    MdiChild* w = openScanned("scan.pdf");
    ASSERT_TRUE(w);
    QFile document(w->filePath());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QByteArray before = document.readAll();
    document.close();
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    const QString why = QStringLiteral("缺少文字识别语言数据（chi_sim+eng）");
    ScopedFakeOcr fake;
    fake.setStderr(why + QLatin1Char('\n'));
    fake.setExitCode(1);

    ScopedDialogAnswers answers;
    QString said;
    bool boxGoneWhenSaid = false;
    answers.push([&](const ModalRequest& r) -> QVariant {
        if (auto* box = qobject_cast<OwnMessageBox*>(r.dialog))
            said = labelTexts(box).join('\n');
        boxGoneWhenSaid = !w->ocrProgressBox() && !w->isProgressBoxVisible();
        return 0;
    });
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().ocrFullFileAct));
    QPointer<QWidget> box = w->ocrProgressBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());

    ASSERT_TRUE(testsupport::waitFor([&] { return !answers.requests().isEmpty(); }));
    EXPECT_FALSE(fake.calls().isEmpty());
    EXPECT_TRUE(said.contains(QStringLiteral("全文OCR失败"))) << said.toStdString();
    EXPECT_TRUE(said.contains(why)) << said.toStdString();
    EXPECT_TRUE(boxGoneWhenSaid);
    EXPECT_TRUE(testsupport::waitFor([&] { return box.isNull(); }));
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(saveDialogs(answers), 0);
    EXPECT_EQ(w->ocrState(), 0);
    EXPECT_FALSE(w->isFullOcrRunning());
    EXPECT_TRUE(w->ocrOutputPath().isEmpty());
    EXPECT_TRUE(testsupport::waitFor([&] { return !actions().ocrFullFileAct->isChecked(); }));

    // The document and its folder are as they were, and no output is left behind.
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(document.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    EXPECT_TRUE(QDir(getPrivateTempDir()).entryList({QStringLiteral("ocr_scan*")}).isEmpty());
}
