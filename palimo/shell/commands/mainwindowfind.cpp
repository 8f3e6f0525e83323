// MainWindow and its find dialog: the dialog beside the page stack, the find command, the page
// views' questions about the dialog, and the dialog following full screen.
#include "shell/window/mainwindow.h"

#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/actionstaterules.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "search/find/contentfinder.h"
#include "search/find/searchdialog.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStackedWidget>

void MainWindow::createSearchDialog()
{
    if (m_searchDialog || !m_centralSplitter)
        return;
    m_searchDialog = new SearchDialog(this, this);
    m_searchDialog->moveToThread(QApplication::instance()->thread());
    // Hidden before it joins the splitter, so the layout keeps giving the document area the
    // whole width (the splitter would otherwise count it until its next pass).
    m_searchDialog->hide();
    m_centralSplitter->addWidget(m_searchDialog);
    m_searchDialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_centralSplitter->setStretchFactor(1, 3);
    m_centralSplitter->refresh();
    connect(m_searchDialog, &SearchDialog::requestHideDlg, this, [this] {
        // Hidden first, so the find action's state rule reads the dialog as it is about to be.
        m_searchDialog->hide();
        if (m_ribbon)
            m_ribbon->actions().searchAct->setChecked(false);
        refreshActions();
    });
    connect(m_searchDialog, &SearchDialog::resultRowChanged, this, &MainWindow::refreshActions);
    connect(m_searchDialog, &SearchDialog::requestLocalSearchOnSearchDlg, this,
            [this](const QString& json) {
                perCenterSetCurrentMainTab(QStringLiteral("home"), QString());
                // The search runs on the start page: bring it forward whichever home page
                // was showing, before the page receives the request.
                if (HomeTab* home = homeTab())
                    emit home->jumptoStartForm();
                emit onReceiveRequestLocalSearchOnSearchDlg(json);
            });
}

void MainWindow::refreshActions()
{
    if (m_ribbon)
        m_ribbon->stateRules().updateViewActions(activeDocumentWindow());
}

SearchDialog* MainWindow::searchDialog()
{
    createSearchDialog();
    return m_searchDialog;
}

void MainWindow::search()
{
    SearchDialog* dialog = searchDialog();
    if (!dialog || !m_ribbon)
        return;
    const bool shown = m_ribbon->actions().searchAct->isChecked();
    dialog->setVisible(shown);
    dialog->setShown(shown);
    if (dialog->isVisible())
        dialog->focusSearchInput(true);
    refreshActions();
}

void MainWindow::followFullscreenWithSearchDialog(bool full)
{
    if (!m_searchDialog)
        return;
    // One flag for the process; its first value is what the dialog showed at the first call.
    static bool s_visibleBefore = m_searchDialog->isVisible();
    if (full) {
        s_visibleBefore = m_searchDialog->isVisible();
        m_searchDialog->hide();
    } else {
        m_searchDialog->setVisible(s_visibleBefore);
    }
}

PageRender* MainWindow::findActiveView() const
{
    return activeView();
}

PageRender* MainWindow::findCurrentView() const
{
    QMdiSubWindow* sub = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    auto* window = sub ? qobject_cast<MdiChildProxy*>(sub->widget()) : nullptr;
    return window ? window->getPageRender(2) : nullptr;
}

QVector<QString> MainWindow::getOpenedFilePaths() const
{
    QVector<QString> paths;
    if (!m_mdiArea)
        return paths;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* window = qobject_cast<MdiChildProxy*>(sub->widget());
        if (PageRender* view = window ? window->getPageRender(2) : nullptr)
            paths.append(view->filePath());
    }
    return paths;
}

void MainWindow::stopFindSearch()
{
    if (m_searchDialog)
        m_searchDialog->stopSearch();
}

bool MainWindow::findDialogExists() const
{
    return m_searchDialog != nullptr;
}

bool MainWindow::findDialogVisible() const
{
    return m_searchDialog && m_searchDialog->isVisible();
}

int MainWindow::findResultCount() const
{
    return m_searchDialog ? m_searchDialog->resultRowCount() : 0;
}

int MainWindow::findCurrentRow() const
{
    return m_searchDialog ? m_searchDialog->currentResultRow() : -1;
}

void MainWindow::gotoFindResult(const QString& path, int row)
{
    // The list's current row follows, so the next step starts from the hit shown.
    if (m_searchDialog)
        m_searchDialog->showResultRow(path, row);
}
