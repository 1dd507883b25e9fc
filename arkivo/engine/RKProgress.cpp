#include "arkivo/engine/RKProgress.h"

#include "arkivo/drive/RKProgressDelegate.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RKProgress);

namespace {
constexpr double kTolerance = 0.001;
}

Ref<RKProgress> RKProgress::make() { return adopt(new RKProgress); }

void RKProgress::setDelegateObject(Ref<OBObject> owner, RKProgressDelegate* delegate) {
    _delegateObject = std::move(owner);
    _delegate = delegate;
}

double RKProgress::percentage() const {
    if (!(_total > 0)) return std::clamp(_offset, 0.0, 100.0);
    double value = _offset + _scale * (100 - _offset) * _current / _total;
    return std::clamp(value, 0.0, 100.0);
}

bool RKProgress::isFinished() const { return _current >= _total - kTolerance && _current <= _total + kTolerance; }

void RKProgress::addDuration(double seconds) {
    if (!(seconds >= 0)) {
        OB_REPORT("-[RKProgress addDuration:]", "Negative duration");
        return;
    }
    _total += seconds;
}

void RKProgress::updateWithDuration_size(double seconds, uint64_t size) {
    _current += seconds;
    if (_current > _total + kTolerance)
        OB_REPORT("-[RKProgress updateWithDuration:size:]", "Progress overflow (%0.4f > %0.4f)", _current, _total);
    if (_delegate) _delegate->progressUpdatedWithPercentage_size(percentage(), size);
}

void RKProgress::obRegister(OBRegistry& r) {
    r.def<RKProgress, OBObject>("RKProgress")
        .factory({})
        .property("scale", &RKProgress::scale)
        .property("offset", &RKProgress::offset)
        .property("current", &RKProgress::current)
        .property("total", &RKProgress::total)
        .property("percentage", &RKProgress::percentage)
        .property("isFinished", &RKProgress::isFinished);
}
