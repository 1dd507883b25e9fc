/*
 * Wraps sixteen identifier bytes in an object, leaving random generation, parsing and printing to
 * libuuid.
 */
#include "platform/core/OBUUID.h"

#include "platform/core/OBRuntime.h"

#include <uuid.h>

#include <cstring>
#include <functional>
#include <string_view>

Ref<OBUUID> OBUUID::UUID() {
    Bytes b;
    uuid_generate_random(b.data());
    return adopt(new OBUUID(b));
}

Ref<OBUUID> OBUUID::makeWithUUIDString(std::string_view text) {
    // The exact length is checked first because the copy below reads 36 bytes; uuid_parse needs a
    // closing zero, which a string_view need not have.
    if (text.size() != 36) return nullptr;
    char buf[37];
    std::memcpy(buf, text.data(), 36);
    buf[36] = '\0';
    Bytes b;
    if (uuid_parse(buf, b.data()) != 0) return nullptr;
    return adopt(new OBUUID(b));
}

Ref<OBUUID> OBUUID::makeWithUUIDBytes(const Bytes& bytes) { return adopt(new OBUUID(bytes)); }

int64_t OBUUID::firstEightBytesAsLittleEndianInteger() const noexcept {
    uint64_t value = 0;
    // Starts at byte 7 so that byte 0 ends up lowest: bytes 01 02 followed by six zeros give
    // 0x0201.
    for (int i = 7; i >= 0; --i) value = (value << 8) | _bytes[size_t(i)];
    return int64_t(value);
}

std::string OBUUID::UUIDString() const {
    char buf[37];
    uuid_unparse_upper(_bytes.data(), buf);
    return buf;
}

int OBUUID::compare(const OBUUID& other) const {
    // memcmp promises just a sign, so the result is brought to -1, 0 or 1.
    int c = std::memcmp(_bytes.data(), other._bytes.data(), _bytes.size());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string OBUUID::description() const { return "<OBUUID> " + UUIDString(); }

bool OBUUID::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBUUID*>(other);
    return o && o->_bytes == _bytes;
}

size_t OBUUID::hash() const {
    // Hashes the same bytes that isEqual() compares, so equal identifiers share a hash.
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(_bytes.data()), _bytes.size()));
}

OB_REGISTERS(OBUUID);

void OBUUID::obRegister(OBRegistry& r) {
    r.def<OBUUID, OBObject>("OBUUID")
        .exposed("UUIDString", &OBUUID::UUIDString)
        .classMethod("UUID", &OBUUID::UUID);
}
