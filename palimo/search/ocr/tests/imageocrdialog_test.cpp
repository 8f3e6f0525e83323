/*
 * Drives ImageOcrDialog through its real widgets, with a scripted OCR program and queued answers
 * to modal dialogs in place of the user's. A test sets what the program will do, starts a
 * recognition on a small white picture, and waits for the copy button to become enabled as the
 * sign that the result has arrived. It then checks the text box, the clipboard, the recorded modal
 * requests or the recorded program calls.
 */
#include "search/ocr/imageocrdialog.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeocr.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both helpers are members, so each test starts with a new fake program and new answers. The
// widgets are looked up by object name or by type, which makes those names part of what the tests
// depend on.
class ImageOcrDialogTest : public ::testing::Test {
protected:
    // Runs after the test body, when the dialogs created there are already destroyed, and clears
    // whatever pictures are left.
    void TearDown() override { QDir(ocrFolder()).removeRecursively(); }

    static QString ocrFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/ocrFile");
    }
    static QPixmap picture() {
        QPixmap p(40, 20);
        p.fill(Qt::white);
        return p;
    }
    // Starts a recognition whose OCR program prints output, and waits for its result.
    void recognise(ImageOcrDialog& d, const QString& output) {
        // The output has to be set before the start, since the program may run at once. An ASSERT
        // here returns only from this helper; the calling test continues with the failure
        // recorded.
        fake.setStdout(output);
        d.startLocalOcr(picture());
        ASSERT_TRUE(testsupport::waitFor([&] { return button(d, "btnCopy")->isEnabled(); }));
    }
    static QPushButton* button(ImageOcrDialog& d, const char* name) {
        return d.findChild<QPushButton*>(QLatin1String(name));
    }
    static QPlainTextEdit* edit(ImageOcrDialog& d) { return d.findChild<QPlainTextEdit*>(); }
    static QCheckBox* trim(ImageOcrDialog& d) {
        return d.findChild<QCheckBox*>(QStringLiteral("checkTrim"));
    }

    ScopedFakeOcr fake;
    ScopedDialogAnswers answers;
};

} // namespace

TEST_F(ImageOcrDialogTest, LayoutTextsAndObjectNames) {
    ImageOcrDialog d(nullptr, false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("文字识别"));
    EXPECT_EQ(d.minimumSize(), QSize(450, 300));
    EXPECT_EQ(d.maximumSize(), QSize(450, 300));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("subtitle_1"))->text(), QStringLiteral("识别结果"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("subtitle_2"))->text(),
              QStringLiteral("您可以在识别结果中直接修改调整"));
    EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("status")));
    EXPECT_EQ(trim(d)->text(), QStringLiteral("清除所有空格和换行"));
    EXPECT_EQ(trim(d)->width(), 160);
    EXPECT_FALSE(trim(d)->isChecked());
    EXPECT_EQ(button(d, "btnCopy")->text(), QStringLiteral("复制"));
    EXPECT_TRUE(button(d, "btnCopy")->isDefault());
    EXPECT_EQ(button(d, "btnClose")->text(), QStringLiteral("复制并关闭窗口"));
    EXPECT_EQ(button(d, "btnClose")->width(), 135);
    // The second constructor argument gives the initial state of the trim box; the dialog above
    // was built with false and starts unticked.
    EXPECT_TRUE(ImageOcrDialog(nullptr, true).isTrimChecked());
}

TEST_F(ImageOcrDialogTest, TwoLineResultIsTrimmedToOneLineAndThePictureRemoved) {
    ImageOcrDialog d(nullptr, true);
    fake.setStdout(QStringLiteral("第一 行 a\n第二\tb\n"));
    d.startLocalOcr(picture());
    // Checked straight after the start, before the event loop has run, so the result cannot have
    // been delivered yet.
    EXPECT_TRUE(d.isRecognising());
    EXPECT_FALSE(button(d, "btnCopy")->isEnabled());
    EXPECT_FALSE(button(d, "btnClose")->isEnabled());
    ASSERT_TRUE(testsupport::waitFor([&] { return button(d, "btnCopy")->isEnabled(); }));
    EXPECT_TRUE(button(d, "btnClose")->isEnabled());
    EXPECT_EQ(edit(d)->toPlainText(), QStringLiteral("第一行a第二b"));
    // The picture went to the OCR program as a unique JPEG in "ocrFile" and is gone now.
    ASSERT_EQ(fake.calls().size(), 1);
    // A recorded call is the process id, a space and the arguments, as in "1234
    // /data/ocrFile/a.jpg". Taking everything from the first space on keeps a path that contains
    // spaces whole.
    const QString image = fake.calls().value(0).section(QLatin1Char(' '), 1);
    EXPECT_TRUE(image.startsWith(ocrFolder() + QLatin1Char('/')));
    EXPECT_TRUE(image.endsWith(QStringLiteral(".jpg")));
    EXPECT_FALSE(QFile::exists(image));

    // Unticking shows the lines again.
    trim(d)->click();
    EXPECT_EQ(edit(d)->toPlainText(), QStringLiteral("第一 行 a\n第二\tb\n"));
    // The text was not edited, so switching the trimming asks no question.
    EXPECT_TRUE(answers.requests().isEmpty());
}

TEST_F(ImageOcrDialogTest, EditedTextIsKeptOnYesAndDroppedOnNo) {
    // Yes trims the edited "xy z\nd" to "xyzd"; No goes back to the recognised "ab c\nd" and gives
    // "abcd". Unticking afterwards has to show the untrimmed form of whichever text was chosen.
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        ImageOcrDialog d(nullptr, false);
        recognise(d, QStringLiteral("ab c\nd"));
        edit(d)->setPlainText(QStringLiteral("xy z\nd"));
        // The request list belongs to the fixture and grows over both rounds, so the new question
        // is counted from here.
        const int before = answers.requests().size();
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        answers.push(int(answer));
        trim(d)->click();
        ASSERT_EQ(answers.requests().size(), before + 1);
        EXPECT_EQ(answers.requests().last().kind, ModalRequest::Question);
        EXPECT_EQ(answers.requests().last().title, QStringLiteral("内容有修改"));
        EXPECT_EQ(answers.requests().last().text, QStringLiteral("是否保留修改部分"));
        EXPECT_EQ(edit(d)->toPlainText(),
                  answer == QMessageBox::Yes ? QStringLiteral("xyzd") : QStringLiteral("abcd"));
        trim(d)->click();
        EXPECT_EQ(edit(d)->toPlainText(), answer == QMessageBox::Yes ? QStringLiteral("xy z\nd")
                                                                     : QStringLiteral("ab c\nd"));
    }
}

TEST_F(ImageOcrDialogTest, CopyFeedbackLastsFromTheLatestCopy) {
    ImageOcrDialog d(nullptr, false);
    recognise(d, QStringLiteral("copied text"));
    QPushButton* copy = button(d, "btnCopy");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied text"));
    EXPECT_EQ(copy->text(), QStringLiteral("复制")); // the feedback waits for the event loop
    ASSERT_TRUE(testsupport::waitFor([&] { return copy->text() == QStringLiteral("已复制"); }));
    // Uses up part of the first copy's span. If the second copy did not restart the time, the
    // label would change back about a second early and the last check would notice it.
    QTest::qWait(1000);
    // The second copy starts the feedback's time again: it lasts its span from here, not from
    // the first copy (a slow machine only makes it longer; a coarse timer may fire 5 % early).
    QElapsedTimer sinceSecond;
    // Started before the click, so the measured time includes the whole span.
    sinceSecond.start();
    copy->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return copy->text() == QStringLiteral("复制"); }));
    EXPECT_GE(sinceSecond.elapsed(), ImageOcrDialog::kCopyFeedbackMs * 9 / 10);
}

TEST_F(ImageOcrDialogTest, EmptyResultCopyReportsNoContentAndCopyAndCloseStillCloses) {
    ImageOcrDialog d(nullptr, false);
    recognise(d, QString());
    QString boxText;
    // Reads the labels while the message box exists; the test sees only the collected text
    // afterwards.
    answers.push([&boxText](const ModalRequest& r) {
        for (QLabel* l : r.dialog->findChildren<QLabel*>())
            boxText += l->text();
        return QVariant(int(QDialog::Accepted));
    });
    button(d, "btnCopy")->click();
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests().value(0).kind, ModalRequest::Dialog);
    EXPECT_TRUE(boxText.contains(QStringLiteral("无内容"))) << boxText.toStdString();

    // A known text in the clipboard shows that closing really copies the empty result over it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Shown first, as a dialog that was never visible would pass the check below without being
    // closed.
    d.show();
    button(d, "btnClose")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(ImageOcrDialogTest, ClosingWhileRecognisingStopsTheProgram) {
    // Held by pointer so that the destructor can be run, and timed, at a chosen moment.
    auto d = std::make_unique<ImageOcrDialog>(nullptr, false);
    // Far longer than the deadline below: the dialog goes within it only by killing the program.
    fake.setSleepMs(2 * testsupport::kEventDeadlineMs);
    d->startLocalOcr(picture());
    // Waits until the program has recorded its call, so that there is a running process to stop
    // and an id to check.
    ASSERT_TRUE(testsupport::waitFor([&] { return fake.calls().size() == 1; }));
    d->show();
    d->close();
    QElapsedTimer clock;
    clock.start();
    d.reset();
    EXPECT_LT(clock.elapsed(), testsupport::kEventDeadlineMs);
    const qint64 pid = fake.calls().value(0).section(QLatin1Char(' '), 0, 0).toLongLong();
    // Signal 0 sends nothing and only asks whether the process exists. A killed child that nobody
    // has waited for would still be found, so this also shows that it was reaped.
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
}

// A helper that fails shows the failure in the box and frees the buttons.
TEST_F(ImageOcrDialogTest, FailedRecognitionShowsOcrFailed) {
    ImageOcrDialog d(nullptr, false);
    // The first run crashes, so the text set below must not appear; the box holds only the failure
    // text. recognise() also proves that the copy button is enabled again after a failure.
    fake.crashOnRun(1);
    recognise(d, QStringLiteral("printed before the crash"));
    EXPECT_EQ(edit(d)->toPlainText(), QStringLiteral("OCR失败"));
    EXPECT_TRUE(button(d, "btnClose")->isEnabled());
}
