// The local file browser over a generated folder tree: which rows appear and in what order, the
// back, forward and up histories, the pseudo-path "root", click detection, and rows following
// the page's width; a document row reaches the main window's opening road.
#include "homefixture.h"

#include "dialoganswers.h"
#include "home/browser/computerform.h"
#include "home/browser/filelist.h"
#include "home/browser/filelistitem.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <eventwait.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace hometest;

namespace {
// Keeps the list's own order and does not sort, so a comparison checks the order of the rows as
// well as their names.
QStringList rowTexts(FileList* list) {
    QStringList texts;
    for (FileListItem* row : list->rows())
        texts << row->text();
    return texts;
}

// Matches the whole text and gives nullptr if no row has it. The tests look a row up again after a
// change of folder instead of keeping the pointer.
FileListItem* row(FileList* list, const QString& text) {
    for (FileListItem* r : list->rows())
        if (r->text() == text)
            return r;
    return nullptr;
}

// sendEvent delivers straight to the widget and returns once it has been handled, so results can
// be checked at once and the widget need not be visible. The release reports NoButton as still
// held, as a real release of the only pressed button does.
void pressAndRelease(QWidget* target, QPoint press, QPoint release) {
    QMouseEvent down(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Builds a folder in which the entries that must not be listed have the latest times: .z.pdf at
// +8, b.txt at +7 and c at +6. One that slipped through the filter would stand at the top of the
// list.
class ComputerFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The offsets are all different, so newest first has exactly one right order and no ties.
        const qint64 t = 1700000000;
        makeFile(dir.filePath("c"), t + 6);
        makeFile(dir.filePath("a.PDF"), t + 5);
        makeFile(dir.filePath("b.txt"), t + 7);
        makeFile(dir.filePath("x.epub"), t + 3);
        makeFile(dir.filePath("y.zek"), t + 2);
        makeFile(dir.filePath(".z.pdf"), t + 8);
        QDir().mkpath(dir.filePath("sub/inner"));
        QFile::link(dir.filePath("a.PDF"), dir.filePath("link.pdf"));
        // Comes after mkpath, because creating "inner" changes the modification time of "sub" and
        // would undo the value set here.
        setTime(dir.filePath("sub"), t + 4);
    }
    // A folder's time cannot be set through QFile.
    static void setTime(const QString& path, qint64 t) {
        // The first element is the access time and the second the modification time; both get the
        // same whole second.
        const struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QTemporaryDir dir;
};
} // namespace

// The expected order follows the offsets 5, 4, 3 and 2, so the folder "sub" stands between
// documents and is not grouped ahead of them. "a.PDF" shows that the suffix is matched without
// regard to case, and link.pdf is absent although its target is listed.
TEST_F(ComputerFormTest, ListsFoldersAndDocumentsNewestFirst) {
    ComputerForm form;
    EXPECT_EQ(form.fileList()->currentPath(), FileList::defaultFolder());
    form.fileList()->setPath(dir.path());
    EXPECT_EQ(rowTexts(form.fileList()), QStringList({"a.PDF", "sub", "x.epub", "y.zek"}));
    EXPECT_EQ(form.pathLine()->text(), dir.path());
    EXPECT_TRUE(form.pathLine()->isReadOnly());
    EXPECT_FALSE(row(form.fileList(), "sub")->isFile());
    EXPECT_TRUE(row(form.fileList(), "a.PDF")->isFile());
    EXPECT_EQ(row(form.fileList(), "a.PDF")->path(), dir.filePath("a.PDF"));

    // A path that does not exist is still taken as the current one and shown in the path line;
    // only the rows are empty.
    form.fileList()->setPath(dir.filePath("missing"));
    EXPECT_TRUE(rowTexts(form.fileList()).isEmpty());
    EXPECT_EQ(form.pathLine()->text(), dir.filePath("missing"));
}

TEST_F(ComputerFormTest, HistoriesMoveLikeABrowsers) {
    QDir().mkpath(dir.filePath("A/B"));
    QDir().mkpath(dir.filePath("A/C"));
    ComputerForm form;
    FileList* list = form.fileList();
    const QString a = dir.filePath("A"), b = dir.filePath("A/B"), c = dir.filePath("A/C");
    list->setPath(a);
    // Whatever the back history holds at this point is kept as the base, so the later check does
    // not depend on which folder the form opened first.
    const QStringList start = list->backHistory();

    pressAndRelease(row(list, "B"), QPoint(5, 5), QPoint(5, 5));
    EXPECT_EQ(list->currentPath(), b);
    form.back();
    EXPECT_EQ(list->currentPath(), a);
    EXPECT_EQ(list->forwardHistory(), QStringList({b}));
    form.forward();
    EXPECT_EQ(list->currentPath(), b);
    form.back();
    // At this point B lies ahead in the forward history. Opening C by a click has to discard it,
    // and the back history must hold the base and A, with no trace of B.
    pressAndRelease(row(list, "C"), QPoint(5, 5), QPoint(5, 5));
    EXPECT_EQ(list->currentPath(), c);
    EXPECT_TRUE(list->forwardHistory().isEmpty());
    EXPECT_EQ(list->backHistory(), start + QStringList({a}));
    form.forward(); // nothing ahead
    EXPECT_EQ(list->currentPath(), c);

    form.back_up();
    EXPECT_EQ(list->currentPath(), a);

    // Up from "/" shows "root", Up again changes nothing.
    list->setPath("/");
    // Only the first two rows are compared, since the others depend on what the machine has in its
    // root directory.
    QStringList atSlash = rowTexts(list);
    EXPECT_EQ(atSlash.mid(0, 2), QStringList({"桌面", "文档"}));
    form.back_up();
    EXPECT_EQ(list->currentPath(), "root");
    EXPECT_EQ(form.pathLine()->text(), "此设备");
    EXPECT_EQ(rowTexts(list), QStringList({"桌面", "文档", "/"}));
    // Recorded at "root" to show that a further Up adds no entry. With an extra one, the back step
    // below would land on "root" again and not on "/".
    const QStringList back = list->backHistory();
    form.back_up();
    EXPECT_EQ(list->currentPath(), "root");
    EXPECT_EQ(list->backHistory(), back);
    form.back();
    EXPECT_EQ(list->currentPath(), "/");
}

// One pixel of movement is enough to cancel the click: a press at (10, 10) with a release at (11,
// 10) emits nothing and leaves the folder unchanged. The same spy then counts 1, which can only
// come from the second pair.
TEST_F(ComputerFormTest, AClickNeedsPressAndReleaseAtTheSamePoint) {
    ComputerForm form;
    form.fileList()->setPath(dir.path());
    FileListItem* sub = row(form.fileList(), "sub");
    QSignalSpy clicked(sub, &FileListItem::clicked);
    pressAndRelease(sub, QPoint(10, 10), QPoint(11, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(form.fileList()->currentPath(), dir.path());
    pressAndRelease(sub, QPoint(10, 10), QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(form.fileList()->currentPath(), dir.filePath("sub"));
}

TEST_F(ComputerFormTest, RowsWidenWithThePage) {
    ComputerForm form;
    form.fileList()->setPath(dir.path());
    form.resize(500, 400);
    form.show();
    FileListItem* first = form.fileList()->rows().first();
    // The row gets its width from layout work done in the event loop after show, so the test waits
    // for it before taking the first measure.
    ASSERT_TRUE(testsupport::waitFor([&] { return first->width() > 0; }));
    const int narrow = first->width();
    form.resize(900, 400);
    // The form grows by 400 pixels and the row must gain at least 300 of them, which leaves some
    // room for whatever does not stretch in step.
    EXPECT_TRUE(testsupport::waitFor([&] { return first->width() >= narrow + 300; }))
        << narrow << " " << first->width();
}

class BrowserInWindowTest : public HomeWindow {};

// The browser page is still hidden here, yet the click works because the events are sent to the
// row directly.
TEST_F(BrowserInWindowTest, ADocumentRowAsksTheMainWindowToOpenIt) {
    QTemporaryDir folder;
    makeFile(folder.filePath("paper.pdf"));
    auto* form = home->form().computer_form;
    EXPECT_TRUE(form->isHidden());
    EXPECT_TRUE(home->form().download_form->isHidden());
    form->fileList()->setPath(folder.path());
    ScopedDialogAnswers answers; // the file is no real PDF: the opening road's box
    QSignalSpy opened(window.get(), &MainWindow::openRequested);
    pressAndRelease(row(form->fileList(), "paper.pdf"), QPoint(3, 3), QPoint(3, 3));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0), QList<QVariant>({folder.filePath("paper.pdf"), QString()}));
    // Unlike a folder row, a document row leaves the browser in the folder it was showing.
    EXPECT_EQ(form->fileList()->currentPath(), folder.path());
}
