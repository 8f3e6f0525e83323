// PageRender: the document's annotations as a whole: adding and removing them, the note file
// written after every change, the undo stack and the note store the records work in.
//
// One owner per annotation: the note store, which deletes it when it neither stands in the
// document nor is referred to by an undo record of either view. A removal without a record hands
// the object to the caller; the other view's repeat of a change makes no record.
#include "pageview/view/pagerender.h"

#include "foundation/files/documentdigest.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "annotations/xml/notexml.h"
#include "pageview/undo/undostack.h"

#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileoperations.h"

#include <QDebug>
#include <QDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

bool eraseFirst(std::vector<NoteObject*>& list, NoteObject* object)
{
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool holds(const std::vector<NoteObject*>& list, const NoteObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

void PageRender::addObject(NoteObject* object, bool pushUndo, bool emitSignal)
{
    // An object already in the document (the other view's record brought it back, or this is
    // the other view's repeat) is not listed twice nor announced again.
    if (!object || holds(m_objects, object))
        return;
    m_objects.push_back(object);
    std::vector<NoteObject*>& page = m_pageObjects[object->page];
    if (!holds(page, object))
        page.push_back(object);
    if (emitSignal)
        emit objectAdd(object, true);
    m_noteStore->insert(object);
    if (pushUndo)
        m_undoStack->push(new CURXObject(CURXObject::Add, {object}, m_noteStore));
    saveNoteFile(m_fileKind == 1);
    afterNotesSaved();
}

void PageRender::addObjectList(const QList<NoteObject*>& objects)
{
    for (NoteObject* o : objects) {
        if (!o || holds(m_objects, o))
            continue;
        m_objects.push_back(o);
        m_pageObjects[o->page].push_back(o);
        m_noteStore->insert(o); // someone has to own them
    }
}

void PageRender::removeObject(NoteObject* object, bool pushUndo, bool emitSignal)
{
    if (!object)
        return;
    eraseFirst(m_pageObjects[object->page], object);
    if (!eraseFirst(m_objects, object))
        return;
    if (m_selectedObject == object)
        selectObject(nullptr);
    forgetPointerObject(object);
    if (m_editObject == object) { // the typed text goes with it, uncommitted
        m_editObject = nullptr;
        if (auto* text = dynamic_cast<FreeTextObject*>(object))
            text->editing = false;
        if (m_freeTextEdit)
            m_freeTextEdit->hide();
    }
    if (m_quickBar && m_quickBar->noteObject() == object)
        m_quickBar->hide();
    if (m_notePopup && m_notePopup->isVisible() && m_notePopup->noteObject() == object)
        m_notePopup->hide();
    if (emitSignal)
        emit objectRemove(object);
    m_noteStore->take(object);
    if (pushUndo)
        m_undoStack->push(new CURXObject(CURXObject::Delete, {object}, m_noteStore));
    saveNoteFile(m_fileKind == 1);
    afterNotesSaved();
}

int PageRender::removeObjects(const QList<NoteObject*>& objects, bool pushUndo)
{
    for (NoteObject* o : objects) {
        if (!o)
            continue;
        m_noteStore->take(o);
        removeObject(o, pushUndo, true);
    }
    return objects.size();
}

void PageRender::setNoteStore(std::shared_ptr<NoteStore> store)
{
    if (store)
        m_noteStore = std::move(store);
    viewport()->update();
}

void PageRender::afterNotesSaved()
{
    if (m_fileKind != 1 || m_viewIndex != 0)
        return;
    m_notesChanged = true;
    m_cloudNoteState = 6;
    emit updateActionsSignal(this);
}

QString PageRender::saveNoteFile(bool useCloudCopy)
{
    if (m_viewIndex == 1)
        return QString();
    if (!m_notesLoaded) {
        // The note file is named by the document's digest, which the notes' load waits for: it
        // is read now, and the load writes this change with the notes it finds.
        m_notesChangedBeforeLoad = true;
        startDocumentDigest(m_filePath);
        return QString();
    }
    const QString path =
        useCloudCopy && !m_cloudNoteFilePath.isEmpty() ? m_cloudNoteFilePath : m_noteFilePath;
    if (!useCloudCopy)
        m_notesSavedAt = QDateTime::currentDateTime();
    if (path.isEmpty())
        return path;
    int length = 0;
    char* data = writeNotesXml(m_objects, &length);
    if (!data) {
        qWarning() << "Could not write the notes of" << m_filePath;
        return path;
    }
    if (path == m_untouchableNoteFile) {
        std::free(data);
        qWarning() << "The damaged note file is left as it is:" << path;
        return path;
    }
    // Written whole or not at all: a failed write keeps the last good note file.
    QString reason;
    const bool saved = saveFileWhole(path, QByteArray::fromRawData(data, length), &reason);
    std::free(data);
    if (saved) {
        m_noteSaveFailureShown = false;
    } else {
        qWarning() << "Could not write the note file" << path << reason;
        tellNoteSaveFailed(path, reason);
    }
    return path;
}

void PageRender::tellNoteSaveFailed(const QString& path, const QString& reason)
{
    // Every change saves; one box per run of failures is enough.
    if (m_noteSaveFailureShown)
        return;
    m_noteSaveFailureShown = true;
    const QString text =
        tr("笔记未能保存（%1）。\n原有的笔记文件保持不变：%2\n请腾出磁盘空间或检查写入权限，"
           "之后的修改会再次保存全部笔记。")
            .arg(reason, QDir::toNativeSeparators(path));
    // Later, not inside the input handler that made the change.
    QTimer::singleShot(0, this, [this, text] { showMessageBox(this, tr("保存笔记失败"), text); });
}

void PageRender::undo(int count)
{
    endEdit();
    m_undoStack->undo(count, this);
    emit updateActionsSignal(this);
}

void PageRender::redo(int count)
{
    endEdit();
    m_undoStack->redo(count, this);
    emit updateActionsSignal(this);
}

bool PageRender::canUndo() const
{
    return m_undoStack->canUndo();
}

bool PageRender::canRedo() const
{
    return m_undoStack->canRedo();
}

void PageRender::onDeleteObject(NoteObject* object)
{
    const QRect area = object ? objectViewRect(object) : QRect();
    removeObject(object, true, true);
    viewport()->update(area.adjusted(-50, -50, 50, 50));
}
