// PageRender: the state of one main-window action, chosen by its action id.
#include "pageview/view/pagerender.h"

#include "pageview/shared/toolmode.h"

#include "pageview/shared/pageviewhost.h"

#include "ribbon/actions/actionids.h"
#include "ribbon/window/mdichildproxy.h"

#include <QAction>
#include <QMenu>
#include <QFileInfo>
#include <QSplitter>
#include <QWidgetAction>

namespace {

// Checked and enabled go together here: an action handled this way stays clickable even when its
// mode is not current, so the user can switch to it. Rules that may disable an action call
// setEnabled directly instead.
void setChecked(QAction* action, bool checked)
{
    action->setChecked(checked);
    action->setEnabled(true);
}

// The text travels as the default widget's window title. A plain QAction, or a widget action
// without a default widget, is only enabled.
void setDefaultWidgetTitle(QAction* action, const QString& title)
{
    action->setEnabled(true);
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        if (QWidget* widget = widgetAction->defaultWidget())
            widget->setWindowTitle(title);
    }
}

// Split view: the view's splitter holds two widgets, the second shown, in the orientation.
bool splitIn(const QWidget* view, Qt::Orientation orientation)
{
    // The splitter must be the view's direct parent; any other parent makes the cast null and the
    // answer false. isVisible() also needs visible ancestors, so a split inside a hidden window
    // counts as not split.
    const auto* splitter = qobject_cast<const QSplitter*>(view->parentWidget());
    return splitter && splitter->count() == 2 && splitter->widget(1)->isVisible()
        && splitter->orientation() == orientation;
}

// Ids checked while a tool mode is current: {id, mode}.
constexpr std::pair<int, int> kToolIds[] = {
    {ActionId::Hand, ToolMode::Hand},           {ActionId::Select, ToolMode::SelectText},
    {ActionId::SelectImage, ToolMode::SelectImage}, {ActionId::Highlight, ToolMode::Highlight},
    {ActionId::Underline, ToolMode::Underline}, {ActionId::WavyLine, ToolMode::WavyLine},
    {ActionId::Strikeout, ToolMode::CrossOut},  {ActionId::Rectangle, ToolMode::Rectangle},
    {32, 10},                                   {ActionId::Ellipse, ToolMode::Ellipse},
    {ActionId::Line, ToolMode::Line},           {ActionId::Curve, ToolMode::Curve},
    {ActionId::Marker, ToolMode::Marker},       {ActionId::Eraser, ToolMode::Eraser},
    {ActionId::Note, ToolMode::StickyNote},     {ActionId::WordTranslate, ToolMode::WordTranslate},
    {ActionId::Ocr, ToolMode::OcrRegion}};

// Ids checked while a layout or a scale mode is current: {id, value}.
constexpr std::pair<int, int> kLayoutIds[] = {
    {ActionId::SinglePage, PageRender::SinglePage}, {ActionId::ContinuousPage, PageRender::Continuous},
    {ActionId::DoublePage, PageRender::Facing}, {ActionId::DoubleContinuousPage, PageRender::ContinuousFacing}};
constexpr std::pair<int, int> kScaleIds[] = {{ActionId::RealSize, LayoutState::ActualSize},
                                             {ActionId::FitWidth, LayoutState::FitWidth},
                                             {ActionId::FitHeight, LayoutState::FitHeight}};

// Applies the first table rule for id; false when the id has none.
template <size_t N>
bool checkByTable(QAction* action, int id, const std::pair<int, int> (&table)[N], int current)
{
    // The return value means "this id was handled", not "the action is checked": a matching id
    // whose value is not current gets unchecked and still returns true. N is deduced from the
    // array, so tables can grow without a separate length.
    for (const auto& [tableId, value] : table) {
        if (tableId == id) {
            setChecked(action, current == value);
            return true;
        }
    }
    return false;
}

} // namespace

// Wraps the action in a one-element list, so a single update passes the same split-view test and
// rule order as a batch.
void PageRender::updateActionState(QAction* action, const DocumentWindowState* window)
{
    if (action)
        updateActionStates({action}, window);
}

void PageRender::updateActionStates(const QList<QAction*>& actions,
                                    const DocumentWindowState* window)
{
    if (auto* active = qobject_cast<MdiChildProxy*>(m_host->currentDocumentWindow())) {
        // Both views of a split window may be asked to update the same actions; returning here
        // keeps the inactive one from overwriting the active one's states. If the cast gives null,
        // this view goes on and applies its rules.
        if (active->getPageRender(2) != this)
            return; // the other view of a split window answers
    }
    // Worked out once per batch. The suffix is the text after the last dot, so "a.b.OFD" matches
    // and an empty path does not.
    const bool ofd =
        QFileInfo(m_canonicalPath).suffix().compare(QLatin1String("ofd"), Qt::CaseInsensitive) == 0;
    for (QAction* action : actions) {
        // A null action becomes -1 and is skipped below. An action whose data is unset reads as 0,
        // which passes the range check.
        const int id = action ? action->data().toInt() : -1;
        if (id < 0 || id > ActionId::kLastActionId)
            continue;
        // The first rule set that knows the id ends the chain, so an id listed in a table never
        // reaches the switches. Only ids refused by all four get the document rules.
        if (checkByTable(action, id, kToolIds, m_toolMode)
            || checkByTable(action, id, kLayoutIds, m_pageShowMode)
            || checkByTable(action, id, kScaleIds, m_state.scaleMode)
            || applyViewRule(action, id, ofd))
            continue;
        applyDocumentRule(action, id, window, ofd);
    }
}

// Rules that read only this view's state; false for an id they do not cover. ofd: the document
// is an OFD file.
bool PageRender::applyViewRule(QAction* action, int id, bool ofd)
{
    const int page = m_state.currentPage;
    switch (id) {
    case ActionId::Copy: action->setEnabled(hasTextSelection() || m_regionSelection); break;
    case ActionId::EnhancedCopy: action->setEnabled(hasTextSelection()); break;
    case ActionId::Search: setChecked(action, m_host->findDialogVisible()); break;
    // Rows count from 0. With 5 results, row 0 has no previous one and row 4 has no next one (4 <
    // 4 is false). A row of -1 with results present disables this action but enables NextResult.
    case ActionId::PrevResult:
        action->setEnabled(m_host->findDialogExists() && m_host->findResultCount() > 0
                           && m_host->findCurrentRow() > 0);
        break;
    case ActionId::NextResult:
        action->setEnabled(m_host->findDialogExists() && m_host->findResultCount() > 0
                           && m_host->findCurrentRow() < m_host->findResultCount() - 1);
        break;
    // Pages count from 1: on page 1 of 10 the two backward actions are off, on page 10 the two
    // forward ones.
    case ActionId::FirstPage: case ActionId::PrevPage: action->setEnabled(page > 1); break;
    case ActionId::NextPage: case ActionId::LastPage:
        action->setEnabled(page < m_state.pageCount);
        break;
    // The zoom actions stop at the limits themselves: 300 disables zooming in, 25 disables zooming
    // out.
    case ActionId::ZoomIn: action->setEnabled(m_state.zoomPercent < 300); break;
    case ActionId::ZoomOut: action->setEnabled(m_state.zoomPercent > 25); break;
    case ActionId::PageNumberBox:
        setDefaultWidgetTitle(action, QStringLiteral("%1/%2").arg(page).arg(m_state.pageCount));
        break;
    case ActionId::ZoomBox:
        action->setEnabled(true);
        // Below 25 the box keeps its previous title; 150 gives "150%".
        if (m_state.zoomPercent >= 25)
            setDefaultWidgetTitle(action, QStringLiteral("%1%").arg(m_state.zoomPercent));
        break;
    case ActionId::ShowNote: setChecked(action, m_notesVisible); break;
    case ActionId::Undo: action->setEnabled(canUndo()); break;
    case ActionId::Redo: action->setEnabled(canRedo()); break;
    case ActionId::UploadCloud: applyCloudUploadRule(action, ofd); break;
    // The three ids share one tool mode, so the kind decides which of them is checked, at most one
    // at a time.
    case ActionId::FreeText: case ActionId::TextBox: case ActionId::IndicationBox:
        // 52, 53, 54 stand for the kinds 15, 16, 17.
        setChecked(action, m_toolMode == ToolMode::FreeText && m_freeTextKind == id - 37);
        break;
    case ActionId::SplitHorizon: setChecked(action, splitIn(this, Qt::Horizontal)); break;
    case ActionId::SplitVertical: setChecked(action, splitIn(this, Qt::Vertical)); break;
    case ActionId::AiAssistant: setChecked(action, m_showAIParagraphs); break;
    case ActionId::WordCount: action->setEnabled(m_wordCountAvailable); break;
    case ActionId::GoBackward: action->setEnabled(m_history.canGoBack()); break;
    case ActionId::GoForward: action->setEnabled(m_history.canGoForward()); break;
    case 71: // read aloud
        // The disk is asked on every update, so the action turns off once the extracted file is
        // gone.
        action->setEnabled(!m_extractXmlPath.isEmpty() && QFileInfo(m_extractXmlPath).isFile());
        break;
    // Returning false passes the id on to applyDocumentRule; a case added above must break to
    // avoid that.
    default:
        return false;
    }
    return true;
}

// Rules that also read the document window (null: there is none), and the plain ones.
void PageRender::applyDocumentRule(QAction* action, int id, const DocumentWindowState* window,
                                   bool ofd)
{
    switch (id) {
    case ActionId::FullScreen: action->setEnabled(!window || window->translateAreaClosed); break;
    case ActionId::FullTranslate: {
        const bool enabled = window && window->translationAvailable;
        action->setEnabled(enabled);
        // enabled implies a non-null window, which the dereference relies on. When translation is
        // unavailable, the check mark stays as it was.
        if (enabled)
            action->setChecked(window->translationShown);
        // Keeps the page menu's entry, found by object name, in step with this action.
        if (QAction* pageEntry = m_pageMenu->findChild<QAction*>(QStringLiteral("translateAct")))
            pageEntry->setEnabled(enabled);
        break;
    }
    case ActionId::GarbledRepairButton:
        action->setEnabled(!m_canonicalPath.isEmpty() && !ofd);
        break;
    case ActionId::OcrFullFile:
        if (!window) {
            setChecked(action, m_toolMode == ToolMode::OcrFullFile);
        } else {
            // A scanned document in OCR mode whose progress box is hidden leaves the action
            // enabled but unchecked.
            action->setEnabled(window->isScanned);
            action->setChecked(window->isScanned && window->progressBoxVisible
                               && m_toolMode == ToolMode::OcrFullFile);
        }
        break;
    case ActionId::GarbledRepair:
        // Without a window the enabled state is left untouched, unlike FullTranslate, which is
        // then disabled.
        if (window)
            action->setEnabled(window->isNotScanned);
        break;
    // These ids are deliberately left as they are; without this case the default would enable them
    // on each update.
    case 21: case 34: case 35: case 60: case 61: case 62: case 63: case ActionId::Save:
        break;
    default: // print, bookmark, side bar, saving, page editing, conversions, ...
        // Any id without a rule of its own ends here and is always enabled, its check mark
        // unchanged.
        action->setEnabled(true);
        break;
    }
}
