#pragma once
// A 128-bit universally unique identifier, written as 36 characters
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), upper case.

#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

class OBUUID : public OBObject {
public:
    using Bytes = std::array<uint8_t, 16>;

    // A new random (version 4) identifier.
    static Ref<OBUUID> UUID();
    // Upper or lower case, with its hyphens; null for anything else.
    static Ref<OBUUID> makeWithUUIDString(std::string_view text);
    static Ref<OBUUID> makeWithUUIDBytes(const Bytes& bytes);
    static Ref<OBUUID> make() { return UUID(); }

    std::string UUIDString() const;
    const Bytes& UUIDBytes() const noexcept { return _bytes; }
    // The first eight bytes read as a little-endian signed integer: the store daemon's new identifiers.
    int64_t firstEightBytesAsLittleEndianInteger() const noexcept;
    // Orders by bytes.
    int compare(const OBUUID& other) const;

    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    explicit OBUUID(const Bytes& bytes) : _bytes(bytes) {}
    Bytes _bytes;
};
