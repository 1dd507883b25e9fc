#pragma once
// Tells a value the finger settled on from a wobble at lift-off: values pushed
// while scrubbing are timed on the clock, and the non-fidget value is the last
// one that stayed current for at least the threshold (seconds), so a value
// touched only in the last instant before lifting does not count.

#include "platform/core/OBObject.h"

#include <optional>

class OBRegistry;

class RVKFidgetResolver : public OBObject {
public:
    static Ref<RVKFidgetResolver> makeWithFidgetThreshold(double seconds);  // "initWithFidgetThreshold:"

    double fidgetThreshold() const noexcept { return _threshold; }  // "fidgetThreshold"
    void pushValue(double value);                                   // "pushValue:": a value now current
    // "nonFidgetValue": the last value current for the threshold (at the time asked), else the first pushed;
    // 0 before any.
    double nonFidgetValue() const;
    bool hasValue() const noexcept { return _current.has_value(); }  // "hasValue"
    void reset();                                                    // "reset"

    static void obRegister(OBRegistry&);

private:
    RVKFidgetResolver() = default;

    double _threshold = 0;
    std::optional<double> _current, _settled;
    double _since = 0;  // when the current value was pushed
};
