#pragma once
// A request for the current location, from the wrist device's side of the
// vocabulary; pairchatd sends none. It has no fields.

#include "pairchatd/sync/PemtoMessagesProtoFieldlessRecord.h"

class OBRegistry;

class PemtoMessagesProtoFetchCurrentLocation : public PemtoMessagesProtoFieldlessRecord<PemtoMessagesProtoFetchCurrentLocation> {
public:
    static void obRegister(OBRegistry&);

private:
    friend class PemtoMessagesProtoFieldlessRecord<PemtoMessagesProtoFetchCurrentLocation>;
    PemtoMessagesProtoFetchCurrentLocation() = default;
};
