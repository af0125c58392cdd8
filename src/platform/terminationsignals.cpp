/*
 * Carries a signal into the Qt event loop: the handler writes a byte to one end of a socket pair,
 * the notifier wakes on the other, and readSignal() emits from there.
 */
#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};

void onSignal(int)
{
    // Only async-signal-safe work here: one byte down the self-pipe.
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(s_pipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // The pair is made once and reused by a later object. If it fails, no handler is installed and
    // the signals keep their current action.
    if (s_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Without a reader the bytes would go unnoticed, so the signals get their default action back.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
}

void TerminationSignals::readSignal()
{
    char byte;
    // Takes one byte per activation; if two signals left two bytes, the notifier fires again for
    // the second.
    if (::read(s_pipe[0], &byte, 1) == 1)
        Q_EMIT terminationRequested();
}
