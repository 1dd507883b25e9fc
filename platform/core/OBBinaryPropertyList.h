#pragma once
// The binary form of property lists, behind OBPropertyListSerialization:
//
//   "bplist00" · objects · offset table · 32-byte trailer
//
// Objects are a marker byte (type in the high nibble, a small count in the low
// one, 0xF when an integer object with the count follows) and their bytes, all
// big-endian: integers of 1, 2, 4 or 8 bytes (8-byte ones signed; 16 bytes for
// unsigned values above the signed range), reals of 4 or 8 bytes, dates as
// 8-byte reals of seconds since 2001, data, ASCII or UTF-16 strings, UIDs, and
// arrays and dictionaries holding object references (keys first). The trailer
// gives the offset and reference sizes, the object count, the top object and
// where the offset table starts.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class OBError;

struct OBBinaryPropertyList {
    static bool hasHeader(const OBData& data);
    static OBValue read(const OBData& data, Ref<OBError>* outError);
    // Equal values (and equal containers) are written once and shared; objects
    // come in depth-first order from the top one, so the bytes depend on the value only.
    static std::optional<OBData> write(const OBValue& plist, Ref<OBError>* outError);
};
