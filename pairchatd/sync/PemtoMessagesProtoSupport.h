#pragma once
// What the paired message records share: their read loop over the whole field
// number, and the hash contributions of their scalar fields.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/OBData.h"

class OBProtoReader;

// Reads fields until the bytes end, an end-group key or an error. `readField` reads a field the record
// defines and answers true; a number it does not define (false) is skipped by its wire type.
bool pemtoReadFields(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField);

// The hash contribution of a present int32 and of a present double.
uint64_t pemtoHashInt32(int32_t value);
uint64_t pemtoHashDouble(double value);
uint64_t pemtoHashString(const std::optional<std::string>& value);
uint64_t pemtoHashData(const std::optional<OBData>& value);
