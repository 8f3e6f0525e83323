#pragma once
// The garbled-text repair worker as the main window sees it: any QObject with the invokable
// startFix(QString path, bool extra, bool enhanced), which joins a previous repair and starts the
// next on a thread of its own, and the signal jobDone(bool ok, int code), emitted once at the end
// of every job from that thread.
//
// The main window makes its worker once, in its constructor, and owns it: the program's repair
// job (AutoFixFont), or what a test installed instead. GUI thread only; nothing throws.
#include <QObject>
#include <functional>

using FontRepairWorkerFactory = std::function<QObject*()>;

// Installs the factory for later main windows; an empty function removes it.
void setFontRepairWorkerFactory(FontRepairWorkerFactory factory);
// A new worker from the installed factory, else the repair job (the caller owns it).
QObject* createFontRepairWorker();
