#pragma once
// The whole bytes per second of a transfer that began at a moment (seconds
// since the reference date), for the upload and download log lines.

#include "platform/core/OBDate.h"

#include <cstdint>

inline uint64_t RKBytesPerSecondSince(int64_t bytes, double startTime) {
    double elapsed = OBDate::now().timeIntervalSinceReferenceDate() - startTime;
    if (bytes <= 0) return 0;
    return elapsed > 0 ? uint64_t(double(bytes) / elapsed) : uint64_t(bytes);
}
