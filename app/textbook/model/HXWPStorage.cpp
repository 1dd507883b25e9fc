/*
 * Adds to a text storage what a textbook needs: taking context around a selection and finding a
 * string again by it, adjusting each run's attributes for the layout, and following annotations.
 * Annotation ranges are cached under _lock when a source is set or reports a change, and the
 * attribute hook cuts runs from that cache without asking the source. Both glyphline hooks first
 * ask the filter delegate, and leave the run alone if it declines.
 */
#include "HXWPStorage.h"

#include "app/textbook/model/RVWPStorage+wordcount.h"

#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "app/textbook/model/RVUColor+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <unicode/uchar.h>

#include <algorithm>

OB_REGISTERS(HXWPStorage);
OB_REGISTERS_FN(obRegisterAnnotationSourceProtocol);

namespace {

// Longer selections get no context strings.
constexpr uint64_t kMaxContextSelection = 256;
// Counted in character indexes, before the cut is moved to a word boundary.
constexpr uint64_t kContextReach = 64;
constexpr uint64_t kParagraphWordCount = 8;
// Text with less contrast than this against the theme's background takes the theme's text colour.
constexpr double kMinimumContrast = 1.4;
constexpr uint64_t kCaseInsensitiveSearch = 1;

bool isNotFound(OBRange r) { return r.location == OBNotFound; }

// The delegate's answer to an optional question about the storage; `fallback` when it has none.
bool askDelegate(OBObject* delegate, const char* selector, OBObject* storage, bool fallback) {
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate, sel)) return fallback;
    return obSend<bool>(delegate, sel, storage);
}

}  // namespace

void obRegisterAnnotationSourceProtocol(OBRegistry& r) {
    r.protocol("HXWPAnnotationSource")
        .required<void(OBObject*)>("addInterest:")
        .required<void(OBObject*)>("removeInterest:")
        .required<std::vector<Ref<OBObject>>(OBRange)>("annotationsForRange:");
}

Ref<HXWPStorage> HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(RVPObjectContext* context,
                                                                                   std::string_view text,
                                                                                   RVWPStorageKind kind,
                                                                                   RVSStylesheet* stylesheet,
                                                                                   RVSStyle* paragraphStyle) {
    Ref<HXWPStorage> storage = adopt(new HXWPStorage(context, kind, Ref<RVSStylesheet>(stylesheet)));
    storage->setUpWithString_paragraphStyle_listStyle(text, paragraphStyle, nullptr);
    return storage;
}

HXWPStorage::~HXWPStorage() {
    // The source was handed this storage as a plain pointer, so the interest must be withdrawn
    // before the storage is gone.
    if (_annotationSourceView) _annotationSourceView->removeInterest(this);
}

void HXWPStorage::setUsesApplicationFontScaling(bool uses) {
    willModify();
    _usesApplicationFontScaling = uses;
}

// --- words --------------------------------------------------------------------

uint64_t HXWPStorage::wordCountInRange(OBRange range) {
    if (isNotFound(range) || range.length == 0) return 0;
    return wordCountOfRange(this, clampRange(range, "-[HXWPStorage wordCountInRange:]"));
}

bool HXWPStorage::rangeContainsAttachment(OBRange range) { return attachmentIndexRangeForTextRange(range).length > 0; }

// Gives the text next to a selection, reaching about kContextReach characters each way and cut at
// words. An output is written only once its words pass the final bounds check, so after an early
// return or a failed search the caller's string is unchanged.
void HXWPStorage::contextualStringsForSelection_prefix_suffix(OBRange selection, std::string* prefix, std::string* suffix) {
    const uint64_t s = selection.location, n = selection.length;
    if (s == OBNotFound || s > length() || n > kMaxContextSelection || (!prefix && !suffix)) return;
    const OBRange selectionRange = selectionRangeForCharIndex(s);
    if (isNotFound(selectionRange) || selectionRange.length == 0) return;
    OBRange context = selectionRange;
    // With more than eight words selected, the context becomes the one paragraph that holds them;
    // a selection across several paragraphs gets none. The start was checked against length()
    // above, so the subtraction can't wrap: in a text of 100, start 95 and length 10 count only 5
    // characters.
    if (wordCountInRange({s, std::min(n, length() - s)}) > kParagraphWordCount) {
        const OBRange paragraphs = paragraphIndexRangeForCharRange({s, std::min(n, length() - s)});
        if (paragraphs.length != 1) return;
        context = textRangeForParagraphAtIndex(paragraphs.location);
    }
    if (isNotFound(context) || context.length == 0) return;
    const uint64_t e = context.location, contextEnd = context.end();
    if (prefix) {
        // Adding to e avoids computing s - 64 when s is small, which would wrap. With e at 0, s
        // 200 gives g 136, and s 40 gives 0.
        const uint64_t g = s > e + kContextReach ? s - kContextReach : e;
        if (g < s) {
            OBRange word = wordAtCharIndex_includePreviousWord(g, false);
            if (isNotFound(word)) word = nextWordFromIndex_forward(g, true);
            // A word that began before g would put the prefix beyond its reach, so the search
            // moves on to the next word.
            if (!isNotFound(word) && word.location < g) word = nextWordFromIndex_forward(word.location, true);
            if (!isNotFound(word) && word.location >= e && word.end() <= s)
                *prefix = substringWithRange({word.location, s - word.location});
        }
    }
    if (suffix) {
        const uint64_t t = s + n;
        const uint64_t h = std::min(t + kContextReach, contextEnd);
        // The context may be a paragraph that ends beyond the selection range, so h is tested
        // against that range as well. When the selection ends where the context does, h equals t
        // and there is no suffix.
        if (h > t && h <= selectionRange.end()) {
            OBRange word = wordAtCharIndex_includePreviousWord(h, true);
            if (isNotFound(word)) word = nextWordFromIndex_forward(h, false);
            // A word running past h is given up for one searched backwards from its end, so the
            // suffix doesn't stop in the middle of a word.
            if (!isNotFound(word) && word.end() > h) word = nextWordFromIndex_forward(word.end(), false);
            if (!isNotFound(word) && word.location >= t && word.end() <= contextEnd && t <= length())
                *suffix = substringWithRange({t, word.end() - t});
        }
    }
}

// --- finding a string again ----------------------------------------------------------

OBRange HXWPStorage::closestMatch(const std::u16string& x, uint64_t a) {
    // An exact match at the start index wins outright; otherwise the nearer of a forward and a
    // backward case-insensitive match is taken. An empty string, an empty text or a string longer
    // than the text gives OBInvalidRange.
    const char* method = "-[HXWPStorage p_closestMatchForString:startCharIndex:]";
    if (a == OBNotFound) {
        RVU_ASSERT_FAILURE(method, "invalid start range");
        return OBInvalidRange;
    }
    const uint64_t n = length(), m = x.size();
    if (m > n || m == 0 || n == 0) return OBInvalidRange;
    // Moves the start to the last place where m units still fit: n 100, m 10 and a 95 give 90. The
    // subtraction can't wrap, since m > n has already returned.
    if (a > n - m) a = n - m;
    if (u16SubstringWithRange({a, m}) == x) return {a, m};
    const std::string needle = obUTF8String(x);
    const OBRange forward = rangeOfString_searchOptions_range(needle, kCaseInsensitiveSearch, {a, n - a});
    // The span runs m units past a, overlapping the forward one, so a match that starts at a but
    // differs in case is visible to both searches.
    const OBRange backward = rangeOfString_searchOptions_range(needle, kCaseInsensitiveSearch, {0, a + m}, true);
    if (isNotFound(forward)) return backward;
    if (isNotFound(backward)) return forward;
    if (!(backward.location <= a && a <= forward.location)) {
        RVU_ASSERT_FAILURE(method, "backward and forward ranges shouldn't cross the startCharIndex");
        return forward;
    }
    // The check above keeps both distances from wrapping. Ties go forward: with a 50, matches at
    // 60 and 40 are both 10 away and 60 is chosen.
    return forward.location - a <= a - backward.location ? forward : backward;
}

OBRange HXWPStorage::closestMatchForString_leftContext_rightContext_startCharIndex(const std::string& string,
                                                                                   const std::string* left,
                                                                                   const std::string* right,
                                                                                   uint64_t start) {
    const char* method = "-[HXWPStorage closestMatchForString:leftContext:rightContext:startCharIndex:]";
    if (start == OBNotFound) {
        RVU_ASSERT_FAILURE(method, "invalid start range");
        return OBInvalidRange;
    }
    // Sizes are taken in UTF-16 units because they are added to and subtracted from storage
    // indexes; UTF-8 byte counts would shift the answer for text beyond ASCII.
    const std::u16string x = obUTF16String(string);
    const std::u16string l = left ? obUTF16String(*left) : std::u16string();
    const std::u16string r = right ? obUTF16String(*right) : std::u16string();
    OBRange answer = OBInvalidRange;
    if (!l.empty() || !r.empty()) {
        const std::u16string joined = l + x + r;
        // The joined string begins with the left context, so the start moves back by that size and
        // stops at 0: start 30 with 10 units of left context searches from 20.
        const OBRange match = closestMatch(joined, start <= l.size() ? 0 : start - l.size());
        if (!isNotFound(match)) {
            if (match.length != joined.size()) RVU_ASSERT_FAILURE(method, "match range should match context string length");
            // Tested before the unsigned subtraction below, which would wrap on a match shorter
            // than both contexts. A match {20, 25} with contexts of 10 and 5 gives {30, 10}.
            if (match.length < l.size() + r.size())
                RVU_ASSERT_FAILURE(method, "can't subtract context from match range");
            else
                answer = {match.location + l.size(), match.length - l.size() - r.size()};
        }
    }
    // Reached without context or when the text around the string no longer matches, so the string
    // is still found by itself.
    if (isNotFound(answer)) answer = closestMatch(x, start);
    if (!isNotFound(answer) && answer.end() > length()) RVU_ASSERT_FAILURE(method, "bogus match range");
    return answer;
}

// --- the layout's hooks ------------------------------------------------------------

bool HXWPStorage::filters(OBRange* range, OBObject* filterDelegate) const {
    return range && range->length > 0 &&
           askDelegate(filterDelegate, "shouldFilterTextSource:", const_cast<HXWPStorage*>(this), true);
}

// Unlike filtering, which is on unless the delegate declines, scaling is off unless the storage or
// the delegate asks for it.
bool HXWPStorage::scalesFonts(OBObject* filterDelegate) const {
    return _usesApplicationFontScaling ||
           askDelegate(filterDelegate, "useApplicationFontScaleForTextSource:", const_cast<HXWPStorage*>(this), false);
}

double HXWPStorage::applicationFontScale(OBObject* filterDelegate) const {
    static const OBSel fontSizeFor = obSel("fontSizeForTextSource:");
    // The delegate's size comes first, then the storage's own step, then the shared setting.
    if (filterDelegate && obRespondsToSelector(filterDelegate, fontSizeFor))
        return HXApplicationSettings::flowFontScaleForFontSize(
            obSend<int64_t>(filterDelegate, fontSizeFor, static_cast<OBObject*>(const_cast<HXWPStorage*>(this))));
    // OBNotFound means the storage has no step of its own. For other values, the cap at INT64_MAX
    // below keeps the cast from turning a huge step negative.
    if (_fontSize == OBNotFound) return HXApplicationSettings::sharedSettings()->flowFontScale();
    // A step from a file is clamped into the table.
    return HXApplicationSettings::flowFontScaleForFontSize(int64_t(std::min<uint64_t>(_fontSize, INT64_MAX)));
}

double HXWPStorage::impl_filteredGlyphlineAttributesFontScale(OBRange* range, OBObject* filterDelegate) {
    // A factor of 1.0 leaves the font as it is. One scale holds for the whole run, so the range is
    // not cut here.
    if (!filters(range, filterDelegate) || !scalesFonts(filterDelegate)) return 1.0;
    return applicationFontScale(filterDelegate);
}

// Shortens the run so that no highlight begins or ends inside it; its start never moves. With a
// highlight {15, 5}, the run {10, 20} becomes {10, 5}, a following run {15, 15} becomes {15, 5},
// and {20, 10} stays whole.
void HXWPStorage::splitRunAtHighlights(OBRange* range) {
    std::lock_guard hold(_lock);
    for (const OBRange& h : _annotationRanges) {
        if (h.length == 0 || isNotFound(h)) continue;
        const uint64_t start = std::max(h.location, range->location), end = std::min(h.end(), range->end());
        if (start >= end) continue;
        // A run that starts before the highlight stops where the highlight begins; one that starts
        // inside it stops at the highlight's end or its own, whichever is first.
        const uint64_t cutEnd = range->location < h.location ? h.location : end;
        if (cutEnd <= range->location) {
            RVU_ASSERT_FAILURE("-[HXWPStorage createFilteredGlyphlineAttributes:effectiveRange:filterDelegate:]",
                               "Bad effective range calculation.");
            continue;
        }
        // Later highlights are compared with the shortened run, so the nearest boundary wins
        // whatever the order of the list.
        range->length = cutEnd - range->location;
    }
}

// Gives back the colour it was passed when no theme applies or the colour reads well enough, and
// the caller compares the two to see whether anything must be written.
Ref<GFColor> HXWPStorage::readableColor(const Ref<GFColor>& color) {
    auto root = dynamic_cast<HXDocumentRoot*>(documentRoot().get());
    Ref<HXThemeProvider> theme = root ? root->themeProvider() : nullptr;
    if (!_applyTheme || !theme) return color;
    // A missing colour is judged as black, and so is replaced wherever the theme has a text
    // colour.
    Ref<RVUColor> c = color ? RVUColor::colorWithGFColor(color) : RVUColor::blackColor();
    Ref<RVUColor> background = theme->backgroundColor();
    // Black is replaced under any applied theme; other colours only when the theme forces its own
    // or the contrast is too low, so a ratio of 1.2 is replaced and one of 3 is kept.
    const bool replace = c->isAlmostEqualToColor(RVUColor::blackColor().get()) || theme->forceThemeColors() ||
                         HXContrastRatio(c.get(), background.get()) < kMinimumContrast;
    Ref<RVUColor> text = theme->textColor();
    return replace && text ? text->gfColor() : color;
}

OBDictionary HXWPStorage::impl_createFilteredGlyphlineAttributes(const OBDictionary& attributes, OBRange* range,
                                                                 OBObject* filterDelegate) {
    // When filtering is declined, the range stays uncut as well.
    if (!filters(range, filterDelegate)) return attributes;
    // The layout scales the run's font through the scale hook before it asks here.
    splitRunAtHighlights(range);
    OBDictionary filtered = attributes;
    const Ref<GFColor> color = attributes[GFForegroundColorAttributeName].objectAs<GFColor>();
    if (Ref<GFColor> readable = readableColor(color); readable != color)
        filtered.set(std::string(GFForegroundColorAttributeName), OBValue(readable));
    return filtered;
}

// --- annotations -------------------------------------------------------------------

void HXWPStorage::updateAnnotationSourceWithContentNode(HXModelContentNode* node) {
    // There is one attempt per storage: an early return from the lambda also completes
    // std::call_once, so a later call with another node does nothing. The storage must therefore
    // be reachable from its document root by the first call.
    std::call_once(_annotationSourceOnce, [&] {
        static const OBSel idForInfo = obSel("annotationIDForInfo:");
        if (!node || !obRespondsToSelector(node, idForInfo)) return;
        const std::string storageID = obSend<std::string>(node, idForInfo, static_cast<OBObject*>(this));
        OBClass* sourceClass = obClassNamed("HXGraphstoreAnnotationSource");
        auto root = dynamic_cast<HXDocumentRoot*>(documentRoot().get());
        if (storageID.empty() || !sourceClass || !root) return;
        Ref<OBObject> source = sourceClass->makeInstance();
        obSend<void>(source.get(), obSel("initWithAnnotationController:contentNode:storageId:storageLength:"),
                     root->annotationController().get(), static_cast<OBObject*>(node), std::string(storageID), uint64_t(length()));
        setAnnotationSource(source.get());
    });
}

Ref<OBObject> HXWPStorage::annotationSource() const {
    std::lock_guard hold(_lock);
    return _annotationSource;
}

void HXWPStorage::setAnnotationSource(OBObject* source) {
    {
        std::lock_guard hold(_lock);
        if (source == _annotationSource.get()) return;
        // An object that doesn't implement HXWPAnnotationSource counts as no source: it is not
        // kept, the previous one is released, and the cached ranges are emptied.
        auto view = dynamic_cast<HXWPAnnotationSource*>(source);
        if (view) view->addInterest(this);
        // Must come before _annotationSource is replaced, since that reference is what this class
        // holds to keep the old source alive.
        if (_annotationSourceView) _annotationSourceView->removeInterest(this);
        _annotationSource = view ? Ref<OBObject>(source) : nullptr;
        _annotationSourceView = view;
    }
    // The reload takes _lock itself, so it runs after the block above has released it.
    reloadAnnotationRanges();
}

void HXWPStorage::reloadAnnotationRanges() {
    std::lock_guard hold(_lock);
    _annotationRanges.clear();
    if (!_annotationSourceView) return;
    static const OBSel styleSel = obSel("annotationStyle"), rangeSel = obSel("annotationStorageRange");
    const uint64_t n = length();
    for (const auto& annotation : _annotationSourceView->annotationsForRange(rangeOfInterest())) {
        const int64_t style = obRespondsToSelector(annotation.get(), styleSel) ? obSendBoxed(annotation.get(), styleSel).longLongValue() : 0;
        // The bounds test below subtracts instead of adding, so a huge length can't wrap past it.
        // In a text of 100, {90, 10} is kept, while {95, 10} and {5, UINT64_MAX} are dropped.
        OBRange r = obRespondsToSelector(annotation.get(), rangeSel) ? obSend<OBRange>(annotation.get(), rangeSel) : OBInvalidRange;
        // Plain and underline styles split nothing; ranges synced from outside that overflow or pass the text neither.
        if (style == 0 || style == 6 || r.location > n || r.length > n - r.location) r = {OBNotFound, 0};
        // Dropped ranges are still added, as not-found entries, so the list keeps one entry per
        // annotation; splitRunAtHighlights passes over them.
        _annotationRanges.push_back(r);
    }
}

std::vector<OBRange> HXWPStorage::annotationRanges() const {
    std::lock_guard hold(_lock);
    // The copy is made under the lock, so a later reload can't change the list in the caller's
    // hands.
    return _annotationRanges;
}

void HXWPStorage::annotationsChangedInRange(OBRange range) {
    if (!OBThread::isMainThread())
        RVU_ASSERT_FAILURE("-[HXWPStorage annotationsChangedInRange:]", "This operation must only be performed on the main thread.");
    if (range.length == 0) return;
    // The cache is renewed before the style change is announced, so a layout that reacts at once
    // cuts its runs at the new ranges.
    reloadAnnotationRanges();
    styleDidChangeInRange(clampRange(range, "-[HXWPStorage annotationsChangedInRange:]"));
}

void HXWPStorage::obRegister(OBRegistry& r) {
    r.def<HXWPStorage, RVWPStorage>("HXWPStorage")
        .ivar("_applyTheme", &HXWPStorage::_applyTheme)
        .ivar("_fontSize", &HXWPStorage::_fontSize)
        .exposed("annotationsChangedInRange:", &HXWPStorage::annotationsChangedInRange)
        .exposed("rangeOfInterest", &HXWPStorage::rangeOfInterest)
        .exposed("annotationSource", &HXWPStorage::annotationSource)
        .exposed("usesApplicationFontScaling", &HXWPStorage::usesApplicationFontScaling)
        .exposed("preventHighlighting", &HXWPStorage::preventHighlighting)
        .dispatched("layoutClass", &HXWPStorage::impl_layoutClass)
        .dispatched("repClass", &HXWPStorage::impl_repClass)
        .dispatched("filteredGlyphlineAttributesFontScaleEffectiveRange:filterDelegate:",
                    &HXWPStorage::impl_filteredGlyphlineAttributesFontScale)
        .dispatched("createFilteredGlyphlineAttributes:effectiveRange:filterDelegate:",
                    &HXWPStorage::impl_createFilteredGlyphlineAttributes);
}

OBRange HXRangeByTrimmingWhitespace(RVWPStorage* storage, OBRange range) {
    // Without a storage or a location there is nothing to trim, and the range goes back unchanged.
    if (!storage || isNotFound(range)) return range;
    const OBRange r = storage->clampRange(range, "HXRangeByTrimmingWhitespace");
    // The end is trimmed first, and both loops stop when the bounds meet. For two spaces, "ab" and
    // a space, {0, 5} becomes {2, 2}; an all-white {3, 4} becomes {3, 0}, empty at its own start.
    uint64_t start = r.location, end = r.end();
    while (end > start && u_isUWhiteSpace(storage->characterAtIndex(end - 1))) --end;
    while (start < end && u_isUWhiteSpace(storage->characterAtIndex(start))) ++start;
    return {start, end - start};
}
