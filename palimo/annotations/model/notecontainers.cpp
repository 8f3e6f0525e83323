/*
 * Removes and frees the entries of a page's annotation list, skipping null entries when it
 * compares ids.
 */
#include "annotations/model/notecontainers.h"

#include "annotations/model/noteobject.h"

NoteObjectList::~NoteObjectList()
{
    if (ownsObjects)
        qDeleteAll(objects);
}

bool NoteObjectList::removeById(const NoteObject* obj, bool deleteIt)
{
    if (!obj)
        return false;
    for (int i = 0; i < objects.size(); ++i) {
        // Compares ids, not pointers, so obj may be another object with the same id.
        if (objects[i] && objects[i]->id == obj->id) {
            NoteObject* found = objects.takeAt(i);
            if (deleteIt)
                delete found;
            return true;
        }
    }
    return false;
}

bool NoteObjectList::removeObjects(bool all)
{
    if (all) {
        // Deletes the objects even when ownsObjects is false.
        qDeleteAll(objects);
        objects.clear();
        return true;
    }
    QList<NoteObject*> kept;
    // Dropped objects stay alive, so another holder must free them; null entries vanish too.
    for (NoteObject* o : objects)
        if (o && o->documentObject)
            kept.append(o);
    objects = kept;
    return true;
}
