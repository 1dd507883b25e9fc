#pragma once
// Builds tagged-format bytes for tests and benchmarks: entries of a code, a
// big-endian length and a value, written out by hand so a test shows the
// exact bytes it feeds the parser.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fl_vlap_test {

inline std::string be(uint64_t value, int width) {
    std::string out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out.push_back(char(uint8_t(value >> shift)));
    return out;
}
inline std::string u8(uint8_t v) { return be(v, 1); }
inline std::string u16(uint16_t v) { return be(v, 2); }
inline std::string u32(uint32_t v) { return be(v, 4); }
inline std::string u64(uint64_t v) { return be(v, 8); }
inline std::string bytes(std::initializer_list<uint8_t> list) { return std::string(list.begin(), list.end()); }

// An entry whose declared length is the value's.
inline std::string entry(std::string_view code, std::string_view value) {
    return std::string(code) + u32(uint32_t(value.size())) + std::string(value);
}
// An entry declaring a length of its own, whatever follows.
inline std::string entryDeclaring(std::string_view code, uint32_t declared, std::string_view value) {
    return std::string(code) + u32(declared) + std::string(value);
}
inline std::string cat(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += p;
    return out;
}

}  // namespace fl_vlap_test
