#pragma once
// What a record without fields is: it serialises to no bytes and passes over
// every field it reads (the codec's base does both), it equals any record of
// exactly its own class, hashes to 0 and gives an empty dictionary.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

template <class Record>
class PemtoMessagesProtoFieldlessRecord : public OBProtoRecord {
public:
    static Ref<Record> make() { return adopt(new Record()); }

    Ref<Record> copy() const { return make(); }  // "copyWithZone:"
    void copyTo(Record*) const {}               // "copyTo:": no field to copy
    void mergeFrom(const Record*) {}            // "mergeFrom:"
    OBDictionary dictionaryRepresentation() const { return {}; }
    bool isEqual(const OBObject* other) const override { return other && other->obClass() == obClass(); }
    size_t hash() const override { return 0; }
    std::string description() const override { return OBObject::description() + " " + OBValue(OBDictionary()).description(); }

protected:
    PemtoMessagesProtoFieldlessRecord() = default;
};
