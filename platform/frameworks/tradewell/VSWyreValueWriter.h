#pragma once
// Writes values of the messaging in their wire form (VSWyreCoding.h) as they are
// given: a long answer is written field by field from typed parts (a row's
// columns), with no value object made for each field. An array or dictionary
// whose count is known only at its end takes a placeholder count, filled in
// when it closes. Endpoints are collected into the descriptors beside the bytes.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VSWyreValueWriter {
public:
    VSWyreValueWriter() = default;
    // Writes after what `bytes` already holds (a frame's header).
    explicit VSWyreValueWriter(std::string bytes) : _bytes(std::move(bytes)) {}

    void writeNull();
    void writeBool(bool value);
    void writeInteger(int64_t value);
    void writeReal(double value);
    void writeString(std::string_view text);
    void writeData(const void* bytes, size_t length);
    // A count followed by that many values (an array) or keys each with its value (a dictionary).
    void beginArray(uint32_t count);
    void beginDictionary(uint32_t count);
    void writeKey(std::string_view key);
    // A count written when the container ends: give the mark back to `endCounted` with the count.
    size_t beginCountedArray();
    size_t beginCountedDictionary();
    void endCounted(size_t mark, uint32_t count);
    // Bytes that are already one whole value in wire form.
    void writeEncoded(std::string_view encoded);

    // Any value that can travel; false (and the bytes left unfinished) for one that cannot: a date,
    // an object that is no endpoint or encoded value, a structure, nesting past VSWyreMaximumDepth.
    bool writeValue(const OBValue& value, int depth = 0);

    const std::string& bytes() const noexcept { return _bytes; }
    std::string takeBytes() noexcept { return std::move(_bytes); }
    size_t length() const noexcept { return _bytes.size(); }
    void reserve(size_t length) { _bytes.reserve(length); }
    // The endpoints' descriptors in the order their values were written (still owned by the endpoints).
    const std::vector<int>& descriptors() const noexcept { return _descriptors; }

private:
    template <class T>
    void put(T value);
    template <class T>
    void putTagged(uint8_t tag, T value);
    void putBytes(const void* bytes, size_t length);
    size_t beginCounted(uint8_t tag);

    std::string _bytes;
    std::vector<int> _descriptors;
};
