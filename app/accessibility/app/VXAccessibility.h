#pragma once
// The media core's accessibility anchor: a class without operations whose bundle
// holds the table "VXAccessibility"; its toolbox, the media core's shared constants.
#include "platform/core/OBObject.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class VXAccessibility : public OBObject {
public:
    static void obRegister(OBRegistry&);
};

inline constexpr uint64_t VXAccessibilityTraitTouchContainer = 0x200000000000;  // bit 45
inline constexpr uint64_t VXAccessibilityTraitMenuItem = 0x10000000000000;      // bit 52
// Posted with an element: the screen reader moves its focus there.
inline constexpr uint32_t VXAccessibilityMoveToElementNotification = UXAccessibilityMoveToElementNotification;
// The attribute that asks for a lower speaking pitch over a range.
inline constexpr std::string_view VXAccessibilityTokenLowPitch = UXAccessibilityTokenLowPitch;
// The layout-changed argument that forces a full update.
inline constexpr std::string_view kVXAXForceUpdateToken = "AXForceUpdateChange";
// Posted on the default centre when the escape gesture is made on a popover view.
inline constexpr std::string_view VXAXDismissPopupNotification = "VXAXDismissPopupNotification";

// The text of the key in the table "VXAccessibility"; empty when missing (with
// validation checks on, logged and the process stops).
std::string VXAXLocString(std::string_view key);

// Runs the closure; an exception is dropped, and logged with validation checks on.
void VXAXAccessibilityPerformSafeBlock(const std::function<void()>& block);
