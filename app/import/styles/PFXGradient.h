#pragma once
// A gradient definition: the stops its `stop` children add, in order, and where
// it runs (its attributes in the filled box's fractions: "0.5" or "50%"; a
// figure that is missing or no number keeps the plain one, and so do all of a
// gradient given in user space, whose box is not known here).

#include "app/import/styles/PFXSvgElement.h"

#include <vector>

class OBRegistry;
#include "platform/frameworks/rvreading/values/RVDGradientGeometry.h"
#include "platform/frameworks/rvreading/values/RVDGradientStop.h"

class PFXGradient : public PFXSvgElement {
public:
    // Past RVDGradient::kMaxStops stops the rest are passed over.
    void addStop(Ref<RVDGradientStop> stop);
    const std::vector<Ref<RVDGradientStop>>& stops() const noexcept { return mStops; }
    // The engine gradient of the stops (null with fewer than two), cached under the element's id.
    void cacheGradientOfType(uint64_t type) const;
    // The attributes' geometry for the type (linear: x1, y1, x2, y2; radial: cx, cy, r, fx, fy).
    RVDGradientGeometry geometryForType(uint64_t type) const;

    static void obRegister(OBRegistry&);

protected:
    PFXGradient() = default;

private:
    GFFloat fractionOfAttribute(const char* name, GFFloat fallback) const;
    std::vector<Ref<RVDGradientStop>> mStops;
};
