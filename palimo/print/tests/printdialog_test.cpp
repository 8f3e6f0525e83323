// The print dialog, its preview and the paper setup dialog, offscreen with fake printers.
#include "printfixture.h"

#include "contrast.h"
#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/safepaths.h"
#include "foundation/process/pagerequestqueue.h"
#include "foundation/process/workerguard.h"
#include "foundation/widgets/themehelper.h"
#include "print/dialog/intvalidatorex.h"
#include "print/dialog/papersetupdialog.h"
#include "print/dialog/printdialog.h"
#include "print/dialog/printpreviewwidget.h"
#include "ui_papersetupdialog.h"
#include "ui_printdialog.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <set>

using namespace printtest;

// Each request goes in front of the older ones, so 1, 2, 3 come out as 3, then 2.
TEST(PageRequestQueue, ServesTheNewestRequestFirstAndStopsForGood) {
    PageRequestQueue queue;
    for (int r : {1, 2, 3})
        queue.pushFront(r);
    int r = 0;
    ASSERT_TRUE(queue.takeFront(r));
    EXPECT_EQ(r, 3);
    ASSERT_TRUE(queue.takeFront(r));
    EXPECT_EQ(r, 2);
    // Request 1 is still queued here, so the refusal below shows that stop() ends the taking at
    // once and does not let the rest drain.
    queue.stop();
    EXPECT_FALSE(queue.takeFront(r));
    EXPECT_FALSE(queue.isRunning());
}

// A line edit drops a keystroke that makes its text Invalid but keeps an Intermediate one. With 1
// to 99 a first 0 or a sign therefore cannot be typed, while 10 can. The empty text has to stay
// Intermediate, or the field could not be cleared before typing a new number.
TEST(IntValidatorEx, RefusesALoneZeroOrSign) {
    IntValidatorEx v(1, 99);
    struct Case {
        const char* text;
        QValidator::State state;
    } cases[] = {{"0", QValidator::Invalid},     {"-", QValidator::Invalid},
                 {"+", QValidator::Invalid},     {"5", QValidator::Acceptable},
                 {"10", QValidator::Acceptable}, {"", QValidator::Intermediate},
                 {"100", QValidator::Invalid},   {"a", QValidator::Invalid}};
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = text.size();
        EXPECT_EQ(v.validate(text, pos), c.state) << c.text;
    }
}

// Gives each test a 16-page PDF to open the dialog on. The job belongs to PrintEngine and not to
// the dialog, which is why tests end it with startPrint() or clearJobs().
class PrintDialogTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // An OK in an earlier test leaves its choices in this file, and the next dialog would
        // restore them instead of starting from the defaults.
        QFile::remove(PrintDialog::settingsPath());
        m_pdf = makeColourPdf(m_dir.filePath(QStringLiteral("doc.pdf")), 16);
    }
    std::unique_ptr<PrintDialog> open(int currentPage = 1) {
        return std::make_unique<PrintDialog>(nullptr, m_pdf, currentPage, QString());
    }
    static QPushButton* ok(PrintDialog& d) {
        return d.findChild<QPushButton*>(QStringLiteral("print"));
    }
    static QString label(PrintDialog& d) { return d.form()->page_label->text(); }

    QString m_pdf;
};

// The combo box shows a text for the reader while the job stores the printer's own name, which
// printJob() compares with the names in its printer list to find the record to print on.
TEST_F(PrintDialogTest, PrintersAndPapersComeFromTheSeam) {
    auto dialog = open();
    Ui::PrintDialog* ui = dialog->form();
    EXPECT_EQ(dialog->size(), QSize(915, 673));
    ASSERT_EQ(ui->printers->count(), 2);
    EXPECT_EQ(ui->printers->currentText(), QStringLiteral("office printer"));
    EXPECT_EQ(ui->print_paper_set->currentText(), QPageSize(QPageSize::A4).name());
    EXPECT_EQ(dialog->job()->options().m_printerName, QStringLiteral("office"));
    EXPECT_TRUE(ok(*dialog)->isEnabled());
    ui->print_paper_set->setCurrentIndex(1);
    EXPECT_EQ(dialog->job()->options().m_paperIndex, 1);
    dialog.reset();

    PrinterSeam::setBackend(std::make_shared<FakePrinters>(QList<PrinterRecord>{}, m_dir.path()));
    dialog = open();
    EXPECT_EQ(dialog->form()->printers->count(), 0);
    EXPECT_FALSE(ok(*dialog)->isEnabled());
}

// Appearance 2 is the dark theme, whose dialog is frameless and draws its own grey border;
// appearance 1 is the light one. The theme is set first in each round, so that the dialog is built
// under it.
TEST_F(PrintDialogTest, TheFrameFollowsTheThemeResolvedAtStart) {
    for (int appearance : {2, 1}) {
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(appearance);
        ThemeHelper::setStyleSheet();
        auto dialog = open();
        const bool dark = appearance == 2;
        EXPECT_EQ(dialog->windowFlags().testFlag(Qt::FramelessWindowHint), dark);
        EXPECT_EQ(dialog->styleSheet().contains(QStringLiteral("border: 1px solid grey")), dark);
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        // The title bar's × stands out from the dialog's ground as a text would.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("print_close"));
        const QImage picture = dialog->grab().toImage();
        // The ground colour is sampled from a strip at the dialog's top left, then each pixel in
        // the close button's area is compared with it. The strongest one counts, because smoothed
        // edges of the × are paler than its strokes.
        const QColor ground = testsupport::commonColour(picture, QRect(0, 0, 200, 8));
        double best = 0;
        const QRect area = close->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                best = std::max(best, testsupport::contrastRatio(picture.pixelColor(x, y), ground));
        // 4.5 to 1 is the least contrast WCAG asks of normal text.
        EXPECT_GE(best, 4.5) << appearance;
        dialog->hide();
    }
    // ThemeHelper's state is shared by the whole process, so the forced appearance would otherwise
    // reach the tests that follow.
    ThemeHelper::resetForTest();
}

// Follows one set of choices round: from the widgets to the job, on OK to the settings file, and
// from there into a second dialog. Reading the file in between tells a failed save from a failed
// restore.
TEST_F(PrintDialogTest, OkSavesEverySettingAndTheNextDialogRestoresIt) {
    auto dialog = open();
    Ui::PrintDialog* ui = dialog->form();
    ui->print_type_2->setChecked(true);
    // Entry 5 follows the five fixed layouts, 0 to 4, and takes columns and rows from the two
    // fields. Three columns by two rows give the 6 pages per sheet expected below.
    ui->print_page_per_paper->setCurrentIndex(5);
    ui->print_multi_col->setText(QStringLiteral("3"));
    ui->print_multi_row->setText(QStringLiteral("2"));
    ui->print_multi_order->setCurrentIndex(1);
    ui->print_page_border->setChecked(true);
    ui->print_note->setChecked(true);
    QTest::mouseClick(ok(*dialog), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const PrintOptions o = dialog->job()->options();
    EXPECT_EQ(o.m_pagesPerSheet, 6);
    EXPECT_EQ(o.m_multiReverse, 1);
    EXPECT_TRUE(o.m_printNote);
    dialog.reset();

    QSettings s(PrintDialog::settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(s.value("INI/iniExist").toInt(), 1);
    for (const char* key : {"print_duplex", "print_duplex_longedge", "print_collate_copies",
                            "print_reverse_order", "use_qt_print", "print_note",
                            "print_page_border_2", "print_auto_center", "print_auto_rotate"})
        EXPECT_TRUE(s.contains(QStringLiteral("PrintOption/") + key)) << key;
    for (const char* key :
         {"print_type_tab", "print_scale_group", "print_custom_scale", "print_page_per_paper",
          "print_multi_col", "print_multi_row", "print_multi_order", "print_page_border",
          "print_booklet_subset", "print_binding_line"})
        EXPECT_TRUE(s.contains(QStringLiteral("PrintMode/") + key)) << key;
    EXPECT_EQ(s.value("PrintMode/print_type_tab").toInt(), 1);
    EXPECT_EQ(s.value("PrintOption/print_note").toInt(), 1);

    dialog = open();
    ui = dialog->form();
    EXPECT_EQ(ui->print_type_tab->currentIndex(), 1);
    EXPECT_TRUE(ui->print_type_2->isChecked());
    EXPECT_EQ(ui->print_multi_col->text(), QStringLiteral("3"));
    EXPECT_EQ(ui->print_multi_row->text(), QStringLiteral("2"));
    EXPECT_EQ(ui->print_multi_order->currentIndex(), 1);
    EXPECT_TRUE(ui->print_page_border->isChecked());
    EXPECT_TRUE(ui->print_note->isChecked());
    EXPECT_EQ(dialog->job()->options().m_pagesPerSheet, 6);
    // Six pages to a sheet: 6 + 6 + 4 make 3 sheets.
    EXPECT_EQ(dialog->sheetCount(), 3); // 16 pages
}

TEST_F(PrintDialogTest, SettingsLiveInThePrivateFolderOnly) {
    const QString shared =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/palimo");
    // Plants the shared folder so that a stray write into it could succeed and be noticed. The
    // flag stays false when the folder was there before; then the test neither judges its contents
    // nor deletes it.
    const bool planted = !QFileInfo::exists(shared) && QDir().mkpath(shared);
    auto dialog = open();
    QTest::mouseClick(ok(*dialog), Qt::LeftButton);
    EXPECT_TRUE(PrintDialog::settingsPath().startsWith(getPrivateTempDir() + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(PrintDialog::settingsPath()).isFile());
    if (planted) {
        EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/dlgSetUp.ini")));
        QDir(shared).removeRecursively();
    }
}

// A positive result is the number of different pages, so "2,2" gives 1 and "1,3,5-7" gives 5.
// Refusals are negative: -1 for the doubled comma, -2 for a single page beyond the 16 there are,
// -3 for a range that runs backwards or past the end.
TEST_F(PrintDialogTest, CustomRangesAreCheckedOnOk) {
    auto dialog = open();
    Ui::PrintDialog* ui = dialog->form();
    ui->print_custom_page->setChecked(true);
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"1,3,5-7", 5}, {"3-1", -3}, {"17", -2}, {"1,,2", -1}, {"2,2", 1}, {"5-17", -3}};
    for (const Case& c : cases) {
        ui->print_page_range->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog->validatePageRange(), c.result) << c.text;
    }
    ui->print_page_range->setText(QStringLiteral("3-1"));
    // The job's list is filled even though the check refuses this text: like parsePageRange(), it
    // takes a reversed range as its two ends. Only the OK click is stopped.
    EXPECT_EQ(dialog->job()->pages(), (QVector<int>{3, 1}));
    QTest::mouseClick(ok(*dialog), Qt::LeftButton);
    ASSERT_TRUE(dialog->warningBox());
    EXPECT_TRUE(dialog->warningBox()->isVisible());
    const int margin = dialog->warningBox()->margin();
    EXPECT_EQ(dialog->warningBox()->size(), QSize(508 + 2 * margin, 180 + 2 * margin));
    const auto text = [&] {
        return dialog->warningBox()->findChild<QLabel*>(QStringLiteral("msgTextQLabel"))->text();
    };
    EXPECT_TRUE(text().contains(QStringLiteral("输入的页码不在有效范围")));
    EXPECT_TRUE(text().contains(QStringLiteral(">16</span>")));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ui->print_page_range->clear();
    QTest::mouseClick(ok(*dialog), Qt::LeftButton);
    EXPECT_EQ(text(), QStringLiteral("请输入有效页码"));
    // Neither refused OK may save anything; SetUp() removed the file, so one found here would come
    // from them.
    EXPECT_FALSE(QFileInfo::exists(PrintDialog::settingsPath()));
}

// The rules are walked through in one dialog, so each step starts from what the one before it
// left. The subset and the several-pages type are set first because choosing the current page has
// to undo both.
TEST_F(PrintDialogTest, RangeDuplexAndTypeRules) {
    auto dialog = open(3);
    Ui::PrintDialog* ui = dialog->form();
    ui->print_subset->setCurrentIndex(1);
    ui->print_type_2->setChecked(true);
    ui->print_cur_page->setChecked(true);
    EXPECT_TRUE(ui->print_type_1->isChecked());
    EXPECT_FALSE(ui->print_type_2->isEnabled());
    EXPECT_EQ(ui->print_subset->currentIndex(), 0);
    EXPECT_FALSE(ui->print_subset->isEnabled());
    EXPECT_EQ(dialog->job()->pages(), (QVector<int>{3}));

    // 双面打印's choices, and the line that parts them from it, show only while it is ticked.
    EXPECT_FALSE(ui->v_line->isVisibleTo(dialog.get()));
    // Two-sided printing and the current page exclude each other. Ticking it therefore moves the
    // choice to all pages, and flipping begins with the long edge, value 1.
    ui->print_duplex->setChecked(true);
    EXPECT_TRUE(ui->v_line->isVisibleTo(dialog.get()));
    EXPECT_TRUE(ui->print_duplex_longedge->isVisibleTo(dialog.get()));
    EXPECT_FALSE(ui->print_cur_page->isEnabled());
    EXPECT_TRUE(ui->print_all_page->isChecked());
    EXPECT_EQ(dialog->job()->options().m_duplex, 1);
    ui->print_duplex_shortedge->setChecked(true);
    EXPECT_EQ(dialog->job()->options().m_duplex, 2);

    // A booklet forces landscape and locks portrait; going back to one page per sheet must release
    // the lock and return to automatic, value 0.
    ui->print_type_3->setChecked(true);
    EXPECT_TRUE(ui->orientation_landscape->isChecked());
    EXPECT_FALSE(ui->orientation_portrait->isEnabled());
    EXPECT_EQ(dialog->job()->options().m_orientation, 2);
    ui->print_type_1->setChecked(true);
    EXPECT_TRUE(ui->orientation_auto->isChecked());
    EXPECT_TRUE(ui->orientation_portrait->isEnabled());
    EXPECT_EQ(dialog->job()->options().m_orientation, 0);

    // The 0 key is refused by the field, so it stays empty until it loses the focus, and then
    // falls back to 1.
    ui->print_copies->setText(QString());
    QTest::keyClick(ui->print_copies, Qt::Key_0);
    EXPECT_EQ(ui->print_copies->text(), QString());
    ui->print_copies->setFocus();
    // The event is sent by hand, so the result does not hang on whether the offscreen window
    // really holds the focus.
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(ui->print_copies, &out);
    EXPECT_EQ(ui->print_copies->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->job()->options().m_copies, 1);
}

TEST_F(PrintDialogTest, PagesPerSheetAndOrderPresets) {
    auto dialog = open();
    Ui::PrintDialog* ui = dialog->form();
    ui->print_type_2->setChecked(true);
    // Each row is entry, columns, rows and the orientation the entry brings with it: 2 is
    // landscape, 1 portrait. The row {2, 3, 2, 2} thus means 6 pages on a landscape sheet.
    struct Preset {
        int index, columns, rows, orientation;
    } presets[] = {{0, 2, 1, 2}, {1, 2, 2, 1}, {2, 3, 2, 2}, {3, 3, 3, 1}, {4, 4, 4, 1}};
    for (const Preset& p : presets) {
        ui->print_page_per_paper->setCurrentIndex(p.index);
        const PrintOptions o = dialog->job()->options();
        EXPECT_EQ(o.m_columns, p.columns) << p.index;
        EXPECT_EQ(o.m_rows, p.rows) << p.index;
        EXPECT_EQ(o.m_pagesPerSheet, p.columns * p.rows) << p.index;
        EXPECT_EQ(o.m_orientation, p.orientation) << p.index;
        EXPECT_EQ(ui->print_multi_col->text(), QString::number(p.columns));
        EXPECT_FALSE(ui->print_multi_col->isEnabled());
    }
    // Each pair is the reverse flag and the fill direction. {1, 2}, for instance, fills row by row
    // from the right, {0, 1} column by column from the left.
    const int orders[4][2] = {{0, 2}, {1, 2}, {0, 1}, {1, 1}};
    // Entry 0 comes last so that picking it is a real change; a combo box sends no change signal
    // for the index it already has.
    for (int i : {1, 2, 3, 0}) {
        ui->print_multi_order->setCurrentIndex(i);
        EXPECT_EQ(dialog->job()->options().m_multiReverse, orders[i][0]) << i;
        EXPECT_EQ(dialog->job()->options().m_multiDirection, orders[i][1]) << i;
    }
}

TEST_F(PrintDialogTest, PreviewShowsTheNewestSheetAndStepsBookletSides) {
    auto dialog = open();
    Ui::PrintDialog* ui = dialog->form();
    EXPECT_TRUE(testsupport::waitFor([&] { return !ui->print_preview->image().isNull(); }));
    EXPECT_EQ(label(*dialog), QStringLiteral("1/16"));
    // The sheets a composed picture is for, seen after the dialog itself took it.
    std::set<int> composed;
    QObject::connect(
        dialog.get(), &PrintDialog::previewImageReady, dialog.get(),
        [&](int sheet, const QImage&) { composed.insert(sheet); }, Qt::QueuedConnection);
    // Four clicks from sheet 1 ask for sheets 2 to 5 faster than they may be composed, so older
    // requests can finish after the newest one.
    for (int i = 0; i < 4; ++i)
        ui->page_next->click();
    EXPECT_EQ(dialog->currentSheet(), 5);
    const QImage fifth = dialog->job()->renderSheet(5, false);
    EXPECT_TRUE(testsupport::waitFor([&] { return ui->print_preview->image() == fifth; }));
    // The older requests are composed too, and must not replace it.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return composed.count(2) && composed.count(3) && composed.count(4); }));
    EXPECT_TRUE(ui->print_preview->image() == fifth);

    ui->print_type_3->setChecked(true); // 16 pages: a booklet of 8 sheets
    EXPECT_EQ(dialog->sheetCount(), 8);
    // Sheets alternate between front and back, so front sides only means stepping by two: 1, 3, 5,
    // 7. The label counts the sides shown and not the sheets, which makes sheet 7 read 4/4.
    ui->print_booklet_subset->setCurrentIndex(1);
    std::vector<int> steps{dialog->currentSheet()};
    while (ui->page_next->isEnabled()) {
        ui->page_next->click();
        steps.push_back(dialog->currentSheet());
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(label(*dialog), QStringLiteral("4/4"));
    ui->page_first->click();
    EXPECT_EQ(dialog->currentSheet(), 1);
    ui->page_last->click();
    EXPECT_EQ(dialog->currentSheet(), 7);

    // The current sheet, 7, is a front side and no longer shown, so the dialog must move to a back
    // side: sheet 2, labelled 1/4.
    ui->print_booklet_subset->setCurrentIndex(2);
    steps = {dialog->currentSheet()};
    QStringList labels{label(*dialog)};
    while (ui->page_next->isEnabled()) {
        ui->page_next->click();
        steps.push_back(dialog->currentSheet());
        labels.append(label(*dialog));
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(labels, (QStringList{"1/4", "2/4", "3/4", "4/4"}));
    ui->page_previous->click();
    EXPECT_EQ(dialog->currentSheet(), 6);

    ui->print_custom_page->setChecked(true);
    ui->print_page_range->setText(QStringLiteral("17"));
    EXPECT_EQ(dialog->sheetCount(), 0);
    for (QPushButton* b : {ui->page_first, ui->page_previous, ui->page_next, ui->page_last})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(ui->print_preview->image().isNull());
}

TEST_F(PrintDialogTest, AcceptedJobPrintsWhileNoPreviewRuns) {
    auto dialog = open();
    // At 40 dpi an A4 sheet is about 331 by 468 dots instead of about 4961 by 7016 at the default
    // 600, which keeps composing and printing quick.
    dialog->job()->updateOptions([](PrintOptions& o) { o.m_dpi = 40; });
    dialog->form()->print_custom_page->setChecked(true);
    dialog->form()->print_page_range->setText(QStringLiteral("2"));
    dialog->updatePreview();
    QTest::mouseClick(ok(*dialog), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Printing starts here, not with the OK click. startPrint() moves the job to the queue and the
    // worker deletes it when done, so the dialog can be destroyed at once.
    PrintEngine::startPrint();
    dialog.reset();
    // Waits for the queue to run dry before stopping: stopPrint() makes the worker leave without
    // taking a job that still waits.
    EXPECT_TRUE(testsupport::waitFor([] { return !PrintEngine::hasWork(); }));
    PrintEngine::stopPrint();
    const auto pages = renderPdf(m_dir.filePath(QStringLiteral("1.pdf")));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pageAt(pages[0], 0.5, 0.5), 2);
}

// "实际大小" prints the page at its own size instead of fitting it to the paper, in the
// preview and on paper; "自动适应" fits it again.
TEST_F(PrintDialogTest, TheScaleChoiceReachesTheJob) {
    auto dialog = open();
    PrintEngine* job = dialog->job();
    job->updateOptions([](PrintOptions& o) { o.m_dpi = 40; });
    // A 200 x 300 point page on A4: fitted it spans the width, at its own size it does not.
    EXPECT_EQ(pageAt(job->renderSheet(1, false), 0.1, 0.5), 1);
    dialog->form()->print_scale_100->setChecked(true);
    EXPECT_EQ(job->options().m_scaleChoice, 100);
    const QImage actual = job->renderSheet(1, false);
    // A4 is about 595 by 842 points. Fitted, the page grows by 842 / 300, about 2.8, to some 561
    // points wide and covers the spot at a tenth of the width, 59.5 points. At its own size it is
    // centred from about 197 to 397, so that spot is bare paper, which reads as 0.
    EXPECT_EQ(pageAt(actual, 0.1, 0.5), 0);
    EXPECT_EQ(pageAt(actual, 0.5, 0.5), 1);

    dialog->form()->print_custom_page->setChecked(true);
    dialog->form()->print_page_range->setText(QStringLiteral("1"));
    QTest::mouseClick(ok(*dialog), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    PrintEngine::startPrint();
    dialog.reset();
    EXPECT_TRUE(testsupport::waitFor([] { return !PrintEngine::hasWork(); }));
    PrintEngine::stopPrint();
    const auto pages = renderPdf(m_dir.filePath(QStringLiteral("1.pdf")));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pageAt(pages[0], 0.1, 0.5), 0);
    EXPECT_EQ(pageAt(pages[0], 0.5, 0.5), 1);

    dialog = open();
    dialog->form()->print_scale_auto->setChecked(true);
    EXPECT_EQ(dialog->job()->options().m_scaleChoice, 0);
}

TEST_F(PrintDialogTest, PaperSetupReadsAndWritesTheJob) {
    auto dialog = open();
    // Each pushed function answers a modal dialog. It is pushed first because setupPaper() waits
    // for the dialog to close; the function works on the open dialog and returns the result to
    // use.
    ScopedDialogAnswers answers;
    // Cancel leaves the job as it was.
    answers.push([](const ModalRequest& r) {
        auto* paper = static_cast<PaperSetupDialog*>(r.dialog);
        paper->form()->margin_left->setValue(20);
        return QVariant(int(QDialog::Rejected));
    });
    dialog->setupPaper();
    EXPECT_EQ(dialog->job()->options().m_marginLeft, 0);

    // Accepted values reach the job and the print dialog's own widgets.
    answers.push([](const ModalRequest& r) {
        auto* paper = static_cast<PaperSetupDialog*>(r.dialog);
        Ui::PaperSetupDialog* ui = paper->form();
        EXPECT_EQ(ui->print_paper_set->count(), 2);
        ui->print_paper_set->setCurrentIndex(1);
        ui->orientation_landscape->setChecked(true);
        ui->margin_top->setValue(5);
        ui->margin_left->setValue(7);
        // The dialog's own accept() is called so that its checks run; result() then tells whether
        // it let the values through.
        paper->accept();
        return QVariant(paper->result());
    });
    dialog->setupPaper();
    PrintOptions o = dialog->job()->options();
    EXPECT_EQ(o.m_paperIndex, 1);
    EXPECT_EQ(o.m_orientation, 2);
    EXPECT_EQ(o.m_marginTop, 5);
    EXPECT_EQ(o.m_marginLeft, 7);
    EXPECT_EQ(dialog->form()->print_paper_set->currentIndex(), 1);
    EXPECT_TRUE(dialog->form()->orientation_landscape->isChecked());

    // A booklet opens with landscape chosen and portrait disabled; margins wider than A5 stay.
    dialog->form()->print_type_3->setChecked(true);
    answers.push([](const ModalRequest& r) {
        auto* paper = static_cast<PaperSetupDialog*>(r.dialog);
        Ui::PaperSetupDialog* ui = paper->form();
        EXPECT_TRUE(ui->orientation_landscape->isChecked());
        EXPECT_FALSE(ui->orientation_portrait->isEnabled());
        EXPECT_TRUE(ui->orientation_auto->isHidden());
        // setChecked() works on the disabled button too. On portrait A5, 148 mm wide, side margins
        // of 99 + 99 = 198 mm leave no room, whereas landscape A5 with its 210 mm would still have
        // 12 mm left.
        ui->orientation_portrait->setChecked(true);
        ui->margin_left->setValue(99);
        ui->margin_right->setValue(99);
        paper->accept(); // refused: a warning, and the dialog stays
        EXPECT_NE(paper->result(), int(QDialog::Accepted));
        return QVariant(int(QDialog::Rejected));
    });
    dialog->setupPaper();
    EXPECT_EQ(dialog->job()->options().m_marginRight, 0);
    ASSERT_GE(answers.requests().size(), 4);
    EXPECT_TRUE(answers.requests().back().kind == ModalRequest::Dialog);
}

TEST_F(PrintDialogTest, ClosingWhileSheetsAreComposedWaitsForThem) {
    auto dialog = open();
    for (int i = 0; i < 5; ++i)
        dialog->form()->page_next->click();
    // Closing must wait for the preview's thread: clearJobs() below deletes the job from which the
    // requested sheets are composed. Destroying the dialog after that must not touch the job.
    dialog->form()->print_close->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->isHidden());
    PrintEngine::clearJobs(false); // as the main window does for a rejected dialog
    dialog.reset();
}

// A sheet whose composing throws on the preview thread (an allocation failing there) leaves the
// program and the dialog standing: the preview says it could not be drawn until the sheet is
// drawn again.
TEST_F(PrintDialogTest, ASheetThatThrowsWhileComposedIsSaidNotToBeDrawn) {
    auto dialog = open();
    Ui::PrintDialog* ui = dialog->form();
    ASSERT_TRUE(testsupport::waitFor([&] { return !ui->print_preview->image().isNull(); }));
    const auto drawn = [&] {
        return ui->print_preview->image() ==
               dialog->job()->renderSheet(dialog->currentSheet(), false);
    };
    // The throw goes to the next sheet composed: one the dialog asked for before may still
    // come first and take it, and the step is made again.
    for (int step = 0; step < 3 && !ui->print_preview->failed(); ++step) {
        // Arms a single throw in the next guarded run of this name. The wait below ends either
        // way: with the failure, or with the sheet drawn because an older request used up the
        // throw.
        workerguard::throwInNextRunForTest("print preview");
        ui->page_next->click();
        ASSERT_TRUE(testsupport::waitFor([&] { return ui->print_preview->failed() || drawn(); }));
    }
    ASSERT_TRUE(ui->print_preview->failed());
    EXPECT_TRUE(ui->print_preview->image().isNull());
    // Stepping away and back asks for the same sheet again; the throw is spent, so this time it is
    // drawn and the failure mark goes.
    ui->page_previous->click();
    ui->page_next->click();
    EXPECT_TRUE(testsupport::waitFor([&] { return !ui->print_preview->failed() && drawn(); }));
}

// Where the X server has window's top left (not where Qt thinks it is).
QPoint placeOnX(WId window) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!xwininfo.waitForFinished(testsupport::kEventDeadlineMs))
        return QPoint(-1, -1);
    const QString answer = QString::fromLatin1(xwininfo.readAllStandardOutput());
    // Reads one axis from a line such as "Absolute upper-left X:  142". The number may be
    // negative, when the window reaches beyond the screen's edge.
    const auto absolute = [&answer](const char* axis) {
        const QRegularExpressionMatch match =
            QRegularExpression(
                QStringLiteral("Absolute upper-left %1:\\s*(-?\\d+)").arg(QLatin1String(axis)))
                .match(answer);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return QPoint(absolute("X"), absolute("Y"));
}

// The dialog opens centred over the window it prints from, where Qt puts a dialog of its size,
// on a desktop whose window manager does not place it there: none at all here (left to be
// placed, it stood at the screen's top left), as under a manager that puts a new window where it
// overlaps least. In both themes: the dark one is frameless. Runs on X (print_dialog_x11).
TEST_F(PrintDialogTest, OpensCentredOverItsWindowWithoutAWindowManager) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server without a window manager (the print_dialog_x11 test)";
    QWidget window;
    window.setGeometry(100, 80, 1000, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int appearance : {1, 2}) {
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(appearance);
        ThemeHelper::setStyleSheet();
        auto dialog = std::make_unique<PrintDialog>(&window, m_pdf, 1, QString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // A bare dialog of the same size and parent shows where Qt itself puts one, so the
        // expected point is measured rather than computed.
        QDialog plain(&window);
        plain.resize(dialog->size());
        plain.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
        const QPoint expected = placeOnX(plain.winId());
        // For the window at (100, 80), 1000 by 800, a dialog of 915 by 673 is centred at x = 100 +
        // 85 / 2 = 142 and y = 80 + 127 / 2 = 143, in whole numbers.
        const QRect centred(
            QPoint(100 + (1000 - dialog->width()) / 2, 80 + (800 - dialog->height()) / 2),
            dialog->size());
        // First makes sure the reference itself is over the window. For that dialog size the slack
        // allows x from 122 to 162 and y from 93 to 193.
        ASSERT_TRUE(centred.adjusted(-20, -50, 20, 50).contains(QRect(expected, dialog->size())))
            << "Qt's own place is not over the window: (" << expected.x() << ", " << expected.y()
            << ")";
        const QPoint shown = placeOnX(dialog->winId());
        EXPECT_LE((shown - expected).manhattanLength(), 2)
            << appearance << ": at (" << shown.x() << ", " << shown.y() << "), not at ("
            << expected.x() << ", " << expected.y() << ")";
        plain.hide();
        // As the window does: the dialog's end stops its preview before the job goes.
        dialog->reject();
        PrintEngine::clearJobs(false);
    }
    ThemeHelper::resetForTest();
}
