#pragma once
// A content provider that adopts this hears the display mode (0 or 1, whose
// meaning belongs to its canvas) and, when the pop-over shrinks its content or
// fills a phone's screen, that the canvas behind must not take touches.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class RVWPopoverControllerDisplayDelegate {
public:
    virtual ~RVWPopoverControllerDisplayDelegate() = default;
    virtual void displayModeDidChange(int64_t mode) = 0;         // "displayModeDidChange:"
    virtual GFSize unscaledContentSizeForFillScreen() = 0;       // "unscaledContentSizeForFillScreen"
    virtual void disableCanvasInteraction() = 0;                 // "disableCanvasInteraction"
};
