#include "app/import/styles/PFXGradient.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDGradientStop.h"

OB_REGISTERS(PFXGradient);

void PFXGradient::addStop(Ref<RVDGradientStop> stop) {
    if (stop && mStops.size() < RVDGradient::kMaxStops) mStops.push_back(std::move(stop));
}

void PFXGradient::cacheGradientOfType(uint64_t type) const {
    if (Ref<RVDGradient> gradient = RVDGradient::gradientWithStops_type(mStops, type)) cacheDefinition(gradient);
}

void PFXGradient::obRegister(OBRegistry& r) { r.def<PFXGradient, PFXSvgElement>("PFXGradient").factory(nullptr); }
