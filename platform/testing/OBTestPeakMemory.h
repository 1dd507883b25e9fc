#pragma once
// What a stretch of a test costs the process: the peak of its resident memory
// above where the stretch began, and its processor time. The kernel's
// high-water mark is reset when the stretch begins (where the kernel allows),
// so an earlier, larger peak does not hide this one.

#include <cstdint>

class OBTestPeakMemory {
public:
    OBTestPeakMemory();

    // Bytes the resident peak rose above the resident size at the start.
    uint64_t growth() const;
    // User and system time since the start, in seconds.
    double cpuSeconds() const;

private:
    bool _reset = false;
    uint64_t _start = 0;
    double _cpu = 0;
};
