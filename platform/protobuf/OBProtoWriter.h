#pragma once
// Writes the protocol-buffer wire form, one field at a time, for the records'
// own write loops: doubles (fixed 8 bytes), varints (an int32 below zero takes
// ten bytes, as the wire form sign-extends it), strings, bytes and sub-messages.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string_view>
#include <vector>

class OBRegistry;
class OBProtoRecord;

class OBProtoWriter : public OBObject {
public:
    static Ref<OBProtoWriter> make();

    void writeDouble(double value, uint32_t field);
    void writeInt32(int32_t value, uint32_t field);
    void writeUint32(uint32_t value, uint32_t field);
    void writeInt64(int64_t value, uint32_t field);
    void writeUint64(uint64_t value, uint32_t field);
    void writeString(std::string_view value, uint32_t field);
    void writeData(const OBData& value, uint32_t field);
    void writeSubmessage(OBProtoRecord* record, uint32_t field);

    size_t length() const noexcept { return _bytes.size(); }
    OBData data() const { return OBData(_bytes); }
    OBData takeData() { return OBData(std::move(_bytes)); }

    static void obRegister(OBRegistry&);

private:
    OBProtoWriter() = default;
    void writeKey(uint32_t field, uint32_t wireType);
    void writeVarint(uint64_t value);
    void writeBytes(const void* bytes, size_t length, uint32_t field);

    std::vector<uint8_t> _bytes;
};
