/*
 * Measures memory and processor time as differences from values taken in the constructor. `_reset`
 * records once whether the kernel's mark could be reset, so the start and the later peak come from
 * the same source, /proc/self/status or getrusage.
 */
#include "OBTestPeakMemory.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace {

// A "VmRSS"/"VmHWM" line of the process's status, in bytes; 0 when absent.
uint64_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return 0;
}

rusage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u;
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

}  // namespace

OBTestPeakMemory::OBTestPeakMemory() {
    // "5" resets the high-water mark to the present resident size.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The write is buffered, so a refusal by the kernel shows in the stream's state only after
    // closing.
    clear.close();
    _reset = bool(clear);
    // Without a reset the start is the process's peak so far, and growth() counts only what rises
    // above it.
    _start = _reset ? statusBytes("VmRSS") : uint64_t(usage().ru_maxrss) * 1024;
    rusage u = usage();
    _cpu = seconds(u.ru_utime) + seconds(u.ru_stime);
}

uint64_t OBTestPeakMemory::growth() const {
    uint64_t peak = _reset ? statusBytes("VmHWM") : uint64_t(usage().ru_maxrss) * 1024;
    return peak > _start ? peak - _start : 0;
}

double OBTestPeakMemory::cpuSeconds() const {
    rusage u = usage();
    return seconds(u.ru_utime) + seconds(u.ru_stime) - _cpu;
}
