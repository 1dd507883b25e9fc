/*
 * Builds immutable index paths on a vector of unsigned indexes, and gives them order, equality, a
 * hash and a readable form. The factories all end in indexPathWithIndexes, and adding or removing
 * an index copies the vector into a new path, so a path already handed out doesn't change. Reads
 * past the end give OBNotFound, which the section and row accessors pass on.
 */
#include "platform/core/OBIndexPath.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <cstdio>

Ref<OBIndexPath> OBIndexPath::indexPathWithIndexes(std::vector<uint64_t> indexes) {
    return adopt(new OBIndexPath(std::move(indexes)));
}

Ref<OBIndexPath> OBIndexPath::indexPathForRow_inSection(int64_t row, int64_t section) {
    // The section is stored first although it is the second argument: row 3 of section 1 becomes
    // {1, 3}. A negative number wraps to a huge unsigned index, so compare puts it after ordinary
    // ones.
    return indexPathWithIndexes({uint64_t(section), uint64_t(row)});
}

Ref<OBIndexPath> OBIndexPath::indexPathForItem_inSection(int64_t item, int64_t section) {
    return indexPathForRow_inSection(item, section);
}

uint64_t OBIndexPath::indexAtPosition(uint64_t position) const noexcept {
    return position < _indexes.size() ? _indexes[position] : OBNotFound;
}

Ref<OBIndexPath> OBIndexPath::indexPathByAddingIndex(uint64_t index) const {
    std::vector<uint64_t> more = _indexes;
    more.push_back(index);
    return indexPathWithIndexes(std::move(more));
}

Ref<OBIndexPath> OBIndexPath::indexPathByRemovingLastIndex() const {
    std::vector<uint64_t> fewer = _indexes;
    // pop_back on an empty vector is undefined, so an empty path yields another empty path.
    if (!fewer.empty()) fewer.pop_back();
    return indexPathWithIndexes(std::move(fewer));
}

OBComparisonResult OBIndexPath::compare(const OBIndexPath* other) const {
    // Null sorts before any path, even an empty one.
    if (!other) return OBOrderedDescending;
    // The first differing index decides, so {0, 5} comes before {1, 0}; lengths matter only when
    // the shared part is equal.
    for (size_t i = 0; i < _indexes.size() && i < other->_indexes.size(); ++i)
        if (_indexes[i] != other->_indexes[i]) return _indexes[i] < other->_indexes[i] ? OBOrderedAscending : OBOrderedDescending;
    if (_indexes.size() == other->_indexes.size()) return OBOrderedSame;
    return _indexes.size() < other->_indexes.size() ? OBOrderedAscending : OBOrderedDescending;
}

std::string OBIndexPath::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    std::string path;
    for (size_t i = 0; i < _indexes.size(); ++i) path += (i ? " - " : "") + std::to_string(_indexes[i]);
    return "<OBIndexPath: " + std::string(address) + "> {length = " + std::to_string(_indexes.size()) + ", path = " + path + "}";
}

bool OBIndexPath::isEqual(const OBObject* other) const {
    // The cast gives null for a null argument or another class, and both then count as unequal.
    auto* o = dynamic_cast<const OBIndexPath*>(other);
    return o && o->_indexes == _indexes;
}

size_t OBIndexPath::hash() const {
    // Starting from the length makes trailing zeros count, so {0} and {0, 0} don't collapse into
    // one hash. Equal paths must hash alike, so this has to use nothing that isEqual ignores.
    size_t h = _indexes.size();
    for (uint64_t i : _indexes) h = h * 31 + std::hash<uint64_t>{}(i);
    return h;
}

OB_REGISTERS(OBIndexPath);

void OBIndexPath::obRegister(OBRegistry& r) {
    r.def<OBIndexPath, OBObject>("OBIndexPath")
        .exposed("length", &OBIndexPath::length)
        .exposed("indexAtPosition:", &OBIndexPath::indexAtPosition)
        .exposed("section", &OBIndexPath::section)
        .exposed("row", &OBIndexPath::row)
        .exposed("item", &OBIndexPath::item)
        .exposed("compare:", &OBIndexPath::compare)
        .exposed("indexPathByAddingIndex:", &OBIndexPath::indexPathByAddingIndex)
        .exposed("indexPathByRemovingLastIndex", &OBIndexPath::indexPathByRemovingLastIndex)
        .classMethod("indexPathForRow:inSection:", &OBIndexPath::indexPathForRow_inSection)
        .classMethod("indexPathForItem:inSection:", &OBIndexPath::indexPathForItem_inSection)
        .classMethod("indexPathWithIndex:", &OBIndexPath::indexPathWithIndex);
}
