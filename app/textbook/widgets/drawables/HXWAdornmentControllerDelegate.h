#pragma once
// What the adornment controller asks the expanded view controller: to close,
// whether a panel may move the window, and optionally to refresh its tracking
// rectangles and whether the close button shows at all.

#include "platform/core/OBObject.h"

#include <cstdint>

inline constexpr const char* HXWAdornmentControllerDelegateProtocol = "HXWAdornmentControllerDelegate";

class HXWAdornmentControllerDelegate {
public:
    virtual ~HXWAdornmentControllerDelegate() = default;
    virtual void handleCloseForAdornmentController(OBObject* controller) = 0;  // "handleCloseForAdornmentController:"
    // "adornmentController:allowWindowMoveForPanel:"
    virtual bool adornmentController_allowWindowMoveForPanel(OBObject* controller, int64_t panel) = 0;
    // Optional, asked by name: "updateTrackingRectsForAdornmentController:", "shouldShowCloseButton".
};
