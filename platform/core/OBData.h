#pragma once
// A run of bytes, held by value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBData {
public:
    OBData() = default;
    explicit OBData(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    OBData(const void* bytes, size_t length)
        : _bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length) {}
    static OBData fromString(std::string_view text) { return OBData(text.data(), text.size()); }

    size_t length() const noexcept { return _bytes.size(); }
    size_t size() const noexcept { return _bytes.size(); }
    bool empty() const noexcept { return _bytes.empty(); }
    const uint8_t* bytes() const noexcept { return _bytes.data(); }
    uint8_t* mutableBytes() noexcept { return _bytes.data(); }
    const std::vector<uint8_t>& vector() const noexcept { return _bytes; }
    std::vector<uint8_t>& mutableVector() noexcept { return _bytes; }
    std::string_view view() const noexcept {
        return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()};
    }
    std::string toString() const { return std::string(view()); }

    void append(const void* bytes, size_t length) {
        auto* p = static_cast<const uint8_t*>(bytes);
        _bytes.insert(_bytes.end(), p, p + length);
    }
    void append(const OBData& other) { append(other.bytes(), other.length()); }
    OBData subdata(size_t location, size_t length) const {
        return OBData(_bytes.data() + location, length);
    }

    bool operator==(const OBData&) const = default;

private:
    std::vector<uint8_t> _bytes;
};
