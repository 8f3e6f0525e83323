// The main window's commands reach the active document window's active view, and nothing
// happens while the active sub-window holds no document window.
#include "pageview/view/pagerender.h"
#include "pageview/shared/toolmode.h"
#include "ribbon/window/mdichildproxy.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "shell/window/mainwindow.h"

#include "dialoganswers.h"
#include "saribbonwidgets.h"
#include "shownmainwindow.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A document window around a page view without a document.
class FakeDocument : public MdiChildProxy {
public:
    // The view is made after the MdiChildProxy base, so the pointer it receives already refers to
    // a built proxy.
    FakeDocument() : view(new PageRender(nullptr, this, 0, this, QString(), nullptr, nullptr, QString())) {}
    // The index is ignored: whichever view is asked for, the commands get this one.
    PageRender* getPageRender(int) const override { return view; }
    bool isPageDocument() const override { return true; }
    PageRender* view;
};

class MainWindowCommands : public ShownMainWindow {};

TEST_F(MainWindowCommands, ToolZoomAndBoxCommandsReachTheActiveView) {
    auto* document = new FakeDocument;
    // Nothing activates the sub-window by hand; adding it is enough to make it the commands'
    // target.
    window.addDocumentWindow(document, QIcon(), "doc");
    PageRender* view = document->view;
    window.selectText();
    EXPECT_EQ(view->toolMode(), ToolMode::SelectText);
    window.indicationBox();
    EXPECT_EQ(view->toolMode(), ToolMode::FreeText);
    // The mode alone does not tell this box from other free text, so the kind is checked too.
    EXPECT_EQ(view->freeTextKind(), 17);
    window.handTool();
    EXPECT_EQ(view->toolMode(), ToolMode::Hand);

    // A view without a document starts at zoom 0, so a known value is set before stepping from 100
    // to 125.
    view->setZoomPercent(100);
    window.zoomin();
    EXPECT_EQ(view->zoomPercent(), 125);

    // The zoom box: a value in range applies, one outside gives the current zoom back.
    QLineEdit edit;
    // zoomTo takes no text: it is reached through the edit's signal and writes the resulting zoom
    // back into that edit.
    QObject::connect(&edit, &QLineEdit::editingFinished, &window, &MainWindow::zoomTo);
    edit.setText("150");
    emit edit.editingFinished();
    EXPECT_EQ(view->zoomPercent(), 150);
    EXPECT_EQ(edit.text(), "150%");
    // One value below the range, one above it and one that is no number; each must leave the view
    // at the 150 set before.
    for (const char* text : {"20", "301", "abc"}) {
        edit.setText(text);
        emit edit.editingFinished();
        EXPECT_EQ(view->zoomPercent(), 150);
        EXPECT_EQ(edit.text(), "150%") << text;
    }

    // Both calls pass false, so the outcome follows from the current visibility and not from the
    // argument.
    window.OnDisplayNoteControl(false); // shown: toggles to hidden
    EXPECT_FALSE(view->notesVisible());
    window.OnDisplayNoteControl(false); // and back
    EXPECT_TRUE(view->notesVisible());
}

TEST_F(MainWindowCommands, NothingHappensWithoutADocumentWindow) {
    auto* document = new FakeDocument;
    window.addDocumentWindow(document, QIcon(), "doc");
    // Added last, the label becomes the active sub-window while the document stays open behind it.
    window.addDocumentWindow(new QLabel("web page"), QIcon(), "web");
    window.selectText();
    window.zoomin();
    // Hand and 0 are the values of an untouched view; a command that fell back to the open
    // document would have left SelectText here.
    EXPECT_EQ(document->view->toolMode(), ToolMode::Hand);
    EXPECT_EQ(document->view->zoomPercent(), 0);
}

TEST_F(MainWindowCommands, PageEditRangeThatDoesNotFitSelectsNothing) {
    auto* document = new FakeDocument; // no pages: every range lies outside the document
    window.addDocumentWindow(document, QIcon(), "doc");
    auto* ribbon = window.findChild<MainRibbon*>();
    ASSERT_NE(ribbon, nullptr);
    PageSubsetBox* subset = ribbon->pageSubsetBox();
    QSignalSpy changes(document, &MdiChildProxy::ownSetEditPageSelectChange);
    ScopedDialogAnswers answers;
    // The empty text and "abc" give no range and pass without a warning; "1-2" is a range, but
    // lies outside a document of no pages, so it warns once.
    const struct {
        const char* text;
        int warnings;
    } cases[] = {{"", 0}, {"abc", 0}, {"1-2", 1}};
    // The recorded requests add up over the loop, so the expected count is a running total: 0, 0,
    // 1.
    int expectedWarnings = 0;
    for (const auto& c : cases) {
        subset->comboBox()->setEditText(c.text);
        window.onEditPageRangeEdited();
        expectedWarnings += c.warnings;
        EXPECT_EQ(answers.requests().size(), expectedWarnings) << c.text;
        EXPECT_EQ(subset->label()->text(), QString("选中0页")) << c.text;
        // The document keeps the text as typed even when it selects nothing.
        EXPECT_EQ(document->pageSubsetText(), QString(c.text));
        ASSERT_FALSE(changes.isEmpty());
        // Takes the newest signal, so an edit may announce its change more than once.
        EXPECT_EQ(changes.takeLast().at(0).toInt(), 5);
    }
}

} // namespace
