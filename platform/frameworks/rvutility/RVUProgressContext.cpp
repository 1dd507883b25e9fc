/*
 * Keeps one percentage between 0 and 100 and calls the observer when it changes; the runtime gets
 * both setters, which end in the same clamped path.
 */
#include "platform/frameworks/rvutility/RVUProgressContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUMath.h"

OB_REGISTERS(RVUProgressContext);

void RVUProgressContext::setPercentComplete(double percent) {
    // NaN keeps the held value and so returns below; 140 becomes 100, and a second 140 is silent.
    const double held = std::isnan(percent) ? _percent : RVUClamp(percent, 0, 100);
    if (held == _percent) return;
    // Stored before the call, so an observer that reads percentComplete sees the new value.
    _percent = held;
    if (_observer) _observer(held);
}

void RVUProgressContext::obRegister(OBRegistry& r) {
    r.def<RVUProgressContext, OBObject>("RVUProgressContext")
        .exposed("percentComplete", &RVUProgressContext::percentComplete)
        .exposed("setPercentComplete:", &RVUProgressContext::setPercentComplete)
        .exposed("setPercentageProgressFromQCProgressContext:",
                 &RVUProgressContext::setPercentageProgressFromQCProgressContext);
}
