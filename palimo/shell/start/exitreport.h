#pragma once
// A run never ends without a word: when a library ends the process from inside the run with
// exit() (the embedded browser engine does so when it cannot start its processes, its own
// message switched off with its logging), the reason the program knows is written to the
// standard error. No window can be shown then: the process is already ending.
//
// Call watchForLibraryExits() first thing in main and endedNormally() when the run returns;
// main thread only; nothing fails.
namespace exitreport {

void watchForLibraryExits();
void endedNormally();

} // namespace exitreport
