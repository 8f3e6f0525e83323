#pragma once
#include <QWidgetList>

// Qt asks every widget it makes to polish itself (match the style sheet, load its pictures) at
// the next turn of the event loop, whether it is shown or not. While the first page of a
// document waits, only what is on screen needs it, and a widget polishes itself when it is
// shown: the requests of the hidden rest (menus, the pages of other tabs) wait until the page
// is up. GUI thread only.
namespace startpolish {

// Drops the polish requests waiting in the event queue.
void hold();

// The widgets Qt has not polished yet.
QWidgetList unpolishedWidgets();

// After hold: polishes each widget that is not polished yet, as Qt would have when it made it,
// a few at a time over the next turns of the event loop. Nothing otherwise.
void release();

} // namespace startpolish
