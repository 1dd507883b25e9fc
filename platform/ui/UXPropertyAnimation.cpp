#include "platform/ui/UXPropertyAnimation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXPropertyAnimation);

Ref<UXPropertyAnimation> UXPropertyAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<UXPropertyAnimation> a = adopt(new UXPropertyAnimation());
    a->_keyPath = std::move(keyPath);
    return a;
}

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

void UXPropertyAnimation::obRegister(OBRegistry& r) {
    r.def<UXPropertyAnimation, UXAnimation>("UXPropertyAnimation")
        .classMethod("animationWithKeyPath:", &UXPropertyAnimation::animationWithKeyPath)
        .property("keyPath", &UXPropertyAnimation::keyPath, &UXPropertyAnimation::setKeyPath)
        .exposed("isAdditive", &UXPropertyAnimation::isAdditive)
        .exposed("setAdditive:", &UXPropertyAnimation::setAdditive);
}
