#pragma once
// Two objects held together, both retained; equal when both members are equal.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVUPair : public OBObject {
public:
    // "initWithFirst:second:": an immutable pair
    static Ref<RVUPair> pairWithFirst_second(Ref<OBObject> first, Ref<OBObject> second) {
        return adopt(new RVUPair(std::move(first), std::move(second)));
    }
    const Ref<OBObject>& first() const noexcept { return _first; }
    const Ref<OBObject>& second() const noexcept { return _second; }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    static void obRegister(OBRegistry&);

private:
    RVUPair(Ref<OBObject> first, Ref<OBObject> second) : _first(std::move(first)), _second(std::move(second)) {}
    Ref<OBObject> _first;
    Ref<OBObject> _second;
};

// Members equal or both null.
bool RVUObjectsEqual(const OBObject* a, const OBObject* b);
