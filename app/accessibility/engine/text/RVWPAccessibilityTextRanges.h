#pragma once
// The arithmetic of a text rep's two coordinate spaces: storage positions (in
// the whole storage) and rep positions (from the start of the rep's range).
// Ranges convert by their location; the length stays.
#include "platform/core/OBRange.h"

#include <optional>

struct RVWPAccessibilityTextRanges {
    static OBRange repRangeWithStorageRange(OBRange storage, OBRange rep) noexcept {
        return {storage.location - rep.location, storage.length};
    }
    static OBRange storageRangeWithRepRange(OBRange local, OBRange rep) noexcept {
        return {local.location + rep.location, local.length};
    }
    // start ≤ position < end.
    static bool rangeContainsLocation(OBRange range, uint64_t position) noexcept {
        return position >= range.location && position - range.location < range.length;
    }
    // Unchanged when it ends where the storage ends (a caret after the last character); else cut to the storage.
    static OBRange clampRangeToStorageRange(OBRange range, OBRange storage) noexcept {
        return range.end() == storage.end() ? range : OBIntersectionRange(range, storage);
    }
    // Where a selection asked for in the rep (storage positions) goes: inside the rep, a caret just after
    // its last character included; a caret past the end at the end, one before the start at the start;
    // none for a range after the rep.
    static std::optional<OBRange> selectionRangeInRep(OBRange requested, OBRange rep) noexcept;
};
