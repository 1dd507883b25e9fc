/*
 * Hands out stroke patterns: six fixed ones, each built on first use and then shared by its
 * callers, and custom dash lists that are cleaned before an object is made. The constructor is
 * private and stores what it is given, so the limits on dash lengths hold because the factories
 * here apply them.
 */
#include "RVDStrokePattern.h"

#include "platform/core/OBRegistry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDStrokePattern);

Ref<RVDStrokePattern> RVDStrokePattern::solidPattern() {
    static const Ref<RVDStrokePattern> p = adopt(new RVDStrokePattern(kRVDStrokePatternSolid, {}, 0, false));
    return p;
}
Ref<RVDStrokePattern> RVDStrokePattern::emptyPattern() {
    static const Ref<RVDStrokePattern> p = adopt(new RVDStrokePattern(kRVDStrokePatternEmpty, {}, 0, false));
    return p;
}
Ref<RVDStrokePattern> RVDStrokePattern::shortDashPattern() {
    static const Ref<RVDStrokePattern> p = adopt(new RVDStrokePattern(kRVDStrokePatternDash, {2, 2}, 0, false));
    return p;
}
Ref<RVDStrokePattern> RVDStrokePattern::mediumDashPattern() {
    static const Ref<RVDStrokePattern> p = adopt(new RVDStrokePattern(kRVDStrokePatternDash, {4, 3}, 0, false));
    return p;
}
Ref<RVDStrokePattern> RVDStrokePattern::longDashPattern() {
    static const Ref<RVDStrokePattern> p = adopt(new RVDStrokePattern(kRVDStrokePatternDash, {8, 4}, 0, false));
    return p;
}
Ref<RVDStrokePattern> RVDStrokePattern::roundDashPattern() {
    // The drawn length is close to nothing, so the round cap makes the dot; 0.01 instead of 0
    // keeps the length above zero, as for other dashes.
    static const Ref<RVDStrokePattern> p = adopt(new RVDStrokePattern(kRVDStrokePatternDash, {0.01, 2}, 0, true));
    return p;
}

Ref<RVDStrokePattern> RVDStrokePattern::patternWithDashes_phase(std::vector<double> dashes, double phase) {
    // Filtering comes before the cut to kMaxDashCount, so bad entries use up no places: of 20
    // lengths with 5 bad ones, 15 are kept.
    std::erase_if(dashes, [](double d) { return !std::isfinite(d) || !(d > 0); });
    if (dashes.size() > kMaxDashCount) dashes.resize(kMaxDashCount);
    for (double& d : dashes) d = std::min(d, 1000.0);
    // A list such as {0, -1} ends up here; its phase is dropped with it, since the shared solid
    // pattern has phase 0.
    if (dashes.empty()) return solidPattern();
    // For example {3, NaN, 5000} is stored as {3, 1000}. A finite phase is kept as given, negative
    // ones included.
    return adopt(new RVDStrokePattern(kRVDStrokePatternDash, std::move(dashes), std::isfinite(phase) ? phase : 0, false));
}

void RVDStrokePattern::obRegister(OBRegistry& r) {
    r.def<RVDStrokePattern, OBObject>("RVDStrokePattern")
        .classMethod("solidPattern", &RVDStrokePattern::solidPattern)
        .classMethod("emptyPattern", &RVDStrokePattern::emptyPattern)
        .classMethod("shortDashPattern", &RVDStrokePattern::shortDashPattern)
        .classMethod("mediumDashPattern", &RVDStrokePattern::mediumDashPattern)
        .classMethod("longDashPattern", &RVDStrokePattern::longDashPattern)
        .classMethod("roundDashPattern", &RVDStrokePattern::roundDashPattern)
        .exposed("patternType", &RVDStrokePattern::patternType);
}
