/*
 * Answers questions about highlights from the values passed in, keeping no state between calls.
 * Drawing and drag rules are plain arithmetic, planMerge decides which stored highlight survives a
 * new one, and joinedNote combines the note texts of a kept and an absorbed highlight.
 */
#include "FLHighlightRules.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

FLHighlightRules::ViewFrame FLHighlightRules::highlightViewFrame(GFRect r, size_t count) {
    // A 19-point line among several gets 1 above and 2 below, so y is unchanged and the height
    // becomes 22; otherwise y moves up 1 and the height grows by 5.
    const bool thin = r.size.height <= 19 && count > 1;
    const double top = thin ? 1 : 2, bottom = thin ? 2 : 3;
    return {GFRectMake(r.origin.x - 3, r.origin.y + 1 - top, r.size.width + 6, r.size.height + top + bottom),
            GFEdgeInsets{top, 3, bottom, 3}};
}

bool FLHighlightRules::isInDeadZone(GFPoint start, GFPoint p) {
    const double dx = p.x - start.x, dy = p.y - start.y;
    return dx * dx + dy * dy < kDeadZoneSquared;
}

bool FLHighlightRules::isBesideScrollingPage(double c, double minimum, double maximum) {
    return c < minimum - kTouchSlack || c > maximum + kTouchSlack;
}

FLHighlightRules::Merge FLHighlightRules::planMerge(const std::vector<Overlap>& overlaps) {
    Merge out;
    std::vector<size_t> met;
    for (size_t i = 0; i < overlaps.size(); ++i) {
        if (!overlaps[i].intersects) continue;
        // Indexes gathered so far are dropped here, so nothing is absorbed when one highlight
        // already holds the range.
        if (overlaps[i].contains) return Merge{i, {}, true};
        met.push_back(i);
    }
    if (met.empty()) return out;
    out.target = met.back();
    met.pop_back();
    out.absorbed = std::move(met);
    return out;
}

std::string FLHighlightRules::joinedNote(const std::string& kept, const std::string& absorbed) {
    if (absorbed.empty()) return kept;
    if (kept.empty()) return absorbed;
    return kept + "\n\n" + absorbed;
}

bool FLHighlightRules::offersLookUp(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !words) return false;
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
    words->setText(units);
    int count = 0;
    // Counting stops at the fourth word; spaces and punctuation have status UBRK_WORD_NONE and are
    // skipped.
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE && count < 4; end = words->next())
        if (words->getRuleStatus() != UBRK_WORD_NONE) ++count;
    return count > 0 && count < 4;
}
