#pragma once
// The value conversion every in-app record's message form rests on. Records
// hold object values; on the wire they become plain message values. Dates
// travel as a tagged dictionary holding their count of nanoseconds since 1970
// (with the seconds the other Tradewell readers take), UUIDs as a tagged
// dictionary of their 16 bytes, since the messaging has no type for either.
// "None" (an empty optional) is never the same as a message null.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBError;

inline constexpr std::string_view VKErrorDomain = "VKErrorDomain";
inline constexpr double VKDownloadTimeRemainingUnknown = -1.0;

// What a record that writes itself to the wire answers.
class VKWyreEncodable {
public:
    virtual ~VKWyreEncodable() = default;
    virtual OBValue copyWyreEncoding() const = 0;
};

std::optional<OBValue> VKWyreCreateWyreObjectFromCFObject(const OBValue& object);
std::optional<OBValue> VKWyreCreateCFObjectFromWyreObject(const OBValue& wyreObject);

// Decodes the value under the key of a wire dictionary.
std::optional<OBValue> VKWyreDictionaryCopyCFObject(const OBValue& dictionary, std::string_view key);
// The same, only when the decoded value is of the class ("OBString", "OBNumber", "OBData",
// "OBDate", "OBArray", "OBDictionary", "OBUUID").
std::optional<OBValue> VKWyreDictionaryCopyCFObjectWithClass(const OBValue& dictionary, std::string_view key,
                                                             std::string_view className);
// Encodes and stores the value; a value that is absent or does not encode leaves the dictionary as it was.
void VKWyreDictionarySetCFObject(OBDictionary& dictionary, std::string key, const std::optional<OBValue>& object);

std::optional<OBData> VKGetDataForError(const OBError* error);
Ref<OBError> VKGetErrorForData(const OBData* data);

// The readings the decoders accept: a number, or text that reads wholly as one.
std::optional<int64_t> VKWyreIntegerReading(const std::optional<OBValue>& value);
std::optional<bool> VKWyreBooleanReading(const std::optional<OBValue>& value);

// The platform release the running program was built for; 1010 unless a test says otherwise.
int VKProgramLinkedReleaseCode();
void VKSetProgramLinkedReleaseCodeForTesting(int releaseCode);

// Shortcuts of the record decoders: a string, or a number that is no boolean, under a key.
std::optional<std::string> VKWyreDictionaryCopyString(const OBValue& dictionary, std::string_view key);
std::optional<OBValue> VKWyreDictionaryCopyNumber(const OBValue& dictionary, std::string_view key);

// An optional field as an optional object value.
template <class T>
std::optional<OBValue> VKWyreOptionalValue(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    return OBValue(*value);
}
