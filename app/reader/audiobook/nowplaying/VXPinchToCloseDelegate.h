#pragma once
// What the presenting flow's pinch to close asks of the open reader (the
// runtime protocol "VXPinchToCloseDelegate"): whether it may be pinched closed
// and how the pinch's scale maps to the close's progress.

class VXPinchToCloseDelegate {
public:
    virtual ~VXPinchToCloseDelegate() = default;

    // "supportsPinchToClose"
    virtual bool supportsPinchToClose() = 0;
    // "pinchToCloseScaleDampening": progress = (1 − max(scale, minimum)) × dampening.
    virtual double pinchToCloseScaleDampening() = 0;
    // "pinchToCloseMinimumScale"
    virtual double pinchToCloseMinimumScale() = 0;
    // "pinchToCloseWillBegin" (optional): a close by pinch starts.
    virtual void pinchToCloseWillBegin() {}
};
