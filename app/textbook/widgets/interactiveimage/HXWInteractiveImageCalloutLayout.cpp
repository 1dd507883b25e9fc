/*
 * Sizes and places one callout placard and answers the questions its text stack asks while it is
 * laid out. The stack is this layout's single child and has it as delegate, so width, insets,
 * gaps, children and title style all come from here. The geometry pass has the stack place its
 * text first, then takes the placard's height from the result. The flags for selection, touch and
 * title-only mode feed both that pass and the title's style, so each setter invalidates what its
 * flag affects.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayout.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayoutDelegate.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageCalloutLayout);

namespace {
// Turns NaN and the infinities into 0, so that one bad measurement cannot spread through the sums
// of a frame.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }
}  // namespace

Ref<HXWInteractiveImageCalloutLayout> HXWInteractiveImageCalloutLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWInteractiveImageCalloutLayout> layout = adopt(new HXWInteractiveImageCalloutLayout());
    layout->initWithInfo(info);
    // The container needs the layout as its delegate, so it is made once the layout exists; the
    // layout hands it out as its child info.
    layout->_stackedControlContainer = HXWStackedControlContainer::makeWithContext_delegate(nullptr, layout.get());
    return layout;
}

// Defined here, where the types held by the Ref members are complete; the header only
// forward-declares them.
HXWInteractiveImageCalloutLayout::~HXWInteractiveImageCalloutLayout() = default;

void HXWInteractiveImageCalloutLayout::setCalloutInfo(HXWInteractiveImageCalloutInfo* info) {
    // Compares pointers, so setting the same info again invalidates nothing, even if its contents
    // have changed.
    if (info == _calloutInfo.get()) return;
    _calloutInfo = Ref<HXWInteractiveImageCalloutInfo>(info);
    invalidateChildren();
    invalidate();
}

// Null until the children have been made, so callers test the result.
HXWStackedControlContainerLayout* HXWInteractiveImageCalloutLayout::sccLayout() const {
    return children().empty() ? nullptr : dynamic_cast<HXWStackedControlContainerLayout*>(children().front().get());
}

double HXWInteractiveImageCalloutLayout::fontScale() const {
    // A missing delegate, NaN, an infinity, zero or a negative scale all count as 1. The
    // const_cast is there because the delegate takes a non-const callout.
    const double s = _delegate ? _delegate->interactiveImageCalloutFontScale(const_cast<HXWInteractiveImageCalloutLayout*>(this)) : 1;
    return std::isfinite(s) && s > 0 ? s : 1;
}

bool HXWInteractiveImageCalloutLayout::hasTitle() const { return _calloutInfo && _calloutInfo->hasTitle(); }
bool HXWInteractiveImageCalloutLayout::hasDescription() const { return _calloutInfo && _calloutInfo->hasDescription(); }

void HXWInteractiveImageCalloutLayout::invalidateSizes() {
    invalidateSize();
    invalidate();
    if (HXWStackedControlContainerLayout* stack = sccLayout()) stack->invalidateSize();
}

void HXWInteractiveImageCalloutLayout::setSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    // Outside title-only mode, selection switches the height between title and whole stack, so
    // sizes must be computed again. In title-only mode the title's look changes instead, and it is
    // restyled below, after the flag its style provider reads has been set.
    if (!_titleOnly) invalidateSizes();
    if (RVDLayoutController* c = layoutController()) hxwTell(c->canvas(), "invalidateLayers");
    if (_titleOnly) invalidateTitleStyle();
}

void HXWInteractiveImageCalloutLayout::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    // Touching changes no size: the rep reads this flag when it recolours the placard, so
    // refreshing the layers is enough.
    if (RVDLayoutController* c = layoutController()) hxwTell(c->canvas(), "invalidateLayers");
    if (_titleOnly) invalidateTitleStyle();
}

void HXWInteractiveImageCalloutLayout::setTitleOnly(bool titleOnly) {
    if (titleOnly == _titleOnly) return;
    _titleOnly = titleOnly;
    invalidateSizes();
    // The mode decides whether the description is among the stack's children. Invalidating sizes
    // alone would leave the old list in place.
    if (HXWStackedControlContainerLayout* stack = sccLayout()) stack->invalidateChildren();
    invalidateTitleStyle();
}

void HXWInteractiveImageCalloutLayout::invalidateTitleStyle() {
    // No text is edited here. The whole range is reported as changed because the look depends on
    // the mode, the flags and the font scale, which the storage does not hold.
    if (RVWPStorage* title = _calloutInfo ? _calloutInfo->titleStorage() : nullptr) title->styleDidChangeInRange(title->range());
}

GFRect HXWInteractiveImageCalloutLayout::groupFrameWithViewScale(double scale) const {
    RVDShapeInfo* box = _calloutInfo ? _calloutInfo->groupShape() : nullptr;
    if (!box || !box->geometry()) return GFRectNull;
    // The size is not scaled, only the anchor is: a 200 by 80 box anchored at (200, 80) has its
    // origin at (400 - 100, 160 - 40) = (300, 120) for scale 2. A box implies a callout info, so
    // the anchor can be read without another test.
    const GFSize size = box->geometry()->boundsBeforeRotation().size;
    const GFPoint anchor = _calloutInfo->placardFixedPoint();
    scale = std::isfinite(scale) ? scale : 1;
    return {{anchor.x * scale - size.width / 2, anchor.y * scale - size.height / 2}, size};
}

std::vector<Ref<RVDInfo>> HXWInteractiveImageCalloutLayout::impl_childInfosForLayout() { return {_stackedControlContainer}; }

// The stack takes its width, insets and gaps from this layout, so its layout is declared to depend
// on this one.
std::vector<Ref<RVDLayout>> HXWInteractiveImageCalloutLayout::impl_additionalDependenciesForChildLayout(RVDLayout*) {
    return {Ref<RVDLayout>(this)};
}

// Looked up by name, which must match the name the rep class registers under.
OBClass* HXWInteractiveImageCalloutLayout::impl_repClassOverride() { return obClassNamed("HXWInteractiveImageCalloutRep"); }

RVDLayout* HXWInteractiveImageCalloutLayout::titleLayout() const {
    HXWStackedControlContainerLayout* stack = sccLayout();
    RVWPStorage* title = _calloutInfo ? _calloutInfo->titleStorage() : nullptr;
    return stack && title ? static_cast<RVDLayout*>(stack->textLayoutForStorage(title)) : nullptr;
}

// With width 200, insets of 6 above and below and a title 20 high, the title-only height is 32.
// Around a centre of (200, 80) the origin is (100, 64). Selected with a stack 90 high, the frame
// keeps that origin and becomes 200 by 90.
Ref<RVDLayoutGeometry> HXWInteractiveImageCalloutLayout::impl_computeLayoutGeometry() {
    const GFEdgeInsets insets = stackedControlContainerInsets(nullptr);
    const double w = stackedControlContainerWidth(nullptr);
    HXWStackedControlContainerLayout* stack = sccLayout();
    // The stack is placed now: its text is measured at this width before the placard takes its size.
    const double stackHeight = stack ? finiteOrZero(stack->placeChildren()) : 0;
    const GFRect titleFrame = stack && titleLayout() ? stack->frameForChild(titleLayout()) : GFRectNull;
    // Without a placed title the height is 0, which leaves just the insets.
    const double h = GFRectIsNull(titleFrame) ? 0 : finiteOrZero(titleFrame.size.height);
    const double titleOnlyHeight = insets.top + insets.bottom + h;
    const GFPoint anchor = _calloutInfo ? _calloutInfo->placardFixedPoint() : GFPointZero;
    const GFPoint centre = _delegate ? _delegate->interactiveImageCallout_convertContentPointToUnscaledOverlayPoint(this, anchor) : anchor;
    // The title-only height is used even when selected. Centring the open height instead would
    // move the title up as the placard opens.
    const GFPoint origin{finiteOrZero(centre.x - w / 2), finiteOrZero(centre.y - titleOnlyHeight / 2)};
    // Both rectangles start at zero, in the placard's own coordinates. The rep shapes its shadow
    // from this one and stretches it to the other.
    _backgroundRectTitleOnly = {{0, 0}, {w, titleOnlyHeight}};
    const double height = _selected ? stackHeight : titleOnlyHeight;
    _backgroundRect = {{0, 0}, {w, height}};
    return RVDLayoutGeometry::makeWithFrame({origin, {w, height}});
}

std::vector<Ref<OBObject>> HXWInteractiveImageCalloutLayout::controlContainerChildrenForLayout(OBObject*) {
    if (!hasTitle()) return {};  // a description without a title is not shown
    // The title has to come first, because the spacing before a child is dropped for the first
    // one. The test for a title above also covers a missing callout info.
    std::vector<Ref<OBObject>> children{Ref<OBObject>(_calloutInfo->titleStorage())};
    if (!_titleOnly && hasDescription()) children.emplace_back(_calloutInfo->descriptionStorage());
    return children;
}

GFFloat HXWInteractiveImageCalloutLayout::stackedControlContainerWidth(OBObject*) {
    RVDShapeInfo* box = _calloutInfo ? _calloutInfo->groupShape() : nullptr;
    const double width = box && box->geometry() ? finiteOrZero(box->geometry()->size().width) : 0;
    // A box 200 wide gives 300 at scale 1.5. At 0.001 the product 0.2 rounds to 0 and is raised to
    // 1, so the text still has a width to be measured in.
    return std::max(1.0, std::round(width * fontScale()));
}

GFEdgeInsets HXWInteractiveImageCalloutLayout::stackedControlContainerInsets(OBObject*) {
    const GFEdgeInsets in = _calloutInfo ? _calloutInfo->contentInset() : GFEdgeInsetsZero;
    const double s = fontScale();
    // Authored insets may be fractional and stay so at scale 1. At other scales they are rounded:
    // 6 becomes 5 at 0.8 and 9 at 1.5.
    if (s == 1) return in;
    return {std::round(in.top * s), std::round(in.left * s), std::round(in.bottom * s), std::round(in.right * s)};
}

GFFloat HXWInteractiveImageCalloutLayout::stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) {
    // Both arguments are ignored, so the amount is the same for whichever child is asked about. A
    // spacing of 9 gives 7 at scale 0.8 and, with 13.5 rounded up, 14 at 1.5.
    return std::round(finiteOrZero(_calloutInfo ? _calloutInfo->verticalSpacing() : 0) * fontScale());
}

GFFloat HXWInteractiveImageCalloutLayout::stackedControlContainer_verticalSpacingBefore(OBObject* stack, RVDLayout* child) {
    auto* s = dynamic_cast<RVDAbstractLayout*>(stack);
    // Without a usable stack or without children, the child counts as first and gets no spacing. A
    // later child gets 3 times the scale, rounded: 5 at scale 1.5.
    const bool first = !s || s->children().empty() || s->children().front().get() == static_cast<RVDAbstractLayout*>(child);
    return first ? 0 : std::round(3 * fontScale());
}

// A title-only placard scales its title with the placard and turns it white while selected or touched.
Ref<OBObject> HXWInteractiveImageCalloutLayout::stackedControlContainer_styleProviderForLayout(OBObject*, RVDLayout* child) {
    RVWPStorage* title = _calloutInfo ? _calloutInfo->titleStorage() : nullptr;
    auto* text = dynamic_cast<RVWPLayout*>(child);
    // The description, and the title outside title-only mode, get no provider and keep the styles
    // of their own storage.
    if (!_titleOnly || !title || !text || text->storage() != title) return nullptr;
    if (!_styleProvider) _styleProvider = HXWInteractiveImageCalloutStyleProvider::makeWithStorage(title);
    // The provider is kept between calls, so scale and state are written again each time;
    // otherwise it would go on giving those of an earlier call.
    _styleProvider->setFontScale(fontScale());
    _styleProvider->setSelected(_selected || _highlighted);
    return _styleProvider;
}

// Each colon in a name stands for one argument, so a method whose argument count changes needs its
// name changed as well.
void HXWInteractiveImageCalloutLayout::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageCalloutLayout;
    r.def<C, HXWContainerLayout>("HXWInteractiveImageCalloutLayout")
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .exposed("calloutInfo", &C::calloutInfo)
        .exposed("sccLayout", &C::sccLayout)
        .exposed("titleOnly", &C::titleOnly)
        .exposed("setTitleOnly:", &C::setTitleOnly)
        .exposed("selected", &C::selected)
        .exposed("setSelected:", &C::setSelected)
        .exposed("highlighted", &C::highlighted)
        .exposed("setHighlighted:", &C::setHighlighted)
        .exposed("hasTitle", &C::hasTitle)
        .exposed("hasDescription", &C::hasDescription)
        .exposed("invalidateTitleStyle", &C::invalidateTitleStyle)
        .exposed("groupFrameWithViewScale:", &C::groupFrameWithViewScale)
        .exposed("backgroundRect", &C::backgroundRect)
        .exposed("backgroundRectTitleOnly", &C::backgroundRectTitleOnly)
        .exposed("controlContainerChildrenForLayout:", &C::controlContainerChildrenForLayout);
}
