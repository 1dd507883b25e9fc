#pragma once
// A weak reference that can stand in a set or as a key: equal to another weak
// reference to the same address, hashed by it, and answering none once its
// object is gone. The autoplay controller keeps the reps it will start this way,
// so a rep torn down meanwhile is skipped, never messaged.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class HXWWeakRef : public OBObject {
public:
    static Ref<HXWWeakRef> weakRefWithObject(OBObject* object);  // "weakRefWithObject:"
    ~HXWWeakRef() override { _object = nullptr; }

    Ref<OBObject> object() const { return _object.lock(); }       // "object"
    uint64_t objectAddress() const noexcept { return _objectAddress; }
    size_t hash() const override { return size_t(_objectAddress); }
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    HXWWeakRef() = default;
    Weak<OBObject> _object;
    uint64_t _objectAddress = 0;
};
