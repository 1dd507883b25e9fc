#pragma once
// A set of indexes (each below OBNotFound), kept as sorted runs, so a set of
// millions of consecutive indexes costs one range. Mutable: copy() one before
// handing it on when the receiver must not see later changes.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <functional>
#include <vector>

class OBRegistry;

enum OBEnumerationOptions : uint64_t { OBEnumerationConcurrent = 1, OBEnumerationReverse = 2 };

class OBIndexSet : public OBObject {
public:
    static Ref<OBIndexSet> make() { return adopt(new OBIndexSet()); }
    static Ref<OBIndexSet> indexSetWithIndex(uint64_t index);
    static Ref<OBIndexSet> indexSetWithIndexesInRange(OBRange range);
    Ref<OBIndexSet> copy() const;

    uint64_t count() const noexcept;
    // OBNotFound when there is none.
    uint64_t firstIndex() const noexcept;
    uint64_t lastIndex() const noexcept;
    uint64_t indexGreaterThanIndex(uint64_t index) const noexcept;
    uint64_t indexGreaterThanOrEqualToIndex(uint64_t index) const noexcept;
    uint64_t indexLessThanIndex(uint64_t index) const noexcept;
    uint64_t indexLessThanOrEqualToIndex(uint64_t index) const noexcept;
    bool containsIndex(uint64_t index) const noexcept;
    bool containsIndexesInRange(OBRange range) const noexcept;
    bool containsIndexes(const OBIndexSet* other) const noexcept;
    bool intersectsIndexesInRange(OBRange range) const noexcept;
    uint64_t countOfIndexesInRange(OBRange range) const noexcept;
    const std::vector<OBRange>& ranges() const noexcept { return _ranges; }

    // A block may stop the walk by setting *stop.
    void enumerateIndexesUsingBlock(const std::function<void(uint64_t index, bool* stop)>& block) const;
    void enumerateIndexesWithOptions_usingBlock(uint64_t options, const std::function<void(uint64_t index, bool* stop)>& block) const;
    void enumerateRangesUsingBlock(const std::function<void(OBRange range, bool* stop)>& block) const;

    // Indexes of OBNotFound or above raise "OBRangeException".
    void addIndex(uint64_t index);
    void addIndexesInRange(OBRange range);
    void addIndexes(const OBIndexSet* other);
    void removeIndex(uint64_t index);
    void removeIndexesInRange(OBRange range);
    void removeIndexes(const OBIndexSet* other);
    void removeAllIndexes() noexcept { _ranges.clear(); }
    // Moves every index at or after index by delta; moving left first removes
    // the indexes in [index + delta, index).
    void shiftIndexesStartingAtIndex_by(uint64_t index, int64_t delta);

    bool isEqualToIndexSet(const OBIndexSet* other) const noexcept;
    // "(1-3 5 8-9)"
    std::string indexesDescription() const;
    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    OBIndexSet() = default;
    std::vector<OBRange> _ranges;  // sorted, neither overlapping nor touching
};
