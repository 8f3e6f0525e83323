// MainWindow: the commands that act on the active document, forwarded to its active view.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/pagerange.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/actionstaterules.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "ribbon/window/mdichildproxy.h"
#include "saribbonwidgets.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <cstdlib>

// Routes the main window's commands to the document in front. The one-line slots look up the
// active view on every call, invoke one method on it and do nothing when no document window is
// active. In a document window, pane 2 stands for whichever view is active, while 0 and 1 address
// the main and the split view themselves, for work that must reach a particular one. Slots fed by
// typed text check it before acting, and the ones that change annotation display or page range
// also bring the ribbon's own widgets into line with the result.
MdiChildProxy* MainWindow::activeDocumentWindow() const
{
    QMdiSubWindow* sub = m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
    return sub ? qobject_cast<MdiChildProxy*>(sub->widget()) : nullptr;
}

PageRender* MainWindow::activeView() const
{
    MdiChildProxy* window = activeDocumentWindow();
    return window ? window->getPageRender(2) : nullptr;
}

namespace {
// The single null check behind the forwarding slots: without a view the call is dropped silently.
// The callable runs before this returns, so a lambda may capture the caller's arguments.
template <typename F>
void onView(PageRender* view, F&& f)
{
    if (view)
        f(*view);
}
} // namespace

void MainWindow::firstPage() { onView(activeView(), [](PageRender& v) { v.firstPage(); }); }
void MainWindow::prevPage() { onView(activeView(), [](PageRender& v) { v.prevPage(); }); }
void MainWindow::nextPage() { onView(activeView(), [](PageRender& v) { v.nextPage(); }); }
void MainWindow::lastPage() { onView(activeView(), [](PageRender& v) { v.lastPage(); }); }
void MainWindow::goBackward() { onView(activeView(), [](PageRender& v) { v.goBackward(); }); }
void MainWindow::goForward() { onView(activeView(), [](PageRender& v) { v.goForward(); }); }
void MainWindow::zoomin() { onView(activeView(), [](PageRender& v) { v.zoomIn(); }); }
void MainWindow::zoomout() { onView(activeView(), [](PageRender& v) { v.zoomOut(); }); }
void MainWindow::realsize() { onView(activeView(), [](PageRender& v) { v.actualSize(); }); }
void MainWindow::fitwidth() { onView(activeView(), [](PageRender& v) { v.fitWidth(); }); }
void MainWindow::fitheight() { onView(activeView(), [](PageRender& v) { v.fitHeight(); }); }
void MainWindow::rotateAllPage_clock() { onView(activeView(), [](PageRender& v) { v.rotateAllPages(90); }); }
void MainWindow::roteteCurrentPage_clock() { onView(activeView(), [](PageRender& v) { v.rotateCurrentPage(90); }); }
void MainWindow::prevResult() { onView(activeView(), [](PageRender& v) { v.prevResult(); }); }
void MainWindow::nextResult() { onView(activeView(), [](PageRender& v) { v.nextResult(); }); }
void MainWindow::handTool() { onView(activeView(), [](PageRender& v) { v.setHandMode(); }); }
void MainWindow::selectText() { onView(activeView(), [](PageRender& v) { v.setSelectTextMode(); }); }
void MainWindow::selectImage() { onView(activeView(), [](PageRender& v) { v.setSelectImageMode(); }); }
void MainWindow::ocr() { onView(activeView(), [](PageRender& v) { v.setOcrMode(); }); }
// Two steps in a fixed order: the document window runs its own command first, and only afterwards
// is the active view looked up and switched to its full-file mode. Either step is skipped on its
// own when its target is missing.
void MainWindow::ocrFullFile() {
    if (MdiChild* child = activeMdiChild())
        child->runFullOcrCommand();
    onView(activeView(), [](PageRender& v) { v.setOcrFullFileMode(); });
}
void MainWindow::translateClick() {
    if (MdiChild* child = activeMdiChild())
        child->openTranslateView(false);
}

void MainWindow::wordTranslateClick() { onView(activeView(), [](PageRender& v) { v.setWordTranslateMode(); }); }
// This command and the next two share one mode setter and differ only in the number they pass, so
// the numbers must stay distinct and agree with what setFreeTextMode() expects.
void MainWindow::freeText() { onView(activeView(), [](PageRender& v) { v.setFreeTextMode(15); }); }
void MainWindow::textBox() { onView(activeView(), [](PageRender& v) { v.setFreeTextMode(16); }); }
void MainWindow::indicationBox() { onView(activeView(), [](PageRender& v) { v.setFreeTextMode(17); }); }
void MainWindow::addNoteHighlightText() { onView(activeView(), [](PageRender& v) { v.addNoteHighlightText(); }); }
void MainWindow::addNoteUnderLineText() { onView(activeView(), [](PageRender& v) { v.addNoteUnderLineText(); }); }
void MainWindow::addNoteWavyLineText() { onView(activeView(), [](PageRender& v) { v.addNoteWavyLineText(); }); }
void MainWindow::addNoteCrossoutText() { onView(activeView(), [](PageRender& v) { v.addNoteCrossoutText(); }); }
void MainWindow::addNoteRectangle() { onView(activeView(), [](PageRender& v) { v.setRectangleMode(); }); }
void MainWindow::addNoteLine() { onView(activeView(), [](PageRender& v) { v.setLineMode(); }); }
void MainWindow::addNoteCurve() { onView(activeView(), [](PageRender& v) { v.setCurveMode(); }); }
void MainWindow::addNoteMarkerCurve() { onView(activeView(), [](PageRender& v) { v.setMarkerCurveMode(); }); }
void MainWindow::addNoteEllipse() { onView(activeView(), [](PageRender& v) { v.setEllipseMode(); }); }
void MainWindow::addAnnotationNote() { onView(activeView(), [](PageRender& v) { v.setAnnotationNoteMode(); }); }
void MainWindow::CallEraser() { onView(activeView(), [](PageRender& v) { v.setEraserMode(); }); }
void MainWindow::addNoteBookMark() { onView(activeView(), [](PageRender& v) { v.addPageBookmark(); }); }
void MainWindow::unDo() { onView(activeView(), [](PageRender& v) { v.undo(1); }); }
void MainWindow::reDo() { onView(activeView(), [](PageRender& v) { v.redo(1); }); }
void MainWindow::selectAllPages() { onView(activeView(), [](PageRender& v) { v.selectAllPages(true); }); }
void MainWindow::onKeyCtrlAPressed() { onView(activeView(), [](PageRender& v) { v.onKeyCtrlAPressed(); }); }
void MainWindow::copy() { onView(activeView(), [](PageRender& v) { v.copy(); }); }
void MainWindow::enhancedCopy() { onView(activeView(), [](PageRender& v) { v.enhancedCopy(); }); }

void MainWindow::OnShowLeftSideControl(bool bShow)
{
    if (MdiChild* window = activeMdiChild())
        window->ShowLeftSideCtrl(bShow);
}

// The orientation goes along even when the action is being unchecked; the flag alone tells
// setSplitView() which way the change goes. splitVertical() works the same way with the other
// orientation.
void MainWindow::splitHorizon(bool checked)
{
    if (MdiChild* window = activeMdiChild())
        window->setSplitView(checked, Qt::Horizontal);
}

void MainWindow::splitVertical(bool checked)
{
    if (MdiChild* window = activeMdiChild())
        window->setSplitView(checked, Qt::Vertical);
}

void MainWindow::callWordCountDlg()
{
    if (MdiChild* window = activeMdiChild())
        window->showWordCountDialog();
}

void MainWindow::lockAllActionsForLockGesture(PageRender* view, bool lock)
{
    if (m_ribbon)
        m_ribbon->stateRules().lockAllActionsForLockGesture(view, lock);
}

void MainWindow::setPageShowMode(int pagemode)
{
    onView(activeView(), [pagemode](PageRender& v) { v.setPageShowMode(pagemode); });
}

void MainWindow::scrollToPreOrNextPagePart(int iDirection, int iStep)
{
    MdiChildProxy* window = activeDocumentWindow();
    // Addresses the main view, pane 0, and not the active one: with a split open, the scroll goes
    // to the main view even while the other pane is active.
    onView(window ? window->getPageRender(0) : nullptr,
           [=](PageRender& v) { v.scrollPagePart(iDirection, iStep); });
}

void MainWindow::OnDisplayNoteControl(bool bShow)
{
    MdiChildProxy* window = activeDocumentWindow();
    if (!window || !m_ribbon)
        return;
    // The action's text is the only record of whether annotations show, so the strings compared
    // here and set below must stay identical, translation included. Called with false while it
    // reads "隐藏标注", show becomes false and the text turns to "显示标注"; a second call with false then
    // shows them again. Called with true, annotations are shown whatever the text says.
    QAction* action = m_ribbon->actions().actionShowNote;
    // A call with false toggles: the action reads "隐藏标注" while annotations show.
    const bool show = bShow || action->text() != tr("隐藏标注");
    onView(window->getPageRender(0), [show](PageRender& v) { v.setNotesVisible(show); });
    PageRender* split = window->getPageRender(1);
    if (split && split->isVisible())
        split->setNotesVisible(show);
    const QString folder = ThemeHelper::picPath();
    // Icon and text name what the next click will do, not the present state: visible annotations
    // get the "note_hide" picture.
    const QString base = show ? QStringLiteral("note_hide") : QStringLiteral("note_show");
    QIcon icon(folder + base + ".png");
    icon.addFile(folder + base + "_grey.png", QSize(), QIcon::Disabled);
    action->setIcon(icon);
    action->setText(show ? tr("隐藏标注") : tr("显示标注"));
    // Annotation tools make no sense on hidden annotations.
    QActionGroup* tools = m_ribbon->ribbon().noteToolGroup();
    if (!show && tools && tools->checkedAction())
        tools->checkedAction()->setChecked(false);
}

void MainWindow::turnToPage()
{
    // Only works as a slot: sender() is null on a direct call, and the inherits() check turns away
    // line edits of other classes.
    auto* edit = qobject_cast<QLineEdit*>(sender());
    PageRender* view = activeView();
    if (!edit || !edit->inherits("SARibbonLineEdit") || !view)
        return;
    // atoi() reads leading digits and yields 0 when there are none: "12abc" asks for page 12 and
    // "abc" for page 0. The range is not checked here, so gotoPage() receives the number as typed.
    view->gotoPage(std::atoi(edit->text().toLatin1().constData()), 0, 0, 0, false);
    // Needs no null check, since a non-null active view can only have come from an active document
    // window.
    activeDocumentWindow()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::zoomTo()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    PageRender* view = activeView();
    if (!edit || !view)
        return;
    // Read before any change, so that rejected input puts the zoom in force back into the box.
    QString current = QStringLiteral("%1%").arg(view->zoomPercent());
    QString typed = edit->text().trimmed();
    if (typed.endsWith(QLatin1Char('%')))
        typed.chop(1);
    bool number = false;
    const int v = typed.toInt(&number);
    // Both ends count, so "25%" and "300" pass while "24", "301" and "abc" do not. The view has
    // the last word: if setZoomPercent() returns false, the old percentage is shown again.
    if (number && v >= 25 && v <= 300 && view->setZoomPercent(v)) {
        current = QStringLiteral("%1%").arg(v);
        if (auto* box = qobject_cast<QComboBox*>(edit->parentWidget()))
            box->setCurrentIndex(box->findData(current, Qt::DisplayRole, Qt::MatchFixedString));
    }
    // Must follow the index change above: a zoom such as 137% that is not in the list gives index
    // -1, which clears an editable box's text, and this line writes it back.
    edit->setText(current);
    view->setFocus(Qt::OtherFocusReason);
}

void MainWindow::scrollHorizontally(bool left)
{
    PageRender* view = activeView();
    if (!view)
        return;
    // While the bar is visible the step is 10 units and setValue() stops at the bar's ends, so the
    // page does not turn there. Only a page without a visible bar turns, backwards for left and
    // forwards otherwise.
    QScrollBar* bar = view->horizontalScrollBar();
    if (bar->isVisible())
        bar->setValue(bar->value() + (left ? -10 : 10));
    else if (left)
        prevPage();
    else
        nextPage();
}

void MainWindow::onEditPageRangeEdited()
{
    MdiChildProxy* window = activeDocumentWindow();
    if (!window || !m_ribbon)
        return;
    PageSubsetBox* subset = m_ribbon->ribbon().pageSubsetBox();
    QComboBox* box = subset->comboBox();
    const QString text = box->currentText();
    // A subset's name is that subset: chosen from the list it has acted already, typed it is
    // chosen now.
    if (const int index = box->findText(text); index >= 0) {
        if (index != box->currentIndex())
            box->setCurrentIndex(index);
        return;
    }
    window->setPageSubsetText(text);
    PageRender* main = window->getPageRender(0);
    // Without a main view the page count passed is 0. A positive status accepts the text; zero and
    // negative ones both reset the selection, but only zero with non-empty text brings up the
    // warning.
    const int status = getValidPageFormatTyp_withPageRange(text, 1, main ? main->pageCount() : 0);
    if (status <= 0) {
        emit window->ownSetEditPageSelectChange(5, QString());
        subset->setSelectedCount(0);
        box->clearEditText();
        if (status == 0 && !text.isEmpty())
            showWarningBox(this, tr("输入的页码范围无效，请重新输入。"));
    } else {
        emit window->ownSetEditPageSelectChange(6, text);
        subset->setSelectedCount(getPageCountOfPageRange(text));
    }
    // A range is no subset: the box chooses no item and keeps what it shows.
    const QSignalBlocker block(box);
    // Taken before the index becomes -1, because that clears the edit text. After a rejected range
    // this is already the empty string. The signal blocker above keeps both changes from being
    // announced as a new choice by the user.
    const QString shown = box->currentText();
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

void MainWindow::onUpdateEditPage(int kind, QString range)
{
    if (!m_ribbon)
        return;
    m_ribbon->ribbon().onUpdateEditPage(kind, range);
    if (MdiChildProxy* window = activeDocumentWindow())
        window->setPageSubsetText(range);
}

void MainWindow::refreshAllPageViews()
{
    if (!m_mdiArea)
        return;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* window = qobject_cast<MdiChildProxy*>(sub->widget());
        PageRender* main = window ? window->getPageRender(0) : nullptr;
        if (!main)
            continue;
        // Every document's cached pages go, but layout and repaint run only for windows reporting
        // themselves active.
        main->clearPageCache();
        const bool active = window->isActiveWindow();
        if (active) {
            main->updateLayout();
            main->repaintView();
        }
        if (PageRender* split = window->getPageRender(1)) {
            split->clearPageCache();
            if (active) {
                // The split view may be closed during the 100 ms wait; the QPointer then reads
                // null and the call does nothing. With the main window as context, the timer's
                // call is also dropped if that window is destroyed first.
                QPointer<PageRender> later(split);
                QTimer::singleShot(100, this, [later] {
                    if (later) {
                        later->updateLayout();
                        later->repaintView();
                    }
                });
            }
        }
    }
}

void MainWindow::activateDocumentTab(const QString& path)
{
    PageRender* current = activeView();
    if ((current && current->filePath() == path) || !m_mdiArea || !m_titleBar)
        return;
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    for (int i = 0; i < subs.size(); ++i) {
        auto* window = qobject_cast<MdiChildProxy*>(subs[i]->widget());
        PageRender* view = window ? window->getPageRender(2) : nullptr;
        if (view && view->filePath() == path) {
            // Tab numbers run one ahead of the subwindow list, so the window at index 2 is tab 3.
            // This relies on the tabs standing in the order of subWindowList(), which by default
            // is creation order.
            m_titleBar->setCurrentTab(i + 1);
            return;
        }
    }
}

// The rectangle is relative to the area's parent widget, not to the screen, and is empty while
// there is no area.
QRect MainWindow::mdiAreaGeometry() const
{
    return m_mdiArea ? m_mdiArea->geometry() : QRect(0, 0, 0, 0);
}
