#pragma once
// vyn: internal
// Structure values of the hints' archives, read back with their encoding
// checked: a value of another kind or structure counts as absent.

#include "platform/core/OBBoxing.h"
#include "platform/core/OBValue.h"

#include <cstdint>

template <class S>
S hxStructOrZero(const OBValue& value) {
    if (!value.isStruct() || value.typeEncoding() != OBStructEncoding<S>::value) return S{};
    return value.structAs<S>();
}

// An unsigned integer number; 0 for anything else (a negative, a real, a string).
inline uint64_t hxUnsignedOrZero(const OBValue& value) {
    if (!value.isInteger()) return 0;
    if (!value.isUnsigned() && value.longLongValue() < 0) return 0;
    return value.unsignedLongLongValue();
}
