/*
 * Holds the current value with the time it was pushed, and the last settled one, and chooses
 * between them by the clock. A push settles the outgoing value if it lasted; a query makes the
 * same test against the present moment but stores nothing.
 */
#include "RVKFidgetResolver.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <cmath>

OB_REGISTERS(RVKFidgetResolver);

Ref<RVKFidgetResolver> RVKFidgetResolver::makeWithFidgetThreshold(double seconds) {
    Ref<RVKFidgetResolver> r = adopt(new RVKFidgetResolver());
    r->_threshold = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return r;
}

void RVKFidgetResolver::pushValue(double value) {
    const double now = OBClock::shared().now();
    // Returning before _since is touched lets the time already held keep counting.
    if (_current && *_current == value) return;  // the same value goes on being current
    // The value being left settles when it was current long enough (or is the only one so far).
    if (_current && (now - _since >= _threshold || !_settled)) _settled = _current;
    _current = value;
    _since = now;
}

double RVKFidgetResolver::nonFidgetValue() const {
    if (!_current) return 0;
    // With a threshold of 0.02, push 3, hold it, then push 4: 0.01 later this still gives 3, and
    // 0.03 later it gives 4.
    if (OBClock::shared().now() - _since >= _threshold || !_settled) return *_current;
    return *_settled;
}

void RVKFidgetResolver::reset() {
    _current.reset();
    _settled.reset();
    _since = 0;
}

void RVKFidgetResolver::obRegister(OBRegistry& r) {
    r.def<RVKFidgetResolver, OBObject>("RVKFidgetResolver")
        .factory([] { return Ref<OBObject>(RVKFidgetResolver::makeWithFidgetThreshold(0)); })
        .exposed("fidgetThreshold", &RVKFidgetResolver::fidgetThreshold)
        .exposed("pushValue:", &RVKFidgetResolver::pushValue)
        .exposed("nonFidgetValue", &RVKFidgetResolver::nonFidgetValue)
        .exposed("hasValue", &RVKFidgetResolver::hasValue)
        .exposed("reset", &RVKFidgetResolver::reset);
}
