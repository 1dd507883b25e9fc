/*
 * Makes search hits, tells their kinds apart, finds the term inside a context and compares hits.
 * The rank alone decides the kind, and both factories go through the same path, the one for notes
 * adding its fixed rank and the annotation. The page number can still be set after creation and
 * feeds both equality and the hash, so it must be settled before a result goes into a hashed
 * collection.
 */
#include "app/textbook/search/HXModelSearchResult.h"

#include "app/textbook/search/HXSearchOccurrence.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"

#include <cstdio>
#include <functional>

OB_REGISTERS(HXModelSearchResult);

// The title stays empty and the occurrence count stays 1 until their setters are called.
Ref<HXModelSearchResult> HXModelSearchResult::makeWithTerm(std::string term, int32_t rank, std::string cfi,
                                                           uint64_t pageNumber, std::string displayPageNumber,
                                                           uint64_t occurrenceIndex, std::string context) {
    Ref<HXModelSearchResult> r = adopt(new HXModelSearchResult());
    r->_term = std::move(term);
    r->_rank = rank;
    r->_cfi = std::move(cfi);
    r->_pageNumber = pageNumber;
    r->_displayPageNumber = std::move(displayPageNumber);
    r->_occurrenceIndex = occurrenceIndex;
    r->_context = std::move(context);
    return r;
}

Ref<HXModelSearchResult> HXModelSearchResult::makeWithTermAnnotation(std::string term, OBObject* annotation,
                                                                     uint64_t pageNumber, std::string displayPageNumber,
                                                                     uint64_t occurrenceIndex, std::string context) {
    Ref<HXModelSearchResult> r = makeWithTerm(std::move(term), HXSearchRankNote, {}, pageNumber, std::move(displayPageNumber),
                                              occurrenceIndex, std::move(context));
    // May be null, as when the index has no annotation controller; the rank still makes the result
    // a note.
    r->_annotation = Ref<OBObject>(annotation);
    return r;
}

uint64_t HXModelSearchResult::stringCompareOptions() { return OBCaseInsensitiveSearch; }

bool HXModelSearchResult::isMediaResult() const noexcept {
    return _rank == HXSearchRankMediaCaption || _rank == HXSearchRankMediaTitle;
}
bool HXModelSearchResult::isNotesResult() const noexcept { return _rank == HXSearchRankNote; }
// Text is whatever remains, so a rank that is neither media nor note counts as text.
bool HXModelSearchResult::isTextResult() const noexcept { return !isMediaResult() && !isNotesResult(); }

OBRange HXModelSearchResult::contextRangeForResultWithTrimmedContext(const std::string& text) const {
    // Instances are counted from 1, so 0 names none. An empty term has nothing to find.
    if (_occurrenceIndex == 0 || _term.empty()) return {0, 0};
    const uint64_t length = obUTF16Length(text);
    OBRange found{0, 0};
    uint64_t from = 0;
    // For "light" in "Light, light" and an index of 2, the first pass finds {0, 5} and moves on to
    // 5, and the second finds {7, 5}. Matches never overlap: "aa" occurs once in "aaa", so an
    // index of 2 gives (0, 0).
    for (uint64_t n = 0; n < _occurrenceIndex; ++n) {
        // The match before ended at the end of the text, so no further instance can follow.
        if (from >= length) return {0, 0};
        found = obRangeOfString(text, _term, stringCompareOptions(), {from, length - from});
        if (found.isNotFound()) return {0, 0};
        from = found.location + found.length;
    }
    return found;
}

bool HXModelSearchResult::isEqualToResult(const HXModelSearchResult* other) const {
    if (!other) return false;
    if (other == this) return true;
    // Two missing annotations are equal and one missing is a difference; two present ones are
    // compared by their own isEqual, not by address.
    const bool sameAnnotation = (!_annotation && !other->_annotation) ||
                                (_annotation && other->_annotation && _annotation->isEqual(other->_annotation.get()));
    return _rank == other->_rank && _pageNumber == other->_pageNumber && _occurrenceIndex == other->_occurrenceIndex &&
           _term == other->_term && _cfi == other->_cfi && sameAnnotation;
}

bool HXModelSearchResult::isEqual(const OBObject* other) const {
    // An object of another class casts to null, which compares as unequal.
    return isEqualToResult(dynamic_cast<const HXModelSearchResult*>(other));
}

size_t HXModelSearchResult::hash() const {
    // The low 8 bits of the page fill bits 8 to 15 and those of the occurrence index bits 0 to 7,
    // below the shifted term hash. Page 300 therefore hashes like page 44, and equality has to
    // tell them apart. Only fields that equality compares may go in here, or equal results could
    // hash differently.
    return (std::hash<std::string>{}(_term) << 16) | ((_pageNumber << 8) & 0xFFFF) | (_occurrenceIndex & 0xFF);
}

std::string HXModelSearchResult::description() const {
    char head[64];
    // Only the address goes through the fixed buffer; the strings, which can be of any length, are
    // appended afterwards.
    std::snprintf(head, sizeof head, "{[%p] term='", static_cast<const void*>(this));
    return head + _term + "' rk=" + std::to_string(_rank) + " pgIdx=" + std::to_string(_pageNumber) +
           " dispPgNum=" + _displayPageNumber + " cfi=" + _cfi + "\n" + std::to_string(_occurrenceIndex) + "-th in '" +
           _context + "'}";
}

void HXModelSearchResult::obRegister(OBRegistry& r) {
    using C = HXModelSearchResult;
    // These names are the keys for lookup at run time, so "occurenceCount" must be spelled exactly
    // as it stands here. Term, rank, CFI, context and annotation are registered without setters.
    r.def<C, OBObject>("HXModelSearchResult")
        .ivar("_term", &C::_term)
        .ivar("_rank", &C::_rank)
        .ivar("_cfi", &C::_cfi)
        .ivar("_title", &C::_title)
        .ivar("_pageNumber", &C::_pageNumber)
        .ivar("_displayPageNumber", &C::_displayPageNumber)
        .ivar("_occurrenceIndex", &C::_occurrenceIndex)
        .ivar("_context", &C::_context)
        .ivar("_occurenceCount", &C::_occurenceCount)
        .ivar("_annotation", &C::_annotation)
        .classMethod("stringCompareOptions", &C::stringCompareOptions)
        .exposed("term", &C::term)
        .exposed("rank", &C::rank)
        .exposed("cfi", &C::cfi)
        .property("title", &C::title, &C::setTitle)
        .property("pageNumber", &C::pageNumber, &C::setPageNumber)
        .property("displayPageNumber", &C::displayPageNumber, &C::setDisplayPageNumber)
        .exposed("occurrenceIndex", &C::occurrenceIndex)
        .exposed("context", &C::context)
        .property("occurenceCount", &C::occurenceCount, &C::setOccurenceCount)
        .exposed("annotation", &C::annotation)
        .exposed("isTextResult", &C::isTextResult)
        .exposed("isMediaResult", &C::isMediaResult)
        .exposed("isNotesResult", &C::isNotesResult)
        .exposed("isEqualToResult:", &C::isEqualToResult)
        .exposed("contextRangeForResult", &C::contextRangeForResult)
        .exposed("contextRangeForResultWithTrimmedContext:", &C::contextRangeForResultWithTrimmedContext);
}
