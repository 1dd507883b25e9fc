/*
 * Keeps a key bag's number beside its UUID, with the UUID alone deciding equality and hash.
 */
#include "RKKeyBagInfo.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <cstring>

OB_REGISTERS(RKKeyBagInfo);

namespace {

// The first byte is the lowest: 01 02 followed by zeros gives 0x0201. Building it by shifts makes
// the result independent of the machine's byte order and of alignment.
uint64_t littleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

Ref<RKKeyBagInfo> RKKeyBagInfo::infoWithID_uuid(uint32_t bagID, const uint8_t* uuid) {
    Ref<RKKeyBagInfo> info = adopt(new RKKeyBagInfo());
    info->_bagID = bagID;
    info->setUUID(uuid);
    return info;
}

void RKKeyBagInfo::setUUID(const uint8_t* uuid) {
    if (uuid) std::memcpy(_uuid.data(), uuid, kUUIDLength);
    else _uuid.fill(0);
}

bool RKKeyBagInfo::isEqual(const OBObject* object) const {
    auto other = dynamic_cast<const RKKeyBagInfo*>(object);
    return other && other->_uuid == _uuid;
}

// The bag number is left out to agree with isEqual. Calling setUUID changes the hash, so avoid it
// while the object is a key in a hashed collection.
size_t RKKeyBagInfo::hash() const { return size_t(littleEndian64(_uuid.data()) ^ littleEndian64(_uuid.data() + 8)); }

std::string RKKeyBagInfo::description() const {
    return obStringWithFormat("<%@: bagID=%u, uuid=%@>", "RKKeyBagInfo", _bagID,
                              OBData(_uuid.data(), kUUIDLength).hexadecimalString());
}

void RKKeyBagInfo::obRegister(OBRegistry& r) { r.def<RKKeyBagInfo, OBObject>("RKKeyBagInfo"); }
