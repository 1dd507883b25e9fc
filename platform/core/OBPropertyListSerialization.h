#pragma once
// Property lists: strings, numbers, booleans, dates, data, arrays and
// dictionaries with string keys, read and written in the XML form or the
// standard binary form ("bplist00"). Reading detects the form. Damaged or
// hostile input (truncation, bad offsets, reference cycles, huge counts, deep
// nesting) answers an error, never a crash.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

enum OBPropertyListFormat : uint64_t {
    OBPropertyListOpenStepFormat = 1,  // read nor written here; named so callers can pass it
    OBPropertyListXMLFormat_v1_0 = 100,
    OBPropertyListBinaryFormat_v1_0 = 200,
};

// Mutability options of a read. Values are always mutable copies on write, so
// every option reads the same; they are taken for the callers that pass them.
inline constexpr uint64_t OBPropertyListImmutable = 0;
inline constexpr uint64_t OBPropertyListMutableContainers = 1;
inline constexpr uint64_t OBPropertyListMutableContainersAndLeaves = 2;

// Nesting deeper than this is refused on reading and writing.
inline constexpr int OBPropertyListMaximumDepth = 512;

// An object reference of the binary form (its UID type), as keyed archives use
// them. Held in a value as an object; the XML form cannot carry it.
class OBPropertyListUID : public OBObject {
public:
    static Ref<OBPropertyListUID> make(uint64_t value) { return adopt(new OBPropertyListUID(value)); }
    uint64_t value() const noexcept { return _value; }

    std::string description() const override;  // "<uid 7>"
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return std::hash<uint64_t>{}(_value); }

    static void obRegister(OBRegistry&);

private:
    explicit OBPropertyListUID(uint64_t value) : _value(value) {}
    uint64_t _value;
};

// An error of OBCocoaErrorDomain with the message as its description.
Ref<OBError> obPropertyListError(int64_t code, std::string_view message);

// How the two forms fail: deep inside a read or a write they throw this, and
// obPropertyListAttempt turns it into *outError and an empty answer at the edge.
struct OBPropertyListFailure {
    int64_t code;
    std::string message;
};
[[noreturn]] void obPropertyListFail(std::string message, int64_t code);
void obPropertyListReport(const OBPropertyListFailure& failure, Ref<OBError>* outError);
template <class R, class F>
R obPropertyListAttempt(Ref<OBError>* outError, F&& body) {
    try {
        return body();
    } catch (const OBPropertyListFailure& f) {
        obPropertyListReport(f, outError);
        return R{};
    }
}

class OBPropertyListSerialization : public OBObject {
public:
    // The value, or null with *outError (OBCocoaErrorDomain, OBPropertyListReadCorruptError or
    // OBPropertyListReadUnknownVersionError); *format tells the form that was read.
    static OBValue propertyListWithData_options_format_error(const OBData& data, uint64_t options,
                                                             OBPropertyListFormat* format, Ref<OBError>* outError);
    // The bytes, or nothing with *outError (OBPropertyListWriteInvalidError) when the value holds
    // something the form cannot carry. The same value always gives the same bytes.
    static std::optional<OBData> dataWithPropertyList_format_options_error(const OBValue& plist,
                                                                           OBPropertyListFormat format,
                                                                           uint64_t options, Ref<OBError>* outError);
    static bool propertyList_isValidForFormat(const OBValue& plist, OBPropertyListFormat format);

    // Files: a read error of the file comes back as it is; a write is atomic.
    static OBValue propertyListWithContentsOfFile(std::string_view path, uint64_t options,
                                                  OBPropertyListFormat* format, Ref<OBError>* outError);
    static bool writePropertyList_toFile_format_error(const OBValue& plist, std::string_view path,
                                                      OBPropertyListFormat format, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    OBPropertyListSerialization() = default;
};
