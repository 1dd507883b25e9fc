#pragma once
// A file's identifier: 20 bytes that depend only on its domain's name and its
// relative path. The key of its manifest row and, as 40 lower-case hexadecimal
// digits inside the folder of its first two, the name of its contents on the drive.

#include "arkivo/files/RKCoding.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;
class RKDomain;

class RKFileID : public OBObject, public RKCoding {
public:
    static constexpr size_t kLength = 20;
    using Bytes = std::array<uint8_t, kLength>;

    static Ref<RKFileID> fileIDWithDomain_relativePath(const RKDomain* domain, std::string_view relativePath);
    static Ref<RKFileID> fileIDWithDomainName_relativePath(std::string_view domainName, std::string_view relativePath);
    // None unless the text is the hexadecimal form of exactly 20 bytes.
    static Ref<RKFileID> fileIDWithString(std::string_view text);
    // None unless the data holds exactly 20 bytes.
    static Ref<RKFileID> fileIDWithData(const OBData& data);
    static Ref<RKFileID> fileIDWithBytes(const uint8_t* bytes);
    // The next 20 raw bytes of the decoder (raises code 12 when fewer remain).
    static Ref<RKFileID> fileIDWithDecoder(RKDecoder* decoder);

    const Bytes& bytes() const noexcept { return _bytes; }
    size_t length() const noexcept { return kLength; }
    OBData data() const { return OBData(_bytes.data(), kLength); }
    std::string string() const;
    std::string filename() const { return string(); }
    std::string filenamePrefix() const { return string().substr(0, 2); }
    std::string filenameWithPrefix() const;

    bool isEqualToFileID(const RKFileID* other) const noexcept { return other && other->_bytes == _bytes; }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    Ref<RKFileID> copy() const { return fileIDWithBytes(_bytes.data()); }
    std::string description() const override { return string(); }

    void encode(RKEncoder* encoder) const override;

    static void obRegister(OBRegistry&);

private:
    explicit RKFileID(const Bytes& bytes) : _bytes(bytes) {}
    Bytes _bytes;
};

// Hashing and equality by bytes, for identifiers as keys of hash tables.
struct RKFileIDHash {
    size_t operator()(const Ref<RKFileID>& id) const noexcept { return id ? id->hash() : 0; }
};
struct RKFileIDEqual {
    bool operator()(const Ref<RKFileID>& a, const Ref<RKFileID>& b) const noexcept {
        return a == b || (a && a->isEqualToFileID(b.get()));
    }
};
