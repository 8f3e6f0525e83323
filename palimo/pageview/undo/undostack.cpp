/*
 * Replays annotation changes on a view and keeps their records in two lists. Removal is addition
 * with undo and redo swapped, so both kinds share the same two view calls. A record hands its own
 * store to the view before it touches any object.
 */
#include "pageview/undo/undostack.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "pageview/view/pagerender.h"

CURXObject::CURXObject(int kind, QList<NoteObject*> objects, std::shared_ptr<NoteStore> store)
    : kind(kind), objects(std::move(objects)), store(std::move(store))
{
    // The parameters hide the members and have been moved from, hence this->.
    if (this->store)
        for (NoteObject* o : this->objects)
            this->store->retain(o);
}

CURXObject::~CURXObject()
{
    if (store)
        for (NoteObject* o : objects)
            store->release(o);
}

void CURXObject::undo(PageRender* view)
{
    view->setNoteStore(store);
    if (kind == Delete) {
        for (NoteObject* o : objects)
            view->addObject(o, false, true);
    } else {
        view->removeObjects(objects, false);
    }
}

void CURXObject::redo(PageRender* view)
{
    view->setNoteStore(store);
    if (kind == Delete) {
        view->removeObjects(objects, false);
    } else {
        for (NoteObject* o : objects)
            view->addObject(o, false, true);
    }
}

UndoStack::~UndoStack()
{
    qDeleteAll(m_undo);
    qDeleteAll(m_redo);
}

void UndoStack::push(CURXObject* record)
{
    if (!record)
        return;
    m_undo.prepend(record);
    qDeleteAll(m_redo);
    m_redo.clear();
}

// Stops early when the list runs out. With A, B, C pushed in that order, undo(2) takes C, then B,
// and leaves B first in the redo list, so redo replays them in their original order.
void UndoStack::undo(int count, PageRender* view)
{
    for (int i = 0; i < count && !m_undo.isEmpty(); ++i) {
        CRUAct* record = m_undo.takeFirst();
        record->undo(view);
        m_redo.prepend(record);
    }
}

void UndoStack::redo(int count, PageRender* view)
{
    for (int i = 0; i < count && !m_redo.isEmpty(); ++i) {
        CRUAct* record = m_redo.takeFirst();
        record->redo(view);
        m_undo.prepend(record);
    }
}
