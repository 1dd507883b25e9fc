/*
 * Turns a stack delegate's answers into a frame for each child and a height for the whole. The
 * delegate's children come first, with storages swapped for text layouts that are kept from pass
 * to pass. Computing the geometry then runs placeChildren, which measures the children, hands
 * flexible ones their height, and records the frames in _frames. Geometry requests for a child
 * read those frames, so they depend on an earlier placement, unless the delegate supplies the
 * geometry itself. Most numbers from the delegate go through sane before they enter the sums.
 */
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"

#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWStackedControlContainerLayout);

namespace {
// A delegate's number that is not finite or below 0 counts as 0: the stack never grows without bound.
GFFloat sane(GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Ref<HXWStackedControlContainerLayout> HXWStackedControlContainerLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWStackedControlContainerLayout> layout = adopt(new HXWStackedControlContainerLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWStackedControlContainerLayout::~HXWStackedControlContainerLayout() = default;

// Looked up through the info at each call, not stored. It is null when the info is not a stacked
// container or its delegate is of another type, so callers check it.
HXWStackedControlContainerLayoutDelegate* HXWStackedControlContainerLayout::stackDelegate() const {
    auto* stack = dynamic_cast<HXWStackedControlContainer*>(info());
    return stack ? dynamic_cast<HXWStackedControlContainerLayoutDelegate*>(stack->delegate()) : nullptr;
}

// Children that are not storages pass through unchanged. Without a delegate the list is empty,
// which also drops the text layouts kept so far.
std::vector<Ref<OBObject>> HXWStackedControlContainerLayout::impl_childrenForLayout() {
    HXWStackedControlContainerLayoutDelegate* d = stackDelegate();
    std::vector<Ref<OBObject>> wanted = d ? d->controlContainerChildrenForLayout(this) : std::vector<Ref<OBObject>>{};
    std::vector<std::pair<Ref<RVWPStorage>, Ref<RVWPLayout>>> kept;
    for (Ref<OBObject>& entry : wanted) {
        auto* storage = dynamic_cast<RVWPStorage*>(entry.get());
        if (!storage) continue;
        // A storage's text layout is made once and kept while the storage stays in the stack.
        Ref<RVWPLayout> text;
        for (auto& [s, l] : _textLayouts)
            if (s.get() == storage) text = l;
        if (!text) text = RVWPLayout::makeWithInfo_storage(info(), storage);
        // The storage is retained here before its entry is overwritten, as the entry may hold the
        // last other reference to it.
        kept.emplace_back(Ref<RVWPStorage>(storage), text);
        entry = text;
    }
    // Replacing the whole list lets go of the layouts whose storage has left the stack.
    _textLayouts = std::move(kept);
    return wanted;
}

// Finds only storages that were among the children at the last childrenForLayout; the returned
// pointer is owned by _textLayouts and may die at the next one.
RVWPLayout* HXWStackedControlContainerLayout::textLayoutForStorage(const RVWPStorage* storage) const {
    for (const auto& [s, l] : _textLayouts)
        if (s.get() == storage) return l.get();
    return nullptr;
}

// A text child is laid out in the delegate's styles, cut to its line count with an ellipsis when the
// delegate allows it, and is as tall as its lines.
GFSize HXWStackedControlContainerLayout::childSize(HXWStackedControlContainerLayoutDelegate* d, RVDLayout* child,
                                                   GFFloat innerWidth) {
    if (auto* text = dynamic_cast<RVWPLayout*>(child); text && text->storage()) {
        const GFFloat width = textWidth(d, child, innerWidth);
        text->setStyleProvider(d->stackedControlContainer_styleProviderForLayout(this, child).get());
        const int64_t lines = d->stackedControlContainer_maxLineCountForLayout(this, child);
        const bool cut = lines > 0 && d->stackedControlContainer_allowsLastLineTruncationForLayout(this, child);
        // Zero is passed when nothing is to be cut, so the text is laid out whole and the height
        // is limited below instead.
        text->setMaximumLines(cut ? uint64_t(lines) : 0);
        GFSize size = text->layoutTextInSize({width, 0}, true);
        if (lines > 0 && !cut) {
            // Without truncation the stack still takes only the lines it allows.
            double ascent = 0, descent = 0;
            RVWPStorageMeasurer::makeWithStorage(text->storage())->oneLineTypographicBounds(&ascent, &descent);
            // With 3 lines allowed and a line of 15 points, text measured at 80 is reported as 45,
            // while text measured at 30 stays 30.
            size.height = std::min<GFFloat>(sane(size.height), GFFloat(lines) * sane(ascent + descent));
        }
        return {width, sane(size.height)};
    }
    // Other children keep their own width up to the inner width; one without geometry takes the
    // full inner width.
    const RVDInfoGeometry* own = child->inspectorGeometry();
    const GFFloat width = std::min(innerWidth, own ? sane(own->size().width) : innerWidth);
    GFFloat height = d->stackedControlContainer_minHeightForChildLayout(this, child);
    // The test is written as a negation so that NaN, like a negative answer, falls back to the
    // child's own height. An answer of 0 is accepted as it is.
    if (!(height >= 0)) height = own ? own->size().height : 0;
    return {width, sane(height)};
}

// The room of a text child: the delegate's inset from each side, else the stack's insets.
GFFloat HXWStackedControlContainerLayout::textWidth(HXWStackedControlContainerLayoutDelegate* d, RVDLayout* child,
                                                    GFFloat innerWidth) {
    // A negative or non-finite inset means the delegate gives none. An inset of 0 is a real one
    // and uses the stack's full width.
    const GFFloat inset = d->stackedControlContainer_leftRightInsetForTextLayout(this, child);
    if (!(inset >= 0) || !std::isfinite(inset)) return innerWidth;
    // The inset replaces the stack's insets rather than adding to them: a stack 300 wide with an
    // inset of 20 leaves 260.
    return sane(sane(d->stackedControlContainerWidth(this)) - 2 * inset);
}

// Rebuilds every frame from the delegate's current answers. With insets of 10 at top and bottom,
// children of 30 and 40 and a gap of 15, the height is 10 + 30 + 15 + 40 + 10 = 105. Without a
// delegate the old frames are still cleared and the height is 0.
GFFloat HXWStackedControlContainerLayout::placeChildren() {
    _frames.clear();
    HXWStackedControlContainerLayoutDelegate* d = stackDelegate();
    if (!d) return 0;
    const GFEdgeInsets insets = d->stackedControlContainerInsets(this);
    const GFFloat width = sane(d->stackedControlContainerWidth(this));
    const GFFloat innerWidth = sane(width - sane(insets.left) - sane(insets.right));
    std::vector<RVDLayout*> kids;
    for (const Ref<RVDAbstractLayout>& c : children())
        if (auto* l = dynamic_cast<RVDLayout*>(c.get())) kids.push_back(l);
    // Gaps and fixed sizes first: the flexible child gets what they leave.
    std::vector<GFSize> sizes(kids.size());
    std::vector<GFFloat> gaps(kids.size(), 0);
    GFFloat fixed = 0;
    // The first child has no gap above it. For the others, paddings of 10 and 6 with spacings of 2
    // and 3 give 10 + 2 + 3 = 15.
    for (size_t i = 0; i < kids.size(); ++i) {
        if (i > 0)
            gaps[i] = std::max(sane(d->stackedControlContainer_verticalPaddingAfter(this, kids[i - 1])),
                               sane(d->stackedControlContainer_verticalPaddingBefore(this, kids[i]))) +
                      sane(d->stackedControlContainer_verticalSpacingAfter(this, kids[i - 1])) +
                      sane(d->stackedControlContainer_verticalSpacingBefore(this, kids[i]));
        fixed += gaps[i];
        // A flexible child's gap is already counted in fixed, but its height is not.
        if (d->stackedControlContainer_isHeightFlexibleForLayout(this, kids[i])) continue;
        sizes[i] = childSize(d, kids[i], innerWidth);
        fixed += sizes[i].height;
    }
    // This needs a second pass, because fixed is complete only after all the children have been
    // visited.
    for (size_t i = 0; i < kids.size(); ++i)
        if (d->stackedControlContainer_isHeightFlexibleForLayout(this, kids[i])) {
            // Only the width of this measurement is used, but for a text child the call also sets
            // its styles and lays out its lines.
            const GFSize own = childSize(d, kids[i], innerWidth);
            sizes[i] = {own.width, sane(d->stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight(this, kids[i], fixed))};
        }
    GFFloat y = sane(insets.top);
    GFFloat content = fixed;
    for (size_t i = 0; i < kids.size(); ++i)
        if (d->stackedControlContainer_isHeightFlexibleForLayout(this, kids[i])) content += sizes[i].height;
    // Shorter than the minimum height: the children move down as the vertical alignment says.
    const GFFloat spare = sane(d->stackedControlContainerMinHeight(this)) - (content + sane(insets.top) + sane(insets.bottom));
    if (spare > 0) {
        // In the example of 105, a minimum height of 120 leaves 15 to spare: alignment 2 starts
        // the children 15 lower, 1 and 3 start them 8 lower, as 7.5 is rounded. Other values leave
        // them at the top.
        const int64_t vertical = d->stackedControlContainerVerticalAlignment(this);
        if (vertical == 1 || vertical == 3) y += std::round(spare / 2);
        else if (vertical == 2) y += spare;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        y += gaps[i];
        GFFloat x = sane(insets.left);
        if (auto* text = dynamic_cast<RVWPLayout*>(kids[i]); text && text->storage()) {
            const GFFloat inset = d->stackedControlContainer_leftRightInsetForTextLayout(this, kids[i]);
            if (inset >= 0 && std::isfinite(inset)) x = inset;
        }
        // In a stack 300 wide with insets of 10, a child 80 wide goes to x = 210 on the right and
        // to 10 + (280 - 80) / 2 = 110 in the centre.
        switch (d->stackedControlContainer_alignmentForLayout(this, kids[i])) {
        case HXWStackedControlContainerLayoutDelegate::HXWStackAlignRight: x = width - sane(insets.right) - sizes[i].width; break;
        case HXWStackedControlContainerLayoutDelegate::HXWStackAlignCenter:
        case HXWStackedControlContainerLayoutDelegate::HXWStackAlignCenterToo: x += (innerWidth - sizes[i].width) / 2; break;
        default: break;
        }
        _frames.emplace_back(kids[i], GFRect{{x, y}, sizes[i]});
        y += sizes[i].height;
    }
    const GFFloat height = y + sane(insets.bottom);
    // The minimum still has to be applied here, since children that stay at the top do not use up
    // the spare height.
    return std::max(height, sane(d->stackedControlContainerMinHeight(this)));
}

// Compares addresses only and never follows the stored pointers, which do not keep the layouts
// alive.
GFRect HXWStackedControlContainerLayout::frameForChild(const RVDLayout* child) const {
    for (const auto& [l, frame] : _frames)
        if (l == child) return frame;
    return GFRectNull;
}

Ref<RVDLayoutGeometry> HXWStackedControlContainerLayout::impl_computeLayoutGeometry() {
    HXWStackedControlContainerLayoutDelegate* d = stackDelegate();
    // Runs before the delegate check so that a stack which has lost its delegate also loses its
    // old frames.
    const GFFloat height = placeChildren();
    if (!d) return RVDLayoutGeometry::empty();
    const GFPoint origin = d->stackedControlContainerOrigin(this);
    const GFPoint at{std::isfinite(origin.x) ? origin.x : 0, std::isfinite(origin.y) ? origin.y : 0};
    return RVDLayoutGeometry::makeWithFrame({at, {sane(d->stackedControlContainerWidth(this)), height}});
}

Ref<RVDLayoutGeometry> HXWStackedControlContainerLayout::layoutGeometryForLayout(RVDLayout* child) {
    HXWStackedControlContainerLayoutDelegate* d = stackDelegate();
    if (!d || !child) return nullptr;
    // The delegate's own geometry wins over the placed frame. A child that has neither gets null,
    // not an empty geometry.
    if (Ref<RVDLayoutGeometry> given = d->stackedControlContainer_layoutGeometryForLayout(this, child)) return given;
    const GFRect frame = frameForChild(child);
    return GFRectIsNull(frame) ? nullptr : RVDLayoutGeometry::makeWithFrame(frame);
}

void HXWStackedControlContainerLayout::obRegister(OBRegistry& r) {
    using C = HXWStackedControlContainerLayout;
    r.def<C, HXWControlContainerLayout>("HXWStackedControlContainerLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWStackedControlContainerLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("placeChildren", &C::placeChildren);
}
