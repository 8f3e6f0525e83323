#include "shell/closing/terminationsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFds[2] = {-1, -1};
// The last resort: when the close has not ended the program this long after the first signal
// (something holds the GUI thread, so the call never runs), the alarm's default action does.
constexpr unsigned kLastResortSeconds = 20;
volatile sig_atomic_t g_alarmSet = 0;

void onSignal(int) {
    if (!g_alarmSet) {
        g_alarmSet = 1;
        ::alarm(kLastResortSeconds);
    }
    const char byte = 1;
    // Async-signal-safe; a full pipe means a wake-up is already pending.
    [[maybe_unused]] ssize_t n = ::write(g_signalFds[0], &byte, 1);
}
} // namespace

bool handleTerminationSignals(std::function<void()> callback) {
    if (g_signalFds[0] >= 0)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return false;
    ::fcntl(g_signalFds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_signalFds[1], F_SETFL, O_NONBLOCK);
    auto* notifier =
        new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [callback = std::move(callback)] {
                         char buffer[16];
                         while (::read(g_signalFds[1], buffer, sizeof buffer) == sizeof buffer) {
                         }
                         callback();
                     });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    struct sigaction lastResort = {};
    lastResort.sa_handler = SIG_DFL;
    sigemptyset(&lastResort.sa_mask);
    ok = ::sigaction(SIGALRM, &lastResort, nullptr) == 0;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}
#else
bool handleTerminationSignals(std::function<void()>) {
    return false;
}
#endif
