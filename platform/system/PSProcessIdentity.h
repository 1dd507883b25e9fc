#pragma once
// A process told apart from a later one that reuses its number: its process
// identifier and the time it started (the kernel's clock ticks since boot).
// Whatever acts on a process another program recorded checks both.

#include <cstdint>
#include <sys/types.h>

class PSProcessIdentity {
public:
    // The start time of a living process, 0 when there is none of that number.
    static uint64_t startTimeOf(pid_t pid);
    // Whether the process of that number runs and is the one that started then (a zombie does not run).
    static bool isRunning(pid_t pid, uint64_t startTime);
};
