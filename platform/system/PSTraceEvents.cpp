#include "platform/system/PSTraceEvents.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace {

struct Marker {
    std::mutex lock;
    std::string path = PSTraceEvents::defaultMarkerPath();
    bool opened = false;  // tried, whatever came of it
    int fd = -1;
};

Marker& marker() {
    static Marker* shared = new Marker();  // lives for the process: events may come from workers at exit
    return *shared;
}

// Only an existing marker is written: opening never creates a file.
int openedMarker(Marker& m) {
    if (!m.opened) {
        m.opened = true;
        m.fd = m.path.empty() ? -1 : ::open(m.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    return m.fd;
}

}  // namespace

std::string PSTraceEvents::defaultMarkerPath() {
    for (const char* candidate : {"/sys/kernel/tracing/trace_marker", "/sys/kernel/debug/tracing/trace_marker"})
        if (::access(candidate, W_OK) == 0) return candidate;
    return "/sys/kernel/tracing/trace_marker";
}

void PSTraceEvents::setMarkerPath(const std::string& path) {
    Marker& m = marker();
    std::lock_guard hold(m.lock);
    if (m.fd >= 0) ::close(m.fd);
    m.fd = -1;
    m.opened = false;
    m.path = path;
}

void PSTraceEvents::emit(uint32_t debugID, uint64_t arg1, uint64_t arg2) {
    Marker& m = marker();
    std::lock_guard hold(m.lock);
    const int fd = openedMarker(m);
    if (fd < 0) return;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "trace 0x%08" PRIx32 " %" PRIu64 " %" PRIu64 "\n", debugID, arg1, arg2);
    // One write per event keeps each line whole in the marker; a failed write is dropped.
    if (length > 0) (void)!::write(fd, line, size_t(length));
}
