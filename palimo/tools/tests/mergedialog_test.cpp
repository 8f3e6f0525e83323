// The merge dialog with its choosers and message windows answered through the dialog seam:
// the 100-row limit, name numbering, the size and page limits, load failures, the output
// suffix, range checks, emptying the list and folders with a link cycle.
#include "tools/merge/mergedoctablewidget.h"
#include "tools/merge/mergedocumentdialog.h"
#include "tools/merge/messagedialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "toolsfixture.h"

#include <QMetaMethod>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

using namespace toolstest;

namespace {

// Answers the dialog seam like ScopedDialogAnswers, and keeps the tip and file-name texts of
// the message windows while they exist (they are gone once their step returns).
class MessageAnswers {
public:
    // The texts are read here, before the request is answered, because answering can close the
    // window that holds them.
    MessageAnswers() {
        DialogSeam::setAnswerer([this](const ModalRequest& r) {
            if (auto* message = qobject_cast<MessageDialog*>(r.dialog)) {
                tips << message->m_tipLabel->text();
                // A hidden file-name label is kept as an empty string, so that tips and fileNames
                // stay in step by index.
                fileNames << (message->m_fileNameLabel->isHidden()
                                  ? QString()
                                  : message->m_fileNameLabel->text());
            }
            return inner(r);
        });
    }
    // The answerer captured this object, so it must be taken out before the object is gone.
    ~MessageAnswers() { DialogSeam::setAnswerer(ModalAnswerer()); }
    void push(const QVariant& value) { values.enqueue(value); }

    QStringList tips;
    QStringList fileNames;

private:
    // Takes the next queued value for whatever is asked, chooser or message alike. A test must
    // therefore queue in the order of the requests, and a message that comes in between uses up a
    // value.
    QVariant inner(const ModalRequest& r) {
        if (!values.isEmpty())
            return values.dequeue();
        // Without a queued answer a window is rejected and a chooser gets an invalid value, which
        // stands for cancelling.
        if (r.kind == ModalRequest::Dialog && r.dialog)
            r.dialog->reject();
        return QVariant();
    }
    QQueue<QVariant> values;
};

class MergeDialog : public ::testing::Test {
protected:
    // Adding files stores their folder under this key, which would otherwise last from one test to
    // the next.
    void SetUp() override { QSettings().remove("lastDir"); }

    void choosePdf() { dialog.findChild<QComboBox*>("comboBox_docType")->setCurrentIndex(1); }
    void click(const char* name) { dialog.findChild<QPushButton*>(name)->click(); }
    // Puts rows straight into the table, without the choosers, all for the same two-page file.
    // They are inserted from index 0 upwards, so the table should be empty beforehand.
    void fillRows(int count) {
        MergeFileRecord r;
        r.path = pdf;
        r.displayName = "a.pdf";
        r.docType = 3;
        r.pageCount = r.endPage = 2;
        r.startPage = 1;
        for (int i = 0; i < count; ++i)
            dialog.table()->insertFileRow(r, i);
    }
    QStringList tips() const { return answers.tips; }
    QString nameField() { return dialog.findChild<QLineEdit*>("lineEdit_outPutFileName")->text(); }

    QTemporaryDir dir;
    QString pdf = makePdf(dir.filePath("a.pdf"), 2, "a");
    // Declared before the dialog, so it is in place while the dialog is built and until it is
    // destroyed.
    MessageAnswers answers;
    MergeDocumentDialog dialog;
};

TEST_F(MergeDialog, TheHundredthRowIsTheLastForFilesAndFolders) {
    choosePdf();
    // These leave one place, so of the three chosen files one is added and a single message covers
    // the other two.
    fillRows(99);
    answers.push(QStringList{pdf, makePdf(dir.filePath("b.pdf"), 1, "b"),
                             makePdf(dir.filePath("c.pdf"), 1, "c")});
    click("pushButton_addFile");
    EXPECT_EQ(dialog.table()->rowCount(), 100);
    EXPECT_EQ(tips(), QStringList{"合并文档最多支持添加100篇。"});
    EXPECT_EQ(QSettings().value("lastDir").toString(), dir.path());

    answers.push(dir.path()); // a folder add does nothing now
    click("pushButton_addFolder");
    EXPECT_EQ(dialog.table()->rowCount(), 100);
    // At the full hundred a folder add is silent; the one tip is still the earlier one.
    EXPECT_EQ(tips().size(), 1);
}

TEST_F(MergeDialog, AFolderAddStopsAtAHundredAndNeverFollowsLinks) {
    choosePdf();
    QDir(dir.path()).mkpath("sub/deeper");
    makePdf(dir.filePath("sub/x.pdf"), 1, "x");
    makePdf(dir.filePath("sub/deeper/y.pdf"), 1, "y");
    // This link leads from the deepest folder back to the top; followed, it would go round again
    // and also bring in a.pdf.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/deeper/loop")));
    ASSERT_TRUE(QFile::link(pdf, dir.filePath("sub/linked.pdf")));
    answers.push(dir.filePath("sub"));
    click("pushButton_addFolder");
    ASSERT_EQ(dialog.table()->rowCount(), 2);
    EXPECT_EQ(dialog.table()->fileRecordAt(0).displayName, "x.pdf");
    EXPECT_EQ(dialog.table()->fileRecordAt(1).displayName, "y.pdf");
    EXPECT_EQ(dialog.outputDir(), dir.filePath("sub"));

    // Here one place is left when the add starts, so the limit is met between the folder's two
    // files and, unlike a start at a hundred, is reported.
    dialog.table()->clearFileRows();
    fillRows(99);
    answers.push(dir.filePath("sub"));
    click("pushButton_addFolder");
    EXPECT_EQ(dialog.table()->rowCount(), 100);
    EXPECT_EQ(tips(), QStringList{"合并文档最多支持添加100篇。"});
}

TEST_F(MergeDialog, OutputNamesAreNumberedAndNothingIsOverwritten) {
    EXPECT_EQ(dialog.proposeOutputPath(dir.path(), "N", "pdf"), dir.filePath("N.pdf"));
    // The field is set one number past the path just returned: N.pdf leaves N1, and N1.pdf leaves
    // N2.
    EXPECT_EQ(nameField(), "N1");
    QFile(dir.filePath("N.pdf")).open(QIODevice::WriteOnly);
    EXPECT_EQ(dialog.proposeOutputPath(dir.path(), "N", "pdf"), dir.filePath("N1.pdf"));
    EXPECT_EQ(nameField(), "N2");
}

TEST_F(MergeDialog, LimitsAndLoadFailuresOfChosenFiles) {
    choosePdf();
    // Exactly 100 MiB is accepted, one byte more is refused: the PDF's own end is repeated
    // at the end of the padding, so the padded file still opens.
    auto padded = [&](const QString& name, qint64 size) {
        const QString path = makePdf(dir.filePath(name), 1, "pad");
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        const QByteArray content = file.readAll();
        // The copied end still works at its new place because the cross-reference offset in it
        // counts from the start of the file, where the original bytes stay.
        const QByteArray tail = "\n" + content.mid(content.lastIndexOf("startxref"));
        // The file is grown to the wanted size less the tail, so writing the tail lands on the
        // exact byte count.
        file.resize(size - tail.size());
        file.seek(size - tail.size());
        file.write(tail);
        return path;
    };
    // 100 * 1024 * 1024 = 104857600 bytes, the largest size still taken.
    const QString exact = padded("exact.pdf", 104857600);
    const QString over = padded("over.pdf", 104857601);
    const QString locked = makePdf(dir.filePath("locked.pdf"), 1, "l", "secret");
    const QString thick = makePdf(dir.filePath("thick.pdf"), 1500, "t");
    QFile text(dir.filePath("notes.zek")); // no PDF inside: not a document
    text.open(QIODevice::WriteOnly);
    text.write("plain words");
    text.close();
    // The order matters: the tips below come in the order of the refused files over, locked and
    // notes.
    answers.push(QStringList{exact, over, locked, thick, text.fileName()});
    click("pushButton_addFile");

    ASSERT_EQ(dialog.table()->rowCount(), 2);
    EXPECT_EQ(dialog.table()->fileRecordAt(0).displayName, "exact.pdf");
    const MergeFileRecord big = dialog.table()->fileRecordAt(1);
    EXPECT_EQ(big.pageCount, 1500);
    EXPECT_EQ(big.startPage, 1);
    // The full page count is kept, but the range proposed stops at page 1000.
    EXPECT_EQ(big.endPage, 1000);
    EXPECT_EQ(tips(), (QStringList{"添加失败，仅支持100MB以内的文档合并。",
                                   "添加失败，需要打开密码。", "添加失败，不支持的文件类型。"}));
    EXPECT_EQ(answers.fileNames.first(), "文件名：over.pdf");
}

TEST_F(MergeDialog, TheOpenDocumentThatFailsToLoadBecomesARow) {
    const QString locked = makePdf(dir.filePath("locked.pdf"), 1, "l", "secret");
    // A chosen file that fails to load gives a message and no row; the opened document gets an
    // unchecked row and no message.
    dialog.addOpenedDocument(locked, QString());
    EXPECT_EQ(dialog.findChild<QComboBox*>("comboBox_docType")->currentIndex(), 1);
    ASSERT_EQ(dialog.table()->rowCount(), 1);
    const MergeFileRecord row = dialog.table()->fileRecordAt(0);
    EXPECT_EQ(row.status, LoadFailed);
    EXPECT_FALSE(row.checked);
    EXPECT_EQ(row.statusTip, "添加失败，需要打开密码");
    EXPECT_TRUE(tips().isEmpty());

    // Its status explains itself and offers to remove it.
    answers.push(int(QDialog::Accepted));
    qobject_cast<QPushButton*>(dialog.table()->rowPart(0, "statusText"))->click();
    EXPECT_EQ(tips(), QStringList{"添加失败，需要打开密码，是否从列表中移除文档？"});
    EXPECT_EQ(dialog.table()->rowCount(), 0);
    EXPECT_TRUE(dialog.findChild<QComboBox*>("comboBox_docType")->isEnabled());
}

TEST_F(MergeDialog, OutputSuffixFollowsTheCheckedRows) {
    const QString zek = dir.filePath("书.zek");
    // PDF content under another suffix: it selects the first document type, and the output takes
    // the same suffix.
    makePdf(zek, 1, "z");
    dialog.addOpenedDocument(zek, QString());
    EXPECT_EQ(dialog.findChild<QComboBox*>("comboBox_docType")->currentIndex(), 0);
    dialog.findChild<QLineEdit*>("lineEdit_outPutFileName")->setText("out");
    click("pushButton_startMerge");
    ASSERT_TRUE(testsupport::waitFor([&] { return !dialog.isMerging(); }));
    EXPECT_EQ(dialog.outputPath(), dir.filePath("out.zek"));
    EXPECT_EQ(pageTexts(dialog.outputPath()), QStringList{"z 1"});
    EXPECT_EQ(dialog.table()->fileRecordAt(0).status, MergeSucceeded);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MergeDialog, RangeChecksGiveOneMessageWithinTwoHundredMilliseconds) {
    choosePdf();
    answers.push(QStringList{pdf});
    click("pushButton_addFile");
    // Lets more than the 200 millisecond span pass, so that an earlier check cannot swallow the
    // message expected here.
    QTest::qWait(250);
    // The start goes up before the end comes down, which makes the range 2 to 1.
    qobject_cast<QSpinBox*>(dialog.table()->rowPart(0, "startSpinBox"))->setValue(2);
    qobject_cast<QSpinBox*>(dialog.table()->rowPart(0, "endSpinBox"))->setValue(1);
    QElapsedTimer bothChecks;
    bothChecks.start();
    dialog.tableSpinBoxLostFocus(0);
    dialog.tableSpinBoxLostFocus(0);
    ASSERT_FALSE(tips().isEmpty());
    EXPECT_EQ(tips().first(), "起始页码必须小于等于结束页码");
    // A machine too busy to make both checks within the span may rightly give a second one.
    if (bothChecks.elapsed() < 199)
        EXPECT_EQ(tips().size(), 1);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButton_startMerge")->isEnabled());
    QTest::qWait(250);
    // A range of 1 to 1 is valid: a single page.
    qobject_cast<QSpinBox*>(dialog.table()->rowPart(0, "startSpinBox"))->setValue(1);
    dialog.tableSpinBoxLostFocus(0);
    EXPECT_TRUE(dialog.findChild<QPushButton*>("pushButton_startMerge")->isEnabled());
}

TEST_F(MergeDialog, EmptyingTheListKeepsTheOutputFolderAndEmptyNameIsRefused) {
    choosePdf();
    answers.push(QStringList{pdf});
    click("pushButton_addFile");
    // Blanks alone count as no name.
    dialog.findChild<QLineEdit*>("lineEdit_outPutFileName")->setText("  ");
    click("pushButton_startMerge");
    EXPECT_EQ(tips(), QStringList{"请设置输出文件名。"});
    EXPECT_FALSE(dialog.isMerging());

    answers.push(int(QDialog::Accepted));
    click("pushButton_clearList");
    EXPECT_EQ(dialog.table()->rowCount(), 0);
    EXPECT_EQ(nameField(), "合并文档");
    EXPECT_EQ(dialog.outputDir(), dir.path());
    EXPECT_TRUE(dialog.findChild<QComboBox*>("comboBox_docType")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButton_startMerge")->isEnabled());
}

// Whether anything listens to the button's click (its press or release). The check is
// protected; a pointer to it taken inside a class of the test's is not.
struct ClickListeners : QObject {
    static bool any(const QAbstractButton* button) {
        // Named through the derived class, the protected member is reachable, and the pointer's
        // type is that of QObject's own method, so it can be called on any button.
        const auto connected = &ClickListeners::isSignalConnected;
        for (const QMetaMethod signal : {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                         QMetaMethod::fromSignal(&QAbstractButton::pressed),
                                         QMetaMethod::fromSignal(&QAbstractButton::released)})
            if ((button->*connected)(signal))
                return true;
        return false;
    }
};

TEST_F(MergeDialog, EveryButtonOutsideTheTableShowsWhatItDoesAndTheTopRightOneClearsTheList) {
    dialog.show();
    // Positions are compared and a real click is sent below, so the window must be laid out on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    choosePdf();
    answers.push(QStringList{pdf});
    click("pushButton_addFile");
    ASSERT_EQ(dialog.table()->rowCount(), 1);
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        // Row buttons in the table are left out, as are those hidden within the dialog.
        if (!b->isVisibleTo(&dialog) || dialog.table()->isAncestorOf(b))
            continue;
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(!b->text().isEmpty() || !b->icon().isNull());
        // A click does something: no button stands there for show (an information picture
        // says what it has to say in its tool tip).
        if (b->text().isEmpty() && !b->toolTip().isEmpty())
            continue;
        EXPECT_TRUE(ClickListeners::any(b)) << "a click does nothing";
    }
    // The button furthest up and right in the dialog (rows within 5 pixels count as one).
    QPushButton* topRight = nullptr;
    QPoint best;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(&dialog) || dialog.table()->isAncestorOf(b))
            continue;
        // Positions are taken relative to the dialog, since buttons may sit in different parents.
        const QPoint at = b->mapTo(&dialog, QPoint(0, 0));
        // A button wins when it is more than 5 pixels higher, or within 5 pixels and further
        // right. At y 10 and y 13 two buttons share a row, so the greater x decides.
        if (!topRight || at.y() < best.y() - 5 ||
            (qAbs(at.y() - best.y()) <= 5 && at.x() > best.x())) {
            topRight = b;
            best = at;
        }
    }
    ASSERT_TRUE(topRight);
    EXPECT_EQ(topRight->objectName(), "pushButton_clearList");
    answers.push(int(QDialog::Accepted));
    // The click lands 4 pixels from the left edge rather than in the middle, so the edge of the
    // button has to respond too.
    QTest::mouseClick(topRight, Qt::LeftButton, Qt::NoModifier, QPoint(4, topRight->height() / 2));
    EXPECT_EQ(tips(), QStringList{"确定要移除列表中的所有文档吗？"});
    EXPECT_EQ(dialog.table()->rowCount(), 0);
}

} // namespace
