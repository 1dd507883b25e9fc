/*
 * Keeps one count of open begins per window in a shared table, where the mere presence of an entry
 * means the window is held.
 */
#include "platform/ui/UXWindow+InterfaceAutorotation.h"

#include <cstdint>
#include <unordered_map>

namespace {
// Counts by window; a window's entry goes when its count returns to 0.
std::unordered_map<const UXWindow*, int64_t>& disabled() {
    // Allocated once and never freed, so it outlives static destruction at exit.
    static auto* counts = new std::unordered_map<const UXWindow*, int64_t>();
    return *counts;
}
}  // namespace

void beginDisablingInterfaceAutorotation(UXWindow* window) {
    // A window not yet in the table starts at 0, so its first begin makes 1.
    if (window) ++disabled()[window];
}

void endDisablingInterfaceAutorotation(UXWindow* window) {
    auto it = disabled().find(window);
    if (it == disabled().end()) return;
    if (--it->second <= 0) disabled().erase(it);
}

bool isInterfaceAutorotationDisabled(const UXWindow* window) { return disabled().count(window) > 0; }
