/*
 * Keeps annotations in per-page lists and counts the undo records that refer to them. Lookups go
 * through the object's own page number, so that number must not change while the object is held.
 * Deletion here happens only in release, after checking both the count and the page list.
 */
#include "annotations/model/notestore.h"

#include "annotations/model/noteclock.h"
#include "annotations/model/noteobject.h"

NoteObjectList* NoteStore::find(int page)
{
    auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : it->second.get();
}

bool NoteStore::insert(NoteObject* object)
{
    if (!object || contains(object))
        return false;
    // The index operator creates an empty entry for a new page, so the list is made just below
    // before anything dereferences it.
    std::unique_ptr<NoteObjectList>& list = m_pages[object->page];
    if (!list)
        list = std::make_unique<NoteObjectList>(true);
    list->append(object);
    return true;
}

bool NoteStore::take(NoteObject* object)
{
    if (!object)
        return false;
    NoteObjectList* list = find(object->page);
    return list && list->objects.removeOne(object);
}

bool NoteStore::contains(const NoteObject* object) const
{
    if (!object)
        return false;
    auto it = m_pages.find(object->page);
    return it != m_pages.end() && it->second->objects.contains(const_cast<NoteObject*>(object));
}

int NoteStore::count() const
{
    int n = 0;
    for (const auto& entry : m_pages)
        n += entry.second->objects.size();
    return n;
}

void NoteStore::retain(NoteObject* object)
{
    if (object)
        ++m_recorded[object];
}

void NoteStore::release(NoteObject* object)
{
    auto it = m_recorded.find(object);
    // With two records, the first release lowers the count to 1 and returns; the second reaches 0
    // and goes on. An object that was never retained is ignored.
    if (it == m_recorded.end() || --it->second > 0)
        return;
    m_recorded.erase(it);
    if (!contains(object))
        delete object;
}

void assignUniqueNoteIds(const std::vector<NoteObject*>& objects,
                         std::unordered_set<std::string>& used)
{
    for (NoteObject* o : objects) {
        if (!o)
            continue;
        // The new id is tested again, so a random clash is drawn anew.
        while (o->id.empty() || used.count(o->id))
            o->id = randomNoteId(16);
        used.insert(o->id);
    }
}
