/*
 * Builds the engine gradient once the element's stops have been gathered. A usable
 * `baseNaturalSize` leads to a transform gradient with explicit start and end points in that size;
 * anything else is left to the base class's general radial case.
 */
#include "app/import/styles/PFXRadialGradient.h"

#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDMutableTransformGradient.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(PFXRadialGradient);

void PFXRadialGradient::end() {
    // Laid in a natural size, the gradient runs from its focus out along the diagonal; otherwise where
    // its attributes say in the filled box.
    double w = 0, h = 0;
    const std::string size = valueForAttributeName("baseNaturalSize").value_or("");
    // "200pt,100pt" gives 200 and 100, while "200,100" stops at the missing unit and takes the
    // fallback. The scan also accepts infinities and NaN, hence the checks: NaN fails the
    // comparison with zero, infinity the finiteness test.
    if (std::sscanf(size.c_str(), "%lfpt,%lfpt", &w, &h) != 2 || !(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return cacheGradientOfType(RVDGradientTypeRadial);
    Ref<RVDMutableTransformGradient> gradient = RVDMutableTransformGradient::radialGradientWithGradientStops(stops());
    if (!gradient) return;
    // A non-finite result becomes 0, so no such coordinate reaches the gradient.
    auto fraction = [&](const char* name) {
        const double f = PFXStyleUtilities::percentageStringToFraction(valueForAttributeName(name).value_or(""));
        return std::isfinite(f) ? f : 0.0;
    };
    const double fx = fraction("fx"), fy = fraction("fy"), r = fraction("r");
    constexpr double kCos45 = 0.7071067811865476, kSin45 = 0.7071067811865475;
    gradient->setStartPoint({fx * w, fy * h});
    // The radius is split at 45 degrees and each part scaled by its own side. With fx, fy and r at
    // 0.5 in a 200 by 100 box, the start is (100, 50) and the end about (170.7, 85.4).
    gradient->setEndPoint({(fx + r * kCos45) * w, (fy + r * kSin45) * h});
    gradient->setBaseNaturalSize({w, h});
    cacheDefinition(gradient);
}

void PFXRadialGradient::obRegister(OBRegistry& r) {
    r.def<PFXRadialGradient, PFXGradient>("PFXRadialGradient").factory(nullptr);
}
