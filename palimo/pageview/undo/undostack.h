// The page view's undo stack: records of annotation additions and removals, newest first, moved
// between the undo list (applied) and the redo list (undone) by the view's undo and redo.
//
// Ownership. The document's note store owns every object; a record only refers to its objects
// (retained in the store while the record lives), so an object out of the document stays alive
// while any record of either view of a split window may bring it back, and goes with the last
// record that refers to it. A new record deletes every redo record. GUI thread only.
#pragma once

#include <QList>

#include <memory>

class NoteObject;
class NoteStore;
class PageRender;

class CRUAct {
public:
    virtual ~CRUAct() = default;
    virtual void redo(PageRender* view) = 0;
    virtual void undo(PageRender* view) = 0;
};

class CURXObject : public CRUAct {
public:
    enum Kind { Add = 0, Delete = 1 };
    CURXObject(int kind, QList<NoteObject*> objects, std::shared_ptr<NoteStore> store);
    ~CURXObject() override;
    void redo(PageRender* view) override;
    void undo(PageRender* view) override;

    const int kind;
    const QList<NoteObject*> objects;
    const std::shared_ptr<NoteStore> store;
};

class UndoStack {
public:
    UndoStack() = default;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;
    ~UndoStack();

    void push(CURXObject* record);
    void undo(int count, PageRender* view);
    void redo(int count, PageRender* view);
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }

private:
    QList<CRUAct*> m_redo; // newest first
    QList<CRUAct*> m_undo; // newest first
};
