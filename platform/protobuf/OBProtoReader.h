#pragma once
// Reads the protocol-buffer wire form for the records' own read loops: keys and
// varints of at most ten bytes, doubles, length-delimited bytes, a mark at a
// sub-message's length, and skipping a field by its wire type. Any failure (bytes
// cut short, a varint that runs past ten bytes, a length past the end, a wire type
// that cannot be skipped) sets a sticky error and the read answers 0 or nothing.
// The bytes are borrowed: they stay with the caller while the reader reads.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <string>

class OBRegistry;

// Where reading stood before a sub-message; `recall` returns to it.
struct OBProtoReaderMark {
    int limit = 0;
};

inline constexpr uint32_t OBProtoWireTypeVarint = 0;
inline constexpr uint32_t OBProtoWireTypeFixed64 = 1;
inline constexpr uint32_t OBProtoWireTypeLengthDelimited = 2;
inline constexpr uint32_t OBProtoWireTypeStartGroup = 3;
inline constexpr uint32_t OBProtoWireTypeEndGroup = 4;
inline constexpr uint32_t OBProtoWireTypeFixed32 = 5;

class OBProtoReader : public OBObject {
public:
    // More than 2 GiB cannot be read: the reader starts with its error set.
    static Ref<OBProtoReader> makeWithBytes(const uint8_t* bytes, size_t length);
    static Ref<OBProtoReader> makeWithData(const OBData& data) { return makeWithBytes(data.bytes(), data.length()); }
    ~OBProtoReader() override;

    // Bytes left before the end, or before the end of the sub-message being read.
    size_t bytesLeft() const;
    bool hasMoreData() const { return bytesLeft() > 0; }
    bool hasError() const noexcept { return _error; }
    void setError() noexcept { _error = true; }

    // A key; one that does not end within ten bytes reads 0.
    uint64_t readKey();
    static uint32_t fieldNumberOfKey(uint64_t key) { return uint32_t((key >> 3) & 0xFFFF); }
    static uint32_t wireTypeOfKey(uint64_t key) { return uint32_t(key & 7); }

    uint32_t readVarint32();  // the low 32 bits of a varint of at most ten bytes
    uint64_t readVarint64();
    double readDouble();      // eight little-endian bytes
    OBData readData();        // length-delimited
    std::string readString();

    // Reads a sub-message's length and reads only within it until `recall`, which
    // passes over what the sub-message's own read left and returns to the outer bytes.
    bool mark(OBProtoReaderMark* mark);
    void recall(const OBProtoReaderMark& mark);

    // Skips the value that follows the key; groups nest only as deep as the codec allows.
    bool skipValueForKey(uint64_t key);

    static void obRegister(OBRegistry&);

private:
    OBProtoReader() = default;
    bool readLength(uint32_t* length);

    struct Stream;
    std::unique_ptr<Stream> _stream;
    bool _error = false;
};
