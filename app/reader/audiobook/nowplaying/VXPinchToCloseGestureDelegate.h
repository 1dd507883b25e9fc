#pragma once
// Whether the presenting flow's pinch recogniser may begin over the reader, and
// which of the reader's own recognisers must wait for it (the runtime protocol
// "VXPinchToCloseGestureDelegate").

class UXGestureRecognizer;

class VXPinchToCloseGestureDelegate {
public:
    virtual ~VXPinchToCloseGestureDelegate() = default;

    // "pinchToCloseGestureRecognizerShouldBegin:"
    virtual bool pinchToCloseGestureRecognizerShouldBegin(UXGestureRecognizer* pinch) = 0;
    // "pinchToCloseGestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:"
    virtual bool pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer* pinch,
                                                                                        UXGestureRecognizer* other) = 0;
};
