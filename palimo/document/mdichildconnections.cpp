// The document window's wiring: the connections it makes once, at the end of its construction,
// between the strip, the left area, the floating button, the main splitter and the main view.
// Rows for the panels, the annotation model and the services join as those parts arrive.
#include "annotations/notelist/notelistwidget.h"
#include "document/floatingbutton.h"
#include "document/mdichild.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "pageview/view/pagerender.h"
#include "readingaids/info/auxreadwidget.h"

#include <QSplitter>

void MdiChild::initConnections() {
    MdiChildLeftSideWidget* strip = m_leftSideWidget;
    connect(strip, &MdiChildLeftSideWidget::buttonChecked, this,
            &MdiChild::leftSideWidgetButtonChecked);
    connect(strip, &MdiChildLeftSideWidget::SigMouseEnterLeftSideButton, this,
            &MdiChild::mouseEnterLeftSideButton);
    connect(strip, &MdiChildLeftSideWidget::SigMouseLeaveLeftSideButton, this,
            &MdiChild::mouseLeaveLeftSideButton);
    connect(strip, &MdiChildLeftSideWidget::SigDisPlayModeChanged, this,
            &MdiChild::leftSideWidgetModeChanged);
    connect(m_leftArea, &PageLeftArea::SigMouseHoverChanged, this,
            &MdiChild::mouseHoverChangeOnLeftArea);
    connect(strip, &MdiChildLeftSideWidget::SigHideLeftSideWidget, this,
            &MdiChild::hideLeftSideWidget);
    connect(m_floatingButton, &FloatingButton::clicked, this, &MdiChild::hideFloatButton);
    connect(m_leftArea, &PageLeftArea::requestClose, this, &MdiChild::PageleftAreaRequestClose);
    connect(m_leftArea, &PageLeftArea::tabActived, this, &MdiChild::PageleftAreaTabActived);
    connect(m_notelistWidget, &NotelistWidget::requestClose, this,
            &MdiChild::PageleftAreaRequestClose);
    connectNoteRows();
    connect(this, &MdiChild::refreshZekfile, m_pageRender, &PageRender::refreshZekfile);
    connect(m_mainSplitter, &QSplitter::splitterMoved, this, &MdiChild::onMainSplitterMoved);
    connect(m_pageRender, &PageRender::windowFocused, this, [this](bool focused) {
        if (!focused)
            return;
        m_splitViewActive = false;
        emit updateViewActions();
    });
    connect(m_pageRender, &PageRender::catalogDoneSignal, this, &MdiChild::CatalogReady);
    connect(m_pageRender, &PageRender::haveNotes, this, &MdiChild::checkHaveNotes);
    connectViewToMainWindow(m_pageRender);
    // A translation record the window made or made valid again reaches the home page's list.
    if (m_mainWindow && m_mainWindow->metaObject()->indexOfSignal(
                            "onReceiveAddTranslateSig(QString)") >= 0)
        connect(this, SIGNAL(addTranslateSig(QString)), m_mainWindow,
                SIGNAL(onReceiveAddTranslateSig(QString)));
    connectNetworkStatus();
    connectSidePanels();
}

// Every state change of a view refreshes the main window's actions, and a touch gesture locks
// them while it lasts (by name: the main window may be any widget, or none, in tests).
void MdiChild::connectViewToMainWindow(PageRender* view) {
    connect(view, &PageRender::updateActionsSignal, this, &MdiChild::updateViewActions);
    // The AI menu of either view asks the window's one AI pane.
    connect(view, &PageRender::questionToAI, this, &MdiChild::questionToAI);
    if (m_mainWindow && m_mainWindow->metaObject()->indexOfSlot(
                            "lockAllActionsForLockGesture(PageRender*,bool)") >= 0)
        connect(view, SIGNAL(needLockForGesture(PageRender*, bool)), m_mainWindow,
                SLOT(lockAllActionsForLockGesture(PageRender*, bool)));
}
