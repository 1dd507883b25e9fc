/*
 * Turns a match in raw book text into a short, readable context plus the range of the match inside
 * it. The incoming positions are UTF-8 bytes, and the stored range is in UTF-16 units, so the
 * bounds are carried through blank folding and cutting as bytes and converted at the end. The
 * other code derives a page location from the stored fields.
 */
#include "app/reader/search/FLSearchResult.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"

OB_REGISTERS(FLSearchResult);

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }
// UTF-8 continuation bytes have the top bits 10: the second byte of "é", 0xA9, masked with 0xC0
// gives 0x80.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves a byte position back to the start of its character.
size_t toCharacterStart(std::string_view s, size_t at) {
    while (at > 0 && at < s.size() && isContinuation(s[at])) --at;
    return std::min(at, s.size());
}

}  // namespace

// Positions past the end are clamped. For "The  red\nfox" with start 5 and length 7, the folded
// text is "The red fox" and the stored range is location 4, length 7.
void FLSearchResult::setText_matchStart_length(std::string_view text, size_t start, size_t length) {
    start = std::min(start, text.size());
    length = std::min(length, text.size() - start);
    // Fold blanks, keeping the match's bounds in the folded text.
    std::string folded;
    folded.reserve(text.size());
    size_t foldedStart = 0, foldedEnd = std::string::npos;
    bool pendingSpace = false, startPending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == start) startPending = true;
        if (i == start + length) foldedEnd = folded.size();
        if (isBlank(text[i])) {
            pendingSpace = true;
            continue;
        }
        // A space is written only when a visible character follows and something precedes it,
        // which is what trims both ends.
        if (pendingSpace && !folded.empty()) folded += ' ';
        pendingSpace = false;
        if (startPending) foldedStart = folded.size();
        startPending = false;
        folded += text[i];
    }
    if (startPending || start == text.size()) foldedStart = folded.size();
    if (foldedEnd == std::string::npos) foldedEnd = folded.size();
    // A match made only of blanks ends before it starts: in "ab cd", matching the space gives end
    // 2 and start 3. Raising the end leaves an empty range instead of a huge unsigned length.
    foldedEnd = std::max(foldedEnd, foldedStart);
    // Cut a long context around the match, at whole characters.
    size_t from = 0, to = folded.size();
    if (obUTF16Length(folded) > kContextLimit) {
        const uint64_t matchCharacters = obUTF16Length(std::string_view(folded).substr(foldedStart, foldedEnd - foldedStart));
        // A match of 10 units leaves (400 - 10) / 2 = 195 bytes on each side; one longer than the
        // limit is kept whole with no context. The room is applied in bytes, so non-ASCII text
        // keeps fewer characters.
        const size_t room = kContextLimit > matchCharacters ? (kContextLimit - matchCharacters) / 2 : 0;
        from = toCharacterStart(folded, foldedStart > room ? foldedStart - room : 0);
        to = toCharacterStart(folded, std::min(folded.size(), foldedEnd + room));
    }
    const std::string_view kept = std::string_view(folded).substr(from, to - from);
    const std::string_view before = kept.substr(0, foldedStart - from);
    const std::string_view match = kept.substr(foldedStart - from, foldedEnd - foldedStart);
    _text = std::string(kept);
    _searchStringRange = OBRange{obUTF16Length(before), obUTF16Length(match)};
}

Ref<FLLocation> FLSearchResult::pageLocation() const {
    // A location of another kind is left untouched in the result; a new page location is built for
    // the caller.
    if (dynamic_cast<FLPageLocation*>(_location.get())) return _location;
    return FLPageLocation::makeWithOrdinal_andOffset(_ordinal, _pageOffset);
}

std::string FLSearchResult::description() const {
    return "<FLSearchResult ordinal " + std::to_string(_ordinal) + " page " + std::to_string(_pageOffset) + ": " + _text + ">";
}

void FLSearchResult::obRegister(OBRegistry& r) {
    using C = FLSearchResult;
    r.def<C, OBObject>("FLSearchResult")
        .property("searchString", &C::searchString, &C::setSearchString)
        .property("searchStringRange", &C::searchStringRange, &C::setSearchStringRange)
        .property("text", &C::text, &C::setText)
        .property("ordinal", &C::ordinal, &C::setOrdinal)
        .property("pageOffset", &C::pageOffset, &C::setPageOffset)
        .property("location", &C::location, &C::setLocation)
        .property("pageTitle", &C::pageTitle, &C::setPageTitle)
        .exposed("pageLocation", &C::pageLocation);
}
