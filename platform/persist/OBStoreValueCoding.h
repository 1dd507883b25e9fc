#pragma once
// The byte form in which the store keeps values that have no column type of
// their own: transformable attributes, the store metadata and the model the
// store was made with. Tagged and length-prefixed, little-endian; every kind
// of OBValue but held objects and structures.

#include "platform/core/OBValue.h"

#include <optional>

// False when the value holds an object or a structure, which cannot be stored.
bool obStoreValueIsStorable(const OBValue& value);
// The bytes of a storable value (an unstorable part is written as null).
OBData obStoreEncodeValue(const OBValue& value);
// The value, or nothing when the bytes are not a complete encoding.
std::optional<OBValue> obStoreDecodeValue(const OBData& bytes);
