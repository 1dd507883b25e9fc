#pragma once
// A request for the current location, from the wrist device's side of the vocabulary;
// pairchatd sends none. It has no fields: it serialises to no bytes, passes over every field
// it reads, and equals any record of its own class.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

class OBRegistry;

class PemtoMessagesProtoFetchCurrentLocation : public OBProtoRecord {
public:
    static Ref<PemtoMessagesProtoFetchCurrentLocation> make();

    Ref<PemtoMessagesProtoFetchCurrentLocation> copy() const;                   // "copyWithZone:"
    void copyTo(PemtoMessagesProtoFetchCurrentLocation*) const {}             // "copyTo:": no field to copy
    void mergeFrom(const PemtoMessagesProtoFetchCurrentLocation*) {}          // "mergeFrom:"
    OBDictionary dictionaryRepresentation() const { return {}; }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return 0; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PemtoMessagesProtoFetchCurrentLocation() = default;
};
