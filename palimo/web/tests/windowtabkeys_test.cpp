// The window's tab keys in the real browser, offscreen: Ctrl+Tab and Ctrl+Shift+Tab pressed with
// the keyboard in a page view, on the start page or in a book step through the title bar's
// places in their order (home, then each document tab left to right) and wrap round, the shown
// page following the highlighted place.
#include "dialoganswers.h"
#include "document/mdichild.h"
#include "epubfixture.h"
#include "fakeservices.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "home/startform.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pdffixture.h"
#include "realbrowser.h"
#include "servedmainwindow.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/epub/epubmdichild.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <eventwait.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

class WindowTabKeys : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::realBrowser();
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        window->resize(900, 700);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::kEventDeadlineMs));
        // The start page shows once it has loaded.
        ASSERT_TRUE(testsupport::browserWait([this] { return startPage()->isVisible(); }));
    }
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
    }

    QString makePdf(const QString& name) {
        const QString path = dir.filePath(name);
        testsupport::PdfFixture f;
        for (int page = 1; page <= 2; ++page) {
            f.addPage(300, 400);
            f.text(40, 60, 14, "Page " + std::to_string(page));
        }
        f.save(path.toStdString());
        return path;
    }
    ShowUrlForm* startPage() const {
        return qobject_cast<StartForm*>(window->homeTab()->page("start_form"))->pageView();
    }
    QWidget* shownWidget(int position) const {
        if (position == 0)
            return window->homeTab();
        return window->mdiArea()->subWindowList().value(position - 1)->widget();
    }
    // Clicks the place's tab (or the home button), then into what it shows; the focused widget.
    QWidget* focusInto(int position) {
        TitleBarWithTab* bar = window->titleBar();
        if (position == 0)
            QTest::mouseClick(bar->findChild<QAbstractButton*>("btnHome"), Qt::LeftButton);
        else
            QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {},
                              bar->tabBar()->tabRect(position).center());
        QWidget* target = nullptr;
        QPoint point;
        if (position == 0) {
            target = startPage()->view();
        } else if (auto* book = qobject_cast<EpubMdiChild*>(shownWidget(position))) {
            target = book->webView();
        } else if (auto* child = qobject_cast<MdiChild*>(shownWidget(position))) {
            target = child->getPageRender(0)->viewport();
        }
        if (!target)
            return nullptr;
        while (target->focusProxy()) // the browser's own input widget
            target = target->focusProxy();
        // Low in the middle: on the start page below its search row, in a book on its text.
        point = QPoint(target->width() / 2, target->height() - 40);
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        QWidget* focus = QApplication::focusWidget();
        QWidget* shown = shownWidget(position);

        return focus && (focus == shown || shown->isAncestorOf(focus)) ? focus : nullptr;
    }
    // The title bar highlights position, and the page stack shows what belongs to it.
    ::testing::AssertionResult isShown(int position) const {
        TitleBarWithTab* bar = window->titleBar();
        const bool shown = QTest::qWaitFor(
            [&] {
                const bool highlighted =
                    position == 0 ? bar->currentTab() == 0 &&
                                        bar->findChild<QAbstractButton*>("btnHome")->isChecked()
                                  : bar->currentTab() == position;
                return highlighted && shownWidget(position)->isVisible();
            },
            3000);
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the title bar is at " << bar->currentTab();
    }

    FakeServices services;
    ScopedDialogAnswers answers; // whatever box comes is answered, never blocks
    std::unique_ptr<MainWindow> window;
    QTemporaryDir dir;
};

} // namespace

TEST_F(WindowTabKeys, CtrlTabStepsRightAndCtrlShiftTabLeftFromPagesTheStartPageAndBooks) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(window->openFile(makePdf("first.pdf")), 1);
    const QString book = dir.filePath("book.epub");
    ASSERT_TRUE(epubfixture::writeEpub3(book.toStdString()));
    ASSERT_EQ(window->openFile(book), 1);
    ASSERT_EQ(window->openFile(makePdf("third.pdf")), 1);
    ASSERT_EQ(window->titleBar()->tabCount(), 4); // home's place and three documents
    auto* reader = qobject_cast<EpubMdiChild*>(shownWidget(2));
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(testsupport::waitForPageValue(
                    reader->webView(), "String(!!document.getElementById('content'))",
                    [](const QString& v) { return v == "true"; }) == "true");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        int from;
        Qt::Key key; // Shift+Tab arrives as Backtab from the keyboard
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {0, Qt::Key_Tab, ctrl, 1},          {1, Qt::Key_Tab, ctrl, 2},
        {2, Qt::Key_Tab, ctrl, 3},          {3, Qt::Key_Tab, ctrl, 0},
        {0, Qt::Key_Backtab, ctrlShift, 3}, {3, Qt::Key_Backtab, ctrlShift, 2},
        {2, Qt::Key_Backtab, ctrlShift, 1}, {1, Qt::Key_Backtab, ctrlShift, 0},
        {2, Qt::Key_Tab, ctrlShift, 1},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.from) +
                                 (c.key == Qt::Key_Tab ? " Tab " : " Backtab ") +
                                 std::to_string(int(c.modifiers));
        QWidget* focus = focusInto(c.from);
        ASSERT_NE(focus, nullptr) << name;
        ASSERT_TRUE(isShown(c.from)) << name;
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_TRUE(isShown(c.to)) << name << " -> " << c.to;
    }
    // Twice in a row from the keyboard alone: the second press starts where the first ended.
    QWidget* last = focusInto(3);
    ASSERT_NE(last, nullptr);
    QTest::keyClick(last, Qt::Key_Tab, ctrl);
    ASSERT_TRUE(isShown(0));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_Tab, ctrl);
    EXPECT_TRUE(isShown(1));
}
