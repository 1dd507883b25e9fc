#pragma once
// The platform releases the app's categories tell apart. The platform here is
// one release and answers V; tests switch to an earlier one so each branch runs.
#include <cstdint>
#include <optional>

enum class VXAccessibilityRelease : uint8_t { P, Q, R, U, V };

// The running release: V, unless a test switched it.
VXAccessibilityRelease VXAccessibilityCurrentRelease();
// none returns to the platform's own.
void VXAccessibilitySetReleaseForTesting(std::optional<VXAccessibilityRelease> release);

bool VXAccessibilityIsReleasePOrEarlier();
bool VXAccessibilityIsExactlyReleaseQ();
bool VXAccessibilityIsReleaseQOrLater();
bool VXAccessibilityIsReleaseROrEarlier();
bool VXAccessibilityIsReleaseUOrLater();
bool VXAccessibilityIsReleaseVOrLater();

// Test support: a release for the life of the scope.
class VXAccessibilityReleaseScope {
public:
    explicit VXAccessibilityReleaseScope(VXAccessibilityRelease release) { VXAccessibilitySetReleaseForTesting(release); }
    ~VXAccessibilityReleaseScope() { VXAccessibilitySetReleaseForTesting(std::nullopt); }
    VXAccessibilityReleaseScope(const VXAccessibilityReleaseScope&) = delete;
    VXAccessibilityReleaseScope& operator=(const VXAccessibilityReleaseScope&) = delete;
};
