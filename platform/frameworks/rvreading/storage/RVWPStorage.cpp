/*
 * Keeps a text and its attributes in parallel run trees, one each for the units, paragraphs,
 * character styles, attachments and smart fields, which must all stay as long as the text. Text
 * changes go through replaceText, which updates the trees together; public edits call willModify
 * before it and broadcast after it. Attribute edits erase a stretch of one tree and insert the
 * same length again. Text ranges from callers pass through clampRange before the runs are walked.
 * An empty text has no paragraph runs, so _emptyParagraph holds its attributes until text arrives.
 */
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentObject.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/frameworks/rvreading/storage/RVWPStorageBroadcaster.h"

#include <algorithm>

#include <unicode/uchar.h>

OB_REGISTERS(RVWPStorage);

namespace {
// Cutting a run copies its tail, so this cap bounds what an edit inside a long text has to move.
// replaceText splits inserted text at this size and joinable keeps joined runs within it.
constexpr size_t kChunk = 512;  // units per text run
}  // namespace

// --- Traits -------------------------------------------------------------------

std::u16string RVWPStorage::TextTraits::cut(std::u16string& left, uint64_t at) {
    // The tail has to be copied before left is shortened: "abcdef" cut at 2 leaves "ab" and
    // answers "cdef".
    std::u16string right = left.substr(size_t(at));
    left.resize(size_t(at));
    return right;
}

bool RVWPStorage::TextTraits::joinable(const std::u16string& a, const std::u16string& b) {
    // Runs of 300 and 212 units may be joined, as they make 512; runs of 300 and 213 may not.
    return a.size() + b.size() <= kChunk;
}

// A break unit belongs to the paragraph it ends, so rebuildParagraphs cuts just after it. Changing
// this set moves where paragraphs start, and with that their numbers and attributes.
bool RVWPStorage::isParagraphBreak(char16_t c) noexcept {
    return c == RVWPParagraphBreak || c == RVWPPageBreak || c == RVWPColumnBreak;
}

// --- Making -------------------------------------------------------------------

RVWPStorage::RVWPStorage(RVPObjectContext* context, RVWPStorageKind kind, Ref<RVSStylesheet> stylesheet)
    : RVPObject(context), _kind(kind), _stylesheet(std::move(stylesheet)), _broadcaster(RVWPStorageBroadcaster::make()) {}

RVWPStorage::~RVWPStorage() {
    // Attachments and fields outlive their storage only as orphans.
    _attachments.forEach(0, _attachments.length(), [](const auto& run) {
        // Stretches without an attachment hold an empty Ref, for which the cast gives null, so
        // only real objects are touched.
        if (auto* a = dynamic_cast<RVWPAttachment*>(run.value->get())) a->setParentStorage(nullptr);
    });
    _fields.forEach(0, _fields.length(), [](const auto& run) {
        if (auto* f = dynamic_cast<RVWPSmartField*>(run.value->get())) f->setParentStorage(nullptr);
    });
}

Ref<RVWPStorage> RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
    RVPObjectContext* context, std::string_view text, RVWPStorageKind kind, RVSStylesheet* stylesheet,
    RVSStyle* paragraphStyle, RVSStyle* listStyle) {
    Ref<RVWPStorage> storage = adopt(new RVWPStorage(context, kind, Ref<RVSStylesheet>(stylesheet)));
    storage->setUpWithString_paragraphStyle_listStyle(text, paragraphStyle, listStyle);
    return storage;
}

void RVWPStorage::setUpWithString_paragraphStyle_listStyle(std::string_view text, RVSStyle* paragraphStyle,
                                                           RVSStyle* listStyle) {
    Ref<RVSStyle> style(paragraphStyle);
    // Without a given style or a stylesheet the style stays empty, and styleValue then answers an
    // empty value for what the character style does not set.
    if (!style && _stylesheet) style = _stylesheet->defaultStyleOfKind(RVSStyleKindParagraph);
    // This must come before replaceText, which gives these attributes to each paragraph it builds
    // in an empty text. Neither willModify nor a broadcast happens on this path.
    _emptyParagraph = {style, Ref<RVSStyle>(listStyle), 0};
    replaceText({0, 0}, obUTF16String(text));
}

// --- Ranges -------------------------------------------------------------------

OBRange RVWPStorage::clampRange(OBRange r, const char* method) const {
    // Brings a caller's range inside the text and reports it when it did not fit. In a text of 10
    // units {8, 5} becomes {8, 2} and {12, 1} becomes {10, 0}, so callers can go on with the
    // result but must expect it to be empty.
    const uint64_t n = length();
    // Tested first, so that n - r.location in the next check cannot wrap below zero.
    if (r.location > n) {
        OB_REPORT(method, "range {%llu, %llu} starts past the text's %llu units", (unsigned long long)r.location,
                  (unsigned long long)r.length, (unsigned long long)n);
        return {n, 0};
    }
    if (r.length > n - r.location) {  // no overflow: compares with what is left
        OB_REPORT(method, "range {%llu, %llu} runs past the text's %llu units", (unsigned long long)r.location,
                  (unsigned long long)r.length, (unsigned long long)n);
        return {r.location, n - r.location};
    }
    return r;
}

// --- Characters ---------------------------------------------------------------

char16_t RVWPStorage::characterAtIndex(uint64_t index) {
    auto run = _text.runAt(index);
    // Past the end there is no run to read from; the answer is then 0 with a report, so loops over
    // the text test length() before they call this.
    if (!run.value) {
        OB_REPORT("-[RVWPStorage characterAtIndex:]", "index %llu is past the text's %llu units",
                  (unsigned long long)index, (unsigned long long)length());
        return 0;
    }
    // The index counts from the start of the text and the run's string from run.start.
    return (*run.value)[size_t(index - run.start)];
}

std::u16string RVWPStorage::u16SubstringWithRange(OBRange range) {
    const OBRange r = clampRange(range, "-[RVWPStorage substringWithRange:]");
    std::u16string out;
    out.reserve(size_t(r.length));
    _text.forEach(r.location, r.end(), [&](const auto& run) {
        // The walk hands out whole runs, so the first and last are clipped to the range. For a run
        // {512, 512} and the range {1000, 100}, from is 1000 and to is 1024, which takes 24 units
        // at offset 488.
        const uint64_t from = std::max(run.start, r.location), to = std::min(run.start + run.length, r.end());
        out.append(*run.value, size_t(from - run.start), size_t(to - from));
    });
    return out;
}

std::string RVWPStorage::substringWithRange(OBRange range) { return obUTF8String(u16SubstringWithRange(range)); }

std::string RVWPStorage::stringEquivalentFromRange(OBRange range) {
    std::u16string text = u16SubstringWithRange(range);
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Attachment units are dropped, so the result can be shorter than the range and positions
        // in it are not storage positions.
        if (c == RVWPAttachmentCharacter) continue;
        out.push_back(isBreak(c) ? u'\n' : c);
    }
    return obUTF8String(out);
}

// --- Words, white space, selection ranges --------------------------------------

// The word tokens of the paragraph holding the index, within [index - before, index + after]
// widened so no surrogate pair is split, in storage positions. A word the cut splits is left
// out and the window shrunk before it, so a caller walking on from the window's edge finds it whole.
std::vector<OBRange> RVWPStorage::wordsInWindow(uint64_t index, uint64_t before, uint64_t after, OBRange* window) {
    // Words are looked for in one paragraph at a time and in a bounded window, so the cost does
    // not grow with the length of the paragraph. For an empty text the window stays empty too.
    std::vector<OBRange> words;
    *window = {index, 0};
    if (_text.empty()) return words;
    OBRange paragraph;
    paragraphAt(index, &paragraph);
    // Comparing before subtracting keeps an index near the start of the text from wrapping below
    // zero.
    uint64_t from = std::max(paragraph.location, index >= before ? index - before : 0);
    uint64_t to = std::min(paragraph.end(), index + after);
    // A window that starts on the second half of a surrogate pair is widened by one unit, and
    // likewise one that ends after a first half; half a pair would not survive the conversion to
    // UTF-8 below.
    if (from > paragraph.location && U16_IS_TRAIL(characterAtIndex(from))) --from;
    if (to < paragraph.end() && to > from && U16_IS_LEAD(characterAtIndex(to - 1))) ++to;
    for (OBRange w : obTokenRanges(obUTF8String(u16SubstringWithRange({from, to - from})), OBTokenUnit::Word))
        words.push_back({w.location + from, w.length});
    uint64_t keptFrom = from, keptTo = to;
    // A word that starts at from and fills the whole window is kept even though it may go on.
    // Dropping it would leave an empty window, and a caller that moves on to the window's end
    // would stay where it is.
    if (!words.empty() && to < paragraph.end() && words.back().end() == to && words.back().location > from) {
        keptTo = words.back().location;
        words.pop_back();
    }
    if (!words.empty() && from > paragraph.location && words.front().location == from && words.front().end() < keptTo) {
        keptFrom = words.front().end();
        words.erase(words.begin());
    }
    *window = {keptFrom, keptTo - keptFrom};
    return words;
}

OBRange RVWPStorage::wordAtCharIndex_includePreviousWord(uint64_t index, bool includePreviousWord) {
    // An index equal to the length is allowed, since it is the insertion point after the last
    // unit.
    if (index > length()) return OBInvalidRange;
    OBRange window;
    for (OBRange w : wordsInWindow(index, kWordWindow / 2, kWordWindow / 2, &window)) {
        if (w.location <= index && index < w.end()) return w;
        // Serves an insertion point just behind a word. In "one two" index 3 is the space: without
        // the flag there is no word there, with it the answer is {0, 3}. When two words meet at
        // the index, the earlier one is answered, because it comes first in the list.
        if (includePreviousWord && w.end() == index) return w;
    }
    return OBInvalidRange;
}

OBRange RVWPStorage::nextWordFromIndex_forward(uint64_t index, bool forward) {
    if (index > length()) return OBInvalidRange;
    OBRange window;
    if (forward) {
        for (uint64_t at = index; at < length(); at = window.end()) {
            for (OBRange w : wordsInWindow(at, 0, kWordWindow, &window))
                if (w.location > index) return w;
        }
        return OBInvalidRange;
    }
    for (uint64_t at = index; at > 0; at = window.location) {
        // Asking at at - 1 makes the window look into the paragraph before when at is the first
        // unit of a paragraph.
        std::vector<OBRange> words = wordsInWindow(at - 1, kWordWindow - 1, 1, &window);
        for (auto w = words.rbegin(); w != words.rend(); ++w)
            if (w->end() < index) return *w;
    }
    return OBInvalidRange;
}

bool RVWPStorage::isWhiteSpaceAtIndex(uint64_t index, bool includingBreaks) {
    const char16_t c = characterAtIndex(index);
    // Breaks are decided by the flag alone and before u_isUWhiteSpace is asked, because that
    // function counts characters such as the line feed as white space.
    return isBreak(c) ? includingBreaks : u_isUWhiteSpace(c);
}

OBRange RVWPStorage::whiteSpaceRangeAtCharIndex_includingBreaks(uint64_t index, bool includingBreaks) {
    // The length is tested first, so an index past the end gives OBInvalidRange without the report
    // characterAtIndex would make. From a white unit the range then grows both ways: in "a  b"
    // index 1 and index 2 both give {1, 2}.
    if (index >= length() || !isWhiteSpaceAtIndex(index, includingBreaks)) return OBInvalidRange;
    uint64_t from = index, to = index + 1;
    while (from > 0 && isWhiteSpaceAtIndex(from - 1, includingBreaks)) --from;
    while (to < length() && isWhiteSpaceAtIndex(to, includingBreaks)) ++to;
    return {from, to - from};
}

OBRange RVWPStorage::selectionRangeForCharIndex(uint64_t index) {
    // The index only decides whether there is an answer; the answer itself is the storage's whole
    // range for each valid index, the one equal to the length included.
    if (index > length()) {
        OB_REPORT("-[RVWPStorage selectionRangeForCharIndex:]", "index %llu is past the text's %llu units",
                  (unsigned long long)index, (unsigned long long)length());
        return OBInvalidRange;
    }
    return range();
}

uint64_t RVWPStorage::selectionRangeMaxForCharIndex(uint64_t index) {
    const OBRange r = selectionRangeForCharIndex(index);
    // The end of OBInvalidRange is no position, so a bad index is passed on as OBNotFound.
    return r.isNotFound() ? OBNotFound : r.end();
}

// --- Paragraphs ---------------------------------------------------------------

RVWPStorage::Paragraph* RVWPStorage::paragraphAt(uint64_t index, OBRange* range) {
    // An empty text has no runs, yet callers rely on getting a paragraph: _emptyParagraph stands
    // in with the range {0, 0}. So the result can be read without a null test.
    if (_text.empty()) {
        if (range) *range = {0, 0};
        return &_emptyParagraph;
    }
    // An index at or past the end means the last paragraph, also when the text ends in a break: in
    // "ab\n" index 3 still gives the paragraph {0, 3}. The pointer leads into the tree, so writing
    // through it changes the storage, and it must not be kept across a text edit, which erases and
    // rebuilds runs.
    auto run = _paragraphs.runAt(std::min(index, length() - 1));
    if (range) *range = {run.start, run.length};
    return run.value;
}

uint64_t RVWPStorage::paragraphIndexAtCharIndex(uint64_t index) {
    if (_text.empty()) return 0;
    // The same clamping as in paragraphAt, so that number and paragraph agree for one index.
    return _paragraphs.runAt(std::min(index, length() - 1)).number;
}

OBRange RVWPStorage::textRangeForParagraphAtIndex(uint64_t paragraph) {
    // A number past the last paragraph gives an empty range at the end of the text, which
    // paragraphAt would take for the last paragraph; callers that must tell the two apart check
    // the count first.
    if (paragraph >= paragraphCount()) {
        OB_REPORT("-[RVWPStorage textRangeForParagraphAtIndex:]", "paragraph %llu is past the %llu paragraphs",
                  (unsigned long long)paragraph, (unsigned long long)paragraphCount());
        return {length(), 0};
    }
    if (_text.empty()) return {0, 0};
    auto run = _paragraphs.runNumber(paragraph);
    return {run.start, run.length};
}

OBRange RVWPStorage::paragraphIndexRangeForCharRange(OBRange range) {
    const OBRange r = clampRange(range, "-[RVWPStorage paragraphIndexRangeForCharRange:]");
    const uint64_t first = paragraphIndexAtCharIndex(r.location);
    // The last unit inside the range decides, not its end. In "ab\ncd" the range {0, 3} holds only
    // the first paragraph and gives {0, 1}, while {0, 4} reaches unit 3 and gives {0, 2}. An empty
    // range counts the one paragraph it stands in.
    const uint64_t last = r.length ? paragraphIndexAtCharIndex(r.end() - 1) : first;
    return {first, last - first + 1};
}

Ref<RVSStyle> RVWPStorage::paragraphStyleAtCharIndex_effectiveRange(uint64_t index, OBRange* effectiveRange) {
    return paragraphAt(index, effectiveRange)->style;
}

Ref<RVSStyle> RVWPStorage::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) {
    // Clamped before the lookup, so a number past the end gives the last paragraph's style and no
    // report.
    const OBRange r = textRangeForParagraphAtIndex(std::min(paragraph, paragraphCount() - 1));
    return paragraphAt(r.location, effectiveRange)->style;
}

Ref<RVSStyle> RVWPStorage::listStyleAtCharIndex_effectiveRange(uint64_t index, OBRange* effectiveRange) {
    return paragraphAt(index, effectiveRange)->listStyle;
}

uint64_t RVWPStorage::paragraphLevelAtCharIndex(uint64_t index) { return paragraphAt(index, nullptr)->level; }

Ref<RVSStyle> RVWPStorage::characterStyleAtCharIndex_effectiveRange(uint64_t index, OBRange* effectiveRange) {
    auto run = _characterStyles.runAt(index);
    // Unlike paragraphAt, this does not fall back to the last unit: at or past the end there is no
    // style and the range is {length, 0}. A unit without a character style gives an empty Ref too,
    // but with the range of its run.
    if (!run.value) {
        if (effectiveRange) *effectiveRange = {length(), 0};
        return {};
    }
    if (effectiveRange) *effectiveRange = {run.start, run.length};
    return obCast<RVSStyle>(*run.value);
}

namespace {
constexpr int32_t kFontName = 16, kFontSize = 17, kBold = 19, kListLabelTypes = 180;
constexpr double kDefaultFontSize = 12;
}  // namespace

uint64_t RVWPStorage::listNumberForParagraphIndex_numberingData(uint64_t paragraph, RVWPListNumberingData* data) {
    // Cleared first, so the early returns leave no old values in the caller's struct.
    if (data) *data = {};
    if (paragraph >= paragraphCount()) {
        OB_REPORT("-[RVWPStorage listNumberForParagraphIndex:numberingData:]", "paragraph %llu is past the %llu paragraphs",
                  (unsigned long long)paragraph, (unsigned long long)paragraphCount());
        return 0;
    }
    const Paragraph& item = *paragraphAt(textRangeForParagraphAtIndex(paragraph).location, nullptr);
    if (!item.listStyle) return 0;
    uint64_t number = 1;
    // Counts back over the items before this one. With levels 0, 1, 1, 0 in one list style, the
    // last paragraph passes over the two deeper items, counts the first and gets 2; the third
    // counts the second, stops at the shallower first and gets 2 as well. The walk is linear, so
    // numbering a long list item by item costs the square of its length.
    for (uint64_t before = paragraph; before-- > 0;) {
        const Paragraph& p = *paragraphAt(textRangeForParagraphAtIndex(before).location, nullptr);
        // Styles are compared as objects, so a paragraph with another list style, or with none,
        // ends the list and numbering starts again at 1 after it.
        if (p.listStyle != item.listStyle || p.level < item.level) break;
        number += p.level == item.level;
    }
    if (data) {
        const OBValue types = item.listStyle->valueForProperty(kListLabelTypes);
        // The label types are an array with one entry for each level; a level beyond its end, or a
        // style without the array, gives 0.
        const bool given = types.isArray() && item.level < types.array().size();
        *data = {given ? types.array()[size_t(item.level)].intValue() : 0, item.level, number > 1};
    }
    return number;
}

uint64_t RVWPStorage::listStyleCount() {
    // Counts stretches of list style, not different styles. Neighbouring paragraphs that share a
    // style come as one run, so A, A, none, A gives 2.
    uint64_t count = 0;
    enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindListStyle, range(),
                                                    [&](OBObject* style, OBRange) { count += style != nullptr; });
    return count;
}

OBValue RVWPStorage::styleValue(int32_t property, uint64_t index, RVSStyle* paragraphStyle, OBRange* effectiveRange) {
    // The character style wins over the paragraph style. effectiveRange goes in as well as out:
    // the caller sets it to the paragraph's range, and this narrows it to the character run.
    OBRange characterRun;
    Ref<RVSStyle> character = characterStyleAtCharIndex_effectiveRange(index, &characterRun);
    // The narrowing happens even when the value comes from the paragraph, because the neighbouring
    // run may override it: the paragraph {0, 10} and the run {4, 3} give {4, 3}. At the end of the
    // text the run is empty and the paragraph's range is left as it is.
    if (effectiveRange && !characterRun.isNotFound() && characterRun.length) {
        const uint64_t from = std::max(effectiveRange->location, characterRun.location);
        const uint64_t to = std::min(effectiveRange->end(), characterRun.end());
        *effectiveRange = {from, to > from ? to - from : 0};
    }
    if (character && character->containsProperty(property)) return character->valueForProperty(property);
    return paragraphStyle ? paragraphStyle->valueForProperty(property) : OBValue();
}

OBValue RVWPStorage::valueForProperty_atCharIndex_effectiveRange(int32_t property, uint64_t index,
                                                                 OBRange* effectiveRange) {
    OBRange paragraph;
    Ref<RVSStyle> style = paragraphAt(index, &paragraph)->style;
    // Has to be set before styleValue, which only narrows what it finds there.
    if (effectiveRange) *effectiveRange = paragraph;
    return styleValue(property, index, style.get(), effectiveRange);
}

Ref<RVUFont> RVWPStorage::createFontAtCharIndex_scaleTextPercent_effectiveRange_styleProvider(
    uint64_t index, uint64_t percent, OBRange* effectiveRange, OBObject* styleProvider) {
    OBRange paragraph;
    Ref<RVSStyle> style = paragraphAt(index, &paragraph)->style;
    static const OBSel providerStyle = obSel("paragraphStyleAtParIndex:effectiveRange:");
    // A provider that answers the selector replaces the paragraph style alone, and is asked by
    // paragraph number; character styles still come from this storage. The null is cast so that
    // the argument is passed as the pointer the selector takes.
    if (styleProvider && obRespondsToSelector(styleProvider, providerStyle))
        style = obSend<Ref<RVSStyle>>(styleProvider, providerStyle, paragraphIndexAtCharIndex(index), (OBRange*)nullptr);
    // The three lookups share one range, so it ends up as the stretch over which name, size and
    // bold all hold.
    OBRange effective = paragraph;
    const OBValue name = styleValue(kFontName, index, style.get(), &effective);
    const OBValue size = styleValue(kFontSize, index, style.get(), &effective);
    const OBValue bold = styleValue(kBold, index, style.get(), &effective);
    if (effectiveRange) *effectiveRange = effective;
    // The percentage scales the default size too: with no size set, 150 percent gives 12 * 150 /
    // 100 = 18 points.
    const double points = (size.isNull() ? kDefaultFontSize : size.doubleValue()) * double(percent) / 100.0;
    return RVWPCreateFontWithName(name.string(), points, bold.boolValue());
}

Ref<RVUFont> RVWPCreateFontWithName(std::string_view name, double size, bool bold) {
    // An empty name, or one no font is found for, falls through to the system font. Only there
    // does bold count; a named font is answered as its name says.
    Ref<RVUFont> font = name.empty() ? nullptr : RVUFont::fontWithName_size(name, size);
    if (font) return font;
    return bold ? RVUFont::boldSystemFontOfSize(size) : RVUFont::systemFontOfSize(size);
}

double RVWPStorage::filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(OBRange* effectiveRange,
                                                                                    OBObject* filterDelegate) {
    // Sent by selector instead of calling the impl_ method, so an implementation registered for
    // the object's own class is the one that answers. The string must match the one in obRegister.
    // The wrappers below work in the same way.
    static const OBSel sel = obSel("filteredGlyphlineAttributesFontScaleEffectiveRange:filterDelegate:");
    return obSend<double>(this, sel, effectiveRange, filterDelegate);
}

OBDictionary RVWPStorage::createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(
    const OBDictionary& attributes, OBRange* effectiveRange, OBObject* filterDelegate) {
    static const OBSel sel = obSel("createFilteredGlyphlineAttributes:effectiveRange:filterDelegate:");
    return obSend<OBDictionary>(this, sel, attributes, effectiveRange, filterDelegate);
}

void RVWPStorage::enumerateAttributeRunsOfKind_inRange_usingBlock(
    int32_t kind, OBRange range, const std::function<void(OBObject*, OBRange)>& block) {
    const OBRange r = clampRange(range, "-[RVWPStorage enumerateAttributeRunsOfKind:inRange:usingBlock:]");
    if (!block || r.length == 0) return;
    // Neighbouring runs with one value are joined before the block sees them. A over {0, 3} and
    // {3, 2} and nothing over {5, 1}, asked for {1, 5}, give A over {1, 4} and then null over {5,
    // 1}.
    OBObject* pending = nullptr;
    OBRange pendingRange{r.location, 0};
    auto add = [&](OBObject* value, uint64_t start, uint64_t end) {
        start = std::max(start, r.location);
        end = std::min(end, r.end());
        // The length tells whether a run is waiting; the pointer cannot, since null is a real
        // value that stands for no style.
        if (pendingRange.length && value == pending) {
            pendingRange.length = end - pendingRange.location;
            return;
        }
        // The block runs while the tree is still being walked, so it must not edit the storage.
        // The enumerations of attachments and smart fields collect first and do allow that.
        if (pendingRange.length) block(pending, pendingRange);
        pending = value;
        pendingRange = {start, end - start};
    };
    if (kind == RVWPAttributeKindCharacterStyle) {
        _characterStyles.forEach(r.location, r.end(),
                                 [&](const auto& run) { add(run.value->get(), run.start, run.start + run.length); });
    } else if (kind == RVWPAttributeKindParagraphStyle || kind == RVWPAttributeKindListStyle) {
        _paragraphs.forEach(r.location, r.end(), [&](const auto& run) {
            OBObject* value = kind == RVWPAttributeKindParagraphStyle ? run.value->style.get() : run.value->listStyle.get();
            add(value, run.start, run.start + run.length);
        });
    } else {
        OB_REPORT("-[RVWPStorage enumerateAttributeRunsOfKind:inRange:usingBlock:]", "no attribute runs of kind %d", kind);
        return;
    }
    // The last run has no successor to push it out, so it is handed over here.
    if (pendingRange.length) block(pending, pendingRange);
}

// --- Edits ----------------------------------------------------------------------

void RVWPStorage::replaceCharactersInRange_withString(OBRange range, std::string_view text) {
    replaceCharactersInRange_withU16String(range, obUTF16String(text));
}

void RVWPStorage::replaceCharactersInRange_withU16String(OBRange range, std::u16string_view text) {
    const OBRange r = clampRange(range, "-[RVWPStorage replaceCharactersInRange:withString:]");
    // Nothing to remove and nothing to add: the storage is neither marked as modified nor is
    // anything broadcast.
    if (r.length == 0 && text.empty()) return;
    willModify();
    replaceText(r, text);
    // Observers get the range as it is after the edit and the change in length: five units in
    // place of {2, 3} are told as {2, 5} with a delta of 2.
    broadcast({r.location, text.size()}, int64_t(text.size()) - int64_t(r.length), RVWPStorageBroadcastKindText);
}

void RVWPStorage::insertGap(RVWPRunTree<Ref<OBObject>, ObjectTraits>& tree, uint64_t position, uint64_t n,
                            bool growInside) {
    // Only a position strictly inside a run makes it grow. At the edge between two runs the new
    // units get an empty value, so text typed right before or after a link does not become part of
    // it.
    if (growInside && position > 0 && position < tree.length()) {
        auto before = tree.runAt(position - 1);
        if (*before.value && before.start + before.length > position) {  // inside one field: it grows
            tree.grow(position, n);
            return;
        }
    }
    tree.insert(position, Ref<OBObject>(), n);
}

void RVWPStorage::replaceText(OBRange r, std::u16string_view text) {
    // The old length is kept because the paragraph tree is still in old positions until the end,
    // while the other trees change on the way.
    const uint64_t oldLength = length();
    // The paragraphs the change touches: from the one holding the start to the one
    // holding the first unit after the range (whose break the change keeps).
    Paragraph attributes = _emptyParagraph;
    uint64_t regionStart = r.location, regionEnd = r.location;
    if (oldLength > 0) {
        // At the end of the text no unit lies at the location, so the last paragraph is taken. Its
        // attributes are copied, as the run itself is erased further down, and they go to each
        // paragraph that is rebuilt: removing the break of "ab\ncd" leaves one paragraph with the
        // attributes of the first.
        auto first = _paragraphs.runAt(r.location < oldLength ? r.location : oldLength - 1);
        attributes = *first.value;
        // Text added behind a final break starts a new paragraph. The finished one keeps its run,
        // and the new text only takes over its attributes.
        const bool afterFinalBreak = r.location == oldLength && isParagraphBreak(characterAtIndex(oldLength - 1));
        regionStart = afterFinalBreak ? oldLength : first.start;
        if (r.end() < oldLength) {
            auto last = _paragraphs.runAt(r.end());
            regionEnd = last.start + last.length;
        } else {
            regionEnd = oldLength;
        }
    }
    std::vector<Ref<OBObject>> removedAttachments, removedFields;
    if (r.length) {
        // The trees are cut over the same range, one after the other; leaving one out would shift
        // its values against the text from here on.
        _text.erase(r.location, r.length);
        _characterStyles.erase(r.location, r.length);
        // The objects are only collected here, and the Refs keep them alive until objectsRemoved
        // can detach them.
        _attachments.erase(r.location, r.length, [&](Ref<OBObject>& v) { if (v) removedAttachments.push_back(v); });
        _fields.erase(r.location, r.length, [&](Ref<OBObject>& v) { if (v) removedFields.push_back(v); });
        // A field cut in two by the erase keeps both halves as one run again only when they meet.
        std::erase_if(removedFields, [&](const Ref<OBObject>& f) { return findObject(_fields, f.get(), nullptr) != OBNotFound; });
    }
    if (!text.empty()) {
        // Long text goes in as several runs: 1300 units become 512, 512 and 276. A run may end
        // between the halves of a surrogate pair, so single runs are not to be converted to UTF-8
        // on their own.
        for (size_t at = 0; at < text.size(); at += kChunk) {
            const size_t n = std::min(kChunk, text.size() - at);
            _text.insert(r.location + at, std::u16string(text.substr(at, n)), n);
        }
        // New text takes the character style of the unit before it. At the start of the text there
        // is none, so it takes that of the unit now first, and no style when the text is empty.
        // This must be read after the erase and before the insert.
        const Ref<OBObject> typing = r.location > 0 ? *_characterStyles.runAt(r.location - 1).value
                                                    : (_characterStyles.empty() ? Ref<OBObject>()
                                                                                : *_characterStyles.runAt(0).value);
        _characterStyles.insert(r.location, typing, text.size());
        // Attachments get an empty stretch, even for attachment characters; insertAttachment puts
        // its object there afterwards. A field around the position grows instead.
        insertGap(_attachments, r.location, text.size(), false);
        insertGap(_fields, r.location, text.size(), true);
    }
    // The paragraph tree has not been touched so far, so the region is still valid in old
    // positions. It is cut out whole and built again from the new text.
    _paragraphs.erase(regionStart, regionEnd - regionStart);
    // The region's end moves by the change in length: in "ab\ncd" with {1, 2} replaced by "X" the
    // region {0, 5} ends at 5 - 2 + 1 = 4, and "aXcd" becomes one paragraph.
    rebuildParagraphs(regionStart, regionEnd - r.length + text.size(), attributes);
    // Comes last, when the trees agree again, because detaching objects calls code outside this
    // method.
    objectsRemoved(removedAttachments, removedFields);
}

void RVWPStorage::rebuildParagraphs(uint64_t regionStart, uint64_t regionEnd, const Paragraph& attributes) {
    // The attributes of the last paragraph edited are kept, so text typed after everything was
    // deleted still gets its style, list and level.
    if (length() == 0) {
        _emptyParagraph = attributes;
        return;
    }
    const std::u16string region = u16SubstringWithRange({regionStart, regionEnd - regionStart});
    uint64_t pieceStart = 0, at = regionStart;
    for (size_t i = 0; i < region.size(); ++i) {
        // Each piece includes its break: "a\nb" gives the runs {0, 2} and {2, 1}. Units without a
        // final break become a run after the loop, and a text that ends in a break gets no empty
        // run behind it.
        if (!isParagraphBreak(region[i])) continue;
        _paragraphs.insert(at, attributes, i + 1 - pieceStart);
        at += i + 1 - pieceStart;
        pieceStart = i + 1;
    }
    if (pieceStart < region.size()) _paragraphs.insert(at, attributes, region.size() - pieceStart);
}

void RVWPStorage::objectsRemoved(const std::vector<Ref<OBObject>>& attachments, const std::vector<Ref<OBObject>>& fields) {
    Ref<RVKDocumentRoot> root = documentRoot();
    for (const auto& object : attachments) {
        // The cast is unchecked, so nothing but attachments may be put in _attachments, and
        // nothing but smart fields in _fields.
        auto* attachment = static_cast<RVWPAttachment*>(object.get());
        RVKRemoveFromDocumentRoot(attachment, root.get(), [&] { attachment->setParentStorage(nullptr); });
    }
    for (const auto& object : fields) {
        static_cast<RVWPSmartField*>(object.get())->setParentStorage(nullptr);
        // _fieldCount counts fields, not units or runs. It goes up in addSmartField_toRange and
        // down here and in removeSmartField, once for each field.
        --_fieldCount;
    }
}

void RVWPStorage::setCharacterStyle_range(RVSStyle* style, OBRange range) {
    const OBRange r = clampRange(range, "-[RVWPStorage setCharacterStyle:range:undoTransaction:]");
    if (r.length == 0) return;
    willModify();
    // The stretch is erased and put back at the same length, which keeps the tree as long as the
    // text. A null style takes the character style off.
    _characterStyles.erase(r.location, r.length);
    _characterStyles.insert(r.location, Ref<OBObject>(style), r.length);
    broadcast(r, 0, RVWPStorageBroadcastKindAttributes);
}

void RVWPStorage::forEachParagraph(OBRange paragraphs, const std::function<void(Paragraph&)>& block) {
    const uint64_t count = paragraphCount();
    // Compares with what is left after the location, so a very large length cannot overflow. A
    // range that starts past the end changes nothing; one that only runs over is cut.
    if (paragraphs.location >= count || paragraphs.length > count - paragraphs.location) {
        OB_REPORT("-[RVWPStorage applyObject:toParagraphIndexRange:forKind:undoTransaction:]",
                  "paragraphs {%llu, %llu} run past the %llu paragraphs", (unsigned long long)paragraphs.location,
                  (unsigned long long)paragraphs.length, (unsigned long long)count);
        if (paragraphs.location >= count) return;
        paragraphs.length = count - paragraphs.location;
    }
    willModify();
    // With no runs to change, the attributes go to _emptyParagraph, from which replaceText gives
    // them to the first text put in.
    if (_text.empty()) {
        block(_emptyParagraph);
    } else {
        for (uint64_t p = paragraphs.location; p < paragraphs.end(); ++p) block(*_paragraphs.runNumber(p).value);
    }
    const OBRange first = textRangeForParagraphAtIndex(paragraphs.location);
    const OBRange last = textRangeForParagraphAtIndex(paragraphs.end() - 1);
    // Observers get the text from the first paragraph's start to the last one's end. The delta is
    // 0, as only attributes changed.
    broadcast({first.location, last.end() - first.location}, 0, RVWPStorageBroadcastKindAttributes);
}

void RVWPStorage::applyObject_toParagraphIndexRange_forKind(RVSStyle* style, OBRange paragraphs, int32_t kind) {
    // Character styles are refused because they belong to text ranges, not to whole paragraphs;
    // setCharacterStyle_range sets those.
    if (kind != RVWPAttributeKindParagraphStyle && kind != RVWPAttributeKindListStyle) {
        OB_REPORT("-[RVWPStorage applyObject:toParagraphIndexRange:forKind:undoTransaction:]",
                  "kind %d is not a paragraph attribute", kind);
        return;
    }
    forEachParagraph(paragraphs, [&](Paragraph& p) {
        (kind == RVWPAttributeKindParagraphStyle ? p.style : p.listStyle) = Ref<RVSStyle>(style);
    });
}

void RVWPStorage::setParagraphLevel_forParagraphIndexRange(uint64_t level, OBRange paragraphs) {
    forEachParagraph(paragraphs, [&](Paragraph& p) { p.level = level; });
}

void RVWPStorage::styleDidChangeInRange(OBRange range) {
    // Only the look of the range has changed, not the storage, so willModify is not called.
    broadcast(clampRange(range, "-[RVWPStorage styleDidChangeInRange:]"), 0, RVWPStorageBroadcastKindStyleChanged);
}

void RVWPStorage::broadcast(OBRange range, int64_t delta, int32_t kind) {
    _broadcaster->broadcastStorage_didChangeRange_delta_broadcastKind(this, range, delta, kind);
}

// --- Attachments ----------------------------------------------------------------

bool RVWPStorage::insertAttachment_atCharIndex(RVWPAttachment* attachment, uint64_t index) {
    // An attachment has one parent storage at a time and must leave the first before it can go
    // into another.
    if (!attachment || attachment->parentStorage()) {
        OB_REPORT("-[RVWPStorage insertAttachment:atCharIndex:]", "the attachment is missing or already in a storage");
        return false;
    }
    const OBRange r = clampRange({index, 0}, "-[RVWPStorage insertAttachment:atCharIndex:]");
    Ref<RVKDocumentRoot> root = documentRoot();
    willModify();
    RVKAddToDocumentRoot(attachment, root.get(), [&] {
        // The order matters: replaceText makes room in all the trees and leaves one empty unit in
        // _attachments, which is then exchanged for the object. Before that there is no unit for
        // the object to lie on.
        replaceText(r, std::u16string(1, RVWPAttachmentCharacter));
        _attachments.erase(r.location, 1);
        _attachments.insert(r.location, Ref<OBObject>(attachment), 1);
        attachment->setParentStorage(this);
    });
    broadcast({r.location, 1}, 1, RVWPStorageBroadcastKindAttachments);
    return true;
}

bool RVWPStorage::rangeContainsAttachment(OBRange range) {
    const OBRange r = clampRange(range, "-[RVWPStorage rangeContainsAttachment:]");
    bool found = false;
    // Looks for the attachment character in the text, not for objects, so a character that came in
    // as plain text counts as well. Each run is clipped, so units just outside the range do not
    // count.
    _text.forEach(r.location, r.end(), [&](const auto& run) {
        const uint64_t from = std::max(run.start, r.location), to = std::min(run.start + run.length, r.end());
        if (!found) found = std::u16string_view(*run.value).substr(size_t(from - run.start), size_t(to - from)).find(RVWPAttachmentCharacter) != std::u16string_view::npos;
    });
    return found;
}

Ref<RVWPAttachment> RVWPStorage::attachmentAtCharIndex(uint64_t index) {
    auto run = _attachments.runAt(index);
    return run.value ? obCast<RVWPAttachment>(*run.value) : Ref<RVWPAttachment>();
}

uint64_t RVWPStorage::findObject(RVWPRunTree<Ref<OBObject>, ObjectTraits>& tree, const OBObject* object,
                                 uint64_t* runLength) {
    // The walk goes over all the runs and keeps the first match, so the cost grows with the number
    // of runs. runLength is left alone when nothing is found, which is why callers start it at 0.
    uint64_t found = OBNotFound;
    tree.forEach(0, tree.length(), [&](const auto& run) {
        if (found == OBNotFound && run.value->get() == object) {
            found = run.start;
            if (runLength) *runLength = run.length;
        }
    });
    return found;
}

uint64_t RVWPStorage::findCharIndexForAttachment(const RVWPAttachment* attachment) {
    return attachment ? findObject(_attachments, attachment, nullptr) : OBNotFound;
}

OBRange RVWPStorage::attachmentIndexRangeForTextRange(OBRange range) {
    const OBRange r = clampRange(range, "-[RVWPStorage attachmentIndexRangeForTextRange:]");
    // The count before the start is the first index, and the difference is the number inside: 2
    // before the start and 5 before the end give {2, 3}.
    const uint64_t before = _attachments.weightBefore(r.location);
    const uint64_t through = _attachments.weightBefore(r.end());
    return {before, through - before};
}

void RVWPStorage::enumerateAttachmentsInTextRange_usingBlock(
    OBRange range, const std::function<void(RVWPAttachment*, uint64_t)>& block) {
    const OBRange r = clampRange(range, "-[RVWPStorage enumerateAttachmentsInTextRange:usingBlock:]");
    if (!block) return;
    // Holds references, so an attachment the block removes stays alive until its turn is over. The
    // positions are those from before the first call and do not follow what the block edits.
    std::vector<std::pair<Ref<RVWPAttachment>, uint64_t>> found;
    _attachments.forEach(r.location, r.end(), [&](const auto& run) {
        if (*run.value && run.start >= r.location) found.emplace_back(obCast<RVWPAttachment>(*run.value), run.start);
    });
    for (auto& [attachment, index] : found) block(attachment.get(), index);  // the block may edit the storage
}

uint64_t RVWPStorage::footnoteCount() { return autoNumberFootnoteCountForRange(range()); }

uint64_t RVWPStorage::autoNumberFootnoteCountForRange(OBRange range) {
    uint64_t count = 0;
    enumerateAttachmentsInTextRange_usingBlock(range, [&](RVWPAttachment* a, uint64_t) { count += a->isFootnoteReference(); });
    return count;
}

Ref<RVWPFootnoteReferenceAttachment> RVWPStorage::footnoteAtFootnoteIndex_outCharIndex(uint64_t footnote,
                                                                                        uint64_t* charIndex) {
    Ref<RVWPFootnoteReferenceAttachment> found;
    uint64_t seen = 0;
    enumerateAttachmentsInTextRange_usingBlock(range(), [&](RVWPAttachment* a, uint64_t index) {
        // Footnotes are numbered from 0 in text order. The tests stop at the first that holds, so
        // seen goes up only for footnote references: asked for 2, the first two are passed over
        // and the third is taken.
        if (found || !a->isFootnoteReference() || seen++ != footnote) return;
        found = Ref<RVWPFootnoteReferenceAttachment>(static_cast<RVWPFootnoteReferenceAttachment*>(a));
        if (charIndex) *charIndex = index;
    });
    // Set on failure as well, so the caller never reads an old position.
    if (!found && charIndex) *charIndex = OBNotFound;
    return found;
}

std::vector<Ref<RVWPStorage>> RVWPStorage::footnoteStorages() {
    std::vector<Ref<RVWPStorage>> storages;
    enumerateAttachmentsInTextRange_usingBlock(range(), [&](RVWPAttachment* a, uint64_t) {
        if (!a->isFootnoteReference()) return;
        // References without a contained storage are left out, so a place in this list need not be
        // the footnote's index.
        if (auto& contained = static_cast<RVWPFootnoteReferenceAttachment*>(a)->containedStorage())
            storages.push_back(contained);
    });
    return storages;
}

uint64_t RVWPStorage::footnoteIndexForFootnote(RVWPAttachment* footnote) {
    uint64_t number = 0, found = OBNotFound;
    enumerateAttachmentsInTextRange_usingBlock(range(), [&](RVWPAttachment* a, uint64_t) {
        if (found != OBNotFound || !a->isFootnoteReference()) return;
        // Compared as an object and numbered as in footnoteAtFootnoteIndex_outCharIndex, so one
        // undoes the other. An attachment from elsewhere, or null, gives OBNotFound.
        if (a == footnote) found = number;
        ++number;
    });
    return found;
}

// --- Smart fields -------------------------------------------------------------

void RVWPStorage::setDisallowedSmartFieldKinds(std::set<int32_t> kinds) {
    _disallowedFieldKinds = std::move(kinds);
    // Collected first, because removeSmartField changes the tree being walked. The stored kinds
    // also make addSmartField_toRange refuse such fields from now on.
    std::vector<Ref<RVWPSmartField>> filtered;
    _fields.forEach(0, _fields.length(), [&](const auto& run) {
        auto field = obCast<RVWPSmartField>(*run.value);
        if (field && _disallowedFieldKinds.contains(field->attributeKind())) filtered.push_back(field);
    });
    for (auto& field : filtered) removeSmartField(field.get());
}

bool RVWPStorage::addSmartField_toRange(RVWPSmartField* field, OBRange range) {
    const OBRange r = clampRange(range, "-[RVWPStorage addSmartField:toRange:]");
    // The null test comes first, as the later ones call the field. A field already in a storage is
    // refused, since it can have only one parent.
    if (!field || r.length == 0 || _disallowedFieldKinds.contains(field->attributeKind()) || field->parentStorage()) {
        OB_REPORT("-[RVWPStorage addSmartField:toRange:]", "the field is missing, empty, of a disallowed kind or placed");
        return false;
    }
    // Fields do not overlap, so old ones in the way are removed whole and not trimmed: a new field
    // over {4, 2} drops one over {0, 10}. The Refs are needed because the tree may hold the last
    // reference, and removeSmartField still uses the field after erasing it there.
    std::vector<Ref<RVWPSmartField>> overlapped;
    _fields.forEach(r.location, r.end(), [&](const auto& run) {
        if (*run.value) overlapped.push_back(obCast<RVWPSmartField>(*run.value));
    });
    for (auto& old : overlapped) removeSmartField(old.get());
    willModify();
    _fields.erase(r.location, r.length);
    _fields.insert(r.location, Ref<OBObject>(field), r.length);
    field->setParentStorage(this);
    ++_fieldCount;
    broadcast(r, 0, RVWPStorageBroadcastKindSmartFields);
    return true;
}

void RVWPStorage::removeSmartField(RVWPSmartField* field) {
    uint64_t n = 0;
    const uint64_t at = field ? findObject(_fields, field, &n) : OBNotFound;
    if (at == OBNotFound) return;
    willModify();
    // The text stays; only the field goes. The empty stretch put back keeps the tree as long as
    // the text.
    _fields.erase(at, n);
    _fields.insert(at, Ref<OBObject>(), n);
    field->setParentStorage(nullptr);
    --_fieldCount;
    broadcast({at, n}, 0, RVWPStorageBroadcastKindSmartFields);
}

OBRange RVWPStorage::rangeOfSmartField(const RVWPSmartField* field) {
    uint64_t n = 0;
    const uint64_t at = field ? findObject(_fields, field, &n) : OBNotFound;
    return at == OBNotFound ? OBInvalidRange : OBRange{at, n};
}

void RVWPStorage::enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(
    int32_t kind, OBRange range, const std::function<void(RVWPSmartField*, OBRange)>& block) {
    const OBRange r = clampRange(range, "-[RVWPStorage enumerateSmartFieldsWithAttributeKind:inRange:usingBlock:]");
    if (!block) return;
    std::vector<std::pair<Ref<RVWPSmartField>, OBRange>> found;
    // An empty range still meets the field around its location.
    _fields.forEach(r.location, std::max(r.end(), std::min(r.location + 1, length())), [&](const auto& run) {
        auto field = *run.value ? obCast<RVWPSmartField>(*run.value) : nullptr;
        // Gives the field's full range, even where it reaches outside the one asked for. The empty
        // range {5, 0} looks at unit 5 and so meets a field over {4, 6}, but {10, 0} does not, as
        // that field ends there.
        if (field && field->attributeKind() == kind) found.emplace_back(field, OBRange{run.start, run.length});
    });
    for (auto& [field, fieldRange] : found) block(field.get(), fieldRange);  // the block may edit the storage
}

Ref<RVWPSmartField> RVWPStorage::smartFieldAtCharIndex_attributeKind_effectiveRange(uint64_t index, int32_t kind,
                                                                                   OBRange* effectiveRange) {
    auto run = _fields.runAt(index);
    Ref<RVWPSmartField> field = run.value ? obCast<RVWPSmartField>(*run.value) : nullptr;
    // Without a field of that kind, effectiveRange still tells how far the run found there goes,
    // so a caller can skip it in one go. Past the end it is {length, 0}.
    if (!field || field->attributeKind() != kind) {
        if (effectiveRange) *effectiveRange = run.value ? OBRange{run.start, run.length} : OBRange{length(), 0};
        return {};
    }
    if (effectiveRange) *effectiveRange = {run.start, run.length};
    return field;
}

void RVWPStorage::setOwningAttachment(RVPObject* attachment) {
    // Setting the same owner again does not mark the storage as modified. The owner is held
    // weakly, so the storage does not keep it alive.
    if (attachment && attachment == owningAttachment().get()) return;
    willModify();
    _owningAttachment = attachment ? Weak<RVPObject>(attachment) : Weak<RVPObject>();
}

// --- Search ---------------------------------------------------------------------

Ref<RVWPSearch> RVWPStorage::searchInRange_forString_options_onHit(OBRange range, std::string_view needle,
                                                                   uint64_t options, RVWPSearch::HitBlock onHit,
                                                                   uint64_t positionsPerStep) {
    const OBRange r = clampRange(range, "-[RVWPStorage searchInRange:forString:options:onHit:]");
    // Nothing is searched yet: the caller steps the result with continueSearch. The search does
    // not keep this storage alive, so the caller has to.
    return RVWPSearch::make(this, r, obUTF16String(needle), options, std::move(onHit), positionsPerStep);
}

OBRange RVWPStorage::rangeOfString_searchOptions_range(std::string_view needle, uint64_t options, OBRange range,
                                                       bool backwards) {
    OBRange found = OBInvalidRange;
    Ref<RVWPSearch> search = searchInRange_forString_options_onHit(range, needle, options, [&](RVWPSearchReference* hit) {
        // One step can bring several hits. Going forwards the first is kept, and going backwards
        // each later one replaces it.
        if (backwards || found.isNotFound()) found = hit->selection()->range();
    });
    // Backwards still reads the range from the front to its end, so hits are those of a forward
    // search: "aa" in "aaa" gives {0, 2} and not {1, 2}. An empty needle is complete at once and
    // leaves OBInvalidRange.
    while (!search->continueSearch() && (backwards || found.isNotFound())) {
    }
    return found;
}

// --- Substorages ------------------------------------------------------------------

Ref<RVWPStorage> RVWPStorage::newSubstorageWithRange_storageContext_objectsContext_flags(
    OBRange range, RVPObjectContext* storageContext, RVPObjectContext* objectsContext, uint64_t) {
    // Builds the copy in layers: the text first, which gives each tree its length, then character
    // styles, paragraph attributes, attachments and links laid over it. Positions are moved back
    // by r.location throughout.
    const OBRange r = clampRange(range, "-[RVWPStorage newSubstorageWithRange:storageContext:objectsContext:flags:]");
    Ref<RVWPStorage> sub = adopt(new RVWPStorage(storageContext ? storageContext : context(), _kind, _stylesheet));
    // Gives the text its first attributes, and keeps them for the copy when the range is empty.
    sub->_emptyParagraph = *paragraphAt(r.location, nullptr);
    sub->replaceText({0, 0}, u16SubstringWithRange(r));
    _characterStyles.forEach(r.location, r.end(), [&](const auto& run) {
        // Runs are clipped to the range and then shifted: the run {3, 6} in the range {5, 10} is
        // cut to 5 up to 9 and lands on {0, 4}.
        const uint64_t from = std::max(run.start, r.location), to = std::min(run.start + run.length, r.end());
        sub->_characterStyles.erase(from - r.location, to - from);
        sub->_characterStyles.insert(from - r.location, *run.value, to - from);
    });
    _paragraphs.forEach(r.location, r.end(), [&](const auto& run) {
        // Both texts break at the same units, so the first unit of a source paragraph inside the
        // range finds its copy. A paragraph cut by the range's start lands on 0.
        const uint64_t from = std::max(run.start, r.location) - r.location;
        if (!sub->_text.empty() && from < sub->length()) *sub->_paragraphs.runAt(from).value = *run.value;
    });
    RVPObjectContext* objects = objectsContext ? objectsContext : sub->context();
    enumerateAttachmentsInTextRange_usingBlock(r, [&](RVWPAttachment* a, uint64_t index) {
        // A new object is made for each attachment, because the source still belongs to this
        // storage. It is built on the same drawable or contained storage, and a kind not tested
        // for here becomes a plain attachment.
        Ref<RVWPAttachment> copy;
        if (auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(a))
            copy = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(objects, drawable->drawable(), drawable->isAnchored());
        else if (auto* note = dynamic_cast<RVWPFootnoteReferenceAttachment*>(a))
            copy = RVWPFootnoteReferenceAttachment::makeWithContext_containedStorage(objects, note->containedStorage());
        else
            copy = RVWPAttachment::makeWithContext(objects);
        // Takes the place of the empty unit replaceText left under the attachment character. The
        // objects go straight into the tree, without RVKAddToDocumentRoot.
        sub->_attachments.erase(index - r.location, 1);
        sub->_attachments.insert(index - r.location, copy, 1);
        copy->setParentStorage(sub.get());
    });
    _fields.forEach(r.location, r.end(), [&](const auto& run) {
        auto link = obCast<RVWPHyperlinkField>(*run.value);
        // Only hyperlinks are carried over; the text of other fields arrives as plain text. A link
        // cut by the range covers just the part inside it.
        if (!link) return;
        const uint64_t from = std::max(run.start, r.location), to = std::min(run.start + run.length, r.end());
        sub->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(objects, link->url()).get(),
                                   {from - r.location, to - from});
    });
    return sub;
}

std::string RVWPStorage::layoutClass() {
    static const OBSel sel = obSel("layoutClass");
    return obSend<std::string>(this, sel);
}

std::string RVWPStorage::repClass() {
    static const OBSel sel = obSel("repClass");
    return obSend<std::string>(this, sel);
}

Ref<RVWPStorage> RVWPStorage::copyWithContext(RVPObjectContext* context) {
    // A null context means a copy within the storage's own context; text and objects go to the
    // same one.
    RVPObjectContext* into = context ? context : this->context();
    return newSubstorageWithRange_storageContext_objectsContext_flags(range(), into, into, 0);
}

void RVWPStorage::obRegister(OBRegistry& r) {
    // The selectors are looked up by these strings, so a renamed one must be changed in the
    // matching obSel call too. The dispatched ones lead to impl_ methods; pointing them at the
    // public wrappers, which send the same selector, would recurse without end.
    r.def<RVWPStorage, RVPObject>("RVWPStorage")
        .exposed("length", &RVWPStorage::length)
        .exposed("rangeContainsAttachment:", &RVWPStorage::rangeContainsAttachment)
        .exposed("copyWithContext:", &RVWPStorage::copyWithContext)
        .exposed("range", &RVWPStorage::range)
        .exposed("wpKind", &RVWPStorage::wpKind)
        .exposed("string", &RVWPStorage::string)
        .exposed("substringWithRange:", &RVWPStorage::substringWithRange)
        .exposed("stringEquivalentFromRange:", &RVWPStorage::stringEquivalentFromRange)
        .exposed("paragraphCount", &RVWPStorage::paragraphCount)
        .exposed("wordAtCharIndex:includePreviousWord:", &RVWPStorage::wordAtCharIndex_includePreviousWord)
        .exposed("nextWordFromIndex:forward:", &RVWPStorage::nextWordFromIndex_forward)
        .exposed("whiteSpaceRangeAtCharIndex:includingBreaks:", &RVWPStorage::whiteSpaceRangeAtCharIndex_includingBreaks)
        .exposed("selectionRangeForCharIndex:", &RVWPStorage::selectionRangeForCharIndex)
        .exposed("selectionRangeMaxForCharIndex:", &RVWPStorage::selectionRangeMaxForCharIndex)
        .exposed("paragraphIndexAtCharIndex:", &RVWPStorage::paragraphIndexAtCharIndex)
        .exposed("paragraphLevelAtCharIndex:", &RVWPStorage::paragraphLevelAtCharIndex)
        .exposed("textRangeForParagraphAtIndex:", &RVWPStorage::textRangeForParagraphAtIndex)
        .exposed("paragraphStyleAtCharIndex:effectiveRange:", &RVWPStorage::paragraphStyleAtCharIndex_effectiveRange)
        .exposed("listStyleAtCharIndex:effectiveRange:", &RVWPStorage::listStyleAtCharIndex_effectiveRange)
        .exposed("listNumberForParagraphIndex:numberingData:", &RVWPStorage::listNumberForParagraphIndex_numberingData)
        .exposed("listStyleCount", &RVWPStorage::listStyleCount)
        .exposed("valueForProperty:atCharIndex:effectiveRange:", &RVWPStorage::valueForProperty_atCharIndex_effectiveRange)
        .exposed("createFontAtCharIndex:scaleTextPercent:effectiveRange:styleProvider:",
                 &RVWPStorage::createFontAtCharIndex_scaleTextPercent_effectiveRange_styleProvider)
        .exposed("attachmentOrFootnoteAtCharIndex:", &RVWPStorage::attachmentOrFootnoteAtCharIndex)
        .exposed("findCharIndexForFootnoteAttachment:", &RVWPStorage::findCharIndexForFootnoteAttachment)
        .exposed("footnoteAtFootnoteIndex:outCharIndex:", &RVWPStorage::footnoteAtFootnoteIndex_outCharIndex)
        .exposed("footnoteCount", &RVWPStorage::footnoteCount)
        .exposed("footnoteIndexForFootnote:", &RVWPStorage::footnoteIndexForFootnote)
        .exposed("hasSmartFields", &RVWPStorage::hasSmartFields)
        .exposed("enumerateSmartFieldsWithAttributeKind:inRange:usingBlock:",
                 &RVWPStorage::enumerateSmartFieldsWithAttributeKind_inRange_usingBlock)
        .exposed("footnoteStorages", &RVWPStorage::footnoteStorages)
        .exposed("owningAttachment", &RVWPStorage::owningAttachment)
        .exposed("owningAttachmentNoRecurse", &RVWPStorage::owningAttachmentNoRecurse)
        .exposed("setOwningAttachment:", &RVWPStorage::setOwningAttachment)
        .ivar("_owningAttachment", &RVWPStorage::_owningAttachment, "@\"RVPObject<RVDOwningAttachment>\"")
        .exposed("smartFieldAtCharIndex:attributeKind:effectiveRange:",
                 &RVWPStorage::smartFieldAtCharIndex_attributeKind_effectiveRange)
        .exposed("styleDidChangeInRange:", &RVWPStorage::styleDidChangeInRange)
        .exposed("enumerateAttachmentsInTextRange:usingBlock:", &RVWPStorage::enumerateAttachmentsInTextRange_usingBlock)
        .dispatched("layoutClass", &RVWPStorage::impl_layoutClass)
        .dispatched("repClass", &RVWPStorage::impl_repClass)
        .dispatched("filteredGlyphlineAttributesFontScaleEffectiveRange:filterDelegate:",
                    &RVWPStorage::impl_filteredGlyphlineAttributesFontScale)
        .dispatched("createFilteredGlyphlineAttributes:effectiveRange:filterDelegate:",
                    &RVWPStorage::impl_createFilteredGlyphlineAttributes)
        .factory(nullptr);
}
