/*
 * Appends each value to one byte string as a tag byte followed by its payload, and containers as a
 * tag, a count and then their elements. `writeValue` walks a whole value object through the same
 * typed methods that callers use to write field by field. The typed methods do not check that a
 * container gets as many elements as its count says; that is up to the caller.
 */
#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"

#include <cstring>

namespace {
// The position is the number on the wire, from Null = 0 to Endpoint = 9, so inserting or
// reordering tags changes the format for every reader.
enum Tag : uint8_t { Null, False, True, Integer, Real, String, Data, Array, Dictionary, Endpoint };
}  // namespace

template <class T>
void VSWyreValueWriter::put(T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the machines are little-endian
    _bytes.append(bytes, sizeof(T));
}

template <class T>
void VSWyreValueWriter::putTagged(uint8_t tag, T value) {
    _bytes.push_back(char(tag));
    put(value);
}

// The length goes first as four bytes, lowest first: "ab" becomes 02 00 00 00 61 62.
void VSWyreValueWriter::putBytes(const void* bytes, size_t length) {
    put(uint32_t(length));
    _bytes.append(static_cast<const char*>(bytes), length);
}

void VSWyreValueWriter::writeNull() { _bytes.push_back(char(Null)); }

void VSWyreValueWriter::writeBool(bool value) { _bytes.push_back(char(value ? True : False)); }

void VSWyreValueWriter::writeInteger(int64_t value) { putTagged(Integer, value); }

void VSWyreValueWriter::writeReal(double value) { putTagged(Real, value); }

void VSWyreValueWriter::writeString(std::string_view text) {
    _bytes.push_back(char(String));
    putBytes(text.data(), text.size());
}

void VSWyreValueWriter::writeData(const void* bytes, size_t length) {
    _bytes.push_back(char(Data));
    putBytes(bytes, length);
}

void VSWyreValueWriter::beginArray(uint32_t count) { putTagged(Array, count); }

void VSWyreValueWriter::beginDictionary(uint32_t count) { putTagged(Dictionary, count); }

// A key carries no tag, only length and bytes, unlike a string value.
void VSWyreValueWriter::writeKey(std::string_view key) { putBytes(key.data(), key.size()); }

// The mark is an offset, not a pointer, because later appends may move the buffer. In an empty
// writer the tag is byte 0, the mark is 1 and the count fills bytes 1 to 4.
size_t VSWyreValueWriter::beginCounted(uint8_t tag) {
    _bytes.push_back(char(tag));
    size_t mark = _bytes.size();
    put(uint32_t(0));
    return mark;
}

size_t VSWyreValueWriter::beginCountedArray() { return beginCounted(Array); }

size_t VSWyreValueWriter::beginCountedDictionary() { return beginCounted(Dictionary); }

// Overwrites the placeholder's four bytes, so nothing after them shifts. The mark must come from
// this writer.
void VSWyreValueWriter::endCounted(size_t mark, uint32_t count) { std::memcpy(_bytes.data() + mark, &count, sizeof count); }

void VSWyreValueWriter::writeEncoded(std::string_view encoded) { _bytes.append(encoded); }

bool VSWyreValueWriter::writeValue(const OBValue& value, int depth) {
    // Checked on entry to every nested value, so a large or deep container stops partway and the
    // false passes up through each level.
    if (depth > VSWyreMaximumDepth || _bytes.size() > VSWyreMaximumFrameLength) return false;
    switch (value.kind()) {
    case OBValue::Kind::Null: writeNull(); return true;
    case OBValue::Kind::Bool: writeBool(value.boolValue()); return true;
    case OBValue::Kind::Integer: writeInteger(value.longLongValue()); return true;
    case OBValue::Kind::Real: writeReal(value.doubleValue()); return true;
    case OBValue::Kind::String: writeString(value.string()); return true;
    case OBValue::Kind::Data: writeData(value.data().bytes(), value.data().length()); return true;
    case OBValue::Kind::Array:
        beginArray(uint32_t(value.array().size()));
        for (const auto& element : value.array())
            if (!writeValue(element, depth + 1)) return false;
        return true;
    case OBValue::Kind::Dictionary:
        beginDictionary(uint32_t(value.dictionary().size()));
        for (const auto& [key, element] : value.dictionary()) {
            writeKey(key);
            if (!writeValue(element, depth + 1)) return false;
        }
        return true;
    case OBValue::Kind::Object:
        if (auto encoded = value.objectAs<VSWyreEncodedValue>()) {
            writeEncoded(encoded->bytes());
            return true;
        }
        if (auto endpoint = value.objectAs<VSWyreEndpoint>(); endpoint && endpoint->descriptor() >= 0) {
            _bytes.push_back(char(Endpoint));
            // The value holds the descriptor's place in the list, not its number: the first
            // endpoint writes 0, the second 1.
            put(uint32_t(_descriptors.size()));
            _descriptors.push_back(endpoint->descriptor());
            return true;
        }
        return false;
    default: return false;
    }
}
