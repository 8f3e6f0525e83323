// PageRender: the state of one main-window action, chosen by its action id.
#include "pagerender.h"

#include "toolmode.h"

#include "pageviewhost.h"

#include "ribbon/actionids.h"
#include "ribbon/mdichildproxy.h"

#include <QAction>
#include <QMenu>
#include <QFileInfo>
#include <QSplitter>
#include <QWidgetAction>

namespace {

// Sets the mark and enables the action, for entries that stay usable whatever their state.
// QAction::setChecked emits toggled() on a change but not triggered(), so a refresh does not run
// what is connected to triggered().
void setChecked(QAction* action, bool checked)
{
    action->setChecked(checked);
    action->setEnabled(true);
}

// The text reaches the box through its window title. An action that is no QWidgetAction, or has no
// default widget, is only enabled.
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
    // The cast gives null when the view's parent is not a splitter, and the view then counts as
    // unsplit.
    const auto* splitter = qobject_cast<const QSplitter*>(view->parentWidget());
    // The count is tested before widget(1) is used, since that call returns null when there is no
    // second widget. isVisible() is also false while a parent of the widget is hidden.
    return splitter && splitter->count() == 2 && splitter->widget(1)->isVisible()
        && splitter->orientation() == orientation;
}

} // namespace

// Reads the action's id from its data and sets the enabled and checked state from this view's
// fields, the host's find dialog and, when given, the window state. window may be null, so each
// case that uses it has to test it first.
void PageRender::updateActionState(QAction* action, const DocumentWindowState* window)
{
    if (!action)
        return;
    // Both halves of a split window can be asked about the same action. Only the view that
    // getPageRender(2) returns goes on, so the halves do not overwrite each other's state. When
    // the current window is no MdiChildProxy, this test is skipped.
    if (auto* active = qobject_cast<MdiChildProxy*>(m_host->currentDocumentWindow())) {
        if (active->getPageRender(2) != this)
            return; // the other view of a split window answers
    }
    // toInt() gives 0 for data that is missing or not a number, so such an action is handled as id
    // 0.
    const int id = action->data().toInt();
    if (id < 0 || id > ActionId::kLastActionId)
        return;
    const int mode = m_toolMode;
    const int page = m_state.currentPage;
    // suffix() is the text after the last dot, without the dot: "a.b.OFD" gives "OFD", which the
    // comparison below accepts in either case.
    const QString suffix = QFileInfo(m_canonicalPath).suffix();
    const bool ofd = suffix.compare(QLatin1String("ofd"), Qt::CaseInsensitive) == 0;
    switch (id) {
    case ActionId::Copy:
        action->setEnabled(hasTextSelection() || m_regionSelection);
        break;
    case ActionId::Search:
        setChecked(action, m_host->findDialogVisible());
        break;
    case ActionId::PrevResult:
        // Rows count from 0. With 5 results, going back is possible from rows 1 to 4 and going
        // forward from rows 0 to 3.
        action->setEnabled(m_host->findDialogExists() && m_host->findResultCount() > 0
                           && m_host->findCurrentRow() > 0);
        break;
    case ActionId::NextResult:
        action->setEnabled(m_host->findDialogExists() && m_host->findResultCount() > 0
                           && m_host->findCurrentRow() < m_host->findResultCount() - 1);
        break;
    // Pages count from 1. On page 1 of 10 the two backward actions are off, and on page 10 the two
    // forward ones are.
    case ActionId::FirstPage: case ActionId::PrevPage:
        action->setEnabled(page > 1);
        break;
    case ActionId::NextPage: case ActionId::LastPage:
        action->setEnabled(page < m_state.pageCount);
        break;
    // The limits themselves switch the actions off: at exactly 300 percent zooming in is disabled,
    // at exactly 25 zooming out is.
    case ActionId::ZoomIn: action->setEnabled(m_state.zoomPercent < 300); break;
    case ActionId::ZoomOut: action->setEnabled(m_state.zoomPercent > 25); break;
    case ActionId::SinglePage: setChecked(action, m_pageShowMode == SinglePage); break;
    case ActionId::ContinuousPage: setChecked(action, m_pageShowMode == Continuous); break;
    case ActionId::DoublePage: setChecked(action, m_pageShowMode == Facing); break;
    case ActionId::DoubleContinuousPage: setChecked(action, m_pageShowMode == ContinuousFacing); break;
    case ActionId::RealSize: setChecked(action, m_state.scaleMode == LayoutState::ActualSize); break;
    case ActionId::FitWidth: setChecked(action, m_state.scaleMode == LayoutState::FitWidth); break;
    case ActionId::FitHeight: setChecked(action, m_state.scaleMode == LayoutState::FitHeight); break;
    case ActionId::FullScreen:
        // Without a window state the action stays available; with one, the translate area has to
        // be closed.
        action->setEnabled(!window || window->translateAreaClosed);
        break;
    case ActionId::Hand: setChecked(action, mode == ToolMode::Hand); break;
    case ActionId::Select: setChecked(action, mode == ToolMode::SelectText); break;
    case ActionId::SelectImage: setChecked(action, mode == ToolMode::SelectImage); break;
    case ActionId::PageNumberBox:
        // Page 3 of 12 gives the title "3/12".
        setDefaultWidgetTitle(action, QStringLiteral("%1/%2").arg(page).arg(m_state.pageCount));
        break;
    case ActionId::ZoomBox:
        action->setEnabled(true);
        // Below 25 percent the box is enabled but keeps its previous title. The last % of the
        // pattern is plain text, so 150 gives "150%".
        if (m_state.zoomPercent >= 25)
            setDefaultWidgetTitle(action, QStringLiteral("%1%").arg(m_state.zoomPercent));
        break;
    case ActionId::Highlight: setChecked(action, mode == ToolMode::Highlight); break;
    case ActionId::Underline: setChecked(action, mode == ToolMode::Underline); break;
    case ActionId::WavyLine: setChecked(action, mode == ToolMode::WavyLine); break;
    case ActionId::Strikeout: setChecked(action, mode == ToolMode::CrossOut); break;
    case ActionId::Rectangle: setChecked(action, mode == ToolMode::Rectangle); break;
    case 32: setChecked(action, mode == 10); break;
    case ActionId::Ellipse: setChecked(action, mode == ToolMode::Ellipse); break;
    case ActionId::Line: setChecked(action, mode == ToolMode::Line); break;
    case ActionId::Curve: setChecked(action, mode == ToolMode::Curve); break;
    case ActionId::Marker: setChecked(action, mode == ToolMode::Marker); break;
    case ActionId::Eraser: setChecked(action, mode == ToolMode::Eraser); break;
    case ActionId::ShowNote: setChecked(action, m_notesVisible); break;
    case ActionId::Undo: case ActionId::Redo:
        action->setEnabled(false); // no undo records are kept by this view yet
        break;
    case ActionId::Note: setChecked(action, mode == ToolMode::StickyNote); break;
    case ActionId::FullTranslate: {
        // enabled can only be true when window is set, which is what makes reading
        // window->translationShown below valid. While translation is unavailable the old check
        // mark is left alone.
        const bool enabled = window && window->translationAvailable;
        action->setEnabled(enabled);
        if (enabled)
            action->setChecked(window->translationShown);
        // The page menu has its own translate entry, found by object name, and it has to be
        // enabled and disabled together with this action.
        if (QAction* pageEntry = m_pageMenu->findChild<QAction*>(QStringLiteral("translateAct")))
            pageEntry->setEnabled(enabled);
        break;
    }
    case ActionId::WordTranslate: setChecked(action, mode == ToolMode::WordTranslate); break;
    case ActionId::UploadCloud:
        break; // the cloud state of the view decides
    case ActionId::EnhancedCopy: action->setEnabled(hasTextSelection()); break;
    case ActionId::FreeText: case ActionId::TextBox: case ActionId::IndicationBox:
        // The three entries share one tool mode and differ by m_freeTextKind, so the ids and the
        // kinds must keep the same distance: id 38 matches kind 1. Renumbering the ids breaks this
        // match.
        setChecked(action, mode == ToolMode::FreeText && m_freeTextKind == id - 37);
        break;
    case ActionId::GarbledRepairButton:
        // Needs a file path, and the file must not have the ofd suffix.
        action->setEnabled(!m_canonicalPath.isEmpty() && !ofd);
        break;
    case ActionId::SplitHorizon: setChecked(action, splitIn(this, Qt::Horizontal)); break;
    case ActionId::SplitVertical: setChecked(action, splitIn(this, Qt::Vertical)); break;
    case ActionId::Ocr: setChecked(action, mode == ToolMode::OcrRegion); break;
    case ActionId::OcrFullFile:
        if (!window) {
            setChecked(action, mode == ToolMode::OcrFullFile);
        } else {
            // With a window state, the tool mode alone does not set the mark: the document must be
            // scanned and the progress box visible too, so the mark goes once that box is hidden.
            action->setEnabled(window->isScanned);
            action->setChecked(window->isScanned && window->progressBoxVisible
                               && mode == ToolMode::OcrFullFile);
        }
        break;
    case ActionId::AiAssistant: setChecked(action, m_showAIParagraphs); break;
    case ActionId::GarbledRepair:
        // Without a window state the action keeps whatever state it had.
        if (window)
            action->setEnabled(window->isNotScanned);
        break;
    case ActionId::WordCount: action->setEnabled(m_wordCountAvailable); break;
    case ActionId::GoBackward: action->setEnabled(m_history.canGoBack()); break;
    case ActionId::GoForward: action->setEnabled(m_history.canGoForward()); break;
    case 71:
        // The disk is asked on each update, so the action goes off when the file has been removed
        // since the path was stored.
        action->setEnabled(!m_extractXmlPath.isEmpty() && QFileInfo(m_extractXmlPath).isFile());
        break;
    // These ids keep the state they already have. Without this case they would fall to the default
    // below and be enabled on each update.
    case 21: case 34: case 35: case 60: case 61: case 62: case 63: case ActionId::Save:
        break;
    default: // print, bookmark, side bar, saving, page editing, conversions, ...
        action->setEnabled(true);
        break;
    }
}
