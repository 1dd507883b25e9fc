/*
 * Keeps a boolean steady through bursts of writes by timing each attempt against the one before
 * it, accepted or not.
 */
#include "DXDampingToggle.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <algorithm>

OB_REGISTERS(DXDampingToggle);

Ref<DXDampingToggle> DXDampingToggle::makeWithValue(bool value, double baseCoolingPeriod, double increment, double maximum) {
    return adopt(new DXDampingToggle(value, baseCoolingPeriod, increment, maximum));
}

void DXDampingToggle::setValue(bool value) {
    const OBDate now = OBClock::shared().date();
    // Strictly later: a write exactly at the end of the period is still rejected. An accepted
    // write also undoes any lengthening.
    if (now > _lastToggleAttempt.dateByAddingTimeInterval(_coolingPeriod)) {
        _coolingPeriod = _baseCoolingPeriod;
        _value = value;
    } else {
        _coolingPeriod = std::min(_maximumCoolingPeriod, _coolingPeriod + _coolingPeriodIncrement);
    }
    // Set after rejected writes too, so steady quick writes hold the old value until a pause
    // outlasts the current period.
    _lastToggleAttempt = now;
}

void DXDampingToggle::obRegister(OBRegistry& r) {
    r.def<DXDampingToggle, OBObject>("DXDampingToggle")
        .factory([] { return Ref<OBObject>(DXDampingToggle::makeWithValue(false)); })
        .exposed("value", &DXDampingToggle::value)
        .exposed("setValue:", &DXDampingToggle::setValue)
        .exposed("coolingPeriod", &DXDampingToggle::coolingPeriod)
        .exposed("baseCoolingPeriod", &DXDampingToggle::baseCoolingPeriod)
        .exposed("coolingPeriodIncrement", &DXDampingToggle::coolingPeriodIncrement)
        .exposed("maximumCoolingPeriod", &DXDampingToggle::maximumCoolingPeriod);
}
