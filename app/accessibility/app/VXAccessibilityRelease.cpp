/*
 * Answers which release is running from one atomic byte that a test may set, and builds the range
 * queries on the enum's declaration order P, Q, R, U, V, so a new release must be declared at its
 * place in that order.
 */
#include "app/accessibility/app/VXAccessibilityRelease.h"

#include <atomic>

namespace {

// The switch a test sets; 0 is none, else the release plus one.
std::atomic<uint8_t> testingRelease{0};

bool atLeast(VXAccessibilityRelease r) { return VXAccessibilityCurrentRelease() >= r; }
bool atMost(VXAccessibilityRelease r) { return VXAccessibilityCurrentRelease() <= r; }

}  // namespace

VXAccessibilityRelease VXAccessibilityCurrentRelease() {
    const uint8_t set = testingRelease.load(std::memory_order_relaxed);
    // With Q (1) switched on the byte is 2, and 2 - 1 gives Q back; at 0 the answer is V.
    return set ? VXAccessibilityRelease(set - 1) : VXAccessibilityRelease::V;
}

void VXAccessibilitySetReleaseForTesting(std::optional<VXAccessibilityRelease> release) {
    // The plus one keeps P, whose value is 0, apart from no switch.
    testingRelease.store(release ? uint8_t(uint8_t(*release) + 1) : 0, std::memory_order_relaxed);
}

bool VXAccessibilityIsReleasePOrEarlier() { return atMost(VXAccessibilityRelease::P); }
bool VXAccessibilityIsExactlyReleaseQ() { return VXAccessibilityCurrentRelease() == VXAccessibilityRelease::Q; }
bool VXAccessibilityIsReleaseQOrLater() { return atLeast(VXAccessibilityRelease::Q); }
bool VXAccessibilityIsReleaseROrEarlier() { return atMost(VXAccessibilityRelease::R); }
bool VXAccessibilityIsReleaseUOrLater() { return atLeast(VXAccessibilityRelease::U); }
bool VXAccessibilityIsReleaseVOrLater() { return atLeast(VXAccessibilityRelease::V); }
