/*
 * Holds the three keyframe lists in playing order, so the base class can run them without knowing
 * about the direction. Turning around rewrites the stored lists through the static helpers, and
 * the setters pass new lists through the same helpers while the flag is set. The lists are handled
 * independently and may be set in any order.
 */
#include "app/shell/presenting/FLReversibleKeyframeAnimation.h"

#include "app/shell/presenting/UXMediaTimingFunction+FLReversible.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"

OB_REGISTERS(FLReversibleKeyframeAnimation);

Ref<FLReversibleKeyframeAnimation> FLReversibleKeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<FLReversibleKeyframeAnimation> a = adopt(new FLReversibleKeyframeAnimation());
    a->setKeyPath(std::move(keyPath));
    return a;
}

// Only the inner times are mirrored, so the list is expected to run from 0 to 1. With 0, 0.2, 0.5,
// 1 the loop visits 0.5 and then 0.2, giving 0, 0.5, 0.8, 1. The early return also protects the
// unsigned index: size - 2 would wrap for a shorter list.
OBArray FLReversibleKeyframeAnimation::reverseKeyTimes(const OBArray& times) {
    if (times.size() <= 2) return times;
    OBArray reversed;
    reversed.push_back(times.front());
    for (size_t i = times.size() - 2; i >= 1; --i) reversed.push_back(OBValue(1.0f - float(times[i].doubleValue())));
    reversed.push_back(times.back());
    return reversed;
}

OBArray FLReversibleKeyframeAnimation::reverseValues(const OBArray& values) { return OBArray(values.rbegin(), values.rend()); }

// Both the order and each curve must be reversed, since the last segment now plays first and
// backwards. A null entry stays null.
std::vector<Ref<UXMediaTimingFunction>> FLReversibleKeyframeAnimation::reverseTimingFunctions(const std::vector<Ref<UXMediaTimingFunction>>& functions) {
    std::vector<Ref<UXMediaTimingFunction>> reversed;
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) reversed.push_back(reversedTimingFunction(it->get()));
    return reversed;
}

// The base setters are named on purpose; the overriding ones would reverse the lists again
// whenever the old flag is set.
void FLReversibleKeyframeAnimation::setReversed(bool reversed) {
    if (reversed != _reversed) {
        UXKeyframeAnimation::setValues(reverseValues(values()));
        UXKeyframeAnimation::setKeyTimes(reverseKeyTimes(keyTimes()));
        UXKeyframeAnimation::setTimingFunctions(reverseTimingFunctions(timingFunctions()));
    }
    _reversed = reversed;
}

void FLReversibleKeyframeAnimation::setValues(OBArray v) { UXKeyframeAnimation::setValues(_reversed ? reverseValues(v) : std::move(v)); }

void FLReversibleKeyframeAnimation::setKeyTimes(OBArray t) { UXKeyframeAnimation::setKeyTimes(_reversed ? reverseKeyTimes(t) : std::move(t)); }

void FLReversibleKeyframeAnimation::setTimingFunctions(std::vector<Ref<UXMediaTimingFunction>> f) {
    UXKeyframeAnimation::setTimingFunctions(_reversed ? reverseTimingFunctions(f) : std::move(f));
}

// Stored lists are handed over unchanged through the base setters and the flag is written last, so
// the copy plays in the same direction as its source and can be turned back like it.
Ref<UXAnimation> FLReversibleKeyframeAnimation::copy() const {
    Ref<FLReversibleKeyframeAnimation> c = adopt(new FLReversibleKeyframeAnimation());
    copyPropertyTo(*c);
    c->UXKeyframeAnimation::setValues(values());
    c->UXKeyframeAnimation::setKeyTimes(keyTimes());
    c->UXKeyframeAnimation::setTimingFunctions(timingFunctions());
    c->setCalculationMode(calculationMode());
    if (path()) c->setPath(path());
    c->_reversed = _reversed;
    return c;
}

void FLReversibleKeyframeAnimation::obRegister(OBRegistry& r) {
    using C = FLReversibleKeyframeAnimation;
    r.def<C, UXKeyframeAnimation>("FLReversibleKeyframeAnimation")
        .ivar("reversed", &C::_reversed, "B")
        .exposed("isReversed", &C::isReversed)
        .exposed("setReversed:", &C::setReversed)
        .exposed("setValues:", &C::setValues)
        .exposed("setKeyTimes:", &C::setKeyTimes)
        .classMethod("_reverseKeyTimes:", &C::reverseKeyTimes)
        .classMethod("_reverseValues:", &C::reverseValues);
}
