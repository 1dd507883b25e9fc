/*
 * Supplies only the gradient type when the element ends; the inherited cacheGradientOfType does
 * the rest from there.
 */
#include "app/import/styles/PFXLinearGradient.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"

OB_REGISTERS(PFXLinearGradient);

void PFXLinearGradient::end() { cacheGradientOfType(RVDGradientTypeLinear); }

void PFXLinearGradient::obRegister(OBRegistry& r) {
    r.def<PFXLinearGradient, PFXGradient>("PFXLinearGradient").factory(nullptr);
}
