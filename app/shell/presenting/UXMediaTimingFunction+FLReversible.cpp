/*
 * Computes the time-reverse of a timing curve and registers it under a selector name, so that it
 * can also be called by name.
 */
#include "app/shell/presenting/UXMediaTimingFunction+FLReversible.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMediaTimingFunction.h"

OB_REGISTERS_FN(flRegisterReversibleTiming);

Ref<UXMediaTimingFunction> reversedTimingFunction(const UXMediaTimingFunction* function) {
    if (!function) return nullptr;
    float first[2], second[2];
    function->getControlPointAtIndex_values(1, first);
    function->getControlPointAtIndex_values(2, second);
    // Turning the curve half round swaps the two points as well as mirroring them: (0.42, 0), (1,
    // 1) becomes (0, 0), (0.58, 1), an ease-in turned ease-out.
    return UXMediaTimingFunction::functionWithControlPoints(1.0f - second[0], 1.0f - second[1], 1.0f - first[0], 1.0f - first[1]);
}

namespace {
Ref<UXMediaTimingFunction> sendReversed(OBObject* self, OBSel) { return reversedTimingFunction(static_cast<UXMediaTimingFunction*>(self)); }
}  // namespace

void flRegisterReversibleTiming(OBRegistry& r) {
    r.extend<UXMediaTimingFunction>().function("reversedTimingFunction", &sendReversed);
}
