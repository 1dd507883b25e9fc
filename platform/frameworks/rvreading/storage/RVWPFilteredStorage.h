#pragma once
// A view of part of a storage as the reader steps through it: by user-perceived
// characters, leaving out the characters of anchored attachments, which are drawn
// beside the text rather than in its lines.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class OBRegistry;

class RVWPFilteredStorage : public OBObject {
public:
    // "initWithStorage:subRange:": the range is cut to the storage's text (reported when it runs over).
    static Ref<RVWPFilteredStorage> makeWithStorage_subRange(RVWPStorage* storage, OBRange subRange);
    const Ref<RVWPStorage>& storage() const noexcept { return _storage; }
    OBRange subRange() const noexcept { return _subRange; }
    // Where the character before the index starts; the sub-range's start at or before it.
    uint64_t previousCharacterIndex(uint64_t index);
    // Where the character after the one at the index starts; the sub-range's end at or past it.
    uint64_t nextCharacterIndex(uint64_t index);
    // Whether the unit is left out of the view.
    bool isFilteredAtIndex(uint64_t index);

    static void obRegister(OBRegistry&);

private:
    RVWPFilteredStorage(Ref<RVWPStorage> storage, OBRange subRange)
        : _storage(std::move(storage)), _subRange(subRange) {}
    OBRange composedCharacterAt(uint64_t index);

    Ref<RVWPStorage> _storage;
    OBRange _subRange;
};
