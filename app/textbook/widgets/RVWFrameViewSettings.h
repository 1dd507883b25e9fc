#pragma once
// What a pop-up shows in its frame: the infos of its own canvas, that canvas's
// size, the insets of the canvas within the frame and the frame's size in
// points before the pop-over scales it.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class RVDInfo;

class RVWFrameViewSettings {
public:
    virtual ~RVWFrameViewSettings() = default;
    virtual std::vector<Ref<RVDInfo>> frameCanvasInfos() = 0;  // "frameCanvasInfos"
    virtual GFSize frameCanvasSize() = 0;                      // "frameCanvasSize"
    virtual GFEdgeInsets frameCanvasContentInsets() = 0;       // "frameCanvasContentInsets"
    virtual GFSize frameViewSize() = 0;                        // "frameViewSize"
};
