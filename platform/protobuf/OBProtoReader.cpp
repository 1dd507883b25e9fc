/*
 * Reads protobuf wire data through a CodedInputStream, whose limits serve as the end of the bytes
 * and of each sub-message. A failed read sets one error flag, which nothing here clears. The flag
 * does not block later reads, so a read loop has to test it itself.
 */
#include "OBProtoReader.h"

#include "platform/core/OBRuntime.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>

OB_REGISTERS(OBProtoReader);

using google::protobuf::io::CodedInputStream;
using google::protobuf::internal::WireFormatLite;

// Defined here so that the header needs no protobuf include.
struct OBProtoReader::Stream {
    // BytesUntilLimit answers -1 when no limit is set, so the outermost limit is what lets
    // bytesLeft count at the top level too.
    Stream(const uint8_t* bytes, int length) : coded(bytes, length) { coded.PushLimit(length); }
    CodedInputStream coded;
};

Ref<OBProtoReader> OBProtoReader::makeWithBytes(const uint8_t* bytes, size_t length) {
    Ref<OBProtoReader> reader = adopt(new OBProtoReader());
    if (length > size_t(INT_MAX)) {
        // An empty stream is still made, so `_stream` is never null and bytesLeft answers 0.
        reader->_stream = std::make_unique<Stream>(bytes, 0);
        reader->_error = true;
    } else {
        reader->_stream = std::make_unique<Stream>(bytes, int(length));
    }
    return reader;
}

// Placed after Stream is complete, because destroying the unique_ptr needs the full type.
OBProtoReader::~OBProtoReader() = default;

size_t OBProtoReader::bytesLeft() const {
    int left = _stream->coded.BytesUntilLimit();
    return left > 0 ? size_t(left) : 0;
}

uint64_t OBProtoReader::readKey() {
    // Reads all 64 bits, so a key too large for a protobuf tag stays visible to the caller instead
    // of being cut to a smaller field number.
    return readVarint64();
}

uint32_t OBProtoReader::readVarint32() {
    uint32_t value = 0;
    if (!_stream->coded.ReadVarint32(&value)) {
        _error = true;
        return 0;
    }
    return value;
}

uint64_t OBProtoReader::readVarint64() {
    uint64_t value = 0;
    if (!_stream->coded.ReadVarint64(&value)) {
        _error = true;
        return 0;
    }
    return value;
}

double OBProtoReader::readDouble() {
    uint64_t bits = 0;
    if (!_stream->coded.ReadLittleEndian64(&bits)) {
        _error = true;
        return 0;
    }
    return WireFormatLite::DecodeDouble(bits);
}

// A length past the bytes left fails before anything is allocated for it.
bool OBProtoReader::readLength(uint32_t* length) {
    *length = readVarint32();
    // Also refuses when an earlier read had failed. After the next check the length is within the
    // bytes left, so the casts to int in the callers cannot overflow.
    if (_error) return false;
    if (*length > bytesLeft()) {
        _error = true;
        return false;
    }
    return true;
}

OBData OBProtoReader::readData() {
    uint32_t length = 0;
    if (!readLength(&length)) return {};
    OBData data;
    data.mutableVector().resize(length);
    if (!_stream->coded.ReadRaw(data.mutableBytes(), int(length))) {
        _error = true;
        return {};
    }
    return data;
}

std::string OBProtoReader::readString() {
    uint32_t length = 0;
    if (!readLength(&length)) return {};
    std::string text;
    if (!_stream->coded.ReadString(&text, int(length))) {
        _error = true;
        return {};
    }
    return text;
}

bool OBProtoReader::mark(OBProtoReaderMark* mark) {
    uint32_t length = 0;
    if (!readLength(&length)) return false;
    // PushLimit answers the limit that was in force, which recall has to give back. Nested marks
    // must therefore be recalled innermost first, and a mark that answered false has pushed
    // nothing to recall.
    mark->limit = _stream->coded.PushLimit(int(length));
    return true;
}

void OBProtoReader::recall(const OBProtoReaderMark& mark) {
    // The rest is skipped before the limit is lifted; otherwise the outer loop would read the
    // sub-message's leftovers as its own fields.
    if (int left = _stream->coded.BytesUntilLimit(); left > 0) _stream->coded.Skip(left);
    _stream->coded.PopLimit(mark.limit);
}

bool OBProtoReader::skipValueForKey(uint64_t key) {
    // A key past 32 bits names no field the codec could close a group for.
    uint32_t wireType = wireTypeOfKey(key);
    bool skipped = false;
    // A varint's value can be passed over without the field number, so this works for a key of any
    // size. SkipField takes a 32-bit tag, so a larger key with another wire type fails.
    if (wireType == OBProtoWireTypeVarint) {
        readVarint64();
        skipped = !_error;
    } else if (key <= UINT32_MAX) {
        skipped = WireFormatLite::SkipField(&_stream->coded, uint32_t(key));
    }
    if (!skipped) _error = true;
    return skipped;
}

void OBProtoReader::obRegister(OBRegistry& r) {
    r.def<OBProtoReader, OBObject>("OBProtoReader")
        .exposed("hasMoreData", &OBProtoReader::hasMoreData)
        .exposed("hasError", &OBProtoReader::hasError);
}
