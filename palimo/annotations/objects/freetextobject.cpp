/*
 * Constructs the free-text family; the derived constructors overwrite the base's type 15 with 16
 * or 17 after it has run.
 */
#include "annotations/objects/freetextobject.h"

FreeTextObject::FreeTextObject(uint32_t color, uint32_t textColor)
    : NoteObject(15, color), textColor(textColor)
{
    tightFrame = true;
    boxHandles = 1;
}

TextBoxObject::TextBoxObject(uint32_t color, uint32_t textColor) : FreeTextObject(color, textColor)
{
    type = 16;
}

ArrowTextBoxObject::ArrowTextBoxObject(uint32_t color, uint32_t textColor)
    : FreeTextObject(color, textColor)
{
    type = 17;
}
