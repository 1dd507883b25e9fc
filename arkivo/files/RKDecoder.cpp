/*
 * Turns big-endian bytes back into integers, versions, strings, data and dates. Typed reads all
 * end in decodeBytes_length, the one place that checks bounds, copies and moves the offset;
 * bigEndian then assembles the multi-byte integers. Absence travels as a negative length or a
 * negative count of seconds and comes back as nullopt. Values must be read in the order they were
 * written, because nothing in the bytes names their types.
 */
#include "arkivo/files/RKDecoder.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <cstring>

OB_REGISTERS(RKDecoder);

RKDecoder::RKDecoder(std::shared_ptr<const OBData> data) : _data(std::move(data)) {
    if (_data) {
        _bytes = _data->bytes();
        _length = _data->length();
    }
}

RKDecoder::RKDecoder(Ref<OBMappedFile> file) : _mappedFile(std::move(file)) {
    if (_mappedFile) {
        _bytes = _mappedFile->bytes();
        _length = _mappedFile->length();
    }
}

Ref<RKDecoder> RKDecoder::decoderWithData(std::shared_ptr<const OBData> data) {
    return adopt(new RKDecoder(std::move(data)));
}

Ref<RKDecoder> RKDecoder::decoderWithMappedFile(Ref<OBMappedFile> file) { return adopt(new RKDecoder(std::move(file))); }

void RKDecoder::close() noexcept {
    _data.reset();
    _mappedFile = nullptr;
    _bytes = nullptr;
    _length = 0;
}

void RKDecoder::setOffset(uint64_t offset) {
    if (offset > length())
        RKException::raiseWithCode_format(RKErrorCodeTruncated, "Offset out of range: offset=%lu, length=%lu", offset,
                                          length());
    _offset = offset;
}

void RKDecoder::decodeBytes_length(void* destination, uint64_t n) {
    uint64_t total = length();
    // n is tested first so that total - n cannot wrap, and the sum _offset + n, which could
    // overflow, is not formed. With 3 bytes in all, n=4 stops at the first test; n=2 at offset 2
    // gives 2 > 1 and raises too, with the offset unmoved.
    if (n > total || _offset > total - n)
        RKException::raiseWithCode_format(RKErrorCodeTruncated, "Bytes out of range: bytes=%lu, offset=%lu, length=%lu",
                                          n, _offset, total);
    // A decoder without bytes holds a null pointer, which memcpy must not get even for a count of
    // zero.
    if (n) std::memcpy(destination, _bytes + _offset, size_t(n));
    _offset += n;
}

namespace {
template <class T>
T bigEndian(const uint8_t* b) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | b[i];
    return T(v);  // two's complement: the narrowing keeps the sign
}
}  // namespace

int8_t RKDecoder::decodeInt8() {
    uint8_t b[1];
    decodeBytes_length(b, 1);
    return int8_t(b[0]);
}

int16_t RKDecoder::decodeInt16() {
    uint8_t b[2];
    decodeBytes_length(b, 2);
    return int16_t(bigEndian<uint16_t>(b));
}

int32_t RKDecoder::decodeInt32() {
    uint8_t b[4];
    decodeBytes_length(b, 4);
    return int32_t(bigEndian<uint32_t>(b));
}

int64_t RKDecoder::decodeInt64() {
    uint8_t b[8];
    decodeBytes_length(b, 8);
    return int64_t(bigEndian<uint64_t>(b));
}

double RKDecoder::decodeVersion() {
    int8_t major = decodeInt8();
    // Taken as unsigned, so 0xFF becomes 255 and fails the test for 10 or more; as a signed -1 it
    // would slip past it.
    uint8_t minor = uint8_t(decodeInt8());
    if (major <= 0) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Invalid major version: %d", int(major));
    if (minor >= 10) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Invalid minor version: %d", int(minor));
    return major + minor * 0.1;
}

std::optional<uint16_t> RKDecoder::decodeLength() {
    int16_t length = decodeInt16();
    if (length < 0) return std::nullopt;
    return uint16_t(length);
}

std::optional<OBData> RKDecoder::decodeData() {
    auto length = decodeLength();
    if (!length) return std::nullopt;
    OBData out{std::vector<uint8_t>(*length)};
    decodeBytes_length(out.mutableBytes(), *length);
    return out;
}

std::optional<std::string> RKDecoder::decodeString() {
    auto length = decodeLength();
    if (!length) return std::nullopt;
    std::string out(*length, '\0');
    decodeBytes_length(out.data(), *length);
    // Tested after the copy, so a bad string is stepped over and the next field still starts at
    // the right byte.
    if (!obIsValidUTF8(out)) return std::nullopt;
    return out;
}

std::optional<OBDate> RKDecoder::decodeDate() {
    int32_t seconds = decodeInt32();
    if (seconds < 0) return std::nullopt;
    return OBDate::withTimeIntervalSinceReferenceDate(seconds);
}

void RKDecoder::reset() {
    if (_mark < 0) {
        OB_REPORT("-[RKDecoder reset]", "Mark not set");
        return;
    }
    _offset = uint64_t(_mark);
    // A mark serves one reset; going back again needs a new mark().
    _mark = -1;
}

void RKDecoder::obRegister(OBRegistry& r) { r.def<RKDecoder, OBObject>("RKDecoder").factory({}); }
