#pragma once
// What a laid-out target recorded so that it can be laid out again alone: its
// frame, its range, where the next target may pull lines down from, its anchored
// range and its column count. Hints come back from files, so a hint that does
// not fit the text counts as none.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class OBRegistry;

class RVWPTargetHint : public OBObject {
public:
    static constexpr uint64_t kMaxColumns = 10;
    static Ref<RVWPTargetHint> make() { return adopt(new RVWPTargetHint()); }
    // From the five-entry dictionary; a missing or mistyped entry is zero.
    static Ref<RVWPTargetHint> makeWithDictionary(const OBDictionary& dictionary);
    OBDictionary dictionaryRepresentation() const;
    Ref<RVWPTargetHint> copy() const;

    GFRect frameBounds() const noexcept { return _frameBounds; }
    void setFrameBounds(GFRect frame) { _frameBounds = frame; }
    OBRange range() const noexcept { return _range; }
    void setRange(OBRange range) { _range = range; }
    uint64_t nextWidowPullsDownFromCharIndex() const noexcept { return _nextWidow; }
    void setNextWidowPullsDownFromCharIndex(uint64_t index) { _nextWidow = index; }
    OBRange anchoredRange() const noexcept { return _anchoredRange; }
    void setAnchoredRange(OBRange range) { _anchoredRange = range; }
    uint64_t columnCount() const noexcept { return _columnCount; }
    void setColumnCount(uint64_t count) { _columnCount = count; }

    // A non-empty range inside the text, the widow index inside it, a finite non-empty frame
    // and 1 to 10 columns.
    bool isValidForStorageLength(uint64_t length) const;
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPTargetHint() = default;
    GFRect _frameBounds{};
    OBRange _range{0, 0};
    uint64_t _nextWidow = 0;
    OBRange _anchoredRange{0, 0};
    uint64_t _columnCount = 0;
};
