#pragma once
// A key bag of a cloud backup: its number and its 16-byte UUID. Two infos are
// equal by their UUIDs alone.

#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>

class OBRegistry;

class RKKeyBagInfo : public OBObject {
public:
    static constexpr size_t kUUIDLength = 16;

    // `uuid` points at 16 bytes, or is null for 16 zero bytes.
    static Ref<RKKeyBagInfo> infoWithID_uuid(uint32_t bagID, const uint8_t* uuid);
    static Ref<RKKeyBagInfo> initWithID_uuid(uint32_t bagID, const uint8_t* uuid) { return infoWithID_uuid(bagID, uuid); }

    const uint8_t* uuid() const noexcept { return _uuid.data(); }
    void setUUID(const uint8_t* uuid);
    uint32_t bagID() const noexcept { return _bagID; }
    void setBagID(uint32_t value) noexcept { _bagID = value; }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKKeyBagInfo() = default;

    std::array<uint8_t, kUUIDLength> _uuid{};
    uint32_t _bagID = 0;
};
