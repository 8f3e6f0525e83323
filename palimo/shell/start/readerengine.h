#pragma once
// The program's side of the document engine's life: start-up (initReader), shut-down
// (shutdownReader), the client allocator and buffer release the engine and the page views use,
// and the two callbacks the engine calls on its own threads.
//
// initReader and shutdownReader run once each, on the GUI thread, in that order; every engine
// call goes through platform/docora/docora.h. The callbacks may run on any engine thread from
// the moment initReader installed them: they touch no widget and do nothing while there is no
// main window or while it is closing (g_mainWindowClosing). Nothing here throws.
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Set once the main window has accepted to close; read by the engine callbacks on engine threads.
extern std::atomic<bool> g_mainWindowClosing;

// Starts the engine: its log "zek.log" (level 5) and page-picture cache folder in the private
// temporary folder, the engine options and both callbacks.
void initReader();
// Stops the engine; the last engine call of the process.
void shutdownReader();

// Where initReader puts the engine's log file and page-picture cache; empty without a private
// temporary folder (the engine then keeps neither).
QString engineLogPath();
QString engineCacheDir();

// Gives a buffer the engine allocated back to the engine; null is ignored. Any thread.
int freeEngineBuffer(void* buffer);
// The client allocator handed to the engine: plain malloc.
void* engineAlloc(size_t size);

// The engine's event callback: document events (codes 5-8, 11-14) and page pictures (15) go to
// the document window that holds the document (MainWindow::onReaderEvent, onReaderRenderEvent);
// a picture nobody takes, also while the main window closes, is freed at once. Always 0.
int onEngineEvent(int code, void* record);
// The engine's view callback: 0 (the render is not wanted) without a main window or while it
// closes, else the answer of the document's page view (1 when no window holds the document).
int onEngineViewEvent(void* doc, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8,
                      intptr_t selector);
