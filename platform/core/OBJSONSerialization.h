#pragma once
// JSON text (UTF-8) to and from values: objects become dictionaries (members
// in document order; a repeated name keeps its last value), arrays arrays,
// numbers integers (signed, or unsigned above the signed range) or reals,
// null the null value. Writing takes null, booleans, numbers (finite),
// strings, arrays and dictionaries.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>

class OBError;
class OBRegistry;

// Reading options. Values are always mutable copies on write, so the first two read the same.
inline constexpr uint64_t OBJSONReadingMutableContainers = 1 << 0;
inline constexpr uint64_t OBJSONReadingMutableLeaves = 1 << 1;
inline constexpr uint64_t OBJSONReadingFragmentsAllowed = 1 << 2;  // a top level that is not an array or object
// Writing options. Without OBJSONWritingWithoutEscapingSlashes, "/" is written "\/".
inline constexpr uint64_t OBJSONWritingPrettyPrinted = 1 << 0;
inline constexpr uint64_t OBJSONWritingSortedKeys = 1 << 1;
inline constexpr uint64_t OBJSONWritingFragmentsAllowed = 1 << 2;
inline constexpr uint64_t OBJSONWritingWithoutEscapingSlashes = 1 << 3;

// Nesting deeper than this is refused.
inline constexpr int OBJSONMaximumDepth = 512;

class OBJSONSerialization : public OBObject {
public:
    // The value, or null with *outError (OBCocoaErrorDomain, OBPropertyListReadCorruptError).
    // A document that is the literal null also answers null, without an error.
    static OBValue JSONObjectWithData_options_error(const OBData& data, uint64_t options, Ref<OBError>* outError);
    // The UTF-8 text, or nothing with *outError (OBPropertyListWriteInvalidError).
    static std::optional<OBData> dataWithJSONObject_options_error(const OBValue& object, uint64_t options,
                                                                  Ref<OBError>* outError);
    // An array or dictionary that can be written without options.
    static bool isValidJSONObject(const OBValue& object);

    static void obRegister(OBRegistry&);

private:
    OBJSONSerialization() = default;
};
