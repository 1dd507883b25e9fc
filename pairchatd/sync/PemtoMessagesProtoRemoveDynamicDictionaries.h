#pragma once
// Asks the wrist device to remove its learned text-input dictionaries (sent as
// Peerlink type 3). It has no fields.

#include "pairchatd/sync/PemtoMessagesProtoFieldlessRecord.h"

class OBRegistry;

class PemtoMessagesProtoRemoveDynamicDictionaries : public PemtoMessagesProtoFieldlessRecord<PemtoMessagesProtoRemoveDynamicDictionaries> {
public:
    static void obRegister(OBRegistry&);

private:
    friend class PemtoMessagesProtoFieldlessRecord<PemtoMessagesProtoRemoveDynamicDictionaries>;
    PemtoMessagesProtoRemoveDynamicDictionaries() = default;
};
