/*
 * Counts the word tokens in part of a storage's text: the range is cut to the text, that part is
 * copied as UTF-16, and a word break iterator steps over the copy.
 */
#include "RVWPStorage+wordcount.h"

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <limits>

uint32_t wordCountOfRange(RVWPStorage* storage, OBRange range) {
    if (!storage) return 0;
    // Cut to the text so a range from outside cannot read past it (an empty one counts none).
    const uint64_t length = storage->length();
    const uint64_t start = std::min(range.location, length);
    // Comparing with what is left avoids a sum that could wrap: for length 10, start 4 and a range
    // length of UINT64_MAX, end is 10.
    const uint64_t end = range.length > length - start ? length : start + range.length;
    const std::u16string text = storage->u16SubstringWithRange({start, end - start});
    if (text.size() > uint64_t(std::numeric_limits<int32_t>::max())) return 0;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* words = ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) return 0;
    uint32_t count = 0;
    // Runs of spaces and punctuation end at boundaries too, but with the status UBRK_WORD_NONE, so
    // "a, b" counts 2.
    for (int32_t boundary = ubrk_next(words); boundary != UBRK_DONE; boundary = ubrk_next(words))
        if (ubrk_getRuleStatus(words) != UBRK_WORD_NONE && count < UINT32_MAX) ++count;
    ubrk_close(words);
    return count;
}
