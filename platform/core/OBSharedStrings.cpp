#include "platform/core/OBSharedStrings.h"

#include "platform/core/OBSameBytes.h"

#include <cstring>

namespace {

// A quick hash of a short text, sixteen bytes a step in two lanes; the table only needs its strings spread.
uint64_t quickHash(std::string_view text) {
    constexpr uint64_t k1 = 0x9E3779B97F4A7C15ULL, k2 = 0xC2B2AE3D27D4EB4FULL;
    uint64_t a = (text.size() + 1) * k1, b = k2;
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 16; p += 16, n -= 16) {
        uint64_t w0, w1;
        std::memcpy(&w0, p, 8);
        std::memcpy(&w1, p + 8, 8);
        a = (a ^ w0) * k1;
        b = (b ^ w1) * k2;
    }
    if (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        a = (a ^ w) * k1;
        p += 8;
        n -= 8;
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        b = (b ^ w) * k2;
    }
    uint64_t h = (a ^ (b >> 29) ^ (b << 35)) * k1;
    h ^= h >> 32;
    return h | 1;  // never 0, so an empty slot needs no other mark
}

// A miss gives up after this many occupied slots, so no text costs more than a few comparisons.
constexpr size_t MaximumProbes = 8;

}  // namespace

const OBValue& OBSharedStrings::intern(std::string_view text, OBValue& made, bool* found) {
    uint64_t hash = quickHash(text);
    if (_slots) {
        size_t i = hash & _mask;
        for (size_t probes = 0; probes < MaximumProbes && _slots[i].hash != 0; ++probes, i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (slot.hash == hash && slot.text.size() == text.size() && obSameBytes(slot.text.data(), text.data(), text.size())) {
                if (found) *found = true;
                return slot.value;
            }
        }
    }
    if (found) *found = false;
    made = OBValue::stringIn(text, _arena ? &_tableArena : nullptr);
    if (_count >= MaximumCount) return made;
    if (!_slots || (_count + 1) * 2 > _mask + 1) grow();
    // At most half full: an empty slot is always found.
    size_t i = hash & _mask;
    while (_slots[i].hash != 0) i = (i + 1) & _mask;
    _slots[i] = Slot{hash, made.string(), made};
    ++_count;
    return _slots[i].value;
}

OBValue OBSharedStrings::value(std::string_view text) {
    if (text.size() > MaximumLength) return make(text);
    OBValue made;
    return intern(text, made);
}

bool OBSharedStrings::assignValue(OBValue& out, std::string_view text) {
    if (text.size() > MaximumLength) {
        out = make(text);
        return false;
    }
    OBValue made;
    bool found = false;
    const OBValue& shared = intern(text, made, &found);
    if (&shared == &made) out = std::move(made);
    else out = shared;
    return found;
}

void OBSharedStrings::grow() {
    size_t size = _slots ? (_mask + 1) * 2 : 16;
    auto slots = std::make_unique<Slot[]>(size);
    size_t mask = size - 1;
    for (size_t i = 0; _slots && i <= _mask; ++i) {
        if (_slots[i].hash == 0) continue;
        size_t j = _slots[i].hash & mask;
        while (slots[j].hash != 0) j = (j + 1) & mask;
        slots[j] = std::move(_slots[i]);
    }
    _slots = std::move(slots);
    _mask = mask;
}

OBDictionaryKey OBSharedStrings::key(std::string_view text) {
    if (const OBStringStorage* kept = OBStringStorage::interned(text)) return OBDictionaryKey::adopt(kept);
    if (text.size() > MaximumLength) return OBDictionaryKey(text);
    // The process's table is full: the document's own shares it among its records.
    OBValue made;
    return intern(text, made).asKey();
}
