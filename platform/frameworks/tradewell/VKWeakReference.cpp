#include "platform/frameworks/tradewell/VKWeakReference.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKWeakReference);

Ref<VKWeakReference> VKWeakReference::weakReferenceWithObject(OBObject* object) {
    Ref<VKWeakReference> reference = adopt(new VKWeakReference());
    reference->_object = Weak<OBObject>(object);
    reference->_address = reinterpret_cast<uintptr_t>(object);
    return reference;
}

bool VKWeakReference::isEqual(const OBObject* other) const {
    const auto* box = dynamic_cast<const VKWeakReference*>(other);
    return box && box->_address == _address;
}

void VKWeakReference::obRegister(OBRegistry& r) {
    r.def<VKWeakReference, OBObject>("VKWeakReference")
        .classMethod("weakReferenceWithObject:", &VKWeakReference::weakReferenceWithObject)
        .exposed("object", &VKWeakReference::object);
}
