// The two holders of a page's annotations: the page view's list and the note reader's bucket.
// Both hold plain pointers; the objects' lifetime is the page view's.
#pragma once

#include <QList>

#include <vector>

class NoteObject;

// The page view's per-page list. When it owns its objects (the default) its destructor deletes
// them.
class NoteObjectList {
public:
    explicit NoteObjectList(bool ownsObjects = true) : ownsObjects(ownsObjects) {}
    NoteObjectList(const NoteObjectList&) = delete;
    NoteObjectList& operator=(const NoteObjectList&) = delete;
    ~NoteObjectList();

    void append(NoteObject* object) { objects.append(object); }
    // Removes the first entry with obj's id (deleting it when asked); false when none has it.
    bool removeById(const NoteObject* obj, bool deleteIt);
    // all: deletes and removes every entry; else removes the user's objects without deleting
    // them and keeps the document's own (links of the document).
    bool removeObjects(bool all);

    bool ownsObjects;
    QList<NoteObject*> objects;
};

// The reader's bucket: one page's objects in reading order.
struct PageNotes {
    int page = 0;
    std::vector<NoteObject*> objects;
};
