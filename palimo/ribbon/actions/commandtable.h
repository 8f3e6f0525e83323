#pragma once
// The table that ties main-window actions to the main window's command slots by slot name.
//
// The command slots (open(), print(), handTool(), zoomin(), ...) belong to the parts of the
// main window that act on documents; they arrive as those parts are built. Connecting by name
// lets each action find its slot as soon as the main window declares it, with no further edit
// here. GUI thread only; nothing throws.
#include <QList>
#include <QStringList>

class MainActions;
class QAction;
class QObject;

struct CommandEntry {
    QAction* action;
    bool withChecked; // connect triggered(bool) to slot(bool) instead of triggered() to slot()
    const char* slot; // the slot's name without arguments
};

// Every action of actions whose command is a main-window slot, in registration order.
QList<CommandEntry> commandTable(const MainActions& actions);
// Connects each entry whose slot receiver has; returns the slot names it lacks (each once).
QStringList connectCommandTable(const QList<CommandEntry>& table, QObject* receiver);
