#pragma once
// How far string drawing may shrink text to fit, and what it did: the scale
// factor the text was drawn (or measured) at and the rectangle it took.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

class UXStringDrawingContext : public OBObject {
public:
    static Ref<UXStringDrawingContext> make() { return adopt(new UXStringDrawingContext()); }

    // 0 or 1: never shrink; between, the smallest factor fonts may be scaled by.
    GFFloat minimumScaleFactor() const noexcept { return _minimumScaleFactor; }
    void setMinimumScaleFactor(GFFloat factor) { _minimumScaleFactor = factor; }
    GFFloat actualScaleFactor() const noexcept { return _actualScaleFactor; }
    void setActualScaleFactor(GFFloat factor) { _actualScaleFactor = factor; }
    GFRect totalBounds() const noexcept { return _totalBounds; }
    void setTotalBounds(GFRect bounds) { _totalBounds = bounds; }

    static void obRegister(OBRegistry&);

private:
    UXStringDrawingContext() = default;
    GFFloat _minimumScaleFactor = 0;
    GFFloat _actualScaleFactor = 1;
    GFRect _totalBounds{};
};
