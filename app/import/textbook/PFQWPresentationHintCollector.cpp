/*
 * Records where hinted lines and shapes start while the text grows, then turns those indexes into
 * line ranges for the hint collections. The add methods store an index at once and may also keep
 * it pending; updateLastLineBreakHintWithIndex_textStorage then moves a pending index past a
 * paragraph break appended right after it. When the text is complete,
 * processHintCollectionsWithStorage looks up each collection's shape id, gathers the breaks up to
 * the next shape's start and hands them over. Indexes are positions in one storage, so the calls
 * have to pass the same one.
 */
#include "app/import/textbook/PFQWPresentationHintCollector.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(PFQWPresentationHintCollector);

namespace {

// Whether the character before the index ends a paragraph.
bool followsParagraphBreak(uint64_t index, RVWPStorage* storage) {
    return storage && index > 0 && index <= storage->length() && RVWPStorage::isParagraphBreak(storage->characterAtIndex(index - 1));
}

}  // namespace

void PFQWPresentationHintCollector::addLineBreakHint_textStorage(uint64_t index, RVWPStorage* storage) {
    // Looked up before the insert below: a hint that finds its index already present must not
    // erase it on moving, as an earlier hint put it there.
    const bool known = _lineBreakIndexes.count(index) != 0;
    // A second hint at the pending index keeps the first one's claim, so the pair moves as one.
    if (!(known && index == _lastLineBreakHint)) _lastLineBreakHintAdded = !known;
    // Not yet behind a paragraph break: the break may still come right after.
    if (index == 0 || known || !followsParagraphBreak(index, storage)) _lastLineBreakHint = index;
    _lineBreakIndexes.insert(index);
    // A line hint drops the pending start, so a start hint at the same place has to be added after
    // it for both to move.
    _lastStartHint = kNotFound;
    _lastStartIdref.clear();
}

void PFQWPresentationHintCollector::addStartHint_withIdref_textStorage(uint64_t index, const std::string& idref,
                                                                      RVWPStorage* storage) {
    _lastStartIdref.clear();
    if (idref.empty()) return;
    const bool known = _startIndexes.count(index) != 0;
    _lastStartHintAdded = !known;
    // The start stays pending if its index is 0, already known, shared with a line hint or not
    // behind a paragraph break.
    if (_lineBreakIndexes.count(index) || index == 0 || known || !followsParagraphBreak(index, storage)) {
        _lastStartHint = index;
        _lastStartIdref = idref;
    }
    _startIndexes.insert(index);
    _idrefStart[idref] = index;
}

void PFQWPresentationHintCollector::updateLastLineBreakHintWithIndex_textStorage(uint64_t index, RVWPStorage* storage) {
    if (index == 0 || !followsParagraphBreak(index, storage)) return;
    if (_lastLineBreakHint != kNotFound) {
        // Only a break that is the very next character moves the hint: a newly added 3 with index
        // 4 becomes 4, while a pending 4 with index 7 stays.
        if (index == _lastLineBreakHint + 1) {
            if (_lastLineBreakHintAdded) _lineBreakIndexes.erase(_lastLineBreakHint);
            _lineBreakIndexes.insert(index);
        }
        // One paragraph break settles the hint, moved or not, so later breaks cannot shift it.
        _lastLineBreakHint = kNotFound;
    }
    if (_lastStartHint != kNotFound) {
        if (index == _lastStartHint + 1) {
            if (_lastStartHintAdded) _startIndexes.erase(_lastStartHint);
            _startIndexes.insert(index);
            if (!_lastStartIdref.empty()) _idrefStart[_lastStartIdref] = index;
        }
        _lastStartHint = kNotFound;
        _lastStartIdref.clear();
    }
}

PFQWPresentationHintCollector::IndexSet
PFQWPresentationHintCollector::lineBreaksForIdref_fromIndexSet(const std::string& idref, const IndexSet& indexes) const {
    auto found = _idrefStart.find(idref);
    if (found == _idrefStart.end()) return {};
    const uint64_t start = found->second;
    auto nextStart = _startIndexes.upper_bound(start);
    // kNotFound lies above real text indexes, so the last shape takes the rest of the set.
    const uint64_t end = nextStart == _startIndexes.end() ? kNotFound : *nextStart;
    IndexSet breaks{start};
    for (auto it = indexes.upper_bound(start); it != indexes.end() && *it < end; ++it) breaks.insert(*it);
    if (end != kNotFound) breaks.insert(end);
    return breaks;
}

void PFQWPresentationHintCollector::addHintCollection_idref(Ref<RVWPLineHintCollection> collection, const std::string& idref) {
    if (!collection || idref.empty()) return;
    // The pointer is read before the move below empties collection; the list then keeps the object
    // behind this raw key alive.
    _hintCollectionIdrefs[collection.get()] = idref;
    _hintCollections.push_back(std::move(collection));
}

std::string PFQWPresentationHintCollector::idrefOfHintCollection(const RVWPLineHintCollection* collection) const {
    auto found = _hintCollectionIdrefs.find(collection);
    return found == _hintCollectionIdrefs.end() ? std::string() : found->second;
}

PFQWPresentationHintCollector::IndexSet
PFQWPresentationHintCollector::handleExtraIndexForTrailingParagraph_textStorage(const IndexSet& indexes, RVWPStorage* storage) {
    const uint64_t n = storage ? storage->length() : 0;
    // The n <= 1 test also covers a null storage and keeps n - 2 from wrapping around.
    if (n <= 1 || !indexes.count(n) || storage->characterAtIndex(n - 1) != 0x00A0) return indexes;
    const char16_t before = storage->characterAtIndex(n - 2);
    if (before != 0x0005 && before != 0x000A && before != 0x000C) return indexes;
    // The no-break space that keeps an empty last paragraph is no line of the book's.
    storage->replaceCharactersInRange_withString({n - 1, 1}, "");
    // The text is now one character shorter, so the old end index goes too: {0, 2, 5, 6} becomes
    // {0, 2, 5}.
    IndexSet repaired = indexes;
    repaired.erase(std::prev(repaired.end()));
    return repaired;
}

PFQWPresentationHintCollector::IndexSet
PFQWPresentationHintCollector::repairedIndexesForHintCollection_textStorage(const RVWPLineHintCollection* collection,
                                                                           RVWPStorage* storage) {
    auto idref = _hintCollectionIdrefs.find(collection);
    if (!collection || idref == _hintCollectionIdrefs.end()) return {};
    IndexSet breaks = lineBreaksForIdref(idref->second);
    // Lines lie between neighbouring indexes, so 3 lines need 4 of them. Only a mismatch leads to
    // the repair, which may shorten the text.
    if (breaks.size() == collection->count() + 1) return breaks;
    return handleExtraIndexForTrailingParagraph_textStorage(breaks, storage);
}

void PFQWPresentationHintCollector::processHintCollectionsWithStorage(RVWPStorage* storage) {
    if (!storage) return;
    // The end of the text closes the last line, which has no later start to bound it.
    _lineBreakIndexes.insert(storage->length());
    for (const Ref<RVWPLineHintCollection>& collection : _hintCollections) {
        const IndexSet indexes = repairedIndexesForHintCollection_textStorage(collection.get(), storage);
        if (!indexes.empty()) rvwp_orivanePubUpdateRanges(collection.get(), indexes, storage);
    }
}

void PFQWPresentationHintCollector::obRegister(OBRegistry& r) {
    r.def<PFQWPresentationHintCollector, OBObject>("PFQWPresentationHintCollector")
        .ivar("mLastLineBreakHint", &PFQWPresentationHintCollector::_lastLineBreakHint)
        .ivar("mLastStartHint", &PFQWPresentationHintCollector::_lastStartHint)
        .ivar("mLastLineBreakHintAdded", &PFQWPresentationHintCollector::_lastLineBreakHintAdded)
        .ivar("mLastStartHintAdded", &PFQWPresentationHintCollector::_lastStartHintAdded)
        .factory([] { return Ref<OBObject>(make()); });
}
