/*
 * Runs the application's event loop and records in a flag whether it is running, so that quit
 * requests can be ignored outside it.
 */
#include "foundation/process/programloop.h"

#include <QApplication>
#include <QTimer>

namespace {
bool g_running = false;
} // namespace

int runProgramLoop() {
    g_running = true;
    const int code = QApplication::exec();
    g_running = false;
    return code;
}

void quitProgramLoop(int delayMs) {
    if (!g_running)
        return;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        // Checked again because the loop may have ended during the delay.
        if (g_running)
            QCoreApplication::quit();
    });
}

bool programLoopRunning() {
    return g_running;
}
