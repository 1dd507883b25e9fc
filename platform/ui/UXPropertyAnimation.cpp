/*
 * Adds a key path and an additive flag to the base animation and carries both through copying,
 * archiving and the runtime's properties. In each case the base class's part is handled first.
 */
#include "platform/ui/UXPropertyAnimation.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"

OB_REGISTERS(UXPropertyAnimation);

Ref<UXPropertyAnimation> UXPropertyAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<UXPropertyAnimation> a = adopt(new UXPropertyAnimation());
    a->_keyPath = std::move(keyPath);
    return a;
}

// Kept apart from copy() so that a subclass can fill an object of its own type. A field added to
// this class must be added here and to both coder methods.
void UXPropertyAnimation::copyPropertyTo(UXPropertyAnimation& o) const {
    copyTimingTo(o);
    o._keyPath = _keyPath;
    o._additive = _additive;
}

Ref<UXAnimation> UXPropertyAnimation::copy() const {
    Ref<UXPropertyAnimation> c = adopt(new UXPropertyAnimation());
    copyPropertyTo(*c);
    return c;
}

void UXPropertyAnimation::encodeWithCoder(OBCoder* coder) {
    UXAnimation::encodeWithCoder(coder);
    coder->encodeObject_forKey(OBValue(_keyPath), "keyPath");
    coder->encodeBool_forKey(_additive, "additive");
}

bool UXPropertyAnimation::initWithCoder(OBCoder* coder) {
    if (!UXAnimation::initWithCoder(coder)) return false;
    OBValue keyPath = UXLayerArchive::decodeValue(coder, "keyPath");
    // An absent key path is accepted and becomes empty text; a value of another type, such as a
    // number, fails the decoding.
    if (!keyPath.isNull() && !keyPath.isString()) return UXLayerArchive::fail(coder, "a key path is not text");
    _keyPath = keyPath.isString() ? keyPath.stringValue() : std::string();
    _additive = coder->decodeBoolForKey("additive");
    return true;
}

void UXPropertyAnimation::obRegister(OBRegistry& r) {
    r.def<UXPropertyAnimation, UXAnimation>("UXPropertyAnimation")
        .classMethod("animationWithKeyPath:", &UXPropertyAnimation::animationWithKeyPath)
        .property("keyPath", &UXPropertyAnimation::keyPath, &UXPropertyAnimation::setKeyPath)
        .exposed("isAdditive", &UXPropertyAnimation::isAdditive)
        .exposed("setAdditive:", &UXPropertyAnimation::setAdditive);
}
