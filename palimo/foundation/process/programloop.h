#pragma once
// The program's event loop: win_main runs it through runProgramLoop and the close sequence ends
// it through quitProgramLoop. A request to end it while it does not run (a test that drives the
// main window with event loops of its own) does nothing: QCoreApplication::quit outside exec()
// would make every later event loop of the process return at once.
//
// GUI thread only; nothing fails.

// QApplication::exec as the program's loop; its return code.
int runProgramLoop();
// Ends the program's loop delayMs from now (0: on the next turn); nothing while none runs.
void quitProgramLoop(int delayMs = 0);
bool programLoopRunning();
