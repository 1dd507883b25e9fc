/*
 * Blocks the two stop signals in the constructor, so they stay pending until `wait` collects one
 * with sigwait.
 */
#include "tools/support/ToolStopSignals.h"

#include <pthread.h>

ToolStopSignals::ToolStopSignals() {
    sigemptyset(&_signals);
    sigaddset(&_signals, SIGTERM);
    sigaddset(&_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &_signals, nullptr);
}

int ToolStopSignals::wait() {
    int signal = 0;
    sigwait(&_signals, &signal);
    return signal;
}
