#pragma once
// A path of indexes into nested collections: section and row of a table, item
// of a grid, a node's place in a tree. Immutable; compares index by index.

#include "platform/core/OBObject.h"
#include "platform/core/OBStringCompare.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class OBRegistry;

class OBIndexPath : public OBObject {
public:
    static Ref<OBIndexPath> make() { return indexPathWithIndexes({}); }
    static Ref<OBIndexPath> indexPathWithIndex(uint64_t index) { return indexPathWithIndexes({index}); }
    static Ref<OBIndexPath> indexPathWithIndexes(std::vector<uint64_t> indexes);
    static Ref<OBIndexPath> indexPathForRow_inSection(int64_t row, int64_t section);
    static Ref<OBIndexPath> indexPathForItem_inSection(int64_t item, int64_t section);

    uint64_t length() const noexcept { return _indexes.size(); }
    // OBNotFound past the end.
    uint64_t indexAtPosition(uint64_t position) const noexcept;
    const std::vector<uint64_t>& indexes() const noexcept { return _indexes; }
    Ref<OBIndexPath> indexPathByAddingIndex(uint64_t index) const;
    Ref<OBIndexPath> indexPathByRemovingLastIndex() const;

    // The first index is the section, the second the row (or item); OBNotFound when the path is shorter.
    int64_t section() const noexcept { return int64_t(indexAtPosition(0)); }
    int64_t row() const noexcept { return int64_t(indexAtPosition(1)); }
    int64_t item() const noexcept { return row(); }

    // Index by index; a path that is a prefix of another comes first.
    OBComparisonResult compare(const OBIndexPath* other) const;

    // "<OBIndexPath: 0x…> {length = 2, path = 0 - 3}"
    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    explicit OBIndexPath(std::vector<uint64_t> indexes) : _indexes(std::move(indexes)) {}
    std::vector<uint64_t> _indexes;
};
