// The document window's catalog, attachments, pictures and document-information pages of its
// left area, the attachments themselves, and their rows to the page view, the note list and
// the main window. All but the catalog's panel are made when first needed, not with the window.
#include "document/mdichild.h"

#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "document/attachments/attachlistwidget.h"
#include "document/attachments/attachments.h"
#include "document/catalog/catalogwidget.h"
#include "document/pageleftarea.h"
#include "pageview/view/pagerender.h"
#include "readingaids/info/auxreadwidget.h"
#include "search/pictures/piclistwidget.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
void fillPage(QWidget* page, QWidget* panel) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // A panel made for a page on screen is shown with it now; the layout would show it only
    // on the next turn of the event loop.
    if (page->isVisible())
        panel->show();
}

// A panel made in its page, titled as the page is.
template <class Panel>
Panel* makeTitledPanel(QWidget* page) {
    auto* panel = new Panel(page);
    panel->setWindowTitle(page->windowTitle());
    fillPage(page, panel);
    return panel;
}
} // namespace

void MdiChild::initSidePanels() {
    m_catalogWidget = new CatalogWidget(m_leftArea->widget(PageLeftArea::Catalog));
    m_catalogWidget->setWindowTitle(QStringLiteral("目录"));
    m_catalogWidget->setPageRender(m_pageRender);
    fillPage(m_leftArea->widget(PageLeftArea::Catalog), m_catalogWidget);
    m_attachments = new Attachments(this);
    // Extracted attachments open through the main window's opening road.
    QPointer<QWidget> mainWindow = m_mainWindow;
    m_attachments->setOpener([mainWindow](const QString& path) {
        if (mainWindow && mainWindow->metaObject()->indexOfSlot("OpenAttachFile(QString)") >= 0)
            QMetaObject::invokeMethod(mainWindow, "OpenAttachFile", Q_ARG(QString, path));
    });
}

void MdiChild::connectSidePanels() {
    connect(m_catalogWidget, &CatalogWidget::requestClose, this,
            &MdiChild::PageleftAreaRequestClose);
    connect(m_attachments, &Attachments::AddAttachmentObject, this,
            [this](AttachmentObject* object) { attachListWidget()->addAttachment(object); });
    connect(m_attachments, &Attachments::UpdateAttachmentObject, this,
            [this](AttachmentObject* object) { attachListWidget()->updateAttachment(object); });
    connect(m_attachments, &Attachments::UpdateAttachmentObject, m_notelistWidget,
            &NotelistWidget::UpdateAttachItems);
    connect(m_notelistWidget, &NotelistWidget::SIG_OpenAttachFile, m_attachments,
            &Attachments::on_OpenAttachFile);
    connect(m_pageRender, &PageRender::SIG_OpenAttachFile, m_attachments,
            &Attachments::on_OpenAttachFile);
    connect(m_notelistWidget, &NotelistWidget::SIG_LinkNoteObject, this, [this](NoteObject* o) {
        m_attachments->on_ReveiveNoteObject(o, m_pageRender->document(), m_pageRender->filePath());
    });
}

AuxReadWidget* MdiChild::auxReadWidget() {
    if (m_auxReadWidget)
        return m_auxReadWidget;
    m_auxReadWidget =
        makeTitledPanel<AuxReadWidget>(m_leftArea->widget(PageLeftArea::DocumentInfo));
    connect(m_auxReadWidget, &AuxReadWidget::requestClose, this,
            &MdiChild::PageleftAreaRequestClose);
    return m_auxReadWidget;
}

AttachListWidget* MdiChild::attachListWidget() {
    if (m_attachListWidget)
        return m_attachListWidget;
    QWidget* page = m_leftArea->widget(PageLeftArea::Attachments);
    m_attachListWidget = new AttachListWidget(page);
    fillPage(page, m_attachListWidget);
    connect(m_attachListWidget, &AttachListWidget::requestClose, this,
            &MdiChild::PageleftAreaRequestClose);
    connect(m_attachListWidget, &AttachListWidget::SIG_OpenAttachFile, m_attachments,
            &Attachments::on_OpenAttachFile);
    connect(m_attachListWidget, &AttachListWidget::rowitemSelectionChanged, this,
            &MdiChild::onJumpToSelectedItem);
    return m_attachListWidget;
}

PiclistWidget* MdiChild::piclistWidget() {
    if (m_piclistWidget)
        return m_piclistWidget;
    m_piclistWidget = makeTitledPanel<PiclistWidget>(m_leftArea->widget(PageLeftArea::Pictures));
    connect(m_piclistWidget, &PiclistWidget::rowitemSelectionChanged, this,
            &MdiChild::onJumpToSelectedItem);
    connect(m_piclistWidget, &PiclistWidget::requestClose, this,
            &MdiChild::PageleftAreaRequestClose);
    m_piclistWidget->setPageView(m_pageRender);
    for (const std::function<void(PiclistWidget*)>& call :
         std::exchange(m_pictureListCalls, {}))
        call(m_piclistWidget);
    return m_piclistWidget;
}

void MdiChild::toPictureList(std::function<void(PiclistWidget*)> call) {
    if (m_piclistWidget)
        call(m_piclistWidget);
    else
        m_pictureListCalls.push_back(std::move(call));
}
