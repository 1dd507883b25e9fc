#pragma once
// The utility library's checked casts: the object when it is of the class (and,
// for the protocol casts, adopts the protocol), otherwise nil. The class test is
// C++'s own, so a cast never hands out a pointer of the wrong type; adoption is
// asked of the runtime, where it is registered.

#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"

#include <string_view>

template <class T>
T* RVUDynamicCast(OBObject* object) {
    return dynamic_cast<T*>(object);
}

template <class T, class U>
T* RVUDynamicCast(const Ref<U>& object) {
    return RVUDynamicCast<T>(static_cast<OBObject*>(object.get()));
}

// P is the protocol's abstract class; the name is the one it registers under.
template <class P>
P* RVUProtocolCast(OBObject* object, std::string_view protocol) {
    return object && obConformsToProtocol(object, protocol) ? dynamic_cast<P*>(object) : nullptr;
}

template <class P, class U>
P* RVUProtocolCast(const Ref<U>& object, std::string_view protocol) {
    return RVUProtocolCast<P>(static_cast<OBObject*>(object.get()), protocol);
}

template <class T>
T* RVUClassAndProtocolCast(OBObject* object, std::string_view protocol) {
    T* cast = RVUDynamicCast<T>(object);
    return cast && obConformsToProtocol(object, protocol) ? cast : nullptr;
}

template <class T, class U>
T* RVUClassAndProtocolCast(const Ref<U>& object, std::string_view protocol) {
    return RVUClassAndProtocolCast<T>(static_cast<OBObject*>(object.get()), protocol);
}
