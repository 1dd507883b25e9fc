#pragma once
// A gradient definition: the stops its `stop` children add, in order.

#include "app/import/styles/PFXSvgElement.h"

#include <vector>

class OBRegistry;
#include "platform/frameworks/rvreading/values/RVDGradientStop.h"

class PFXGradient : public PFXSvgElement {
public:
    void addStop(Ref<RVDGradientStop> stop);
    // The engine gradient of the stops (null with fewer than two), cached under the element's id.
    void cacheGradientOfType(uint64_t type) const;

    static void obRegister(OBRegistry&);

protected:
    PFXGradient() = default;

private:
    std::vector<Ref<RVDGradientStop>> mStops;
};
