/*
 * Handles the device strings by looping over one array, so a string's position alone decides both
 * its field number on the wire and its key in the dictionary form. Writing, merging and the
 * dictionary form pass over absent strings. Copy, equality and hash take the array as a whole,
 * absences included.
 */
#include "RKSBackupAttributes.h"

#include "arkivo/cloud/RKSProtoSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(RKSBackupAttributes);

namespace {

// Field number i + 1 for each field, in this order.
constexpr std::array<const char*, RKSBackupAttributes::FieldCount> FieldNames = {
    "deviceClass", "productType", "serialNumber", "deviceColor", "hardwareModel", "marketingName",
    "deviceEnclosureColor"};

}  // namespace

Ref<RKSBackupAttributes> RKSBackupAttributes::make() { return adopt(new RKSBackupAttributes()); }

bool RKSBackupAttributes::impl_readFrom(OBProtoReader* reader) {
    return rksReadFields(reader, [&](uint64_t field) {
        // Field numbers start at 1 and the array at 0: field 7 lands at index 6, while 0 and 8 are
        // refused before they can index outside the array.
        if (field < 1 || field > FieldCount) return false;
        _strings[field - 1] = reader->readString();
        return true;
    });
}

void RKSBackupAttributes::impl_writeTo(OBProtoWriter* writer) {
    for (size_t i = 0; i < FieldCount; ++i)
        if (_strings[i]) writer->writeString(*_strings[i], uint32_t(i + 1));
}

Ref<RKSBackupAttributes> RKSBackupAttributes::copy() const {
    Ref<RKSBackupAttributes> other = make();
    other->_strings = _strings;
    return other;
}

// Overwrites only what this record holds, so the target keeps its serial number when the source
// has none.
void RKSBackupAttributes::copyTo(RKSBackupAttributes* other) const {
    for (size_t i = 0; i < FieldCount; ++i)
        if (_strings[i]) other->_strings[i] = _strings[i];
}

void RKSBackupAttributes::mergeFrom(const RKSBackupAttributes* other) { other->copyTo(this); }

OBDictionary RKSBackupAttributes::dictionaryRepresentation() const {
    OBDictionary dictionary;
    for (size_t i = 0; i < FieldCount; ++i)
        if (_strings[i]) dictionary.set(FieldNames[i], OBValue(*_strings[i]));
    return dictionary;
}

bool RKSBackupAttributes::isEqual(const OBObject* object) const {
    // The class must match before the cast, which checks nothing itself.
    return object && object->obClass() == obClass() &&
           _strings == static_cast<const RKSBackupAttributes*>(object)->_strings;
}

size_t RKSBackupAttributes::hash() const {
    uint64_t hash = 0;
    // XOR ignores order, so the same strings in swapped fields hash alike; isEqual still tells
    // them apart.
    for (const auto& value : _strings) hash ^= rksHash(value);
    return hash;
}

void RKSBackupAttributes::obRegister(OBRegistry& r) {
    r.def<RKSBackupAttributes, OBProtoRecord>("RKSBackupAttributes")
        .dispatched("readFrom:", &RKSBackupAttributes::impl_readFrom)
        .dispatched("writeTo:", &RKSBackupAttributes::impl_writeTo);
}
