#pragma once
// Asks the wrist device to remove its learned text-input dictionaries (sent as
// Peerlink type 3). It has no fields: it serialises to no bytes, passes over every field
// it reads, and equals any record of its own class.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

class OBRegistry;

class PemtoMessagesProtoRemoveDynamicDictionaries : public OBProtoRecord {
public:
    static Ref<PemtoMessagesProtoRemoveDynamicDictionaries> make();

    Ref<PemtoMessagesProtoRemoveDynamicDictionaries> copy() const;                   // "copyWithZone:"
    void copyTo(PemtoMessagesProtoRemoveDynamicDictionaries*) const {}             // "copyTo:": no field to copy
    void mergeFrom(const PemtoMessagesProtoRemoveDynamicDictionaries*) {}          // "mergeFrom:"
    OBDictionary dictionaryRepresentation() const { return {}; }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return 0; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PemtoMessagesProtoRemoveDynamicDictionaries() = default;
};
