/*
 * Holds a set of indexes as a vector of ranges that are sorted, non-empty, and neither overlap nor
 * touch. Adding and removing rebuild that vector in one pass and keep this form, and the bulk and
 * shifting operations go through them. The searches, the containment tests and equality all rely
 * on it, so code that writes _ranges directly must preserve it. Enumeration walks a copy of the
 * ranges.
 */
#include "platform/core/OBIndexSet.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cstdio>

namespace {

// Subtracting instead of adding location and length keeps the test itself from overflowing. A
// range may end at OBNotFound, making OBNotFound - 1 the largest index, but it may not start
// there, even with length zero.
void checkRange(const char* method, OBRange r) {
    if (r.location >= OBNotFound || r.length > OBNotFound - r.location)
        OBException::raise(OBRangeException, "-[OBIndexSet %s]: Range {%llu, %llu} exceeds maximum index value of OBNotFound - 1",
                           method, (unsigned long long)r.location, (unsigned long long)r.length);
}

}  // namespace

Ref<OBIndexSet> OBIndexSet::indexSetWithIndex(uint64_t index) { return indexSetWithIndexesInRange({index, 1}); }

// Going through addIndexesInRange applies its range check, and a length of zero gives an empty
// set.
Ref<OBIndexSet> OBIndexSet::indexSetWithIndexesInRange(OBRange range) {
    Ref<OBIndexSet> s = make();
    s->addIndexesInRange(range);
    return s;
}

// The vector is copied, so later changes to either set leave the other alone.
Ref<OBIndexSet> OBIndexSet::copy() const {
    Ref<OBIndexSet> s = make();
    s->_ranges = _ranges;
    return s;
}

// The ranges don't overlap, so their lengths can simply be added; the cost grows with the number
// of ranges, not of indexes.
uint64_t OBIndexSet::count() const noexcept {
    uint64_t n = 0;
    for (OBRange r : _ranges) n += r.length;
    return n;
}

uint64_t OBIndexSet::firstIndex() const noexcept { return _ranges.empty() ? OBNotFound : _ranges.front().location; }
// end() is one past the last index of a range, and no stored range is empty, so the subtraction is
// sound.
uint64_t OBIndexSet::lastIndex() const noexcept { return _ranges.empty() ? OBNotFound : _ranges.back().end() - 1; }

// A binary search, possible because the range ends ascend. With 2-4 and 8-9 stored, 3 gives 3, 5
// gives 8 and 10 gives OBNotFound.
uint64_t OBIndexSet::indexGreaterThanOrEqualToIndex(uint64_t index) const noexcept {
    // The first range that ends after the index.
    auto it = std::upper_bound(_ranges.begin(), _ranges.end(), index, [](uint64_t i, OBRange r) { return i < r.end(); });
    if (it == _ranges.end()) return OBNotFound;
    // An index inside the range is its own answer; one in the gap before it moves up to the
    // range's start.
    return std::max(index, it->location);
}

uint64_t OBIndexSet::indexGreaterThanIndex(uint64_t index) const noexcept {
    // Nothing can follow the largest index, and stopping here keeps index + 1 in range.
    return index >= OBNotFound - 1 ? OBNotFound : indexGreaterThanOrEqualToIndex(index + 1);
}

// The mirror search: with 2-4 and 8-9 stored, 6 gives 4 and 1 gives OBNotFound.
uint64_t OBIndexSet::indexLessThanOrEqualToIndex(uint64_t index) const noexcept {
    // The last range that starts at or before the index.
    auto it = std::upper_bound(_ranges.begin(), _ranges.end(), index, [](uint64_t i, OBRange r) { return i < r.location; });
    // No range starts early enough; stepping back from begin() would be undefined.
    if (it == _ranges.begin()) return OBNotFound;
    --it;
    return std::min(index, it->end() - 1);
}

uint64_t OBIndexSet::indexLessThanIndex(uint64_t index) const noexcept {
    // Zero has nothing below it, and index - 1 would wrap to the largest unsigned number.
    return index == 0 ? OBNotFound : indexLessThanOrEqualToIndex(index - 1);
}

bool OBIndexSet::containsIndex(uint64_t index) const noexcept { return indexGreaterThanOrEqualToIndex(index) == index; }

// One stored range must hold the whole of the asked range. That is enough because touching ranges
// are merged, so a run without gaps is never split over two. An empty range counts as not
// contained.
bool OBIndexSet::containsIndexesInRange(OBRange range) const noexcept {
    if (range.length == 0) return false;
    return std::any_of(_ranges.begin(), _ranges.end(),
                       [&](OBRange r) { return r.location <= range.location && r.end() >= range.end(); });
}

// A null or empty set is contained in any set.
bool OBIndexSet::containsIndexes(const OBIndexSet* other) const noexcept {
    if (!other) return true;
    return std::all_of(other->_ranges.begin(), other->_ranges.end(), [&](OBRange r) { return containsIndexesInRange(r); });
}

bool OBIndexSet::intersectsIndexesInRange(OBRange range) const noexcept { return countOfIndexesInRange(range) > 0; }

uint64_t OBIndexSet::countOfIndexesInRange(OBRange range) const noexcept {
    uint64_t n = 0;
    for (OBRange r : _ranges) n += OBIntersectionRange(r, range).length;
    return n;
}

void OBIndexSet::enumerateIndexesUsingBlock(const std::function<void(uint64_t, bool*)>& block) const {
    enumerateIndexesWithOptions_usingBlock(0, block);
}

void OBIndexSet::enumerateIndexesWithOptions_usingBlock(uint64_t options, const std::function<void(uint64_t, bool*)>& block) const {
    // A copy, so the block may change the set.
    std::vector<OBRange> ranges = _ranges;
    bool stop = false;
    if (options & OBEnumerationReverse) {
        // The condition compares i and then decrements it, so the block sees end - 1 down to
        // location. For 0-2 it gets 2, 1, 0, and the loop ends before a wrapped value could reach
        // it.
        for (auto r = ranges.rbegin(); r != ranges.rend() && !stop; ++r)
            for (uint64_t i = r->end(); i-- > r->location && !stop;) block(i, &stop);
        return;
    }
    for (const OBRange& r : ranges)
        for (uint64_t i = r.location; i < r.end() && !stop; ++i) {
            block(i, &stop);
            if (stop) return;
        }
}

void OBIndexSet::enumerateRangesUsingBlock(const std::function<void(OBRange, bool*)>& block) const {
    // The block gets whole ranges from a copy, so changing the set inside it doesn't disturb the
    // walk.
    std::vector<OBRange> ranges = _ranges;
    bool stop = false;
    for (const OBRange& r : ranges) {
        block(r, &stop);
        if (stop) return;
    }
}

void OBIndexSet::addIndex(uint64_t index) { addIndexesInRange({index, 1}); }

// Grows start and end over each stored range that meets the new one, then writes the result once.
// With 1-2 and 8-9 stored, adding 3-7 touches both and leaves the single range 1-9.
void OBIndexSet::addIndexesInRange(OBRange range) {
    checkRange("addIndexesInRange:", range);
    if (range.length == 0) return;
    uint64_t start = range.location, end = range.end();
    std::vector<OBRange> out;
    out.reserve(_ranges.size() + 1);
    bool placed = false;
    for (OBRange r : _ranges) {
        // The comparison is strict so that a range ending right where the new one starts is
        // merged. Keeping the two apart would break containsIndexesInRange and equality.
        if (r.end() < start) {
            out.push_back(r);
        } else if (r.location > end) {
            // The first range lying wholly after the new one fixes its place; by then all merging
            // is done, since the ranges are sorted.
            if (!placed) out.push_back({start, end - start});
            placed = true;
            out.push_back(r);
        } else {  // overlapping or touching: merge
            start = std::min(start, r.location);
            end = std::max(end, r.end());
        }
    }
    // Reached with nothing placed when no stored range lies after the new one, or the set was
    // empty.
    if (!placed) out.push_back({start, end - start});
    _ranges = std::move(out);
}

void OBIndexSet::addIndexes(const OBIndexSet* other) {
    // Adding a set to itself changes nothing, and the loop below would walk a vector that
    // addIndexesInRange replaces.
    if (!other || other == this) return;
    for (OBRange r : other->_ranges) addIndexesInRange(r);
}

void OBIndexSet::removeIndex(uint64_t index) { removeIndexesInRange({index, 1}); }

// Keeps what sticks out on either side of the removed range: taking 4-5 from 1-9 leaves 1-3 and
// 6-9.
void OBIndexSet::removeIndexesInRange(OBRange range) {
    checkRange("removeIndexesInRange:", range);
    if (range.length == 0) return;
    std::vector<OBRange> out;
    // Only one range can be cut in two, so the result has at most one range more.
    out.reserve(_ranges.size() + 1);
    for (OBRange r : _ranges) {
        if (r.end() <= range.location || r.location >= range.end()) {
            out.push_back(r);
            continue;
        }
        if (r.location < range.location) out.push_back({r.location, range.location - r.location});
        if (r.end() > range.end()) out.push_back({range.end(), r.end() - range.end()});
    }
    _ranges = std::move(out);
}

void OBIndexSet::removeIndexes(const OBIndexSet* other) {
    if (!other) return;
    // The loop below would walk the very vector being replaced, so removing a set from itself
    // clears it directly.
    if (other == this) {
        removeAllIndexes();
        return;
    }
    for (OBRange r : other->_ranges) removeIndexesInRange(r);
}

// Moves the indexes from index upwards by delta and leaves lower ones in place. Moving up opens a
// gap: 1-6 shifted at 4 by 3 becomes 1-3 and 7-9. Moving down first deletes the indexes that would
// be landed on: 1, 4 and 6-7 shifted at 5 by -2 loses 4 and becomes 1 and 4-5.
void OBIndexSet::shiftIndexesStartingAtIndex_by(uint64_t index, int64_t delta) {
    if (delta == 0 || index >= OBNotFound) return;
    if (delta < 0) {
        // The deleted stretch is cut short at zero, so index - back can't wrap.
        uint64_t back = uint64_t(-delta) > index ? index : uint64_t(-delta);
        removeIndexesInRange({index - back, back});
    }
    std::vector<OBRange> moved;
    std::vector<OBRange> kept;
    for (OBRange r : _ranges) {
        if (r.end() <= index) {
            kept.push_back(r);
        } else if (r.location >= index) {
            moved.push_back(r);
        } else {
            // A range that straddles the index is split, and its upper part alone moves.
            kept.push_back({r.location, index - r.location});
            moved.push_back({index, r.end() - index});
        }
    }
    // The unmoved ranges go in first, so adding the moved ones below can merge with them.
    _ranges = std::move(kept);
    for (OBRange r : moved) {
        int64_t start = int64_t(r.location) + delta;
        // A range pushed partly below zero loses its lower indexes: 1-4 moved by -3 becomes 0-1.
        uint64_t from = start < 0 ? 0 : uint64_t(start);
        uint64_t end = r.end() + uint64_t(delta);
        // The whole range has gone below zero, so nothing of it is left to add.
        if (delta < 0 && int64_t(r.end()) + delta <= 0) continue;
        if (end > OBNotFound) end = OBNotFound;  // indexes pushed past the largest are dropped
        if (end > from) addIndexesInRange({from, end - from});
    }
}

// Equal sets have equal vectors, because merging leaves just one way to store a given set of
// indexes.
bool OBIndexSet::isEqualToIndexSet(const OBIndexSet* other) const noexcept { return other && other->_ranges == _ranges; }

std::string OBIndexSet::indexesDescription() const {
    std::string out = "(";
    for (size_t i = 0; i < _ranges.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(_ranges[i].location);
        // A single index is written alone and a longer range with its last index included, as in
        // "(1 4-6)".
        if (_ranges[i].length > 1) out += "-" + std::to_string(_ranges[i].end() - 1);
    }
    return out + ")";
}

std::string OBIndexSet::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<OBIndexSet: " + std::string(address) + ">[number of indexes: " + std::to_string(count()) + " (in " +
           std::to_string(_ranges.size()) + " ranges), indexes: " + indexesDescription() + "]";
}

bool OBIndexSet::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBIndexSet*>(other);
    return o && isEqualToIndexSet(o);
}

// Equal sets hash alike, but others may too: {1, 2} and {1, 3} both give 2 * 31 + 1 = 63. The
// value follows the contents, so a set must not change while it is a key in a hash table.
size_t OBIndexSet::hash() const { return size_t(count()) * 31 + (_ranges.empty() ? 0 : size_t(_ranges.front().location)); }

OB_REGISTERS(OBIndexSet);

// The enumerating, comparing and shifting methods are given no name here.
void OBIndexSet::obRegister(OBRegistry& r) {
    r.def<OBIndexSet, OBObject>("OBIndexSet")
        .exposed("count", &OBIndexSet::count)
        .exposed("firstIndex", &OBIndexSet::firstIndex)
        .exposed("lastIndex", &OBIndexSet::lastIndex)
        .exposed("containsIndex:", &OBIndexSet::containsIndex)
        .exposed("addIndex:", &OBIndexSet::addIndex)
        .exposed("removeIndex:", &OBIndexSet::removeIndex)
        .exposed("addIndexesInRange:", &OBIndexSet::addIndexesInRange)
        .exposed("copy", &OBIndexSet::copy)
        .classMethod("indexSetWithIndex:", &OBIndexSet::indexSetWithIndex)
        .classMethod("indexSetWithIndexesInRange:", &OBIndexSet::indexSetWithIndexesInRange);
}
