#pragma once
// A pair whose second member is not retained: it is held weakly, so a second that
// died reads as nil instead of a dangling object.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVUPairNonRetainedSecond : public OBObject {
public:
    static Ref<RVUPairNonRetainedSecond> pairWithFirst_second(Ref<OBObject> first, OBObject* second) {
        return adopt(new RVUPairNonRetainedSecond(std::move(first), second));
    }
    const Ref<OBObject>& first() const noexcept { return _first; }
    Ref<OBObject> second() const { return _second.lock(); }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return _first ? _first->hash() : 0; }
    static void obRegister(OBRegistry&);

private:
    RVUPairNonRetainedSecond(Ref<OBObject> first, OBObject* second) : _first(std::move(first)), _second(second) {}
    Ref<OBObject> _first;
    Weak<OBObject> _second;
};
