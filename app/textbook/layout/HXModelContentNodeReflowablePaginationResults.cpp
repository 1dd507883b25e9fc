/*
 * Stores, looks up and checks the outcome of paginating one content node. Lookups go from a text
 * range or a storage anchor to a page index relative to the node, using the page hints for the
 * body's text and a map for other storages. Decoding accepts what it can and marks the record when
 * a value is of the wrong kind; the checks then decide whether it may be used. The checks share
 * one walk over each hint's ranges, which refuses wrapping ranges before anything adds a location
 * to a length.
 */
#include "HXModelContentNodeReflowablePaginationResults.h"

#include "app/textbook/model/HXModelStorageAnchor.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXModelContentNodeReflowablePaginationResults);

namespace {

// The first test keeps the subtraction in the second from going below zero. A location of 10
// allows a length up to OBNotFound - 10; one more counts as wrapping.
bool wraps(OBRange r) { return r.location > OBNotFound || r.length > OBNotFound - r.location; }

// The hint's filled bodies' ranges and its own, in order; false when one wraps.
template <class F>
bool forEachRange(const HXPageHint& hint, F&& f) {
    const uint64_t filled = hint.nonEmptyBodyCount();
    if (filled == 0) return true;  // no body holds text: the range is the invalid one, never read
    // A filled body needs its body hint; so a file's count costs no more than the hints it holds.
    if (filled > hint.bodyHints().size()) return false;
    for (uint64_t i = 0; i < filled; ++i) {
        if (!hint.bodyHint(i)) return false;
        const OBRange r = hint.rangeForBodyIndex(i);
        if (wraps(r) || !f(r)) return false;
    }
    // The hint's own range is checked apart from its bodies' ranges, as the lookups read this one.
    const OBRange whole = hint.range();
    return !wraps(whole) && f(whole);
}

}  // namespace

uint64_t HXModelContentNodeReflowablePaginationResults::firstPageIndexIntersectingRange(OBRange range) const {
    if (range.length == 0) return OBNotFound;
    for (size_t i = 0; i < _pageHints.size(); ++i) {
        const OBRange r = _pageHints[i]->range();
        // A page without body text cannot hold the range and is passed over.
        if (r.isNotFound() || r.length == 0) continue;
        // For hints {0, 50} and {50, 40}, the range {45, 10} gives page 0, the first it touches,
        // and {50, 1} gives page 1.
        if (OBIntersectionRange(r, range).length > 0) return i;
    }
    return OBNotFound;
}

uint64_t HXModelContentNodeReflowablePaginationResults::relativePageIndexForStorageAnchor(HXModelStorageAnchor* anchor) const {
    if (!anchor || anchor->storageUID().empty()) return OBNotFound;
    if (anchor->storageUID() == _bodyStorageUID) {
        OBRange r = anchor->range();
        // An anchor may be a bare position, and an empty range intersects nothing; widened to one
        // character, {50, 0} finds the page that holds character 50.
        if (r.length == 0) r.length = 1;
        return firstPageIndexIntersectingRange(r);
    }
    // Text outside the body has no hints, so only the page recorded for its storage is known; the
    // position within that storage plays no part.
    auto it = _storageUIDToPageIndex.find(anchor->storageUID());
    return it != _storageUIDToPageIndex.end() ? it->second : OBNotFound;
}

void HXModelContentNodeReflowablePaginationResults::assignRelativePageIndex_toStorageUID(uint64_t pageIndex,
                                                                                       const std::string& storageUID) {
    if (storageUID.empty()) return;  // a storage without a unique ID is not recorded
    // Assigning a storage again replaces its earlier page.
    _storageUIDToPageIndex[storageUID] = pageIndex;
}

OBRange HXModelContentNodeReflowablePaginationResults::hintRangeForRelativePageIndex(uint64_t pageIndex) const {
    // Bounded by the hints, not by the page count, since a record may hold fewer hints than pages.
    if (pageIndex >= _pageHints.size()) return OBRange{0, 0};
    return _pageHints[pageIndex]->range();
}

bool HXModelContentNodeReflowablePaginationResults::isWellFormed() const {
    if (!_decodedIntact || !_presentationType) return false;
    // The counts are checked first, which bounds the loops below.
    if (_pageCount > kMaximumPageCount || _pageHints.size() > _pageCount) return false;
    // OBNotFound itself is allowed: it is the value of a record whose book is not yet numbered.
    if (_firstPageIndex > OBNotFound) return false;
    for (const auto& hint : _pageHints) {
        if (hint->nonEmptyBodyCount() > hint->bodyCount()) return false;
        if (!forEachRange(*hint, [](OBRange) { return true; })) return false;
    }
    for (const auto& [uid, page] : _storageUIDToPageIndex)
        if (page >= _pageCount) return false;
    return true;
}

bool HXModelContentNodeReflowablePaginationResults::hintsLieWithinStorageLength(uint64_t length) const {
    // The end may equal the length: a hint {50, 40} fits a storage of 90 characters but not one of
    // 89. Hints without filled bodies pass, as they claim no text.
    for (const auto& hint : _pageHints)
        if (!forEachRange(*hint, [length](OBRange r) { return r.end() <= length; }))
            return false;
    return true;
}

bool HXModelContentNodeReflowablePaginationResults::fitsStorageLength(uint64_t length) const {
    // The cheap count test comes first. A body of 5 characters allows at most 5 pages, and max
    // lets an empty body keep its single page.
    return _pageCount <= std::max<uint64_t>(length, 1) && isWellFormed() && hintsLieWithinStorageLength(length);
}

void HXModelContentNodeReflowablePaginationResults::encodeWithCoder(OBCoder* coder) {
    OBArray hints;
    hints.reserve(_pageHints.size());
    for (const auto& hint : _pageHints) hints.push_back(OBValue(hint));
    OBDictionary pages;
    // Storage IDs become the dictionary's keys, matching how initWithCoder reads them back.
    for (const auto& [uid, page] : _storageUIDToPageIndex) pages.set(uid, OBValue(page));
    coder->encodeObject_forKey(OBValue(_nodeGUID), "nodeGUID");
    coder->encodeInt64_forKey(int64_t(_pageCount), "pageCount");
    coder->encodeObject_forKey(OBValue(std::move(hints)), "pageHints");
    coder->encodeObject_forKey(OBValue(_presentationType), "presentationType");
    coder->encodeObject_forKey(OBValue(_bodyStorageUID), "bodyStorageUID");
    coder->encodeInt64_forKey(int64_t(_firstPageIndex), "firstPageIndex");
    coder->encodeObject_forKey(OBValue(std::move(pages)), "storageUIDToPageIndex");
}

bool HXModelContentNodeReflowablePaginationResults::initWithCoder(OBCoder* coder) {
    // Read leniently, so one bad record can be dropped while the rest of the file stays usable;
    // anything of the wrong kind or sign marks the record, and isWellFormed refuses it.
    auto string = [&](std::string_view key) {
        const OBValue v = coder->decodeObjectForKey(key);
        if (!v.isString() && !v.isNull()) _decodedIntact = false;
        // A missing string reads as empty without marking the record; only a value of another kind
        // marks it.
        return v.isString() ? v.string() : std::string();
    };
    auto unsignedNumber = [&](std::string_view key) {
        const int64_t n = coder->decodeInt64ForKey(key);
        if (n < 0) _decodedIntact = false;
        // A negative number becomes 0 rather than a huge unsigned one, and the mark keeps that 0
        // from passing for a real count.
        return n < 0 ? uint64_t(0) : uint64_t(n);
    };
    _nodeGUID = string("nodeGUID");
    _bodyStorageUID = string("bodyStorageUID");
    _pageCount = unsignedNumber("pageCount");
    // The key is looked for first, because without it the record must read as not numbered, not as
    // starting at page 0.
    _firstPageIndex = coder->containsValueForKey("firstPageIndex") ? unsignedNumber("firstPageIndex") : OBNotFound;

    const OBValue hints = coder->decodeObjectForKey("pageHints");
    // The size is tested before reserve, so a file cannot ask for room beyond the page limit. A
    // longer array falls to the branch below and marks the record.
    if (hints.isArray() && hints.array().size() <= kMaximumPageCount) {
        _pageHints.reserve(hints.array().size());
        for (const OBValue& h : hints.array()) {
            Ref<HXPageHint> hint = h.objectAs<HXPageHint>();
            // The bad hint is skipped, so later hints move down an index and no longer match their
            // pages; the mark is what stops such a record from being used.
            if (!hint) _decodedIntact = false;
            else _pageHints.push_back(std::move(hint));
        }
    } else if (!hints.isNull()) {
        _decodedIntact = false;
    }

    // A missing type or an object of another class leaves this null, which isWellFormed refuses
    // without needing the mark.
    _presentationType = coder->decodeObjectForKey("presentationType").objectAs<HXPresentationType>();

    const OBValue pages = coder->decodeObjectForKey("storageUIDToPageIndex");
    if (pages.isDictionary()) {
        for (const auto& [uid, page] : pages.dictionary()) {
            // The sign is checked before the unsigned read, which would turn a negative index into
            // a huge one.
            if (!page.isInteger() || (!page.isUnsigned() && page.longLongValue() < 0)) _decodedIntact = false;
            else _storageUIDToPageIndex[uid] = page.unsignedLongLongValue();
        }
    } else if (!pages.isNull()) {
        _decodedIntact = false;
    }
    // Success means only that the coder had no error: a marked record also returns true, so a
    // caller must ask isWellFormed or fitsStorageLength before using it.
    return !coder->error();
}

void HXModelContentNodeReflowablePaginationResults::obRegister(OBRegistry& r) {
    using R = HXModelContentNodeReflowablePaginationResults;
    // Only the selectors listed here can be sent by name; the checks and the list of hints are not
    // among them and are reached from C++.
    r.def<R, OBObject>("HXModelContentNodeReflowablePaginationResults")
        .adopts("OBCoding")
        .exposed("encodeWithCoder:", &R::encodeWithCoder)
        .exposed("initWithCoder:", &R::initWithCoder)
        .exposed("nodeGUID", &R::nodeGUID)
        .exposed("pageCount", &R::pageCount)
        .exposed("setPageCount:", &R::setPageCount)
        .exposed("bodyStorageUID", &R::bodyStorageUID)
        .exposed("firstPageIndex", &R::firstPageIndex)
        .exposed("setFirstPageIndex:", &R::setFirstPageIndex)
        .exposed("presentationType", &R::presentationType)
        .exposed("firstPageIndexIntersectingRange:", &R::firstPageIndexIntersectingRange)
        .exposed("relativePageIndexForStorageAnchor:", &R::relativePageIndexForStorageAnchor)
        .exposed("assignRelativePageIndex:toStorageUID:", &R::assignRelativePageIndex_toStorageUID)
        .exposed("hintRangeForRelativePageIndex:", &R::hintRangeForRelativePageIndex);
}
