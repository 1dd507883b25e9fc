#pragma once
// A boolean with a cooling period: a write within the period after the last
// attempt is rejected and lengthens the period, so a burst of quick writes
// keeps the value the burst began with. Time is the dispatch clock's.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

class DXDampingToggle : public OBObject {
public:
    static constexpr double DefaultBaseCoolingPeriod = 1.0, DefaultCoolingPeriodIncrement = 0.1,
                            DefaultMaximumCoolingPeriod = 5.0;
    // "initWithValue:baseCoolingPeriod:increment:maximum:"
    static Ref<DXDampingToggle> makeWithValue(bool value, double baseCoolingPeriod = DefaultBaseCoolingPeriod,
                                              double increment = DefaultCoolingPeriodIncrement,
                                              double maximum = DefaultMaximumCoolingPeriod);

    bool value() const noexcept { return _value; }
    // The damped write.
    void setValue(bool value);
    OBDate lastToggleAttempt() const noexcept { return _lastToggleAttempt; }
    double coolingPeriod() const noexcept { return _coolingPeriod; }
    double baseCoolingPeriod() const noexcept { return _baseCoolingPeriod; }
    double coolingPeriodIncrement() const noexcept { return _coolingPeriodIncrement; }
    double maximumCoolingPeriod() const noexcept { return _maximumCoolingPeriod; }

    static void obRegister(OBRegistry&);

private:
    DXDampingToggle(bool value, double base, double increment, double maximum)
        : _value(value), _coolingPeriod(base), _baseCoolingPeriod(base), _coolingPeriodIncrement(increment),
          _maximumCoolingPeriod(maximum) {}
    bool _value;
    OBDate _lastToggleAttempt;  // the reference date: the first write is always taken
    double _coolingPeriod, _baseCoolingPeriod, _coolingPeriodIncrement, _maximumCoolingPeriod;
};
