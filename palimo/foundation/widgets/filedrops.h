#pragma once
// filedrops: how every widget of the program answers a drag of files. A file manager removes
// its file once a drop was answered as a move, and the program only ever reads a dropped file:
// whatever a widget makes of such a drag, the answer goes back as a copy, and a drag whose
// source offers no copy is refused before any widget sees it. A text field given to sendTo
// takes a file drag as a whole instead of pasting the file's address into its text.
//
// GUI thread only; nothing throws.
#include <QList>
#include <QUrl>
#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace filedrops {

// Whether event is a drag of files (its entry, a move over a widget, its drop). Cheap: the
// application asks it of every event.
bool isFileDrag(const QEvent* event);

// Hands event to receiver through deliver (the application's own delivery) and settles the
// answer: a drag of files is taken only as a copy. Any other event goes through deliver
// untouched. Returns what deliver returned, or true when the drag was settled here.
bool answer(QObject* receiver, QEvent* event, const std::function<bool()>& deliver);

// From now on a drag of files onto field is taken as a copy whole (its text never changes)
// and, dropped, its addresses go to open. The link lives as long as field.
void sendTo(QWidget* field, std::function<void(const QList<QUrl>&)> open);

} // namespace filedrops
