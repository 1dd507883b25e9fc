#pragma once
// Reads the legacy byte coding (big-endian integers, versions, length-prefixed
// data and strings, dates as seconds since 2001) from bytes held in memory, at
// a movable offset with one mark. A read past the end raises RKException code
// 12; a bad version raises code 11. The bytes are shared: decoders never change them.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class OBMappedFile;
class OBRegistry;

class RKDecoder : public OBObject {
public:
    static Ref<RKDecoder> decoderWithData(std::shared_ptr<const OBData> data);
    static Ref<RKDecoder> decoderWithData(OBData data) {
        return decoderWithData(std::make_shared<const OBData>(std::move(data)));
    }
    // Over a mapped file, which the decoder keeps: nothing is copied into memory.
    static Ref<RKDecoder> decoderWithMappedFile(Ref<OBMappedFile> file);

    uint64_t offset() const noexcept { return _offset; }
    // The length itself is allowed; one past it raises code 12.
    void setOffset(uint64_t offset);
    bool isDone() const noexcept { return _offset == length(); }
    uint64_t length() const noexcept { return _length; }

    int8_t decodeInt8();
    int16_t decodeInt16();
    int32_t decodeInt32();
    int64_t decodeInt64();
    double decodeVersion();
    std::optional<OBData> decodeData();
    std::optional<OBDate> decodeDate();
    // None for the absent marker and for bytes that are not UTF-8 (they stay consumed).
    std::optional<std::string> decodeString();
    // Copies the next n bytes; past the end raises code 12 and leaves the offset.
    void decodeBytes_length(void* destination, uint64_t length);

    void mark() noexcept { _mark = int64_t(_offset); }
    void reset();
    // Drops the bytes: every further read fails with code 12.
    void close() noexcept;
    // None for a decoder over a mapped file.
    const std::shared_ptr<const OBData>& data() const noexcept { return _data; }

    static void obRegister(OBRegistry&);

private:
    explicit RKDecoder(std::shared_ptr<const OBData> data);
    explicit RKDecoder(Ref<OBMappedFile> file);
    // A length field; none for one whose top bit is set.
    std::optional<uint16_t> decodeLength();

    std::shared_ptr<const OBData> _data;
    Ref<OBMappedFile> _mappedFile;
    const uint8_t* _bytes = nullptr;
    uint64_t _length = 0;
    uint64_t _offset = 0;
    int64_t _mark = -1;
};
