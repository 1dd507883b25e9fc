#pragma once
// The common core's checked casts: the object when it is of the class (and, for
// the class-and-protocol cast, adopts the protocol), otherwise nothing. The class
// test is C++'s own, so a cast never hands out a pointer of the wrong type; the
// protocol test asks the runtime, where adoption is registered.

#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"

#include <string_view>

template <class T>
T* VXDynamicCast(OBObject* object) {
    return dynamic_cast<T*>(object);
}

template <class T, class U>
T* VXDynamicCast(const Ref<U>& object) {
    return VXDynamicCast<T>(static_cast<OBObject*>(object.get()));
}

template <class T>
T* VXClassAndProtocolCast(OBObject* object, std::string_view protocol) {
    T* cast = VXDynamicCast<T>(object);
    return cast && obConformsToProtocol(object, protocol) ? cast : nullptr;
}

template <class T, class U>
T* VXClassAndProtocolCast(const Ref<U>& object, std::string_view protocol) {
    return VXClassAndProtocolCast<T>(static_cast<OBObject*>(object.get()), protocol);
}
