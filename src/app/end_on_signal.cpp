#include "app/end_on_signal.h"

#include "window/zembrita.h"

#include <QPushButton>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe, for the handler; -1 until endOnSignal made it.
volatile std::sig_atomic_t signalWriteEnd = -1;

void onEndSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // Full or failed, the pipe is readable already: one byte is all the window needs.
    [[maybe_unused]] const ssize_t written = write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

void endOnSignal(ZEMBRITA &window)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the signals then end the program at once, as before
    }
    signalWriteEnd = ends[1];
    auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char bytes[16];
        while (read(static_cast<int>(notifier->socket()), bytes, sizeof bytes) > 0) {
        }
        window.Command6->click();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
