#pragma once
// The tagged format as the purchase-history service writes it: entries of a
// four-character code, a big-endian 32-bit length and the value, containers
// holding entries back to back. The store's own small writer, apart from the
// client's, so a fault in one cannot hide in the other.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class SFXTaggedWriter {
public:
    static std::string entry(std::string_view code, std::string_view value);
    static std::string u8(std::string_view code, uint8_t value);
    static std::string u32(std::string_view code, uint32_t value);
    static std::string u64(std::string_view code, uint64_t value);
    static std::string string(std::string_view code, std::string_view value) { return entry(code, value); }
    // Entries already written, joined into one container.
    static std::string container(std::string_view code, std::initializer_list<std::string> entries);
    static std::string containerOf(std::string_view code, const std::string& joined) { return entry(code, joined); }
    // A key/value pair of an item ('mdcl' of 'mdky' and 'mdvl').
    static std::string pair(std::string_view key, std::string_view value);

    // The value of the first entry of `code` directly inside `bytes` (a container's value), or
    // none; `found` says whether there was one.
    static std::string_view find(std::string_view bytes, std::string_view code, bool* found = nullptr);
    // How many entries of `code` lie directly inside `bytes`.
    static size_t count(std::string_view bytes, std::string_view code);
    static uint64_t number(std::string_view value);
};
