#include "ui/signals.h"

#include "ui/saving.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

// The handler's end of a socket pair whose other end the event loop reads,
// as Qt's "Calling Qt Functions From Unix Signal Handlers" shows: a handler
// may do little more than write.
int signalled = -1;

void OnSignal(int) {
    const int saved = errno;
    const char one = 1;
    const ssize_t written = ::write(signalled, &one, 1);
    (void)written; // a full socket has a wake-up waiting already
    errno = saved;
}

} // namespace

void EndOnSignals() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        return; // the signals keep their default: they end the program at once
    signalled = pair[0];
    auto* notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = pair[1]] {
        char drained[64];
        while (::read(fd, drained, sizeof drained) > 0) {
        }
        ExitWhenSaved(0);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace ui
