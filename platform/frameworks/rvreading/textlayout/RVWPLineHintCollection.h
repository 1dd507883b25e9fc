#pragma once
// Where a book says the lines of its pages start and end: per line a frame, a
// character range and a column. The layout follows them where they hold; a
// collection whose lines run past the text, are empty, overlap or go back counts
// as none, and so does one marked not valid (hints read from a book whose lines
// could not be matched with its text).

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class OBRegistry;

struct RVWPLineHint {
    GFRect frame;
    OBRange range;
    uint64_t column = 0;
};

class RVWPLineHintCollection : public OBObject {
public:
    static Ref<RVWPLineHintCollection> makeWithHints(std::vector<RVWPLineHint> hints);
    const std::vector<RVWPLineHint>& hints() const noexcept { return _hints; }
    uint64_t count() const noexcept { return _hints.size(); }
    // A sub-collection of the hints in the index range (cut to the hints held), with this one's flags.
    Ref<RVWPLineHintCollection> subCollectionWithRange(OBRange hintRange) const;

    // Whether the hints carry column indices (else each column value is 0).
    bool hasColumnIndices() const noexcept { return _hasColumnIndices; }
    void setHasColumnIndices(bool has) { _hasColumnIndices = has; }
    // Collections made with their ranges are valid; hints whose ranges are set later are valid once
    // the ranges matched the text.
    bool isValid() const noexcept { return _valid; }
    void setValid(bool valid) { _valid = valid; }
    // Sets one hint's character range after making; an index past the hints changes nothing.
    void setRangeOfHintAtIndex(uint64_t index, OBRange range);

    bool isValidForStorageLength(uint64_t length) const;
    // The first line start and the last line end; not found when empty.
    uint64_t firstLineStart() const noexcept { return _hints.empty() ? OBNotFound : _hints.front().range.location; }
    uint64_t lastLineEnd() const noexcept { return _hints.empty() ? OBNotFound : _hints.back().range.end(); }
    // The hint of the line starting at the index; null when none does.
    const RVWPLineHint* hintForLineStartingAt(uint64_t index) const;

    static void obRegister(OBRegistry&);

private:
    explicit RVWPLineHintCollection(std::vector<RVWPLineHint> hints) : _hints(std::move(hints)) {}
    std::vector<RVWPLineHint> _hints;
    bool _hasColumnIndices = false;
    bool _valid = true;
};
