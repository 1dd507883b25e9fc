#include "tools/store-fixture/SFXTaggedWriter.h"

namespace {

std::string bigEndian(uint64_t value, int width) {
    std::string out(size_t(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8) out[size_t(i)] = char(value & 0xFF);
    return out;
}

// Walks the entries of a container's value, stopping at one that runs past it.
template <class F>
void walk(std::string_view bytes, F&& each) {
    size_t at = 0;
    while (bytes.size() - at >= 8) {
        std::string_view code = bytes.substr(at, 4);
        uint64_t length = SFXTaggedWriter::number(bytes.substr(at + 4, 4));
        if (length > bytes.size() - at - 8) return;
        if (!each(code, bytes.substr(at + 8, size_t(length)))) return;
        at += 8 + size_t(length);
    }
}

}  // namespace

std::string SFXTaggedWriter::entry(std::string_view code, std::string_view value) {
    std::string out(code.substr(0, 4));
    out.resize(4, ' ');
    out += bigEndian(value.size(), 4);
    out += value;
    return out;
}

std::string SFXTaggedWriter::u8(std::string_view code, uint8_t value) { return entry(code, bigEndian(value, 1)); }
std::string SFXTaggedWriter::u32(std::string_view code, uint32_t value) { return entry(code, bigEndian(value, 4)); }
std::string SFXTaggedWriter::u64(std::string_view code, uint64_t value) { return entry(code, bigEndian(value, 8)); }

std::string SFXTaggedWriter::container(std::string_view code, std::initializer_list<std::string> entries) {
    std::string joined;
    for (const auto& e : entries) joined += e;
    return entry(code, joined);
}

std::string SFXTaggedWriter::pair(std::string_view key, std::string_view value) {
    return container("mdcl", {string("mdky", key), string("mdvl", value)});
}

std::string_view SFXTaggedWriter::find(std::string_view bytes, std::string_view code, bool* found) {
    std::string_view result;
    bool seen = false;
    walk(bytes, [&](std::string_view c, std::string_view value) {
        if (c != code) return true;
        result = value;
        seen = true;
        return false;
    });
    if (found) *found = seen;
    return result;
}

size_t SFXTaggedWriter::count(std::string_view bytes, std::string_view code) {
    size_t n = 0;
    walk(bytes, [&](std::string_view c, std::string_view) {
        n += c == code;
        return true;
    });
    return n;
}

uint64_t SFXTaggedWriter::number(std::string_view value) {
    uint64_t n = 0;
    for (unsigned char c : value.substr(0, 8)) n = (n << 8) | c;
    return n;
}
