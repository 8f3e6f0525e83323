#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so that a desktop session's
// log-out or a kill ends the program through its normal close and shut-down instead of
// mid-flight. The signal handler only writes one byte to a pipe; the call runs from the event
// loop. A program still running 20 s after the first signal is ended by SIGALRM (its default
// action), whatever holds it: a signal always ends the program. Call once, on the GUI thread, after the application object exists. Unix only (elsewhere
// it does nothing). False when the pipe or the handlers cannot be installed.
#include <functional>

bool handleTerminationSignals(std::function<void()> onSignal);
