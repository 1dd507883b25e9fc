#include "app/import/styles/PFXRadialGradient.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"

OB_REGISTERS(PFXRadialGradient);

void PFXRadialGradient::end() { cacheGradientOfType(RVDGradientTypeRadial); }

void PFXRadialGradient::obRegister(OBRegistry& r) {
    r.def<PFXRadialGradient, PFXGradient>("PFXRadialGradient").factory(nullptr);
}
