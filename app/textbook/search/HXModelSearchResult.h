#pragma once
// One hit of the book's search, the one result type of every search list: the text that matched, what kind of
// text it stands in (its rank), where (CFI, page index and label), which instance of the term in its context it
// is, and, for a note, the annotation. Results are values: equal by rank, page, instance, term, CFI and annotation.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <string>

class OBRegistry;

class HXModelSearchResult : public OBObject {
public:
    // "initWithTerm:rank:cfi:pageNumber:displayPageNumber:occurrenceIndex:context:".
    static Ref<HXModelSearchResult> makeWithTerm(std::string term, int32_t rank, std::string cfi, uint64_t pageNumber,
                                                 std::string displayPageNumber, uint64_t occurrenceIndex, std::string context);
    // "initWithTerm:annotation:pageNumber:displayPageNumber:occurrenceIndex:context:": a note's hit, rank 100, no CFI.
    static Ref<HXModelSearchResult> makeWithTermAnnotation(std::string term, OBObject* annotation, uint64_t pageNumber,
                                                           std::string displayPageNumber, uint64_t occurrenceIndex,
                                                           std::string context);
    // "stringCompareOptions": how results' terms are found in texts (ignoring case).
    static uint64_t stringCompareOptions();

    const std::string& term() const noexcept { return _term; }
    int32_t rank() const noexcept { return _rank; }
    const std::string& cfi() const noexcept { return _cfi; }  // empty: none
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    uint64_t pageNumber() const noexcept { return _pageNumber; }
    void setPageNumber(uint64_t page) { _pageNumber = page; }
    const std::string& displayPageNumber() const noexcept { return _displayPageNumber; }
    void setDisplayPageNumber(std::string label) { _displayPageNumber = std::move(label); }
    uint64_t occurrenceIndex() const noexcept { return _occurrenceIndex; }
    const std::string& context() const noexcept { return _context; }
    uint64_t occurenceCount() const noexcept { return _occurenceCount; }
    void setOccurenceCount(uint64_t count) { _occurenceCount = count; }
    OBObject* annotation() const noexcept { return _annotation.get(); }

    bool isTextResult() const noexcept;
    bool isMediaResult() const noexcept;
    bool isNotesResult() const noexcept;

    // The occurrenceIndex-th instance of the term in the text, ignoring case, each search after the one before;
    // (0, 0) for an index of 0 or fewer instances.
    OBRange contextRangeForResultWithTrimmedContext(const std::string& text) const;
    OBRange contextRangeForResult() const { return contextRangeForResultWithTrimmedContext(_context); }

    bool isEqualToResult(const HXModelSearchResult* other) const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const;

    static void obRegister(OBRegistry&);

private:
    HXModelSearchResult() = default;

    std::string _term;
    int32_t _rank = 0;
    std::string _cfi;
    std::string _title;
    uint64_t _pageNumber = 0;
    std::string _displayPageNumber;
    uint64_t _occurrenceIndex = 0;
    std::string _context;
    uint64_t _occurenceCount = 1;
    Ref<OBObject> _annotation;
};
