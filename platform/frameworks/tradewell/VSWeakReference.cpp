#include "platform/frameworks/tradewell/VSWeakReference.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSWeakReference);

Ref<VSWeakReference> VSWeakReference::weakReferenceWithObject(const Ref<OBObject>& object) {
    Ref<VSWeakReference> reference = adopt(new VSWeakReference());
    reference->_object = object;
    return reference;
}

void VSWeakReference::obRegister(OBRegistry& r) {
    r.def<VSWeakReference, OBObject>("VSWeakReference").exposed("object", &VSWeakReference::object);
}
