// NoteStore: the annotations of one document, page by page, and their single owner. Each page's
// NoteObjectList owns the objects standing in the document; an object is in at most one list once
// (insert ignores an object already held), and take hands an object back without deleting it.
// Undo records refer to objects through retain and release: an object out of the document lives
// while a record still refers to it and is deleted when the last one lets go. The records of both
// views of a split window refer to the same objects, so no single record may decide alone. The
// store is shared by the two views and by every record made in it. GUI thread only.
#pragma once

#include "annotations/model/notecontainers.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class NoteStore {
public:
    NoteStore() = default;
    NoteStore(const NoteStore&) = delete;
    NoteStore& operator=(const NoteStore&) = delete;

    // The list of page, or null when the page never held one.
    NoteObjectList* find(int page);
    // Appends object to its page's list (made when missing); false when it is already held.
    bool insert(NoteObject* object);
    // Takes object out of its page's list without deleting it; false when it was not held.
    bool take(NoteObject* object);
    bool contains(const NoteObject* object) const;
    int count() const;

    // An undo record starts or stops referring to object. The last release of an object that
    // is out of the document deletes it.
    void retain(NoteObject* object);
    void release(NoteObject* object);

    // Package identity of the store, kept as the note file names it.
    QString packageId = QStringLiteral("388BE547-7E72-4cb9-8DB6-F1A79D4AD50A");
    QString packageName = QStringLiteral("Default");

private:
    std::map<int, std::unique_ptr<NoteObjectList>> m_pages;
    std::unordered_map<NoteObject*, int> m_recorded; // records referring to each object
};

// Gives every object of objects whose id is empty or already taken (by used, or by an earlier
// object of the list) a fresh random id, and adds the ids to used. Annotations are found by id,
// so two with one id would let a removal or an update reach the wrong one.
void assignUniqueNoteIds(const std::vector<NoteObject*>& objects,
                         std::unordered_set<std::string>& used);
