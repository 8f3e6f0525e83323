// The document window's annotation rows: the note list follows the main view's annotations and
// asks it to delete, show and import; a change made in one view of a split window is repeated in
// the other without a signal, so it does not come back. The repeat pushes no undo record: only
// the view where the change was made records it, and the other view only lists the object.
#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "document/mdichild.h"
#include "pageview/view/pagerender.h"

void MdiChild::connectNoteRows() {
    NotelistWidget* list = m_notelistWidget;
    PageRender* main = m_pageRender;
    connect(main, &PageRender::startLoadNewNotes, list, &NotelistWidget::onStartLoadNewNotes);
    connect(main, &PageRender::localObjectsAddFinished, list, &NotelistWidget::enableLoading);
    connect(main, &PageRender::objectAdd, this, [this](NoteObject* object, bool toBrother) {
        m_notelistWidget->AddItemToList(object);
        PageRender* split = splitView();
        if (toBrother && split) {
            split->addObject(object, false, false);
            split->viewport()->update();
        }
    });
    connect(main, &PageRender::objectRemove, this, [this](NoteObject* object) {
        m_notelistWidget->RemoveItemFromList(object);
        if (PageRender* split = splitView()) {
            split->removeObject(object, false, false);
            split->viewport()->update();
        }
    });
    connect(main, &PageRender::objectModify, this, [this](NoteObject*, NoteObject* object) {
        m_notelistWidget->UpdateItemInList(object);
        if (PageRender* split = splitView())
            split->viewport()->update();
    });
    connect(list, &NotelistWidget::deleteClicked, main, &PageRender::onDeleteObject);
    connect(main, &PageRender::objectSelect, list, &NotelistWidget::OnOutSelectItem);
    connect(list, &NotelistWidget::rowitemSelectionChanged, main, &PageRender::JumpToXObject);
    connect(list, &NotelistWidget::importNewNote, main, [main](const QString& path) {
        main->importNoteFromXmlFile(path);
    });
    // Merged into a copy of the document, or the note file alone; the list shows the outcome.
    connect(list, &NotelistWidget::exportNote, this, [this](const QString& path, bool merge) {
        whenNoteFileNamed([this, path, merge] {
            const auto shown = [this](bool ok) {
                m_notelistWidget->showAutoCloseMessageBox(ok ? 1 : 2);
            };
            if (merge)
                saveNoteXml(path, true, this, shown);
            else
                shown(exportNoteXml(path));
        });
    });
}

void MdiChild::connectSplitNoteRows(PageRender* split) {
    connect(split, &PageRender::objectAdd, this, [this](NoteObject* object, bool toBrother) {
        if (!toBrother)
            return;
        m_notelistWidget->AddItemToList(object);
        m_pageRender->addObject(object, false, false);
        m_pageRender->viewport()->update();
    });
    connect(split, &PageRender::localObjectsAddFinished, m_notelistWidget,
            &NotelistWidget::enableLoading);
    connect(split, &PageRender::objectRemove, this, [this](NoteObject* object) {
        m_notelistWidget->RemoveItemFromList(object);
        m_pageRender->removeObject(object, false, false);
        m_pageRender->viewport()->update();
    });
    connect(split, &PageRender::objectModify, this, [this](NoteObject*, NoteObject* object) {
        m_notelistWidget->UpdateItemInList(object);
        m_pageRender->saveNoteFile(m_pageRender->fileKind() == 1);
        m_pageRender->viewport()->update();
    });
}

void MdiChild::setFileKind(int kind) {
    m_pageRender->setCloudNoteState(kind);
}
