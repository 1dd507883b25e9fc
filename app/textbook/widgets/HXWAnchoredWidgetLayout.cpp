/*
 * Lays out a widget that stands in body text. It makes a stack info with itself as delegate, and
 * the stack then asks it for children, origin, heights, line counts and text styles. Where the
 * wrapped widget's layout is an HXWWidgetStackLayout that implements the matching selector, that
 * layout answers; otherwise the adornment or a default does. Joining a layout controller finds the
 * stack host and computes the insets, which the later size computations read. The optional
 * background is a sibling of the stack, and its frame is worked out here from the stack's.
 */
#include "app/textbook/widgets/HXWAnchoredWidgetLayout.h"

#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetWPStyleProvider.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/HXWWidgetStackHosting.h"
#include "app/textbook/widgets/HXWWidgetStackLayout.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWAnchoredWidgetLayout);

namespace {
// Turns NaN, infinite, zero and negative lengths into 0, so they cannot spread through the sums
// and comparisons below.
GFFloat finitePositive(GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Ref<HXWAnchoredWidgetLayout> HXWAnchoredWidgetLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWAnchoredWidgetLayout> layout = adopt(new HXWAnchoredWidgetLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWAnchoredWidgetLayout::~HXWAnchoredWidgetLayout() {
    // The widget's layout is reference counted and may outlive this one, so it must not keep this
    // object as its delegate.
    if (auto* widget = dynamic_cast<HXWWidgetLayout*>(_widgetLayout.get())) widget->setDelegate(nullptr);
}

void HXWAnchoredWidgetLayout::impl_initWithInfo(RVDInfo* info) {
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("initWithInfo:"), info);
    // The stack is the widget canvases' (above this folder), made by name.
    OBClass* stack = obClassNamed("HXWStackedControlContainer");
    // Null if no class of that name is registered. The layout then has no stack child,
    // placeStack() gives 0 and the height shrinks to kExtraHeight.
    _stackInfo = stack ? obCast<RVDInfo>(stack->makeInstance()) : nullptr;
    if (_stackInfo) obSend<void>(_stackInfo.get(), OB_SEL("initWithDelegate:"), static_cast<OBObject*>(this));
}

RVDInfo* HXWAnchoredWidgetLayout::wrappedInfo() const {
    auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(info());
    return anchored ? anchored->widgetInfo() : nullptr;
}

// Null when the wrapped info is not an HXWWidgetInfo. Callers then go on with a padding of 0, no
// background and no panels.
HXWWidgetAdornmentInfo* HXWAnchoredWidgetLayout::adornment() const {
    auto* widget = dynamic_cast<HXWWidgetInfo*>(wrappedInfo());
    return widget ? widget->adornmentInfo() : nullptr;
}

// Finds the layout made for an info below a given parent. The controller is asked first; without
// one, or if it knows none, the direct children are searched and the first match is taken.
RVDLayout* HXWAnchoredWidgetLayout::childLayoutForInfo(const RVDInfo* child, const RVDAbstractLayout* under) const {
    if (!child || !under) return nullptr;
    if (RVDLayoutController* c = layoutController())
        if (RVDLayout* held = c->layoutForInfo_childOfLayout(child, under)) return held;
    for (const Ref<RVDAbstractLayout>& kid : under->children())
        if (auto* l = dynamic_cast<RVDLayout*>(kid.get()); l && l->info() == child) return l;
    return nullptr;
}

GFFloat HXWAnchoredWidgetLayout::_adjustedContentPadding() const {
    HXWWidgetAdornmentInfo* a = adornment();
    // No adornment, or a padding that is not a finite positive number, counts as 0; larger
    // paddings are cut to kMaxContentPadding.
    return std::min(kMaxContentPadding, a ? finitePositive(a->contentPadding()) : 0);
}

bool HXWAnchoredWidgetLayout::askSizeClass(const char* layoutSelector, const char* canvasSelector) const {
    return HXWLayoutAsksSizeClass(this, layoutSelector, canvasSelector);
}

bool HXWAnchoredWidgetLayout::isCompactHeight() const { return askSizeClass("layoutIsCompactHeight", "isCompactHeight"); }
bool HXWAnchoredWidgetLayout::isCompactWidth() const { return askSizeClass("layoutIsCompactWidth", "isCompactWidth"); }

// The insets are the content padding on all four sides plus a side margin on the left and right,
// chosen from the column count and the size class.
void HXWAnchoredWidgetLayout::_computeInsets() {
    const GFFloat p = _adjustedContentPadding();
    uint64_t columns = 1;
    // The metrics at the first character stand for the whole text. A parent that is no layout
    // target, missing metrics and a column count of 0 all end up as one column.
    if (auto* target = dynamic_cast<RVWPLayoutTarget*>(parent()))
        if (RVWPColumnMetrics* metrics = target->columnMetricsForCharIndex_outRange(0, nullptr))
            columns = std::max<uint64_t>(1, metrics->columnCount());
    const bool compactHeight = isCompactHeight();
    GFFloat side = 30;
    // Compact height with one column is tested first, so it gets 75 even if the width is compact
    // too. Several columns or a compact width give 10, and the rest keep 30. With a padding of 8
    // and the margin of 30, left and right are 38 while top and bottom stay 8.
    if (compactHeight && columns == 1) side = 75;
    else if (columns > 1 || isCompactWidth()) side = 10;
    _widgetInsets = {p, p + side, p, p + side};
}

void HXWAnchoredWidgetLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    OBObject* host = controller ? controller->ancestorLayoutOfLayout_orDelegateConformingToProtocol(this, "HXWWidgetStackHosting")
                                : nullptr;
    // Held weakly, because the host is an ancestor or a delegate that this layout does not own.
    _stackHost = Weak<OBObject>(host);
    // Done here because the column count comes from the parent and the size class may depend on
    // the surrounding layouts.
    _computeInsets();
}

void HXWAnchoredWidgetLayout::impl_willBeRemovedFromLayoutController(RVDLayoutController* controller) {
    // Let go before the base class runs, so that a size asked for during the removal no longer
    // goes through the old host.
    _stackHost = Weak<OBObject>();
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("willBeRemovedFromLayoutController:"), controller);
}

std::vector<Ref<OBObject>> HXWAnchoredWidgetLayout::impl_childrenForLayout() {
    std::vector<Ref<OBObject>> out;
    // Only the background and the stack are direct children. The widget itself is handed to the
    // stack in controlContainerChildrenForLayout() and its layout is found below the stack's.
    if (HXWWidgetAdornmentInfo* a = adornment(); a && a->background()) out.emplace_back(a->background());
    if (_stackInfo) out.emplace_back(_stackInfo);
    return out;
}

void HXWAnchoredWidgetLayout::impl_updateChildrenFromInfo() {
    // The base class goes first so that the lookup below sees the updated children. While the
    // stack has no layout for the widget yet, the lookup gives null and both references are
    // cleared.
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("updateChildrenFromInfo"));
    RVDLayout* widget = childLayoutForInfo(wrappedInfo(), _stackLayout());
    if (auto* w = dynamic_cast<HXWWidgetLayout*>(widget)) {
        _widgetLayout = Ref<RVDLayout>(widget);
        if (w->delegate() != this) w->setDelegate(this);
    } else {
        _widgetLayout = nullptr;
    }
    // The same layout can fill two roles: one that reports to this delegate, and one that shapes
    // the stack. The second is tested on its own, so a layout may have either role without the
    // other.
    setWidgetStackLayout(dynamic_cast<HXWWidgetStackLayout*>(widget) ? widget : nullptr);
}

void HXWAnchoredWidgetLayout::setWidgetStackLayout(RVDLayout* layout) {
    // Without this test each update of the children would invalidate the stack again. A real
    // change, also one to null, must invalidate it, since titles and captions may come from
    // another source afterwards.
    if (layout == _widgetStackLayout.get()) return;
    _widgetStackLayout = Ref<RVDLayout>(layout);
    widgetStackInvalidateChildren();
}

RVDLayout* HXWAnchoredWidgetLayout::_stackLayout() const { return childLayoutForInfo(_stackInfo.get(), this); }

// Has the stack place its children now and gives the resulting height; 0 if there is no stack
// layout or it does not know the selector.
GFFloat HXWAnchoredWidgetLayout::placeStack() const {
    static const OBSel place = obSel("placeChildren");
    RVDLayout* stack = _stackLayout();
    return stack && obRespondsToSelector(stack, place) ? obSend<GFFloat>(stack, place) : 0;
}

Ref<RVDLayoutGeometry> HXWAnchoredWidgetLayout::impl_computeLayoutGeometry() {
    // The stack is validated after this layout: it is placed now so the height is this pass's.
    const GFFloat stackHeight = placeStack();
    // The text it stands in places it: at the origin its line gives, at its own size.
    GFPoint origin{0, 0};
    // Without a provider, or when it has no geometry for this layout, the origin stays (0, 0).
    if (auto* provider = dynamic_cast<RVDLayoutGeometryProvider*>(i_layoutGeometryProvider()))
        if (Ref<RVDLayoutGeometry> placed = provider->layoutGeometryForLayout(this)) origin = placed->frame().origin;
    // The width is the unclamped one, so this frame can be wider than the stack, which is centred
    // in it by stackedControlContainerOrigin().
    return RVDLayoutGeometry::makeWithFrame({origin, {_containerSizeClampWidth(false).width, stackHeight + kExtraHeight}});
}

// Finds the room for the stack in a fixed order: the default size, the parent's limit, the
// optional clamp to the widget's own width, and last the host's say.
GFSize HXWAnchoredWidgetLayout::_containerSizeClampWidth(bool clamp) {
    GFSize size = kDefaultContainerSize;
    // The root of the tree is no layout that bounds its children.
    if (auto* p = dynamic_cast<RVDLayout*>(parent()); p && !dynamic_cast<RVDRootLayout*>(p))
        size = p->maximumFrameSizeForChild(this);
    if (clamp) {
        const RVDInfo* widget = wrappedInfo();
        const GFFloat own = widget && widget->geometry() ? finitePositive(widget->geometry()->size().width) : 0;
        // With side insets of 38, a widget 400 wide and a parent limit of 700, the width becomes
        // min(700, 400 + 76) = 476, provided kMinWidgetWidth is not above 400. A widget without a
        // usable width counts as kMinWidgetWidth.
        size.width = std::min(size.width, std::max(own, kMinWidgetWidth) + _widgetInsets.left + _widgetInsets.right);
    }
    // The host comes after the clamp, so its answer stands even if it is wider. It can answer
    // through the C++ interface or, failing that, by selector.
    if (auto* host = dynamic_cast<HXWWidgetStackHosting*>(stackHost())) size = host->widgetStackMaxContainerSizeForSize(size);
    else if (OBObject* h = stackHost(); h && obRespondsToSelector(h, obSel("widgetStackMaxContainerSizeForSize:")))
        size = obSend<GFSize>(h, obSel("widgetStackMaxContainerSizeForSize:"), size);
    // A host or parent may answer with an unbounded or negative size; such a side becomes 0.
    return {finitePositive(size.width), finitePositive(size.height)};
}

std::vector<Ref<RVDLayout>> HXWAnchoredWidgetLayout::impl_additionalDependenciesForChildLayout(RVDLayout* child) {
    // Makes the stack wait for this layout, whose own geometry pass has already placed the stack's
    // children. Other children get no extra dependency.
    if (child && child == static_cast<RVDLayout*>(_stackLayout())) return {Ref<RVDLayout>(this)};
    return {};
}

std::vector<Ref<RVDLayout>> HXWAnchoredWidgetLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    // The background takes its frame from layoutGeometryForLayout() below, so it has to follow
    // when this layout changes.
    if (HXWWidgetAdornmentInfo* a = adornment(); a && a->background())
        if (RVDLayout* l = childLayoutForInfo(a->background(), this)) out.emplace_back(l);
    return out;
}

Ref<RVDLayoutGeometry> HXWAnchoredWidgetLayout::layoutGeometryForLayout(RVDLayout* child) {
    HXWWidgetAdornmentInfo* a = adornment();
    // Only the background is placed here; any other child gets null.
    if (!child || !a || !a->background() || child->info() != a->background()) return nullptr;
    RVDLayout* stack = _stackLayout();
    if (!stack) return nullptr;
    const GFFloat p = _adjustedContentPadding();
    // Where the stack goes this pass: its own geometry may not be validated yet.
    GFRect frame{stackedControlContainerOrigin(stack), {_containerSize().width, placeStack()}};
    // Shrinks the stack's frame to the widget's width plus the padding on each side. For a stack
    // 476 wide at x = 112, with insets of 38 and a padding of 8, x becomes 142 and the width 476 -
    // 60 = 416, which is 400 for the widget and 8 on either side.
    frame.origin.x += _widgetInsets.left - p;
    frame.size.width -= _widgetInsets.left + _widgetInsets.right - 2 * p;
    // Insets wider than the container would otherwise give a negative width.
    frame.size.width = std::max<GFFloat>(0, frame.size.width);
    return RVDLayoutGeometry::makeWithFrame(frame);
}

void HXWAnchoredWidgetLayout::widgetStackInvalidateChildren() {
    if (RVDLayout* stack = _stackLayout()) stack->invalidateChildren();
}

GFFloat HXWAnchoredWidgetLayout::widgetStackWidth() {
    return _containerSize().width - _widgetInsets.left - _widgetInsets.right;
}

// Lists the stack's children in order: titles, the widget, captions.
std::vector<Ref<OBObject>> HXWAnchoredWidgetLayout::controlContainerChildrenForLayout(OBObject*) {
    std::vector<Ref<OBObject>> out;
    HXWWidgetAdornmentInfo* a = adornment();
    auto* shaper = dynamic_cast<HXWWidgetStackLayout*>(_widgetStackLayout.get());
    static const OBSel titles = obSel("widgetStackTitleChildren:"), captions = obSel("widgetStackCaptionChildren:");
    auto append = [&](std::vector<Ref<OBObject>> more) { out.insert(out.end(), more.begin(), more.end()); };
    // The widget's layout and the adornment are alternatives for each end separately: a layout
    // that supplies only titles still gets the adornment's bottom panels. An empty list from the
    // layout counts as an answer and does not bring the panels back.
    if (shaper && obRespondsToSelector(_widgetStackLayout.get(), titles)) append(shaper->widgetStackTitleChildren(this));
    else if (a) append(a->topPanelInfos());
    if (RVDInfo* widget = wrappedInfo()) out.emplace_back(widget);
    if (shaper && obRespondsToSelector(_widgetStackLayout.get(), captions)) append(shaper->widgetStackCaptionChildren(this));
    else if (a) append(a->bottomPanelInfos());
    return out;
}

GFPoint HXWAnchoredWidgetLayout::stackedControlContainerOrigin(OBObject*) {
    // Half of the spare width, rounded to a whole number: widths of 700 and 476 give 112, and 701
    // and 476 give 112.5, which becomes 113.
    return {std::round((_containerSizeClampWidth(false).width - _containerSize().width) / 2), 0};
}

Ref<RVDLayoutGeometry> HXWAnchoredWidgetLayout::stackedControlContainer_layoutGeometryForLayout(OBObject*, RVDLayout* child) {
    static const OBSel asked = obSel("widgetStack:layoutGeometryForLayout:");
    auto* shaper = dynamic_cast<HXWWidgetStackLayout*>(_widgetStackLayout.get());
    if (!shaper || !obRespondsToSelector(_widgetStackLayout.get(), asked)) return nullptr;
    return shaper->widgetStack_layoutGeometryForLayout(this, child);
}

// Each call makes a new provider. Its filter delegate is looked up among the ancestors at that
// moment, and none is set while this layout has no controller.
Ref<OBObject> HXWAnchoredWidgetLayout::styleProviderFor(RVWPStorage* storage) {
    Ref<HXWAnchoredWidgetWPStyleProvider> provider = HXWAnchoredWidgetWPStyleProvider::makeWithStorage(storage);
    if (RVDLayoutController* c = layoutController())
        provider->setFilterDelegate(
            c->ancestorLayoutOfLayout_orDelegateConformingToProtocol(this, "HXWPGlyphlinePropertiesFilterDelegate"));
    return provider;
}

Ref<OBObject> HXWAnchoredWidgetLayout::stackedControlContainer_styleProviderForLayout(OBObject*, RVDLayout* child) {
    auto* text = dynamic_cast<RVWPLayout*>(child);
    // Only text layouts have a storage to style, so other children get null.
    return text ? styleProviderFor(text->storage()) : nullptr;
}

Ref<OBObject> HXWAnchoredWidgetLayout::stackedControlContainer_styleProviderForStorage(OBObject*, RVWPStorage* storage) {
    return styleProviderFor(storage);
}

GFFloat HXWAnchoredWidgetLayout::stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight(OBObject*, RVDLayout*,
                                                                                                    GFFloat fixed) {
    const GFSize container = _containerSize();
    // What is left after the insets and the fixed children: a height of 600 with insets of 8 above
    // and below and 84 of fixed height leaves 500. The result is negative when the fixed children
    // do not fit.
    const GFFloat room = container.height - _widgetInsets.top - _widgetInsets.bottom - fixed;
    static const OBSel ideal = obSel("widgetStack:idealHeightForMaxSize:");
    // The widget's layout sees the room as it is, negative or not, and its answer is only made
    // finite and not negative; the minimum below does not apply to it.
    if (auto* shaper = dynamic_cast<HXWWidgetStackLayout*>(_widgetStackLayout.get());
        shaper && obRespondsToSelector(_widgetStackLayout.get(), ideal))
        return finitePositive(
            shaper->widgetStack_idealHeightForMaxSize(this, {container.width - _widgetInsets.left - _widgetInsets.right, room}));
    // The minimum keeps the flexible child visible when the room is small or negative.
    return std::max(room, kMinWidgetWidth);
}

int64_t HXWAnchoredWidgetLayout::stackedControlContainer_maxLineCountForLayout(OBObject*, RVDLayout* child) {
    // One compact direction is enough to cut the text to one line. The widget's layout receives
    // this number as the default and may return another.
    const int64_t lines = isCompactWidth() || isCompactHeight() ? 1 : 2;
    static const OBSel asked = obSel("widgetStack:maxLinesForWPLayout:withDefault:");
    auto* shaper = dynamic_cast<HXWWidgetStackLayout*>(_widgetStackLayout.get());
    if (!shaper || !obRespondsToSelector(_widgetStackLayout.get(), asked)) return lines;
    return shaper->widgetStack_maxLinesForWPLayout_withDefault(this, child, lines);
}

GFFloat HXWAnchoredWidgetLayout::stackedControlContainer_minHeightForChildLayout(OBObject* stack, RVDLayout* child) {
    static const OBSel asked = obSel("widgetStack:stackedControlContainer:minHeightForLayout:");
    if (auto* shaper = dynamic_cast<HXWWidgetStackLayout*>(_widgetStackLayout.get());
        shaper && obRespondsToSelector(_widgetStackLayout.get(), asked))
        return shaper->widgetStack_stackedControlContainer_minHeightForLayout(this, stack, child);
    // Without an answer from the widget's layout, the height set in the child's own geometry is
    // the minimum; a null child or missing geometry gives 0.
    const RVDInfoGeometry* own = child ? child->inspectorGeometry() : nullptr;
    return own ? finitePositive(own->size().height) : 0;
}

void HXWAnchoredWidgetLayout::obRegister(OBRegistry& r) {
    using C = HXWAnchoredWidgetLayout;
    // The factory makes a bare layout, which has no stack info until initWithInfo: is sent. The
    // stack holds this object as a plain delegate, so the selector strings must stay in step with
    // the ones it sends.
    r.def<C, HXWContainerLayout>("HXWAnchoredWidgetLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWAnchoredWidgetLayout())); })
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .adopts("HXWWidgetLayoutDelegate")
        .adopts("HXWWidgetStackOwner")
        .adopts("RVDLayoutGeometryProvider")
        .ivar("widgetInsets", &C::_widgetInsets)
        .dispatched("initWithInfo:", &C::impl_initWithInfo)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .dispatched("willBeRemovedFromLayoutController:", &C::impl_willBeRemovedFromLayoutController)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .exposed("widgetLayout", &C::widgetLayout)
        .exposed("stackInfo", &C::stackInfo)
        .exposed("widgetStackLayout", &C::widgetStackLayout)
        .exposed("setWidgetStackLayout:", &C::setWidgetStackLayout)
        .exposed("stackHost", &C::stackHost)
        .exposed("widgetInsets", &C::widgetInsets)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("widgetStackInvalidateChildren", &C::widgetStackInvalidateChildren)
        .exposed("widgetStackWidth", &C::widgetStackWidth)
        .exposed("controlContainerChildrenForLayout:", &C::controlContainerChildrenForLayout)
        .exposed("stackedControlContainerWidth:", &C::stackedControlContainerWidth)
        .exposed("stackedControlContainerOrigin:", &C::stackedControlContainerOrigin)
        .exposed("stackedControlContainerInsets:", &C::stackedControlContainerInsets)
        .exposed("stackedControlContainer:verticalPaddingAfter:", &C::stackedControlContainer_verticalPaddingAfter)
        .exposed("stackedControlContainer:alignmentForLayout:", &C::stackedControlContainer_alignmentForLayout)
        .exposed("stackedControlContainer:isHeightFlexibleForLayout:", &C::stackedControlContainer_isHeightFlexibleForLayout)
        .exposed("stackedControlContainer:heightForFlexibleLayout:withTotalFixedHeight:",
                 &C::stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight)
        .exposed("stackedControlContainer:maxLineCountForLayout:", &C::stackedControlContainer_maxLineCountForLayout)
        .exposed("stackedControlContainer:minHeightForChildLayout:", &C::stackedControlContainer_minHeightForChildLayout)
        .exposed("widgetLayoutMode:", &C::widgetLayoutMode)
        .exposed("widgetLayoutIsCompactFlow:", &C::widgetLayoutIsCompactFlow)
        .exposed("widgetLayoutIsReflowablePresentation:", &C::widgetLayoutIsReflowablePresentation)
        .exposed("widgetLayoutBounds", &C::widgetLayoutBounds);
}
