// The note XML: a document's annotations as one UTF-8 text (a note file, notes embedded in the
// document, an import or an export).
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Package><Note-Package><NoteItems Unit="PointsM" …><Item …>…</Item>…</NoteItems>
//   </Note-Package></Package>
//
// Older files may also hold a "notes-set" of links and a "View-Profile" of page rotations
// after "Note-Package"; both are read, never written.
#pragma once

#include "annotations/model/notecontainers.h"

#include <map>
#include <vector>

class NoteObject;

// Appends every object it creates to all and to its page's bucket in byPage (the caller owns
// them), and replaces the entries of rotations (0-based page -> rotation) that the file names
// and the map already holds. False when the buffer is damaged (not well-formed XML): the items
// that stand whole before the damage are still read, nothing after it. An empty buffer, or one
// of white space only, is true and adds nothing.
bool readNotesXml(const char* data, int length, std::vector<NoteObject*>& all,
                  std::map<int, PageNotes>& byPage, std::map<int, int>& rotations, bool embedded);

// The objects whose keep flag is set, in order, as a new malloc'ed UTF-8 buffer (not
// terminated) of *length bytes; the caller frees it with free(). With nothing kept the document
// has an empty "NoteItems". Null (and *length 0) only when no buffer can be had.
char* writeNotesXml(const std::vector<NoteObject*>& objects, int* length);
