#include "platform/core/OBDate.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> pinned{false};
std::atomic<double> pinnedSeconds{0};
}  // namespace

OBDate OBDate::now() {
    if (pinned.load(std::memory_order_acquire))
        return withTimeIntervalSinceReferenceDate(pinnedSeconds.load(std::memory_order_relaxed));
    auto since1970 = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return withTimeIntervalSince1970(since1970);
}

void OBDate::setNowForTesting(std::optional<OBDate> moment) {
    if (moment) pinnedSeconds.store(moment->timeIntervalSinceReferenceDate(), std::memory_order_relaxed);
    pinned.store(moment.has_value(), std::memory_order_release);
}
