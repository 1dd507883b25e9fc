#pragma once
// Recognizes a quick stroke in one of the allowed directions: the fingers
// (as many as required) travel 50 points along it within half a second of
// coming down, straying at most half as far across it. Discrete: it is
// recognised the moment the stroke is long enough.

#include "platform/ui/UXGestureRecognizer.h"

enum UXSwipeGestureRecognizerDirection : uint64_t {
    UXSwipeGestureRecognizerDirectionRight = 1 << 0,
    UXSwipeGestureRecognizerDirectionLeft = 1 << 1,
    UXSwipeGestureRecognizerDirectionUp = 1 << 2,
    UXSwipeGestureRecognizerDirectionDown = 1 << 3,
};

class UXSwipeGestureRecognizer : public UXGestureRecognizer {
public:
    static constexpr GFFloat minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;

    static Ref<UXSwipeGestureRecognizer> make() { return makeWithTarget_action<UXSwipeGestureRecognizer>(nullptr, {}); }
    UXSwipeGestureRecognizer() = default;

    uint64_t direction() const noexcept { return _direction; }
    void setDirection(uint64_t direction) { _direction = direction ? direction : uint64_t(UXSwipeGestureRecognizerDirectionRight); }
    uint64_t numberOfTouchesRequired() const noexcept { return _touches; }
    void setNumberOfTouchesRequired(uint64_t n) { _touches = std::max<uint64_t>(1, n); }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    GFPoint centroid() const;

    uint64_t _direction = UXSwipeGestureRecognizerDirectionRight;
    uint64_t _touches = 1;
    GFPoint _start{};
    double _startTime = 0;
};
