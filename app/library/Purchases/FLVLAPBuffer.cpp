/*
 * Writes every entry the same way, as a four-byte code, a four-byte size and then the value, onto
 * the end of one growing vector.
 */
#include "app/library/Purchases/FLVLAPBuffer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLVLAPBuffer);

// Goes from the highest byte down: 0x0102 at width 4 is shifted by 24, 16, 8 and 0 and gives 00 00
// 01 02. Bytes above the width are dropped.
void FLVLAPBuffer::appendBigEndian(uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) _bytes.push_back(uint8_t(value >> shift));
}

uint64_t FLVLAPBuffer::appendHeader_size(uint32_t code, uint32_t size) {
    appendBigEndian(code, 4);
    uint64_t sizeOffset = _bytes.size();
    appendBigEndian(size, 4);
    return sizeOffset;
}

uint64_t FLVLAPBuffer::appendUInt8_withCode(uint8_t value, uint32_t code) {
    // The header answers where its size field starts, and the value follows four bytes later. In
    // an empty buffer that is 4 + 4 = 8, and the entry ends at 9 bytes.
    uint64_t offset = appendHeader_size(code, 1) + 4;
    _bytes.push_back(value);
    return offset;
}

uint64_t FLVLAPBuffer::appendUInt32_withCode(uint32_t value, uint32_t code) {
    uint64_t offset = appendHeader_size(code, 4) + 4;
    appendBigEndian(value, 4);
    return offset;
}

uint64_t FLVLAPBuffer::appendUInt64_withCode(uint64_t value, uint32_t code) {
    uint64_t offset = appendHeader_size(code, 8) + 4;
    appendBigEndian(value, 8);
    return offset;
}

void FLVLAPBuffer::obRegister(OBRegistry& r) {
    r.def<FLVLAPBuffer, OBObject>("FLVLAPBuffer")
        .exposed("appendHeader:size:", &FLVLAPBuffer::appendHeader_size)
        .exposed("appendUInt8:withCode:", &FLVLAPBuffer::appendUInt8_withCode)
        .exposed("appendUInt32:withCode:", &FLVLAPBuffer::appendUInt32_withCode)
        .exposed("appendUInt64:withCode:", &FLVLAPBuffer::appendUInt64_withCode)
        .exposed("data", &FLVLAPBuffer::data);
}
