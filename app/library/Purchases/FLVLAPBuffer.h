#pragma once
// The builder of tagged request bodies: entries of a code, a big-endian length
// and the value, appended in order. It never goes back to fix a length: a
// container is opened with the total size of its content, which the caller
// sums first (an entry of an 8-byte value takes 16 bytes, of a 4-byte value
// 12, of a 1-byte value 9). Used by one thread at a time.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class OBRegistry;

class FLVLAPBuffer : public OBObject {
public:
    static Ref<FLVLAPBuffer> make() { return adopt(new FLVLAPBuffer()); }

    // Each answers an offset into the buffer: of the size field for a header,
    // of the value for the others.
    uint64_t appendHeader_size(uint32_t code, uint32_t size);
    uint64_t appendUInt8_withCode(uint8_t value, uint32_t code);
    uint64_t appendUInt32_withCode(uint32_t value, uint32_t code);
    uint64_t appendUInt64_withCode(uint64_t value, uint32_t code);

    // A copy of the bytes so far.
    OBData data() const { return OBData(_bytes); }

    static void obRegister(OBRegistry&);

private:
    FLVLAPBuffer() = default;
    void appendBigEndian(uint64_t value, int width);

    std::vector<uint8_t> _bytes;
};
