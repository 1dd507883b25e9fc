#include "platform/ui/UXAnimation.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"


OB_REGISTERS(UXAnimation);

Ref<UXAnimation> UXAnimation::animation() { return adopt(new UXAnimation()); }

double UXAnimation::activeDuration() const { return _timing.activeDuration(); }

double UXAnimation::endLayerTime() const { return _timing.endParentTime(); }

std::optional<UXMediaTiming::Place> UXAnimation::placeAtLayerTime(double layerTime) const {
    return _timing.placeAtParentTime(layerTime);
}

std::optional<double> UXAnimation::progressAtLayerTime(double layerTime) const {
    auto place = _timing.placeAtParentTime(layerTime);
    if (!place) return std::nullopt;
    return progressForTimeInPass(place->time);
}

double UXAnimation::progressForTimeInPass(double time) const {
    if (_timing.duration <= 0) return 1.0;
    double fraction = time / _timing.duration;
    return _timingFunction ? _timingFunction->valueAtTime(fraction) : fraction;
}

void UXAnimation::applyAtLayerTime(UXLayer* presentation, double layerTime) const {
    if (auto progress = progressAtLayerTime(layerTime)) applyToPresentation(presentation, *progress);
}

void UXAnimation::applyToPresentation(UXLayer*, double) const {}

void UXAnimation::copyTimingTo(UXAnimation& o) const {
    o._timing = _timing;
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
        .property("repeatDuration", &UXAnimation::repeatDuration, &UXAnimation::setRepeatDuration)
        .property("autoreverses", &UXAnimation::autoreverses, &UXAnimation::setAutoreverses)
        .property("fillMode", &UXAnimation::fillMode, &UXAnimation::setFillMode)
        .property("timingFunction", &UXAnimation::timingFunction, &UXAnimation::setTimingFunction)
        .property("delegate", &UXAnimation::delegate, &UXAnimation::setDelegate)
        .exposed("isRemovedOnCompletion", &UXAnimation::isRemovedOnCompletion)
        .exposed("setRemovedOnCompletion:", &UXAnimation::setRemovedOnCompletion)
        .exposed("runActionForKey:object:arguments:", &UXAnimation::runActionForKey_object_arguments);
}
