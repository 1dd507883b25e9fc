#pragma once
// A serving tool's end: SIGTERM and SIGINT are blocked from the moment this is made
// (so threads made afterwards never take them), and `wait` returns when one comes.

#include <csignal>

class ToolStopSignals {
public:
    ToolStopSignals();
    // The signal that came.
    int wait();

private:
    sigset_t _signals;
};
