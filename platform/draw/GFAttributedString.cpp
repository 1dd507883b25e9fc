/*
 * Keeps a string as UTF-16 text beside a list of runs, each a length with the attributes of that
 * stretch. Run lengths add up to the text's length, no run is empty, and neighbours with equal
 * attributes are joined; an empty string has no runs. Indexes and ranges count UTF-16 units, not
 * bytes or characters. Attribute edits check their range, split runs at its two ends, change the
 * runs between them and join what has become equal. Equality leans on that joined form, so every
 * edit has to restore it.
 */
#include "GFAttributedString.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

#include <unicode/ustring.h>

#include <algorithm>

OB_REGISTERS(GFAttributedString);

namespace {

// Converts in two passes, one to measure and one to fill. Broken UTF-8 becomes U+FFFD instead of
// failing. "hé" is 3 bytes and gives 2 units.
std::u16string utf16Of(std::string_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr, &status);
    std::u16string out(size_t(length), u'\0');
    // The measuring pass reports a buffer overflow, having no buffer, and ICU does nothing when
    // handed a failed status; without this reset the second call would write nothing.
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), int32_t(text.size()), 0xFFFD, nullptr, &status);
    // The buffer has no room for a closing zero, which ICU reports as a warning; U_SUCCESS accepts
    // warnings, so that is not taken for a failure.
    return U_SUCCESS(status) ? out : std::u16string();
}

// The same two passes the other way. Half of a surrogate pair, as a range can cut one off, comes
// out as U+FFFD.
std::string utf8Of(std::u16string_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr, &status);
    std::string out(size_t(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, nullptr, text.data(), int32_t(text.size()), 0xFFFD, nullptr, &status);
    return U_SUCCESS(status) ? out : std::string();
}

}  // namespace

Ref<GFAttributedString> GFAttributedString::make(std::string_view text, const OBDictionary& attributes) {
    return makeWithUTF16(utf16Of(text), attributes);
}

Ref<GFAttributedString> GFAttributedString::makeWithUTF16(std::u16string text, const OBDictionary& attributes) {
    Ref<GFAttributedString> s = adopt(new GFAttributedString());
    s->_text = std::move(text);
    // Empty text gets no run, so the attributes passed with it are not kept.
    if (!s->_text.empty()) s->_runs.push_back({s->length(), attributes});
    return s;
}

Ref<GFAttributedString> GFAttributedString::copy() const {
    Ref<GFAttributedString> s = adopt(new GFAttributedString());
    // The copy has its own text and run list, so splitting or replacing in one string leaves the
    // other's as they were.
    s->_text = _text;
    s->_runs = _runs;
    return s;
}

std::string GFAttributedString::string() const { return utf8Of(_text); }

void GFAttributedString::checkRange(GFRange range, const char* method) const {
    // A range may end exactly at the length, so {length, 0} is valid and names the place after the
    // last unit.
    if (range.location < 0 || range.length < 0 || range.end() > length())
        OBException::raise(OBRangeException, "-[GFAttributedString %s]: Range {%lld, %lld} out of bounds; string length %lld",
                           method, static_cast<long long>(range.location), static_cast<long long>(range.length),
                           static_cast<long long>(length()));
}

OBDictionary GFAttributedString::attributesAtIndex(int64_t index, GFRange* effectiveRange) const {
    // Unlike a range, an index must name an existing unit: the length itself is refused, and an
    // empty string refuses every index.
    if (index < 0 || index >= length())
        OBException::raise(OBRangeException, "-[GFAttributedString attributesAtIndex:effectiveRange:]: Index %lld out of bounds; string length %lld",
                           static_cast<long long>(index), static_cast<long long>(length()));
    int64_t start = 0;
    for (const Run& run : _runs) {
        // With runs of 3 and 4, index 5 is not below 3, then is below 3 + 4, so the second run
        // answers with the range {3, 4}.
        if (index < start + run.length) {
            if (effectiveRange) *effectiveRange = {start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    return {};
}

OBValue GFAttributedString::attributeAtIndex(std::string_view name, int64_t index, GFRange* effectiveRange) const {
    GFRange run;
    OBValue value = attributesAtIndex(index, &run)[name];
    if (effectiveRange) {
        // Widen over neighbouring runs with the same value.
        GFRange wide = run;
        // Runs are split by any attribute, so neighbours may differ in another one and still share
        // this value. Each turn takes in a whole run: with runs of 2, 3 and 4 where the first two
        // share the value, index 3 starts at {2, 3} and widens to {0, 5}.
        while (wide.location > 0) {
            GFRange before;
            if (!(attributesAtIndex(wide.location - 1, &before)[name] == value)) break;
            wide = {before.location, wide.end() - before.location};
        }
        while (wide.end() < length()) {
            GFRange after;
            if (!(attributesAtIndex(wide.end(), &after)[name] == value)) break;
            wide.length = after.end() - wide.location;
        }
        *effectiveRange = wide;
    }
    return value;
}

// Makes a run begin at the index and returns that run's position. On an existing boundary nothing
// is split, and at the end of the text the result is the number of runs.
size_t GFAttributedString::splitAt(int64_t index) {
    int64_t start = 0;
    for (size_t i = 0; i < _runs.size(); ++i) {
        if (index == start) return i;
        if (index < start + _runs[i].length) {
            // The tail is measured before the run is shortened. Splitting a run of 10 at 4 leaves
            // 4, inserts 6 behind it and returns 1.
            Run tail{start + _runs[i].length - index, _runs[i].attributes};
            _runs[i].length = index - start;
            _runs.insert(_runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
        start += _runs[i].length;
    }
    return _runs.size();
}

void GFAttributedString::mergeRuns() {
    std::vector<Run> merged;
    for (Run& run : _runs) {
        // Dropping an empty run also brings its two neighbours together, so they can be joined in
        // the same pass.
        if (run.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    _runs = std::move(merged);
}

void GFAttributedString::mergeRunsAround(size_t first, size_t last) {
    // Only the edited runs and their two neighbours can have become equal: the others stay merged, so a
    // string edited run by run (a paragraph's many attachments) is not compared whole at every edit.
    const size_t begin = first > 0 ? first - 1 : 0;
    // last is one past the edited runs, so last + 1 takes in the neighbour after them. Editing run
    // 1 of four, first is 1 and last is 2, and runs 0 to 2 are looked at.
    const size_t end = std::min(last + 1, _runs.size());
    // Runs are packed in place: kept is where the next surviving run goes, and it never passes i.
    size_t kept = begin;
    for (size_t i = begin; i < end; ++i) {
        if (_runs[i].length == 0) continue;
        if (kept > begin && _runs[kept - 1].attributes == _runs[i].attributes) {
            _runs[kept - 1].length += _runs[i].length;
        } else {
            // Skipped when the run is already in its place, as moving it onto itself could empty
            // it.
            if (kept != i) _runs[kept] = std::move(_runs[i]);
            ++kept;
        }
    }
    // Closes the gap the joined runs left; those from end on slide down unchanged.
    _runs.erase(_runs.begin() + std::ptrdiff_t(kept), _runs.begin() + std::ptrdiff_t(end));
}

void GFAttributedString::editAttributes(GFRange range, const std::function<void(OBDictionary&)>& edit) {
    if (range.length == 0) return;
    // The front is split first, because a split inserts a run and would shift a position found
    // earlier behind it. For one run of 10 and the range {2, 3}, the runs become 2, 3 and 5, first
    // is 1 and last is 2, so just the middle run is edited.
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i) edit(_runs[i].attributes);
    mergeRunsAround(first, last);
}

void GFAttributedString::setAttributes(const OBDictionary& attributes, GFRange range) {
    checkRange(range, "setAttributes:range:");
    // Replaces the whole dictionary, so attributes the range had before and that are not in the
    // new set are gone.
    editAttributes(range, [&](OBDictionary& a) { a = attributes; });
}

void GFAttributedString::addAttribute(std::string_view name, OBValue value, GFRange range) {
    checkRange(range, "addAttribute:value:range:");
    editAttributes(range, [&](OBDictionary& a) { a.set(std::string(name), value); });
}

void GFAttributedString::addAttributes(const OBDictionary& attributes, GFRange range) {
    checkRange(range, "addAttributes:range:");
    editAttributes(range, [&](OBDictionary& a) {
        // Keys the runs already have are overwritten, and their other attributes stay.
        for (const auto& [key, value] : attributes) a.set(key, value);
    });
}

void GFAttributedString::removeAttribute(std::string_view name, GFRange range) {
    checkRange(range, "removeAttribute:range:");
    editAttributes(range, [&](OBDictionary& a) { a.erase(name); });
}

void GFAttributedString::replaceCharacters(GFRange range, std::string_view text) {
    checkRange(range, "replaceCharactersInRange:withString:");
    OBDictionary attributes;
    // New text takes the attributes of the first unit it replaces or is put before; at the end of
    // the string it takes those of the last unit, and in an empty string it has none. They are
    // read now because the runs are about to be erased.
    if (range.location < length())
        attributes = attributesAtIndex(range.location);
    else if (range.location > 0)
        attributes = attributesAtIndex(range.location - 1);
    std::u16string inserted = utf16Of(text);
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    _runs.erase(_runs.begin() + std::ptrdiff_t(first), _runs.begin() + std::ptrdiff_t(last));
    // One run covers the whole insertion, even where several were replaced. If the new text is
    // empty this run has length 0, and mergeRuns drops it.
    _runs.insert(_runs.begin() + std::ptrdiff_t(first), Run{int64_t(inserted.size()), attributes});
    _text.replace(size_t(range.location), size_t(range.length), inserted);
    mergeRuns();
}

void GFAttributedString::appendAttributedString(const GFAttributedString& other) {
    // Inserting a vector's own elements into itself is not allowed, hence the copy.
    std::vector<Run> runs = other._runs;  // other may be this string
    _text += other._text;
    _runs.insert(_runs.end(), runs.begin(), runs.end());
    // The last run here and the first of the other string may have equal attributes and must
    // become one.
    mergeRuns();
}

Ref<GFAttributedString> GFAttributedString::attributedSubstring(GFRange range) const {
    checkRange(range, "attributedSubstringFromRange:");
    Ref<GFAttributedString> s = adopt(new GFAttributedString());
    s->_text = _text.substr(size_t(range.location), size_t(range.length));
    // The ranges handed over are already clipped to the substring, so their lengths add up to its
    // text; an empty range gives no runs.
    enumerateAttributes(range, [&](const OBDictionary& attributes, GFRange r) {
        s->_runs.push_back({r.length, attributes});
    });
    return s;
}

void GFAttributedString::enumerateAttributes(GFRange range,
                                             const std::function<void(const OBDictionary&, GFRange)>& visit) const {
    checkRange(range, "enumerateAttributesInRange:options:usingBlock:");
    int64_t start = 0;
    for (const Run& run : _runs) {
        // Cuts each run to the range. With runs of 3 and 4 and the range {2, 3}, the visits are
        // {2, 1} and {3, 2}; runs outside give from >= to and are passed over.
        int64_t from = std::max(start, range.location), to = std::min(start + run.length, range.end());
        if (from < to) visit(run.attributes, {from, to - from});
        start += run.length;
    }
}

bool GFAttributedString::isEqual(const OBObject* other) const {
    auto* s = dynamic_cast<const GFAttributedString*>(other);
    // Comparing run by run is enough because equal neighbours are always joined: the same text
    // with the same attributes has the same runs. A null or another class fails the cast and is
    // not equal.
    if (!s || s->_text != _text || s->_runs.size() != _runs.size()) return false;
    for (size_t i = 0; i < _runs.size(); ++i)
        if (s->_runs[i].length != _runs[i].length || !(s->_runs[i].attributes == _runs[i].attributes)) return false;
    return true;
}

std::string GFAttributedString::description() const {
    std::string out;
    int64_t start = 0;
    for (const Run& run : _runs) {
        // Each run's text is followed by the description of its attributes, so the output shows
        // where the runs break.
        out += utf8Of(std::u16string_view(_text).substr(size_t(start), size_t(run.length)));
        out += OBValue(run.attributes).description();
        start += run.length;
    }
    return out;
}

void GFAttributedString::obRegister(OBRegistry& r) {
    r.def<GFAttributedString, OBObject>("GFAttributedString")
        .exposed("string", &GFAttributedString::string)
        .exposed("length", &GFAttributedString::length);
}
