#pragma once
// The phone's device salt for the wrist device (sent as Peerlink type 0). The
// salt is a secret: the description shows only its length; the dictionary form
// keeps the bytes for callers that need them.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <optional>

class OBRegistry;

class PemtoMessagesProtoSyncDeviceSalt : public OBProtoRecord {
public:
    static Ref<PemtoMessagesProtoSyncDeviceSalt> make();

    const std::optional<OBData>& deviceSalt() const noexcept { return _deviceSalt; }
    void setDeviceSalt(std::optional<OBData> value) { _deviceSalt = std::move(value); }
    bool hasDeviceSalt() const noexcept { return _deviceSalt.has_value(); }

    Ref<PemtoMessagesProtoSyncDeviceSalt> copy() const;              // "copyWithZone:"
    void copyTo(PemtoMessagesProtoSyncDeviceSalt* other) const;      // "copyTo:"
    void mergeFrom(const PemtoMessagesProtoSyncDeviceSalt* other);   // "mergeFrom:"
    OBDictionary dictionaryRepresentation() const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PemtoMessagesProtoSyncDeviceSalt() = default;
    bool impl_readFrom(OBProtoReader* reader);
    void impl_writeTo(OBProtoWriter* writer);

    std::optional<OBData> _deviceSalt;
};
