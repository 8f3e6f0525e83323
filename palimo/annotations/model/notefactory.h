// The annotation factory: a new object of a type with the per-type defaults and the colours of
// the default-attribute map (Qt red lines and black text for a type the map lacks).
#pragma once

class NoteObject;

// Null for 6, 12, 13, 14 and every number outside 0..18. The caller owns the object.
NoteObject* createNoteObject(int type);
