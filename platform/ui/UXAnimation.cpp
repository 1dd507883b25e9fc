#include "platform/ui/UXAnimation.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <cmath>
#include <limits>

OB_REGISTERS(UXAnimation);

Ref<UXAnimation> UXAnimation::animation() { return adopt(new UXAnimation()); }

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();

bool fillsForwards(std::string_view mode) { return mode == UXFillModeForwards || mode == UXFillModeBoth; }
bool fillsBackwards(std::string_view mode) { return mode == UXFillModeBackwards || mode == UXFillModeBoth; }
}  // namespace

double UXAnimation::activeDuration() const {
    double cycle = _duration * (_autoreverses ? 2 : 1);
    if (_repeatDuration > 0) return _repeatDuration;
    if (std::isinf(_repeatCount)) return infinity;
    return cycle * (_repeatCount > 0 ? _repeatCount : 1);
}

double UXAnimation::endLayerTime() const {
    double active = activeDuration();
    if (std::isinf(active) || _speed == 0) return infinity;
    return _beginTime + (active - _timeOffset) / _speed;
}

std::optional<double> UXAnimation::progressAtLayerTime(double layerTime) const {
    double t = (layerTime - _beginTime) * _speed + _timeOffset;
    double active = activeDuration();
    if (t < 0) {
        if (!fillsBackwards(_fillMode)) return std::nullopt;
        t = 0;
    }
    bool ended = t >= active;
    if (ended) {
        if (!fillsForwards(_fillMode)) return std::nullopt;
        t = active;
    }
    if (_duration <= 0) return 1.0;
    double cycle = _duration * (_autoreverses ? 2 : 1);
    double within = std::fmod(t, cycle);
    // The last moment of a whole number of cycles shows the cycle's end, not its start.
    if (within == 0 && t > 0 && ended) within = cycle;
    double fraction = within <= _duration ? within / _duration : (cycle - within) / _duration;
    return _timingFunction ? _timingFunction->valueAtTime(fraction) : fraction;
}

void UXAnimation::applyToPresentation(UXLayer*, double) const {}

void UXAnimation::copyTimingTo(UXAnimation& o) const {
    o._beginTime = _beginTime;
    o._duration = _duration;
    o._speed = _speed;
    o._timeOffset = _timeOffset;
    o._repeatCount = _repeatCount;
    o._repeatDuration = _repeatDuration;
    o._autoreverses = _autoreverses;
    o._fillMode = _fillMode;
    o._timingFunction = _timingFunction;
    o._removedOnCompletion = _removedOnCompletion;
    o._delegate = _delegate;
}

Ref<UXAnimation> UXAnimation::copy() const {
    Ref<UXAnimation> c = animation();
    copyTimingTo(*c);
    return c;
}

void UXAnimation::runActionForKey_object_arguments(const std::string& key, OBObject* object, const OBDictionary&) {
    if (auto* layer = dynamic_cast<UXLayer*>(object)) layer->addAnimation_forKey(this, key);
}

void UXAnimation::obRegister(OBRegistry& r) {
    r.def<UXAnimation, OBObject>("UXAnimation")
        .classMethod("animation", &UXAnimation::animation)
        .property("beginTime", &UXAnimation::beginTime, &UXAnimation::setBeginTime)
        .property("duration", &UXAnimation::duration, &UXAnimation::setDuration)
        .property("speed", &UXAnimation::speed, &UXAnimation::setSpeed)
        .property("timeOffset", &UXAnimation::timeOffset, &UXAnimation::setTimeOffset)
        .property("repeatCount", &UXAnimation::repeatCount, &UXAnimation::setRepeatCount)
        .property("autoreverses", &UXAnimation::autoreverses, &UXAnimation::setAutoreverses)
        .property("fillMode", &UXAnimation::fillMode, &UXAnimation::setFillMode)
        .property("timingFunction", &UXAnimation::timingFunction, &UXAnimation::setTimingFunction)
        .property("delegate", &UXAnimation::delegate, &UXAnimation::setDelegate)
        .exposed("isRemovedOnCompletion", &UXAnimation::isRemovedOnCompletion)
        .exposed("setRemovedOnCompletion:", &UXAnimation::setRemovedOnCompletion)
        .exposed("runActionForKey:object:arguments:", &UXAnimation::runActionForKey_object_arguments);
}
