// Page-edit mode of the document window: the grid of page pictures that replaces the left
// area and the page views while the ribbon's "页面" tab is current, and the thread that draws
// the pictures from a second engine document.
#include "document/mdichild.h"

#include "document/mdichildleftsidewidget.h"
#include "document/thumbnails/lazyloadlistwidget.h"
#include "foundation/files/engineopen.h"
#include "foundation/process/workerguard.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "pageview/view/pagerender.h"
#include "shell/window/mainwindow.h"

#include <docora.h>

#include <QSplitter>

namespace {
// The renderer's own document: bit 0, no predrawing of the reader's views.
constexpr uint32_t kThumbnailOpenFlags = 0x30101;
constexpr float kThumbnailZoom = 40.0f;
} // namespace

void MdiChild::initEditPageList(bool on) {
    // A window brought back to the 页面 tab it was left on is asked again: taking the
    // splitter's visibility a second time would take the grid's own, and leaving the grid would
    // then bring back nothing but a grey area.
    if (on == m_editPageShown || m_pageRender->pageCount() <= 0)
        return;
    m_editPageShown = on;
    if (!m_editPageList)
        createEditPageList();
    const int current = m_pageRender->currentPage();
    if (current >= 0) {
        const QString page = QString::number(current);
        if (m_mainWindow && m_mainWindow->metaObject()->indexOfSignal(
                                "selectChangedInEditPage(QString)") >= 0)
            QMetaObject::invokeMethod(m_mainWindow, "selectChangedInEditPage",
                                      Q_ARG(QString, page));
        m_editPageList->setSelectItems(SelectRange, page);
    }
    if (on) {
        m_splitterVisibility.clear();
        for (int i = 0; i < m_mainSplitter->count(); ++i) {
            QWidget* widget = m_mainSplitter->widget(i);
            if (widget == m_editPageList) {
                widget->show();
                m_splitterVisibility << true;
                continue;
            }
            m_splitterVisibility << widget->isVisible();
            widget->hide();
        }
    } else {
        for (int i = 0; i < m_mainSplitter->count(); ++i) {
            QWidget* widget = m_mainSplitter->widget(i);
            if (widget == m_editPageList)
                widget->hide();
            else if (i < m_splitterVisibility.size())
                widget->setVisible(m_splitterVisibility.at(i));
        }
    }
    m_leftSideWidget->setVisible(!on);
}

void MdiChild::refreshEditPageSelection() {
    auto* mainWindow = qobject_cast<MainWindow*>(m_mainWindow);
    if (!m_editPageList || !mainWindow)
        return;
    // A range is the one the grid remembers: a grid just made has no pages loaded to select.
    const int kind = m_editPageList->selectKind();
    emit mainWindow->updateEditPage(kind, kind == SelectRange
                                              ? m_editPageList->selectText()
                                              : m_editPageList->selectedPagesText());
}

void MdiChild::createEditPageList() {
    m_editPageList = new LazyLoadListWidget(this);
    m_editPageList->setOrientations(m_pageRender->getPageOrientations());
    m_mainSplitter->addWidget(m_editPageList);
    connect(m_editPageList, &LazyLoadListWidget::reqeustPage, this, [this](int page) {
        {
            std::lock_guard<std::mutex> lock(m_thumbMutex);
            m_thumbRequests.push_back(page);
        }
        m_thumbCondition.notify_one();
    });
    if (m_mainWindow && m_mainWindow->metaObject()->indexOfSignal(
                            "selectChangedInEditPage(QString)") >= 0)
        connect(m_editPageList, SIGNAL(selectItemsChanged(QString)), m_mainWindow,
                SIGNAL(selectChangedInEditPage(QString)));
    // The view behind the grid moves to the clicked page: leaving page editing shows it.
    connect(m_editPageList, &LazyLoadListWidget::pageClicked, this,
            [this](int page) { m_pageRender->gotoPage(page, 0, 0, 0, false); });
    connect(this, &MdiChild::pageThumbnailReady, m_editPageList,
            &LazyLoadListWidget::updateListImage);
    connect(this, &MdiChild::intPicList, m_editPageList, &LazyLoadListWidget::handleAddImage,
            Qt::QueuedConnection);
    connect(this, &MdiChildProxy::ownSetEditPageSelectChange, m_editPageList,
            &LazyLoadListWidget::setSelectItems);
    const int pages = m_pageRender->pageCount();
    m_stopRendering = false;
    // Set before the thread starts, so a stop asked for at once cannot be overwritten.
    m_thumbRunning = true;
    m_thumbThread = std::thread(&MdiChild::renderThumbnails, this, pages, m_pageRender->filePath(),
                                firstScreenRenderDpi());
    emit intPicList(pages);
}

void MdiChild::renderThumbnails(int pageCount, const QString& path, int dpi) {
    const EngineOpen opened = openEngineDocument(path, kThumbnailOpenFlags);
    docora_8(opened.context);
    if (!opened.document)
        return;
    for (;;) {
        int page = 0;
        {
            std::unique_lock<std::mutex> lock(m_thumbMutex);
            m_thumbCondition.wait(lock, [this] {
                return !m_thumbRunning || m_stopRendering || !m_thumbRequests.empty();
            });
            if (m_thumbRequests.empty() || m_stopRendering)
                break;
            page = m_thumbRequests.front();
            m_thumbRequests.pop_front();
        }
        if (page < 1 || page > pageCount)
            continue;
        // A page whose picture throws (no memory for its copy) stays without one.
        workerguard::run("page thumbnail", [&] {
            int width = 0, height = 0, stride = 0;
            unsigned char* pixels = docora_360(opened.document, page, kThumbnailZoom, dpi, 200,
                                               &width, &height, &stride);
            if (!pixels)
                return;
            const int rowBytes = stride > 0 ? stride : (width * 3 + 3) / 4 * 4;
            const QImage image(pixels, width, height, rowBytes, QImage::Format_RGB888);
            const QImage copy = image.copy();
            docora_365(0, pixels);
            if (!copy.isNull())
                emit pageThumbnailReady(page, copy);
        });
        if (m_stopRendering)
            break;
    }
    docora_7(opened.document);
}

void MdiChild::stopThumbnails() {
    m_stopRendering = true;
    {
        std::lock_guard<std::mutex> lock(m_thumbMutex);
        m_thumbRunning = false;
    }
    m_thumbCondition.notify_all();
    if (m_thumbThread.joinable())
        m_thumbThread.join();
}
