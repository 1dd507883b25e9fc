#pragma once
// What the cloud backup records share: the read loop over their fields, reading a
// sub-record within its own length, scalar fields with a presence flag, and the
// hash contributions of their fields.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class OBProtoReader;
class OBProtoRecord;
class OBProtoWriter;
class OBRegistry;

// A scalar that counts as present once set; absent, it reads 0.
template <class T>
struct RKSProtoScalar {
    T value{};
    bool present = false;

    void set(T v) noexcept { value = v; present = true; }
    void setHas(bool has) noexcept { present = has; }
    T get() const noexcept { return present ? value : T{}; }
    bool operator==(const RKSProtoScalar& other) const noexcept {
        return present == other.present && (!present || value == other.value);
    }
};

// Reads fields until the bytes end, an end-group key or an error. `readField` reads a field the record
// defines and answers true; any other number is skipped by its wire type. The whole field number is
// compared: cut to 16 bits, field 65537 would be taken for field 1.
bool rksReadFields(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField);

// Reads a length-delimited sub-record into `record`; false when the length or the record's read fails.
bool rksReadSubrecord(OBProtoReader* reader, OBProtoRecord* record);

uint64_t rksHashScalar(uint64_t value, bool present);
template <class T>
uint64_t rksHash(const RKSProtoScalar<T>& scalar) {
    return rksHashScalar(uint64_t(scalar.value), scalar.present);
}
uint64_t rksHash(const std::optional<std::string>& value);
uint64_t rksHash(const std::optional<OBData>& value);
uint64_t rksHash(const OBObject* record);

// "<Class: 0x…> {…}": the default description and the dictionary form.
std::string rksDescription(const OBObject* record, const OBDictionary& dictionary);

// What every record class declares beside its fields: copies, merging, equality, hash, the dictionary and
// description, registration, and its own read and write (dispatched as "readFrom:" and "writeTo:").
#define RKS_PROTO_RECORD_OPERATIONS(Class)                                  \
public:                                                                     \
    Ref<Class> copy() const; /* "copyWithZone:" */                          \
    void copyTo(Class* other) const;                                        \
    void mergeFrom(const Class* other);                                     \
    OBDictionary dictionaryRepresentation() const;                          \
    bool isEqual(const OBObject* other) const override;                     \
    size_t hash() const override;                                           \
    std::string description() const override {                              \
        return rksDescription(this, dictionaryRepresentation());            \
    }                                                                       \
    static void obRegister(OBRegistry&);                                    \
                                                                            \
private:                                                                    \
    Class() = default;                                                      \
    bool impl_readFrom(OBProtoReader* reader);                              \
    void impl_writeTo(OBProtoWriter* writer)

// Two sub-records are equal when both are absent or both present and equal.
bool rksEqualRecords(const OBObject* a, const OBObject* b);
