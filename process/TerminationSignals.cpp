/*
 * Turns termination signals into a call on the interface thread through a pipe. The constructor
 * makes a non-blocking, close-on-exec pipe and publishes its write end in an atomic. It then
 * watches the read end with a QSocketNotifier and installs the handler last, so a signal never
 * finds the pipe unset. The handler writes the signal number as one byte. Read drains the pipe and
 * reports only the first byte. The destructor restores default actions before unpublishing the
 * descriptor.
 */
#include "process/TerminationSignals.h"

#include "process/JvProcessError.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> signalPipe{-1};

void WriteToSignalPipe(int signal)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signal);
    // A full pipe already holds a request to end; this one adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe.load(), &byte, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : HandledSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int signal)> onSignal) : onSignal_(std::move(onSignal))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) < 0)
        RaiseJvSystemError(errno);
    readEnd_ = TJvUniqueFd(ends[0]);
    writeEnd_ = TJvUniqueFd(ends[1]);
    signalPipe = writeEnd_.Get();
    notifier_ = new QSocketNotifier(readEnd_.Get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::Read);
    SetHandler(&WriteToSignalPipe);
}

TTerminationSignals::~TTerminationSignals()
{
    SetHandler(SIG_DFL);
    signalPipe = -1;
}

void TTerminationSignals::Read()
{
    // Signals that came together are one request to end, by the first.
    char bytes[64];
    int first = 0;
    // Reading stops when the non-blocking pipe is empty, where read fails instead of waiting.
    for (ssize_t count; (count = ::read(readEnd_.Get(), bytes, sizeof bytes)) > 0;)
        if (first == 0)
            first = bytes[0];
    if (first != 0)
        onSignal_(first);
}
