/*
 * Routes SIGTERM and SIGHUP into the Qt event loop through a socket pair. The handler writes one
 * byte per signal to one end, a QSocketNotifier on the other end wakes the loop, and its slot
 * drains every pending byte and then calls onEnd once for that wake-up. The global pair is the
 * only state the handler and the slot share; install creates it and refuses any later call.
 */
#include "app/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// [0] written by the handler, [1] read by the event loop.
int gSignalSocket[2] = {-1, -1};

void onSignal(int signal)
{
    // Only what is safe inside a signal handler: one write, errno kept.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalSocket[0], &byte, 1);
    errno = saved;
}

bool handle(int signal, bool unlessIgnored)
{
    struct sigaction old {};
    // With unlessIgnored, a signal whose present disposition is SIG_IGN is left alone, and that
    // counts as success.
    if (unlessIgnored && ::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return true;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signal, &action, nullptr) == 0;
}
} // namespace

namespace EndSignals {

bool install(std::function<void()> onEnd)
{
    if (gSignalSocket[0] >= 0)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalSocket) != 0)
        return false;
    auto *notifier =
        new QSocketNotifier(gSignalSocket[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onEnd = std::move(onEnd)] {
                         char bytes[16];
                         // The end is non-blocking, so the loop stops once it is empty; several
                         // signals caught before this runs give a single onEnd call.
                         while (::read(gSignalSocket[1], bytes, sizeof bytes) > 0) {
                         }
                         onEnd();
                     });
    return handle(SIGTERM, false) && handle(SIGHUP, true);
}

} // namespace EndSignals
