/*
 * Lays out one chunk of a flow body and measures its height. The layout manager fills the column
 * for a range that may be wider than the chunk, as worked out by
 * expandedRangeForLayoutRange_styleProvider; keepOnlyRange then cuts the column back to the
 * chunk's own lines and takes the cut lines off the height. The widening searches backwards from
 * both ends of the requested range for a drop cap, reading styles from the given provider or else
 * from the storage.
 */
#include "HXFlowBodyLayout.h"

#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXFlowBodyLayout);

namespace {
constexpr int32_t kDropCapProperty = 105;
#define HX_REPORT(selector, ...) OB_REPORT("-[HXFlowBodyLayout " selector "]", __VA_ARGS__)
}  // namespace

void HXFlowBodyLayout::layoutWithLayoutManager_range(RVWPLayoutManager* layoutManager, OBRange range) {
    if (!layoutManager) {
        HX_REPORT("layoutWithLayoutManager:range:", "invalid nil value for '%s'", "layoutManager");
        return;
    }
    if (!info()) {
        HX_REPORT("layoutWithLayoutManager:range:", "invalid nil value for '%s'", "self.info");
        return;
    }
    if (needsInflation()) createColumns();
    // Set before the layout runs, because the widening reads its text through storage(), which
    // prefers this one to the body box's.
    _layoutStorage = Ref<RVWPStorage>(layoutManager->storage());
    const double height = keepOnlyRange(range, layoutManager->layoutIntoTarget_withRange(this, range));
    if (!(columnRange() == range)) HX_REPORT("layoutWithLayoutManager:range:", "body contains the wrong range");
    if (columns().empty()) HX_REPORT("layoutWithLayoutManager:range:", "body should be laid out after laying out");
    // Rounded up to a whole number, so 120.2 becomes 121. A NaN, infinite or negative result is
    // reported and the earlier height stays.
    const float rounded = std::ceil(float(height));
    if (std::isfinite(rounded) && rounded >= 0)
        _textHeight = rounded;
    else
        HX_REPORT("layoutWithLayoutManager:range:", "chunk %u measured at %g keeps its height", _bodyIndex, height);
    invalidateSize();
}

// The manager lays a widened range out whole, so the chunk's lines are shaped as the drop cap before them
// shapes them; the chunk keeps only its own paragraphs' lines (a neighbour shows the rest), moved up to its top.
double HXFlowBodyLayout::keepOnlyRange(OBRange range, double height) {
    const std::vector<Ref<RVWPColumn>> laid = columns();
    // Nothing to cut: there isn't exactly one column, the column already covers just the range, or
    // it has no lines.
    if (laid.size() != 1 || laid.front()->range() == range || laid.front()->countLines() == 0) return height;
    RVWPColumn& column = *laid.front();
    const std::vector<RVWPLineFragment>& lines = column.lineFragments();
    // A line counts only if it lies wholly inside the range; one that crosses either edge is left
    // out.
    auto inRange = [&](const RVWPLineFragment& l) { return l.range.location >= range.location && l.range.end() <= range.end(); };
    auto first = std::find_if(lines.begin(), lines.end(), inRange);
    // No line to keep, so the column stays as laid out, with its wider range.
    if (first == lines.end()) return height;
    auto last = std::find_if(lines.rbegin(), lines.rend(), inRange);
    const double top = first->top, bottom = last->top + last->height;
    // Counts the lines cut above and below. With six lines of height 20 from top 0 and the third
    // and fourth kept, top is 40 and bottom 80, so 40 + (120 - 80) = 80 is removed and a height of
    // 120 becomes 40. Subtracting from the manager's height preserves whatever it counted beyond
    // the lines.
    const double removed = (top - lines.front().top) + (lines.back().top + lines.back().height - bottom);
    const GFRect frame = column.frameBounds();
    Ref<RVWPColumn> kept = RVWPColumn::makeWithFrame({frame.origin, {frame.size.width, bottom - top}});
    // last is a reverse iterator, so last.base() points just past the last kept line and ends the
    // loop after it.
    for (auto line = first; line != last.base(); ++line)
        if (inRange(*line)) kept->addLineFragment(*line);
    // Brings the first kept line to the top of the frame: with a top of 40 and an origin of 0, the
    // lines move by -40.
    kept->moveLinesBy(frame.origin.y - top);
    // The new column must carry the requested range, which the caller checks next.
    kept->setRange(range);
    kept->setStyleProvider(column.styleProvider());
    kept->setNextWidowPullsDownFromCharIndex(column.nextWidowPullsDownFromCharIndex());
    setColumns({kept});
    return height - removed;
}

RVWPStorage* HXFlowBodyLayout::storage() const {
    // Once a layout has run, its manager's storage is used; before that, the body box's.
    if (_layoutStorage) return _layoutStorage.get();
    HXModelBodyTextInfo* body = bodyInfo();
    return body ? body->bodyStorage().get() : nullptr;
}

bool HXFlowBodyLayout::hasDropCap(RVWPStorage& storage, RVWPStyleProvider* provider, uint64_t paragraph) const {
    Ref<RVSStyle> style = provider ? provider->paragraphStyleAtParIndex_effectiveRange(paragraph, nullptr)
                                   : storage.paragraphStyleAtParIndex_effectiveRange(paragraph, nullptr);
    return style && style->valueForProperty(kDropCapProperty).objectAs<RVWPDropCap>();
}

bool HXFlowBodyLayout::startsWithAnchoredWidget(RVWPStorage& storage, uint64_t charIndex) {
    // The bounds test must come first, as callers may pass the start of an empty last paragraph.
    if (charIndex >= storage.length() || storage.characterAtIndex(charIndex) != RVWPAttachmentCharacter) return false;
    Ref<RVWPDrawableAttachment> attachment = obCast<RVWPDrawableAttachment>(storage.attachmentAtCharIndex(charIndex));
    return attachment && dynamic_cast<HXWAnchoredWidgetInfo*>(attachment->drawable().get());
}

// A drop-cap paragraph just before the range, within reach, pulls the range's start back to it.
OBRange HXFlowBodyLayout::widenedStart(RVWPStorage& storage, RVWPStyleProvider* provider, OBRange range) const {
    const uint64_t L = range.location, end = range.end();
    if (L == 0) return {0, range.length};
    if (L - 1 >= storage.length()) return range;
    // The paragraph of the character just before the range. If the range starts inside a
    // paragraph, that is the same paragraph, so its own drop cap is found too.
    uint64_t paragraph = storage.paragraphIndexAtCharIndex(L - 1);
    for (uint64_t seen = 1;; ++seen, --paragraph) {
        const OBRange text = storage.textRangeForParagraphAtIndex(paragraph);
        // Measured from the paragraph's start, and strictly less: a drop cap 2,047 characters back
        // is in reach, one 2,048 back is not.
        const bool inReach = L - text.location < kDropCapCharacterReach;
        if (inReach && hasDropCap(storage, provider, paragraph)) {
            // Only the start moves; the end stays. With paragraphs of 100 characters and a drop
            // cap in paragraph 0, a request for paragraph 5, {500, 100}, finds it as the fifth one
            // seen and becomes {0, 600}.
            const uint64_t start = std::min(text.location, end);
            return {start, std::max(text.location, end) - start};
        }
        // Tested after the drop cap, so a paragraph that has both still widens the range.
        if (startsWithAnchoredWidget(storage, text.location)) return range;
        // Stopping at paragraph 0 also keeps the unsigned index from wrapping below zero.
        if (seen == kDropCapParagraphReach || paragraph == 0 || !inReach) return range;
    }
}

// A drop-cap paragraph at the range's end, within reach, pushes the end on over the paragraphs it shapes.
OBRange HXFlowBodyLayout::widenedEnd(RVWPStorage& storage, RVWPStyleProvider* provider, OBRange requested,
                                     OBRange widened) const {
    const uint64_t length = storage.length(), E = requested.end();
    if (E == 0 || E - 1 >= length) return widened;
    uint64_t paragraph = storage.paragraphIndexAtCharIndex(E - 1);
    uint64_t position = E;
    for (uint64_t passed = 0;; ++passed, --paragraph) {
        // position is the start of the paragraph last passed. Equality goes on, so the paragraph
        // just before the request is also examined: its drop cap may shape paragraphs beyond the
        // request's end.
        if (position < requested.location) return widened;
        // On the first pass this looks at the paragraph following the request, later at the one
        // just passed; an anchored widget at its start ends the search.
        if (position < length &&
            startsWithAnchoredWidget(storage, storage.textRangeForParagraphAtIndex(storage.paragraphIndexAtCharIndex(position)).location))
            return widened;
        const OBRange text = storage.textRangeForParagraphAtIndex(paragraph);
        if (hasDropCap(storage, provider, paragraph)) {
            const uint64_t D = text.location;
            // No widening if no text follows, if five paragraphs after the drop cap are already in
            // the request, or if the request ends 2,048 or more characters from the drop cap's
            // start.
            if (E >= length || passed >= kDropCapParagraphReach || E - D >= kDropCapCharacterReach) return widened;
            uint64_t newEnd = E;
            // count is how many paragraphs after the drop cap's are covered, starting with those
            // already in the request. The paragraph that crosses the character limit is still
            // taken whole: from D = 0 and E = 100 with paragraphs of 1,000, newEnd goes to 1100,
            // then 2100, and stops.
            for (uint64_t next = storage.paragraphIndexAtCharIndex(E), count = passed + 1;; ++next, ++count) {
                newEnd = storage.textRangeForParagraphAtIndex(next).end();
                if (count >= kDropCapParagraphReach || newEnd >= length || newEnd - D >= kDropCapCharacterReach) break;
            }
            // The start found by widenedStart is kept, and the end never moves back.
            return {widened.location, std::max(widened.end(), newEnd) - widened.location};
        }
        position = text.location;
        if (paragraph == 0) return widened;
    }
}

OBRange HXFlowBodyLayout::expandedRangeForLayoutRange_styleProvider(OBRange range, RVWPStyleProvider* provider) {
    RVWPStorage* text = storage();
    if (!text) return range;
    // Both searches work from the requested range, so a start that was pulled back doesn't
    // lengthen the search at the end.
    return widenedEnd(*text, provider, range, widenedStart(*text, provider, range));
}

void HXFlowBodyLayout::obRegister(OBRegistry& r) {
    using C = HXFlowBodyLayout;
    r.def<C, HXBodyLayout>("HXFlowBodyLayout")
        .exposed("isLaidOut", &C::isLaidOut)
        .exposed("usesInflation", &C::usesInflation)
        .exposed("autosizeFlags", &C::autosizeFlags)
        .exposed("textHeight", &C::textHeight)
        .exposed("setTextHeight:", &C::setTextHeight)
        .exposed("bodyIndex", &C::bodyIndex)
        .exposed("setBodyIndex:", &C::setBodyIndex)
        .exposed("layoutWithLayoutManager:range:", &C::layoutWithLayoutManager_range)
        .exposed("expandedRangeForLayoutRange:styleProvider:", &C::expandedRangeForLayoutRange_styleProvider);
}
