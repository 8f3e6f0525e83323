// MainWindow's read-aloud command: the one read-aloud bar, fed with the current document's
// full-text paragraph file and highlighting the paragraph it plays on the document's main view.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/view/pagerender.h"
#include "readingaids/readaloud/mediaplayerdialog.h"
#include "readingaids/services/readingaidsservices.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"

#include <QAction>
#include <QFileInfo>

namespace {
// Read-aloud modes kept in the action's "relationNo": 1 starts at the view's page, 2 resumes
// the same document, anything else starts at the first page.
constexpr int kFromCurrentPage = 1;
constexpr int kResume = 2;
} // namespace

void MainWindow::readAloud(bool bShow) {
    if (!bShow) {
        closeReadAloudDialog();
        return;
    }
    QAction* action = m_ribbon->actions().readAloudAct;
    if (g_textToSpeechUrl.url().isEmpty()) {
        // No speech service configured: the bar would only pretend to play.
        Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"));
        action->setChecked(false);
        return;
    }
    if (!m_mediaplayerDialog) {
        m_mediaplayerDialog = new MediaplayerDialog(this);
        connect(m_mediaplayerDialog, &MediaplayerDialog::startPlayItem, this,
                [this](int page, const QRectF& rect) {
                    if (MdiChild* document = currentMdiChild())
                        if (PageRender* view = document->getPageRender(0))
                            view->showRegionHighlight(page, rect);
                });
        connect(m_mediaplayerDialog, &MediaplayerDialog::requestClose, this, [this, action] {
            if (m_closing)
                return;
            if (MdiChild* document = currentMdiChild())
                if (PageRender* view = document->getPageRender(0))
                    view->clearRegionHighlight();
            action->setChecked(false);
        });
        connect(m_mediaplayerDialog, &MediaplayerDialog::serviceUnreachable, this, [] {
            Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"));
        });
        connect(m_mediaplayerDialog, &MediaplayerDialog::noValidData, this, [this] {
            m_mediaplayerDialog->on_pb_close_clicked();
            Toast::instance().showTip(2, QStringLiteral("资源问题！"));
        });
    }
    MdiChild* document = currentMdiChild();
    PageRender* view = document ? document->getPageRender(0) : nullptr;
    const QString xml = view ? view->getExtractXmlFile() : QString();
    if (!xml.isEmpty() && QFileInfo(xml).isFile()) {
        const int mode = action->property("relationNo").toInt();
        // The paragraph file counts pages from 0, the view from 1.
        const int startPage = mode == kFromCurrentPage ? qMax(view->currentPage() - 1, 0) : 0;
        m_mediaplayerDialog->requestChangeTextPath(xml, mode, QString::number(startPage));
        const QPoint corner = m_mdiArea->mapToGlobal(m_mdiArea->rect().bottomRight());
        m_mediaplayerDialog->move(corner - QPoint(m_mediaplayerDialog->width() - 1,
                                                  m_mediaplayerDialog->height() - 1));
        m_mediaplayerDialog->show();
    }
    action->setProperty("relationNo", kResume);
}

void MainWindow::closeReadAloudDialog() {
    if (m_mediaplayerDialog)
        m_mediaplayerDialog->on_pb_close_clicked();
}
