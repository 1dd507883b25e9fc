/*
 * Walks the starting positions of a range in steps, comparing the needle at each one and handing
 * out hits that do not overlap. make folds the needle once, and each step folds the text it reads
 * in the same way, so both sides compare unit by unit. _cursor carries the place from step to
 * step. The storage is held weakly: when it is gone or has become shorter than the range, the
 * search ends.
 */
#include "platform/frameworks/rvreading/storage/RVWPSearch.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <unicode/uchar.h>

#include <algorithm>

OB_REGISTERS(RVWPSearch);

namespace {
char16_t fold(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return c;  // halves of a pair compare as they are
    // Simple folding gives one unit for one unit, so positions in the folded text are still
    // storage positions.
    return char16_t(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}
bool isWordUnit(char16_t c) { return u_isalnum(c) || c == u'_'; }
}  // namespace

Ref<RVWPSearch> RVWPSearch::make(RVWPStorage* storage, OBRange range, std::u16string needle, uint64_t options,
                                 HitBlock onHit, uint64_t positionsPerStep) {
    Ref<RVWPSearch> search = adopt(new RVWPSearch());
    search->_storage = Weak<RVWPStorage>(storage);
    search->_range = range;
    search->_options = options;
    search->_onHit = std::move(onHit);
    search->_step = std::max<uint64_t>(positionsPerStep, 1);
    search->_cursor = range.location;
    if (options & RVWPSearchOptionCaseInsensitive)
        std::transform(needle.begin(), needle.end(), needle.begin(), fold);
    search->_needle = std::move(needle);
    // A needle longer than the range is ruled out here, so lastStart in continueSearch cannot wrap
    // below zero.
    search->_complete = !storage || search->_needle.empty() || search->_needle.size() > range.length;
    return search;
}

bool RVWPSearch::continueSearch() {
    if (_complete) return true;
    Ref<RVWPStorage> storage = _storage.lock();
    const uint64_t n = _needle.size();
    const uint64_t lastStart = _range.end() - n;  // n <= range length, checked when made
    if (!storage || storage->length() < _range.end()) {
        _complete = true;  // the text shrank under the search: nothing more to read safely
        return true;
    }
    const uint64_t stepEnd = std::min(lastStart + 1, _cursor + _step);
    // Read the step's starts, the units a match from its last start can reach, and
    // one unit on either side (within the range) for the whole-word test.
    const uint64_t before = _cursor > _range.location ? 1 : 0;
    // With n = 3 and stepEnd = 10 the last start is 9, its match covers 9 to 11, and unit 12 is
    // needed for the word test, so reading ends at 13.
    const uint64_t readEnd = std::min(stepEnd + n, _range.end());
    std::u16string text = storage->u16SubstringWithRange({_cursor - before, readEnd - (_cursor - before)});
    if (_options & RVWPSearchOptionCaseInsensitive) std::transform(text.begin(), text.end(), text.begin(), fold);
    const bool wholeWords = _options & RVWPSearchOptionWholeWords;
    std::vector<OBRange> hits;
    for (uint64_t start = _cursor; start < stepEnd; ++start) {
        const size_t at = size_t(start - _cursor + before);
        if (text.compare(at, size_t(n), _needle) != 0) continue;
        if (wholeWords) {
            // The edges of the range count as word edges, whatever lies beyond them in the
            // storage.
            const bool wordBefore = (at > 0 && start > _range.location) && isWordUnit(text[at - 1]);
            const bool wordAfter = start + n < _range.end() && at + n < text.size() && isWordUnit(text[at + n]);
            if (wordBefore || wordAfter) continue;
        }
        hits.push_back({start, n});
        start += n - 1;  // matches do not overlap
    }
    // A hit may reach past the step: when the step ends at 10 and the hit is {8, 5}, the next step
    // starts at 13, so it cannot overlap.
    _cursor = hits.empty() ? stepEnd : std::max(stepEnd, hits.back().end());
    for (const OBRange& hit : hits) {
        ++_hits;
        if (_onHit) _onHit(RVWPSearchReference::makeWithStorage_selection(storage.get(), RVWPSelection::makeWithRange(hit)).get());
    }
    _complete = _cursor > lastStart;
    return _complete;
}

void RVWPSearch::obRegister(OBRegistry& r) {
    r.def<RVWPSearch, OBObject>("RVWPSearch")
        .exposed("continueSearch", &RVWPSearch::continueSearch)
        .exposed("isComplete", &RVWPSearch::isComplete)
        .factory(nullptr);
}
