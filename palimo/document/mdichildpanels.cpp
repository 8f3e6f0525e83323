// The document window's catalog and attachments pages of its left area, the attachments
// themselves, and their rows to the page view, the note list and the main window.
#include "document/mdichild.h"

#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "document/attachments/attachlistwidget.h"
#include "document/attachments/attachments.h"
#include "document/catalog/catalogwidget.h"
#include "document/pageleftarea.h"
#include "pageview/view/pagerender.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
void fillPage(QWidget* page, QWidget* panel) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}
} // namespace

void MdiChild::initSidePanels() {
    m_catalogWidget = new CatalogWidget(m_leftArea->widget(PageLeftArea::Catalog));
    m_catalogWidget->setWindowTitle(QStringLiteral("目录"));
    m_catalogWidget->setPageRender(m_pageRender);
    fillPage(m_leftArea->widget(PageLeftArea::Catalog), m_catalogWidget);
    m_attachListWidget = new AttachListWidget(m_leftArea->widget(PageLeftArea::Attachments));
    fillPage(m_leftArea->widget(PageLeftArea::Attachments), m_attachListWidget);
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
    connect(m_attachListWidget, &AttachListWidget::requestClose, this,
            &MdiChild::PageleftAreaRequestClose);
    connect(m_attachments, &Attachments::AddAttachmentObject, m_attachListWidget,
            &AttachListWidget::addAttachment);
    connect(m_attachments, &Attachments::UpdateAttachmentObject, m_attachListWidget,
            &AttachListWidget::updateAttachment);
    connect(m_attachments, &Attachments::UpdateAttachmentObject, m_notelistWidget,
            &NotelistWidget::UpdateAttachItems);
    connect(m_attachListWidget, &AttachListWidget::SIG_OpenAttachFile, m_attachments,
            &Attachments::on_OpenAttachFile);
    connect(m_notelistWidget, &NotelistWidget::SIG_OpenAttachFile, m_attachments,
            &Attachments::on_OpenAttachFile);
    connect(m_pageRender, &PageRender::SIG_OpenAttachFile, m_attachments,
            &Attachments::on_OpenAttachFile);
    connect(m_notelistWidget, &NotelistWidget::SIG_LinkNoteObject, this, [this](NoteObject* o) {
        m_attachments->on_ReveiveNoteObject(o, m_pageRender->document(), m_pageRender->filePath());
    });
    connect(m_attachListWidget, &AttachListWidget::rowitemSelectionChanged, this,
            &MdiChild::onJumpToSelectedItem);
}
