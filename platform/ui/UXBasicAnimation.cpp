/*
 * Works out an animated value from up to three optional ends and writes it into a presentation
 * layer. applyToPresentation reads the layer's value for the key path, hands it to valueAtProgress
 * as the underlying one and writes the result back. Copying and archiving handle the base class's
 * part first, then the three ends.
 */
#include "platform/ui/UXBasicAnimation.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXValueInterpolation.h"

OB_REGISTERS(UXBasicAnimation);

Ref<UXBasicAnimation> UXBasicAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<UXBasicAnimation> a = adopt(new UXBasicAnimation());
    a->setKeyPath(std::move(keyPath));
    return a;
}

OBValue UXBasicAnimation::valueAtProgress(double progress, const OBValue& underlying) const {
    bool hasFrom = !_from.isNull(), hasTo = !_to.isNull(), hasBy = !_by.isNull();
    OBValue from, to;
    // Pairs are tested before single ends, and from with to comes first, so by is ignored when all
    // three are set. With numbers, by 10 and to 50 start at 40, while by 10 alone over an
    // underlying 30 runs from 30 to 40.
    if (hasFrom && hasTo) from = _from, to = _to;
    else if (hasFrom && hasBy) from = _from, to = UXAddValues(_from, _by);
    else if (hasBy && hasTo) from = UXSubtractValues(_to, _by), to = _to;
    else if (hasFrom) from = _from, to = underlying;
    else if (hasTo) from = underlying, to = _to;
    else if (hasBy) from = underlying, to = UXAddValues(underlying, _by);
    else from = to = underlying;
    // An additive result is laid on top of the underlying value: 5, reached between from 0 and to
    // 10, over an underlying 100 gives 105.
    if (isAdditive()) {
        OBValue delta = UXInterpolateValues(from, to, progress);
        return UXAddValues(underlying, delta);
    }
    return UXInterpolateValues(from, to, progress);
}

void UXBasicAnimation::applyToPresentation(UXLayer* presentation, double progress) const {
    if (!presentation || keyPath().empty()) return;
    OBValue underlying = presentation->valueForAnimationKeyPath(keyPath());
    presentation->setPresentationValueForKeyPath(keyPath(), valueAtProgress(progress, underlying));
}

void UXBasicAnimation::copyBasicTo(UXBasicAnimation& c) const {
    copyPropertyTo(c);
    c._from = _from;
    c._to = _to;
    c._by = _by;
}

Ref<UXAnimation> UXBasicAnimation::copy() const {
    Ref<UXBasicAnimation> c = adopt(new UXBasicAnimation());
    copyBasicTo(*c);
    return c;
}

void UXBasicAnimation::encodeWithCoder(OBCoder* coder) {
    UXPropertyAnimation::encodeWithCoder(coder);
    // Ends that are null are left out of the archive. The keys must stay the same as those
    // initWithCoder reads.
    for (auto [value, key] : {std::pair{&_from, "fromValue"}, std::pair{&_to, "toValue"}, std::pair{&_by, "byValue"}})
        if (!value->isNull()) coder->encodeObject_forKey(UXLayerArchive::encodableValue(*value), key);
}

bool UXBasicAnimation::initWithCoder(OBCoder* coder) {
    // When the base class fails to decode, the three ends keep the values they had.
    if (!UXPropertyAnimation::initWithCoder(coder)) return false;
    _from = UXLayerArchive::decodeValue(coder, "fromValue");
    _to = UXLayerArchive::decodeValue(coder, "toValue");
    _by = UXLayerArchive::decodeValue(coder, "byValue");
    return true;
}

void UXBasicAnimation::obRegister(OBRegistry& r) {
    r.def<UXBasicAnimation, UXPropertyAnimation>("UXBasicAnimation")
        .classMethod("animationWithKeyPath:", &UXBasicAnimation::animationWithKeyPath)
        .property("fromValue", &UXBasicAnimation::fromValue, &UXBasicAnimation::setFromValue)
        .property("toValue", &UXBasicAnimation::toValue, &UXBasicAnimation::setToValue)
        .property("byValue", &UXBasicAnimation::byValue, &UXBasicAnimation::setByValue);
}
