#pragma once
// The rep a widget shows in the expanded view: what its panels hold, how its
// content zooms, and the notices of its presentation. Reps adopt it in the
// runtime and answer by name; only the required questions are asked of every
// rep, the others only of a rep that answers them. Its class side says whether
// an info may be presented expanded and carried there under two fingers.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class OBRegistry;

inline constexpr const char* HXWExpandedRepProtocol = "HXWExpandedRep";

class HXWExpandedRep {
public:
    virtual ~HXWExpandedRep() = default;
    virtual bool expandedHasContentForPanel(int64_t panel) = 0;                         // "expandedHasContentForPanel:"
    virtual std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) = 0;  // "expandedChildInfosForPanel:"
    // "expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:"
    virtual void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect from, GFRect to) = 0;
    virtual OBObject* freeTransformableHandler() = 0;  // "freeTransformableHandler"
    virtual OBObject* animationController() = 0;       // "animationController"
};

void hxwRegisterExpandedProtocols(OBRegistry& r);
