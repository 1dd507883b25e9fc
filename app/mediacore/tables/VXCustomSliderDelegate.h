#pragma once
// What a custom slider tells: tracking begins and ends, the fine-scrubbing speed changes, and a tap on the track
// away from the thumb. All optional.

#include "platform/draw/GFGeometry.h"

class VXCustomSlider;

class VXCustomSliderDelegate {
public:
    virtual ~VXCustomSliderDelegate() = default;
    virtual void beginTracking(VXCustomSlider*) {}
    virtual void endTracking(VXCustomSlider*) {}
    virtual void fineScrubSpeedChanged(VXCustomSlider*) {}
    // "tapped:atLocation:": the point is in the slider's coordinates.
    virtual void tapped_atLocation(VXCustomSlider*, GFPoint) {}
};
