#pragma once
// The byte form in which the store keeps values that have no column type of
// their own: transformable attributes, the store metadata and the model the
// store was made with. Tagged and length-prefixed, little-endian; every kind
// of OBValue but held objects and structures.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <vector>

// False when the value holds an object or a structure, which cannot be stored.
bool obStoreValueIsStorable(const OBValue& value);
// The bytes of a storable value (an unstorable part is written as null).
OBData obStoreEncodeValue(const OBValue& value);
// The same bytes into `out` (emptied first), whose room a caller encoding many values keeps.
void obStoreEncodeValueInto(const OBValue& value, std::vector<uint8_t>& out);
// The value, or nothing when the bytes are not a complete encoding.
std::optional<OBValue> obStoreDecodeValue(const OBData& bytes);
