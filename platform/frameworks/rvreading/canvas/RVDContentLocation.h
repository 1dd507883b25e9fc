#pragma once
// A place on the canvas to show: an unscaled canvas point (shown at the middle
// of the visible area) at a view scale. Immutable.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

class RVDContentLocation : public OBObject {
public:
    // "contentLocationWithUnscaledPoint:viewScale:"; a scale that is not above 0 (or not a number) is 1.
    static Ref<RVDContentLocation> contentLocationWithUnscaledPoint_viewScale(GFPoint point, GFFloat viewScale);

    GFPoint unscaledPoint() const noexcept { return _point; }  // "unscaledPoint"
    GFFloat viewScale() const noexcept { return _scale; }      // "viewScale"
    // "contentLocationByInterpolatingToContentLocation:fraction:": straight from this one to the other;
    // a fraction above 1 (or below 0) goes on past it on the same line. The scale moves evenly in
    // its logarithm, so zooming in and out look alike, and stays above 0.
    Ref<RVDContentLocation> contentLocationByInterpolatingToContentLocation_fraction(const RVDContentLocation* to,
                                                                                    double fraction) const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    static void obRegister(OBRegistry&);

private:
    RVDContentLocation(GFPoint p, GFFloat s) : _point(p), _scale(s) {}
    GFPoint _point;
    GFFloat _scale;
};
