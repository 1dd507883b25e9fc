/*
 * Turns a layer's time into a progress value and carries the animation's settings through copying
 * and archiving. applyAtLayerTime asks the timing for the place within a pass, makes a fraction of
 * it, bends that with the timing function if there is one, and hands the result to
 * applyToPresentation. These steps are const, so the same animation can be evaluated at different
 * times, in whatever order.
 */
#include "platform/ui/UXAnimation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBCoder.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXMediaTimingFunction.h"


OB_REGISTERS(UXAnimation);

Ref<UXAnimation> UXAnimation::animation() { return adopt(new UXAnimation()); }

double UXAnimation::activeDuration() const { return _timing.activeDuration(); }

// The layer is the parent in the timing's terms, so layer times pass in and out as parent times
// without conversion.
double UXAnimation::endLayerTime() const { return _timing.endParentTime(); }

std::optional<UXMediaTiming::Place> UXAnimation::placeAtLayerTime(double layerTime) const {
    return _timing.placeAtParentTime(layerTime);
}

std::optional<double> UXAnimation::progressAtLayerTime(double layerTime) const {
    auto place = _timing.placeAtParentTime(layerTime);
    // No place means the animation has nothing to show at that time. The empty result makes
    // applyAtLayerTime leave the presentation layer as it is.
    if (!place) return std::nullopt;
    return progressForTimeInPass(place->time);
}

double UXAnimation::progressForTimeInPass(double time) const {
    // Without a length there is nothing to divide by, so the animation counts as finished.
    // Otherwise 0.5 into a pass of 2 gives 0.25, which is the progress itself or, with a timing
    // function, that function's input.
    if (_timing.duration <= 0) return 1.0;
    double fraction = time / _timing.duration;
    return _timingFunction ? _timingFunction->valueAtTime(fraction) : fraction;
}

void UXAnimation::applyAtLayerTime(UXLayer* presentation, double layerTime) const {
    if (auto progress = progressAtLayerTime(layerTime)) applyToPresentation(presentation, *progress);
}

// The base has no property to change, so a plain UXAnimation carries timing but alters nothing on
// the layer.
void UXAnimation::applyToPresentation(UXLayer*, double) const {}

void UXAnimation::copyTimingTo(UXAnimation& o) const {
    o._timing = _timing;
    // The function is shared and not cloned, so a change made to it would show in both animations.
    o._timingFunction = _timingFunction;
    o._removedOnCompletion = _removedOnCompletion;
    o._delegate = _delegate;
}

Ref<UXAnimation> UXAnimation::copy() const {
    // Makes a plain UXAnimation, so only the settings handled by copyTimingTo are carried over.
    Ref<UXAnimation> c = animation();
    copyTimingTo(*c);
    return c;
}

void UXAnimation::runActionForKey_object_arguments(const std::string& key, OBObject* object, const OBDictionary&) {
    // Running as an action means adding itself to the layer under the key. An object that is not a
    // layer is passed over, and the arguments are not used.
    if (auto* layer = dynamic_cast<UXLayer*>(object)) layer->addAnimation_forKey(this, key);
}

void UXAnimation::encodeWithCoder(OBCoder* coder) {
    coder->encodeDouble_forKey(_timing.beginTime, "beginTime");
    coder->encodeDouble_forKey(_timing.duration, "duration");
    coder->encodeDouble_forKey(_timing.speed, "speed");
    coder->encodeDouble_forKey(_timing.timeOffset, "timeOffset");
    coder->encodeFloat_forKey(_timing.repeatCount, "repeatCount");
    coder->encodeDouble_forKey(_timing.repeatDuration, "repeatDuration");
    coder->encodeBool_forKey(_timing.autoreverses, "autoreverses");
    coder->encodeObject_forKey(OBValue(_timing.fillMode), "fillMode");
    coder->encodeBool_forKey(_removedOnCompletion, "removedOnCompletion");
    // Written only when set; initWithCoder takes its absence as no function, which means linear
    // progress. The delegate is not archived at all, though copying does carry it.
    if (_timingFunction) coder->encodeObject_forKey(OBValue(_timingFunction), "timingFunction");
}

bool UXAnimation::initWithCoder(OBCoder* coder) {
    // Looks for the key first, so a stored 0 is kept while a missing one gets the fallback. That
    // matters for speed, where a missing value means 1 and a stored 0 stays 0.
    auto number = [&](const char* key, double fallback) {
        return coder->containsValueForKey(key) ? coder->decodeDoubleForKey(key) : fallback;
    };
    _timing.beginTime = number("beginTime", 0);
    _timing.duration = number("duration", 0);
    _timing.speed = number("speed", 1);
    _timing.timeOffset = number("timeOffset", 0);
    _timing.repeatCount = float(number("repeatCount", 0));
    _timing.repeatDuration = number("repeatDuration", 0);
    _timing.autoreverses = coder->decodeBoolForKey("autoreverses");
    // Anything but a string leaves the fill mode the animation already had.
    if (OBValue mode = UXLayerArchive::decodeValue(coder, "fillMode"); mode.isString()) _timing.fillMode = mode.stringValue();
    // A missing key counts as true; only a stored false turns removal off.
    _removedOnCompletion = !coder->containsValueForKey("removedOnCompletion") || coder->decodeBoolForKey("removedOnCompletion");
    OBValue f = UXLayerArchive::decodeValue(coder, "timingFunction");
    // Null is accepted as no function, but an object of another class fails the decoding. The
    // fields above are already set by then, so a caller should not go on using an animation whose
    // decoding failed.
    if (!f.isNull() && !(_timingFunction = f.objectAs<UXMediaTimingFunction>()))
        return UXLayerArchive::fail(coder, "a timing function is not one");
    return true;
}

void UXAnimation::obRegister(OBRegistry& r) {
    r.def<UXAnimation, OBObject>("UXAnimation")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &UXAnimation::encodeWithCoder)
        .exposed("initWithCoder:", &UXAnimation::initWithCoder)
        .classMethod("supportsSecureCoding", &UXAnimation::supportsSecureCoding)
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
