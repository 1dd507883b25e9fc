#pragma once
// What the detail slider tells its owner: tracking begins, ends or is cancelled, a new time
// (seconds) to seek to, and the scrub speed (0 high, 1 half, 2 quarter, 3 fine). All optional.

#include <cstdint>

class HXWDetailSlider;

class HXWDetailSliderDelegate {
public:
    virtual ~HXWDetailSliderDelegate() = default;
    virtual void detailSliderTrackingDidBegin(HXWDetailSlider*) {}
    virtual void detailSliderTrackingDidEnd(HXWDetailSlider*) {}
    virtual void detailSliderTrackingDidCancel(HXWDetailSlider*) {}
    // "detailSlider:didChangeValue:"
    virtual void detailSlider_didChangeValue(HXWDetailSlider*, float) {}
    // "detailSlider:didChangeScrubSpeed:"
    virtual void detailSlider_didChangeScrubSpeed(HXWDetailSlider*, int64_t) {}
};
