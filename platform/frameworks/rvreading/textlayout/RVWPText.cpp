/*
 * Lays a storage out into a temporary box target of the maximum size, then sizes and places the
 * first column's frame as the flags ask. Each layout builds its own target, metrics, style
 * provider and layout manager, so an RVWPText carries just its two styles and nothing from earlier
 * calls. Drawing is static and needs only a laid-out column.
 */
#include "RVWPText.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageStyleProvider.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPText);

namespace {

constexpr double kMaxSide = 1.0e7;

GFSize sane(GFSize s) {
    // The finite test comes before the clamp because NaN compares false with both bounds and would
    // pass through it. Infinity also becomes 0, not the largest side.
    auto side = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kMaxSide) : 0; };
    return {side(s.width), side(s.height)};
}

// Takes each line's right edge and not its bare width, so an indent counts: a line at x 20 that is
// 100 wide gives 120. No lines give 0.
double widestLine(const RVWPColumn& column) {
    double right = 0;
    for (const RVWPLineFragment& line : column.lineFragments()) right = std::max(right, line.origin.x + line.width);
    return right;
}

}  // namespace

Ref<RVWPText> RVWPText::makeWithParagraphStyle_columnStyle(RVSStyle* paragraphStyle, RVSStyle* columnStyle) {
    Ref<RVWPText> text = adopt(new RVWPText());
    text->_paragraphStyle = Ref<RVSStyle>(paragraphStyle);
    text->_columnStyle = Ref<RVSStyle>(columnStyle);
    return text;
}

Ref<RVWPColumn> RVWPText::layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
    RVWPStorage* storage, GFSize minSize, GFSize maxSize, GFPoint anchor, uint64_t, uint64_t, uint64_t flags) {
    if (!storage) return nullptr;
    const GFSize max = sane(maxSize);
    // The minimum is capped at the maximum because std::clamp below is undefined when its lower
    // bound exceeds its upper one: a minimum of 500 with a maximum of 300 becomes 300.
    const GFSize min = {std::min(sane(minSize).width, max.width), std::min(sane(minSize).height, max.height)};
    Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize(max);
    Ref<RVWPColumnStyleMetrics> metrics = RVWPColumnStyleMetrics::makeWithStyle(_columnStyle.get());
    target->setColumnMetrics(metrics.get());
    target->setIsLastTarget(true);
    // Clipping keeps the target at its fixed height during layout; the returned frame is still
    // fitted to the lines further down when the height flag is set.
    if (flags & RVWPTextFlagAutosizeHeight && !(flags & RVWPTextFlagClipToMaxSize)) target->setAutosizeFlags(RVWPAutosizeHeight);
    Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(storage, nullptr);
    Ref<RVWPStorageStyleProvider> provider = RVWPStorageStyleProvider::makeWithStorage(storage, nullptr, _paragraphStyle.get());
    manager->setStyleProvider(provider.get());
    manager->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
    const std::vector<Ref<RVWPColumn>> columns = target->columns();
    // A layout that gave no column still returns an empty one, so the size limits and insets apply
    // to it as to any other.
    Ref<RVWPColumn> column = columns.empty() ? RVWPColumn::makeWithFrame(GFRectMake(0, 0, max.width, max.height)) : columns.front();
    const GFEdgeInsets insets = metrics->layoutMargins();
    double width = max.width, height = max.height;
    if (flags & RVWPTextFlagAutosizeWidth) width = std::clamp(widestLine(*column) + insets.right, min.width, max.width);
    if (flags & RVWPTextFlagAutosizeHeight) {
        const GFRect bounds = column->typographicBounds();
        // The null rectangle has no usable bottom edge, so it counts as 0 and the height falls to
        // the bottom inset or the minimum.
        const double bottom = GFRectIsNull(bounds) ? 0 : GFRectGetMaxY(bounds);
        height = std::clamp(bottom + insets.bottom, min.height, max.height);
    }
    const GFPoint origin = flags & RVWPTextFlagPlaceAtAnchor ? anchor : GFPoint{0, 0};
    column->setFrameBounds(GFRectMake(origin.x, origin.y, width, height));
    return column;
}

void RVWPText::drawColumn_inContext_isFlipped_viewScale(RVWPColumn* column, GFContext& context, bool isFlipped, double) {
    if (!column) return;
    context.saveGState();
    if (!isFlipped) {
        // Together the two calls map y to height - y: in a column 50 high, its top at 0 lands at
        // 50 in the y-up context.
        context.translateCTM(0, column->frameBounds().size.height);
        context.scaleCTM(1, -1);
    }
    column->drawInContext(context);
    context.restoreGState();
}

void RVWPText::obRegister(OBRegistry& r) { r.def<RVWPText, OBObject>("RVWPText"); }
