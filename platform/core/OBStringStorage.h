#pragma once
// A string's text as values and dictionary keys share it: counted, never changed once made.
// Short texts that keys repeat live in a table of the process (bounded), so making such a key again
// costs a look-up in the thread's own cache and no allocation, and copying it costs no count.

#include "platform/core/OBValueStorage.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBStringStorage : public OBValueStorage {
public:
    // A new text with one reference, the caller's; its part in `arena` where there is one.
    static const OBStringStorage* make(std::string_view text, OBValueArena* arena = nullptr);
    static const OBStringStorage* make(std::string&& text);
    // The text as the process's table holds it (added if there is room), else a new one as make() gives.
    static const OBStringStorage* intern(std::string_view text);
    // The text as the process's table holds it, else null when it is too long or the table is full.
    static const OBStringStorage* interned(std::string_view text);
    // The empty text; never counted.
    static const OBStringStorage* empty() noexcept;
    // The longest text, and the most texts, the process's table holds.
    static constexpr size_t MaximumInternedLength = 64;
    static constexpr size_t MaximumInternedCount = 4096;

    // Gives up one reference, freeing the text with the last.
    static void release(const OBStringStorage* storage) noexcept {
        if (storage->OBValueStorage::release()) OBValueStorage::destroy(storage);
    }

    const std::string& text() const noexcept { return _text; }
    // One of 64 numbers for a text, from its length and its first, middle and last bytes: a dictionary
    // keeps a bit for each of its keys', so most absent keys are known absent at a glance.
    static unsigned fingerprintOf(std::string_view text) noexcept {
        uint64_t n = text.size(), mix = n;
        if (n) mix |= uint64_t(uint8_t(text[0])) << 8 | uint64_t(uint8_t(text[n / 2])) << 16 | uint64_t(uint8_t(text[n - 1])) << 24;
        return unsigned((mix * 0x9E3779B97F4A7C15ULL) >> 58);
    }
    // This text's, made once.
    unsigned fingerprint() const noexcept { return _fingerprint; }

private:
    // `text`: a std::string to take over, or a view whose bytes are copied straight into the part.
    template <class Text>
    OBStringStorage(Text&& text, bool immortal, uint16_t arenaOffset)
        : OBValueStorage(immortal, arenaOffset), _text(std::forward<Text>(text)), _fingerprint(uint8_t(fingerprintOf(_text))) {}
    ~OBStringStorage() = default;
    friend class OBValueStorage;
    template <class Text>
    static const OBStringStorage* place(Text&& text, OBValueArena* arena);

    const std::string _text;
    const uint8_t _fingerprint;
};
