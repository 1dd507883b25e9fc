#pragma once
// A decoder's table of the strings a document repeats (a kind, a phase, a client, the keys in
// every record of a list): each is made once and every later one shares it, so a list's records
// cost no allocation for them. A key comes from the process's table of keys while it has room;
// past the bounds strings are made as they come.

#include "platform/core/OBValue.h"
#include "platform/core/OBValueArena.h"

#include <cstdint>
#include <memory>
#include <string_view>

class OBSharedStrings {
public:
    static constexpr size_t MaximumLength = 64;
    static constexpr size_t MaximumCount = 1024;

    // Strings made into `arena` where there is one (the document's decoder's); those the table holds into
    // an area of the table's own then.
    explicit OBSharedStrings(OBValueArena* arena = nullptr) noexcept : _arena(arena) {}
    OBSharedStrings(const OBSharedStrings&) = delete;
    OBSharedStrings& operator=(const OBSharedStrings&) = delete;

    // The string as a value, shared with an earlier equal one of the document where there was one.
    OBValue value(std::string_view text);
    // The same, set into `out` (a decoder's entry) without a value in between; true when an earlier equal one was
    // there to share.
    bool assignValue(OBValue& out, std::string_view text);
    // A string made without a look-up, for one that seldom repeats.
    OBValue make(std::string_view text) const { return OBValue::stringIn(text, _arena); }
    // The same for a dictionary key: the process's text for it, else one shared with earlier keys and strings.
    OBDictionaryKey key(std::string_view text);

private:
    // Open addressing, at most half full, so a miss ends at an empty slot after a probe or two.
    struct Slot {
        uint64_t hash = 0;
        std::string_view text;  // the value's own bytes, compared without going through it
        OBValue value;          // null while the slot is empty
    };
    OBValueArena* _arena;
    // Where the strings the table holds are made when there is an arena: side by side, apart from the
    // document's records, so that each look-up's comparison finds them at hand.
    OBValueArena _tableArena;
    std::unique_ptr<Slot[]> _slots;
    size_t _mask = 0;  // slot count - 1; no slots until the first string
    size_t _count = 0;

    void grow();
    // The table's string equal to `text`, else `made` made from it (and kept when there is room).
    const OBValue& intern(std::string_view text, OBValue& made, bool* found = nullptr);
};
