// EPUB books through the opening road: the book window registered with the book server, the
// ribbon hidden while a book is in front, the same book brought forward, a bad file refused and
// the book given back when its tab closes.
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "epubfixture.h"
#include "foundation/files/fileidentity.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/notices/toast.h"
#include "home/hometab.h"
#include "home/startform.h"
#include "web/showurlform.h"
#include "saribbonbar.h"
#include "web/epub/epubhelper.h"
#include "web/epub/epubmdichild.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <eventwait.h>

namespace {

class MainWindowEpub : public DocumentWindowTest {
protected:
    bool bookServed(const QString& key) {
        QString mime;
        return !window->epubHelper()->getResource(key, "OEBPS/content.opf", mime).isEmpty();
    }
    SARibbonBar* bar() const { return window->findChild<SARibbonBar*>(); }
};

} // namespace

TEST_F(MainWindowEpub, ABookOpensInItsOwnWindowAndTheRibbonStepsAside) {
    const QString book = dir.filePath("book.epub");
    ASSERT_TRUE(epubfixture::writeEpub3(book.toStdString()));
    const QString key = getFileID(book);
    ASSERT_EQ(window->openFile(book), 1);
    QMdiSubWindow* bookTab = window->mdiArea()->activeSubWindow();
    auto* reader = qobject_cast<EpubMdiChild*>(bookTab->widget());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->documentKey(), key);
    EXPECT_TRUE(bookServed(key));
    EXPECT_TRUE(bar()->isHidden());

    ASSERT_TRUE(open(makePdf("paper.pdf", 2)));
    EXPECT_FALSE(bar()->isHidden());
    window->setActiveSubWindow(bookTab);
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_EQ(window->openFile(book), 2);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);

    // Closing the tab takes the book out of the server.
    bookTab->close();
    EXPECT_TRUE(testsupport::waitFor([&] { return !bookServed(key); }));
}

TEST_F(MainWindowEpub, AFileThatIsNoBookIsRefused) {
    const QString bad = dir.filePath("bad.epub");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip archive");
    f.close();
    ScopedDialogAnswers answers;
    EXPECT_EQ(window->openFile(bad), -1);
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

// The start page's 拆分文档 with a book in front: the user hears that splitting needs a PDF.
TEST_F(MainWindowEpub, TheStartPagesSplitWithABookInFrontSaysItNeedsAPdf) {
    const QString book = dir.filePath("split.epub");
    ASSERT_TRUE(epubfixture::writeEpub3(book.toStdString()));
    ASSERT_EQ(window->openFile(book), 1);
    auto* start = qobject_cast<StartForm*>(window->homeTab()->page("start_form"));
    ASSERT_NE(start, nullptr);
    ScopedDialogAnswers answers;
    Toast::instance().dialog()->text()->clear();
    emit start->pageView()->transmitInvokeMethod(1, 0, "zekSplitDocument", {"split"});
    EXPECT_EQ(Toast::instance().dialog()->text()->text(),
              QStringLiteral("拆分文档需要PDF文档，请先打开PDF文档"));
    EXPECT_TRUE(answers.requests().isEmpty()) << "no split dialog for a book";
}
