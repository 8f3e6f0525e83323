/*
 * Gives each annotation its dates and id at construction, and renews the update date when its
 * rectangles or text selection are replaced.
 */
#include "annotations/model/noteobject.h"

#include "annotations/model/noteclock.h"
#include "annotations/model/notetypes.h"

#include "docora.h"

// Members are initialised in declaration order; date comes before updateDate, so it can be copied
// and both start equal.
NoteObject::NoteObject(int type, uint32_t color)
    : color(color), type(type), date(noteClockText()), updateDate(date), id(randomNoteId(16))
{
}

NoteObject::~NoteObject() = default;

void NoteObject::activate(PageRender*) {}

void NoteObject::moveBy(const QRect&, const QRect&) {}

QString NoteObject::getTypeText() const
{
    return noteTypeText(type);
}

void NoteObject::touchUpdateDate()
{
    updateDate = noteClockText();
}

void NoteObject::setTextRects(const std::vector<QRect>& r)
{
    rects = r;
    touchUpdateDate();
}

void NoteObject::setTextSelection(const DocoraRunRecord* record)
{
    if (!record)
        return;
    description = record->text ? QString::fromUtf16(record->text) : QString();
    rects.clear();
    for (int k = 0; k < record->count; ++k) {
        const int32_t* r = docora_run_rect(record, k);
        // The record's corners are inclusive: left 10 and right 19 give width 10. Reversed corners
        // give 0 instead of a negative size.
        rects.emplace_back(r[0], r[1], std::max(0, r[2] - r[0] + 1), std::max(0, r[3] - r[1] + 1));
    }
    touchUpdateDate();
}
