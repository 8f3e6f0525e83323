// Annotation type numbers, their names (keys of the default-attribute map) and the "Type" texts
// of the note XML. Pure functions; never fail.
#pragma once

#include <QString>

enum NoteType {
    XOB_UNKNOWN = -1,
    XOB_BOOKMARK = 0,
    XOB_HIGHLIGHT = 1,
    XOB_CROSSOUT = 2,
    XOB_UNDERLINE = 3,
    XOB_LINE = 4,
    XOB_NOTE = 5,
    XOB_M = 6,
    XOB_CURVE = 7,
    XOB_MARKERCURVE = 8,
    XOB_LINK = 9,
    XOB_RECTANGLE = 10,
    XOB_ELLIPSE = 11,
    XOB_TEXT = 12,
    XOB_SELECT = 13,
    XOB_RECTANGLE_SELECT = 14,
    XOB_FREETEXT = 15,
    XOB_TEXTBOX = 16,
    XOB_ARROW_TEXTBOX = 17,
    XOB_UNDERWAVYLINE = 18,
};

constexpr int kNoteTypeCount = 19;

// "XOB_BOOKMARK" … "XOB_UNDERWAVYLINE"; "XOB_UNKNOWN" for any other number.
QString noteTypeName(int type);
// "Bookmark" … "UnderWavyline"; empty for types that are never written and unknown numbers.
QString noteTypeText(int type);
// Exact, case-sensitive inverse of noteTypeText; -1 for any other text (the empty one too).
int noteTypeFromText(const QString& text);
