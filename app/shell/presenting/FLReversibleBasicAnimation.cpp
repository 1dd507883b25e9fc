/*
 * Keeps the base animation's stored values in the direction they will play, so rendering needs no
 * knowledge of the flag. The setters translate by the current flag, and setReversed rewrites what
 * is already stored, so setting values before or after turning gives the same result.
 */
#include "app/shell/presenting/FLReversibleBasicAnimation.h"

#include "app/shell/presenting/UXMediaTimingFunction+FLReversible.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLReversibleBasicAnimation);

Ref<FLReversibleBasicAnimation> FLReversibleBasicAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<FLReversibleBasicAnimation> a = adopt(new FLReversibleBasicAnimation());
    a->setKeyPath(std::move(keyPath));
    return a;
}

// The swap calls the base setters by name: this class's own setters look at the flag and would
// exchange the values a second time. The from value is saved first because the next line
// overwrites it. An unchanged flag does nothing, so repeated calls are harmless.
void FLReversibleBasicAnimation::setReversed(bool reversed) {
    if (reversed != _reversed) {
        const OBValue from = fromValue();
        UXBasicAnimation::setFromValue(toValue());
        UXBasicAnimation::setToValue(from);
        UXBasicAnimation::setTimingFunction(reversedTimingFunction(timingFunction().get()));
    }
    _reversed = reversed;
}

void FLReversibleBasicAnimation::setFromValue(OBValue value) {
    if (_reversed) UXBasicAnimation::setToValue(std::move(value));
    else UXBasicAnimation::setFromValue(std::move(value));
}

void FLReversibleBasicAnimation::setToValue(OBValue value) {
    if (_reversed) UXBasicAnimation::setFromValue(std::move(value));
    else UXBasicAnimation::setToValue(std::move(value));
}

void FLReversibleBasicAnimation::setTimingFunction(Ref<UXMediaTimingFunction> function) {
    UXBasicAnimation::setTimingFunction(_reversed ? reversedTimingFunction(function.get()) : std::move(function));
}

Ref<UXAnimation> FLReversibleBasicAnimation::copy() const {
    Ref<FLReversibleBasicAnimation> c = adopt(new FLReversibleBasicAnimation());
    // The stored values are already turned, so they are copied as they stand and the flag is set
    // directly; setReversed here would turn them back.
    copyBasicTo(*c);
    c->_reversed = _reversed;
    return c;
}

void FLReversibleBasicAnimation::obRegister(OBRegistry& r) {
    using C = FLReversibleBasicAnimation;
    r.def<C, UXBasicAnimation>("FLReversibleBasicAnimation")
        .ivar("reversed", &C::_reversed, "B")
        .exposed("isReversed", &C::isReversed)
        .exposed("setReversed:", &C::setReversed)
        .exposed("setFromValue:", &C::setFromValue)
        .exposed("setToValue:", &C::setToValue)
        .exposed("setTimingFunction:", &C::setTimingFunction);
}
