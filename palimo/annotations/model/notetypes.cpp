/*
 * Translates annotation type numbers to names and XML texts, and texts back to numbers, through
 * one constant table. The number is the index into that table, and the reverse lookup scans it
 * from the start.
 */
#include "annotations/model/notetypes.h"

namespace {

struct TypeRow {
    const char* name;
    const char* text;
};

// Row order must match the NoteType values, since a type indexes its row directly: 9 reaches
// XOB_LINK.
const TypeRow kTypes[kNoteTypeCount] = {
    {"XOB_BOOKMARK", "Bookmark"},
    {"XOB_HIGHLIGHT", "Highlight"},
    {"XOB_CROSSOUT", "Crossout"},
    {"XOB_UNDERLINE", "Underline"},
    {"XOB_LINE", "Line"},
    {"XOB_NOTE", "Note"},
    {"XOB_M", ""},
    {"XOB_CURVE", "Curve"},
    {"XOB_MARKERCURVE", "MarkerCurve"},
    {"XOB_LINK", "Link"},
    {"XOB_RECTANGLE", "Rectangle"},
    {"XOB_ELLIPSE", "Ellipse"},
    {"XOB_TEXT", ""},
    {"XOB_SELECT", ""},
    {"XOB_RECTANGLE_SELECT", ""},
    {"XOB_FREETEXT", "FreeText"},
    {"XOB_TEXTBOX", "TextBox"},
    {"XOB_ARROW_TEXTBOX", "ArrowTextBox"},
    {"XOB_UNDERWAVYLINE", "UnderWavyline"},
};

} // namespace

QString noteTypeName(int type)
{
    if (type < 0 || type >= kNoteTypeCount)
        return QStringLiteral("XOB_UNKNOWN");
    return QString::fromLatin1(kTypes[type].name);
}

QString noteTypeText(int type)
{
    if (type < 0 || type >= kNoteTypeCount)
        return QString();
    return QString::fromLatin1(kTypes[type].text);
}

int noteTypeFromText(const QString& text)
{
    // Several rows have an empty text; without this check an empty string would match the first of
    // them and return 6.
    if (text.isEmpty())
        return -1;
    for (int t = 0; t < kNoteTypeCount; ++t)
        if (text == QLatin1String(kTypes[t].text))
            return t;
    return -1;
}
