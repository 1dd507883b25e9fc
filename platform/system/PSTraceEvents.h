#pragma once
// System trace events: 32-bit identifiers (class, subclass, code and the
// start/end function bits) written as lines to the kernel's trace marker, so a
// system-wide trace shows them beside the kernel's own events. Where the marker
// cannot be written (no tracing, no permission) an event costs one check and
// nothing is written; the marker is opened once.

#include <cstdint>
#include <string>

class PSTraceEvents {
public:
    enum Function : uint32_t { FunctionNone = 0, FunctionStart = 1, FunctionEnd = 2 };

    static constexpr uint32_t debugID(uint32_t cls, uint32_t subclass, uint32_t code, uint32_t function = FunctionNone) {
        return ((cls & 0xff) << 24) | ((subclass & 0xff) << 16) | ((code & 0x3fff) << 2) | (function & 0x3);
    }
    // One event; the arguments go with it on its line.
    static void emit(uint32_t debugID, uint64_t arg1 = 0, uint64_t arg2 = 0);

    // The marker written to; by default the kernel's (its tracing folder's "trace_marker"). A test points it
    // at a file of its own; an empty path turns events off.
    static void setMarkerPath(const std::string& path);
    static std::string defaultMarkerPath();
};
