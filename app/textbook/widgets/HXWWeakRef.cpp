/*
 * Pairs a weak pointer with the address it was made from, so equality and hash stay the same after
 * the object dies.
 */
#include "app/textbook/widgets/HXWWeakRef.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWWeakRef);

Ref<HXWWeakRef> HXWWeakRef::weakRefWithObject(OBObject* object) {
    Ref<HXWWeakRef> made = adopt(new HXWWeakRef());
    made->_object = Weak<OBObject>(object);
    // Kept as a plain number, because the weak pointer empties with its object and could no longer
    // identify it.
    made->_objectAddress = reinterpret_cast<uintptr_t>(object);
    return made;
}

bool HXWWeakRef::isEqual(const OBObject* other) const {
    auto* ref = dynamic_cast<const HXWWeakRef*>(other);
    // Null or an object of another class fails the cast and is unequal.
    return ref && ref->_objectAddress == _objectAddress;
}

void HXWWeakRef::obRegister(OBRegistry& r) {
    r.def<HXWWeakRef, OBObject>("HXWWeakRef")
        .ivar("objectAddress", &HXWWeakRef::_objectAddress)
        .classMethod("weakRefWithObject:", &HXWWeakRef::weakRefWithObject)
        .exposed("object", &HXWWeakRef::object)
        .exposed("objectAddress", &HXWWeakRef::objectAddress);
}
