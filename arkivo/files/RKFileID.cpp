#include "arkivo/files/RKFileID.h"

#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKEncoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKFileIDBytes.h"

OB_REGISTERS(RKFileID);

Ref<RKFileID> RKFileID::fileIDWithDomain_relativePath(const RKDomain* domain, std::string_view relativePath) {
    return fileIDWithDomainName_relativePath(domain ? domain->name() : std::string(), relativePath);
}

Ref<RKFileID> RKFileID::fileIDWithDomainName_relativePath(std::string_view domainName, std::string_view relativePath) {
    Bytes bytes{};
    RKGetFileIDBytes(domainName, relativePath, bytes.data(), kLength);
    return adopt(new RKFileID(bytes));
}

Ref<RKFileID> RKFileID::fileIDWithString(std::string_view text) {
    Bytes bytes{};
    if (!RKBytesWithString(text, bytes.data(), kLength)) return nullptr;
    return adopt(new RKFileID(bytes));
}

Ref<RKFileID> RKFileID::fileIDWithData(const OBData& data) {
    return data.length() == kLength ? fileIDWithBytes(data.bytes()) : nullptr;
}

Ref<RKFileID> RKFileID::fileIDWithBytes(const uint8_t* bytes) {
    Bytes copy{};
    std::copy(bytes, bytes + kLength, copy.begin());
    return adopt(new RKFileID(copy));
}

Ref<RKFileID> RKFileID::fileIDWithDecoder(RKDecoder* decoder) {
    Bytes bytes{};
    decoder->decodeBytes_length(bytes.data(), kLength);
    return adopt(new RKFileID(bytes));
}

std::string RKFileID::string() const { return RKStringWithBytes(_bytes.data(), kLength); }

std::string RKFileID::filenameWithPrefix() const {
    std::string name = string();
    return name.substr(0, 2) + "/" + name;
}

bool RKFileID::isEqual(const OBObject* other) const {
    auto* id = dynamic_cast<const RKFileID*>(other);
    return id && isEqualToFileID(id);
}

size_t RKFileID::hash() const {
    uint64_t h = 0;
    for (uint8_t b : _bytes) h = h * 31 + b;
    return size_t(h);
}

void RKFileID::encode(RKEncoder* encoder) const { encoder->encodeBytes_length(_bytes.data(), kLength); }

void RKFileID::obRegister(OBRegistry& r) {
    r.def<RKFileID, OBObject>("RKFileID")
        .factory({})
        .adopts("RKCoding")
        .adopts("OBCopying")
        .property("string", &RKFileID::string)
        .property("filename", &RKFileID::filename)
        .property("filenamePrefix", &RKFileID::filenamePrefix)
        .property("filenameWithPrefix", &RKFileID::filenameWithPrefix);
}
