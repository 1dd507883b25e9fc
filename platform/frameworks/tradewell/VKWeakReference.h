#pragma once
// A box holding a weak reference to an object, equal to another box of the
// same object's address even once both objects are gone.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class VKWeakReference : public OBObject {
public:
    static Ref<VKWeakReference> weakReferenceWithObject(OBObject* object);

    // None once the object is gone.
    Ref<OBObject> object() const { return _object.lock(); }
    size_t hash() const override { return static_cast<size_t>(_address); }
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    VKWeakReference() = default;

    Weak<OBObject> _object;
    uintptr_t _address = 0;
};
