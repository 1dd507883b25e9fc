/*
 * Lays out a widget's children and supplies the polygon that surrounding text wraps around.
 * updateChildrenFromInfo asks for the wanted infos and layouts, reuses those that already exist
 * and recurses into the subtree. The wrap runs from the adornment's settings, through an outline
 * in the layout's own coordinates, to a polygon in root coordinates, and these results stay cached
 * until invalidateExteriorWrap drops them. Methods sent by selector have an impl_ twin with the
 * base behaviour, so code here calls the plain names and a subclass's registration can take over.
 */
#include "app/textbook/widgets/HXWContainerLayout.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDWrapPolygon.h"

OB_REGISTERS(HXWContainerLayout);

namespace {
// A longer outline is not offset: its box is, which costs the same whatever the book gave.
constexpr int64_t kMaxOffsetElements = 1000;
constexpr int64_t kRoundJoin = 1;
constexpr GFFloat kOffsetThreshold = 1.0;
// A wrap can itself carry direction 0, so the absence of a wrap is reported as 2, while type and
// fit type report 0.
constexpr int64_t kNoWrapDirection = 2;
}  // namespace

Ref<HXWContainerLayout> HXWContainerLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWContainerLayout> layout = adopt(new HXWContainerLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWContainerLayout::HXWContainerLayout() = default;
HXWContainerLayout::~HXWContainerLayout() = default;

// Children.

std::vector<Ref<OBObject>> HXWContainerLayout::childrenForLayout() {
    return obSend<std::vector<Ref<OBObject>>>(this, OB_SEL("childrenForLayout"));
}

// Infos come first and ready-made layouts after them, and this order becomes the order of the
// children. Nulls are left out so that childrenMatch can compare the list position by position.
std::vector<Ref<OBObject>> HXWContainerLayout::impl_childrenForLayout() {
    std::vector<Ref<OBObject>> out;
    for (Ref<RVDInfo>& info : childInfosForLayout())
        if (info) out.push_back(std::move(info));
    for (Ref<RVDLayout>& layout : additionalLayouts())
        if (layout) out.push_back(std::move(layout));
    return out;
}

std::vector<Ref<RVDLayout>> HXWContainerLayout::additionalLayouts() {
    return obSend<std::vector<Ref<RVDLayout>>>(this, OB_SEL("additionalLayouts"));
}

void HXWContainerLayout::childLayoutCreated(RVDLayout* child) { obSend<void>(this, OB_SEL("childLayoutCreated:"), child); }

// An entry that is a layout must be the very child at that position; an entry that is an info must
// be the info that child was made for. Order counts: the same children in another sequence do not
// match.
bool HXWContainerLayout::childrenMatch(const std::vector<Ref<OBObject>>& wanted) const {
    const auto& current = children();
    // An empty current list counts as no match even when nothing is wanted, so an empty container
    // goes through setChildren and invalidate on each update.
    if (current.empty() || current.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        auto* child = dynamic_cast<RVDLayout*>(current[i].get());
        OBObject* entry = wanted[i].get();
        if (!child) return false;
        if (dynamic_cast<RVDLayout*>(entry) ? entry != child : entry != child->info()) return false;
    }
    return true;
}

// Finds the layout for one entry in a fixed order: the entry itself if it is a layout, the one the
// controller holds under this parent, a current child with the same info, and last a new one.
// childLayoutCreated is called for a new one alone, so a subclass does not set up a reused child
// twice.
Ref<RVDLayout> HXWContainerLayout::layoutForEntry(OBObject* entry) {
    if (auto* layout = dynamic_cast<RVDLayout*>(entry)) return Ref<RVDLayout>(layout);
    auto* info = dynamic_cast<RVDInfo*>(entry);
    if (!info) return nullptr;
    if (RVDLayoutController* controller = layoutController())
        if (RVDLayout* held = controller->layoutForInfo_childOfLayout(info, this)) return Ref<RVDLayout>(held);
    // A child kept from the last build, before the controller knew it.
    for (const Ref<RVDAbstractLayout>& existing : children())
        if (auto* l = dynamic_cast<RVDLayout*>(existing.get()); l && l->info() == info) return Ref<RVDLayout>(l);
    Ref<RVDLayout> made = RVDLayout::newLayoutForInfo(info);
    if (made) childLayoutCreated(made.get());
    return made;
}

void HXWContainerLayout::impl_updateChildrenFromInfo() {
    // Marked before the rebuild, so a child invalidation raised while the list is being built is
    // not overwritten by this mark.
    markChildrenValid();
    std::vector<Ref<OBObject>> wanted = childrenForLayout();
    // The recursion at the end of this method follows whatever nesting the infos describe.
    // Emptying the list at kMaxDepth ends the descent there, and a widget without children at that
    // depth is not reported.
    if (!wanted.empty() && depth() >= kMaxDepth) {
        OB_REPORT("-[HXWContainerLayout updateChildrenFromInfo]", "widgets nested deeper than %zu levels are laid out empty",
                  kMaxDepth);
        wanted.clear();
    }
    // A matching list leaves the child objects untouched, which keeps their geometry and caches
    // and avoids an invalidate.
    if (!childrenMatch(wanted)) {
        std::vector<Ref<RVDAbstractLayout>> next;
        next.reserve(wanted.size());
        for (const Ref<OBObject>& entry : wanted)
            if (Ref<RVDLayout> layout = layoutForEntry(entry.get())) next.push_back(std::move(layout));
        setChildren(std::move(next));
        invalidate();
    }
    // The whole subtree is brought up to date; the list is copied, a child may change its siblings.
    const std::vector<Ref<RVDAbstractLayout>> kids = children();
    for (const Ref<RVDAbstractLayout>& child : kids)
        if (auto* l = dynamic_cast<RVDLayout*>(child.get())) l->updateChildrenFromInfo();
}

// The exterior wrap.

RVDExteriorTextWrap* HXWContainerLayout::i_exteriorTextWrap() {
    // Any missing link, an info of another class, no adornment or an adornment without a wrap,
    // gives null, and the wrap answers below turn that into their defaults.
    auto* widget = dynamic_cast<HXWWidgetInfo*>(info());
    HXWWidgetAdornmentInfo* adornment = widget ? widget->adornmentInfo() : nullptr;
    return adornment ? adornment->exteriorTextWrap() : nullptr;
}

bool HXWContainerLayout::isHTMLWrap() {
    RVDExteriorTextWrap* wrap = i_exteriorTextWrap();
    return wrap && wrap->isHTMLWrap();
}
int64_t HXWContainerLayout::wrapType() {
    RVDExteriorTextWrap* wrap = i_exteriorTextWrap();
    return wrap ? wrap->type() : 0;
}
int64_t HXWContainerLayout::wrapDirection() {
    RVDExteriorTextWrap* wrap = i_exteriorTextWrap();
    return wrap ? wrap->direction() : kNoWrapDirection;
}
int64_t HXWContainerLayout::wrapFitType() {
    RVDExteriorTextWrap* wrap = i_exteriorTextWrap();
    return wrap ? wrap->fitType() : 0;
}

GFRect HXWContainerLayout::boundsInfluencingExteriorWrap() {
    GFRect frame = frameInRoot();
    RVDExteriorTextWrap* wrap = i_exteriorTextWrap();
    // The comparison is also false for a margin that is not a number, so such a margin leaves the
    // frame as it is. A 100 by 50 frame at (20, 30) with margin 10 becomes 120 by 70 at (10, 20).
    if (wrap && wrap->margin() > 0) frame = GFRectInset(frame, -wrap->margin(), -wrap->margin());
    return frame;
}

Ref<RVDBezierPath> HXWContainerLayout::i_computeWrapPath() {
    return obSend<Ref<RVDBezierPath>>(this, OB_SEL("i_computeWrapPath"));
}
Ref<RVDBezierPath> HXWContainerLayout::impl_computeWrapPath() {
    return RVDBezierPath::bezierPathWithRect({{0, 0}, geometry()->size()});
}

// The flag makes no difference in this class: open and closed requests get the same path, computed
// afresh and not taken from the cache.
Ref<RVDBezierPath> HXWContainerLayout::i_computeWrapPathClosed(bool) { return i_computeWrapPath(); }

// The path is in the layout's own coordinates, with its origin at zero, so a move leaves it valid.
// The cache owns it, and the pointer must not be kept past invalidateExteriorWrap.
RVDBezierPath* HXWContainerLayout::i_wrapPath() {
    if (!mCachedWrapPath) mCachedWrapPath = i_computeWrapPath();
    return mCachedWrapPath.get();
}

// Derived from i_wrapPath, so both must be dropped together. A null result is not remembered and
// is worked out again on the next call.
RVDBezierPath* HXWContainerLayout::i_externalWrapPath() {
    if (!mCachedExternalWrapPath) {
        RVDBezierPath* path = i_wrapPath();
        mCachedExternalWrapPath = path ? path->exteriorOfPath() : nullptr;
    }
    return mCachedExternalWrapPath.get();
}

// Builds the polygon in order: take the outline, push it out by the margin, move it to root
// coordinates, flatten it to points. The type and direction are copied into the polygon when it is
// made, so a change to the wrap needs the cache dropped before it shows.
Ref<RVDWrapPolygon> HXWContainerLayout::wrapPolygon() {
    if (mCachedWrapPolygon) return mCachedWrapPolygon;
    RVDBezierPath* source = i_wrapPath();
    RVDExteriorTextWrap* wrap = i_exteriorTextWrap();
    Ref<RVDBezierPath> path;
    if (source && wrap && wrap->margin() > 0) {
        Ref<RVDBezierPath> outline(source);
        // The limit applies just when there is a margin to add, as offsetting is the costly step.
        // An outline of 1500 elements is replaced by its box and the margin then grows the box;
        // with margin 0 the same outline is used as it is.
        if (outline->elementCount() > kMaxOffsetElements)
            outline = RVDBezierPath::bezierPathWithRect({{0, 0}, geometry()->size()});
        path = RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(outline.get(), wrap->margin(), kRoundJoin,
                                                                                 kOffsetThreshold);
    } else if (source) {
        path = source->pathByApplyingTransform(GFAffineTransformIdentity);
    }
    if (path) {
        // The margin was added before this step, so it is measured in the layout's own units and
        // scales and turns with it.
        path = path->pathByApplyingTransform(transformInRoot());
        // Only the first subpath becomes the polygon. Holes and separate islands of the outline do
        // not reach the text.
        const auto subpaths = path->flattenedSubpaths(RVDWrapPolygon::kMaxPoints);
        if (!subpaths.empty())
            mCachedWrapPolygon = RVDWrapPolygon::makeWithPoints(subpaths.front(), int32_t(wrapType()), int32_t(wrapDirection()));
    }
    // On failure nothing is cached, so the next call tries again, and callers must be ready for
    // null.
    if (!mCachedWrapPolygon) {
        OB_REPORT("-[HXWContainerLayout wrapPolygon]", "invalid nil value for '%s'", "mCachedWrapPolygon");
        return nullptr;
    }
    mCachedWrapPolygon->setIntersectsSelf(false);
    return mCachedWrapPolygon;
}

// Cache upkeep.

void HXWContainerLayout::invalidateExteriorWrap() {
    // The polygon and the external path both derive from the wrap path. Dropping one alone would
    // let the others describe an old shape.
    mCachedWrapPolygon = nullptr;
    mCachedWrapPath = nullptr;
    mCachedExternalWrapPath = nullptr;
}

void HXWContainerLayout::invalidate() { obSend<void>(this, OB_SEL("invalidate")); }
void HXWContainerLayout::impl_invalidate() {
    RVDLayout::invalidate();
    invalidateParentForWrap();
}

void HXWContainerLayout::dragBy(GFPoint delta) { obSend<void>(this, OB_SEL("dragBy:"), delta); }
void HXWContainerLayout::impl_dragBy(GFPoint delta) {
    RVDLayout::dragBy(delta);
    invalidateParentForWrap();
}

// Outside a manipulation the ancestors are not told, so an ordinary layout pass that invalidates
// many widgets sends no wrap messages.
void HXWContainerLayout::invalidateParentForWrap() {
    if (isBeingManipulated()) i_invalidateWrap();
}

// Walks up and tells the nearest ancestor that answers the selector, then stops; ancestors above
// it have to hear from that one.
void HXWContainerLayout::i_invalidateWrap() {
    static const OBSel told = obSel("wrappableChildInvalidated:");
    for (RVDAbstractLayout* p = parent(); p; p = p->parent())
        if (obRespondsToSelector(p, told)) {
            obSend<void>(p, told, static_cast<OBObject*>(this));
            return;
        }
}

void HXWContainerLayout::impl_setGeometry(Ref<RVDLayoutGeometry> next) {
    RVDLayoutGeometry* old = geometry();
    // A missing or empty old geometry gives no origin to measure a move from, so it is handled
    // like a change of shape.
    const bool hadGeometry = old && !old->isEqual(RVDLayoutGeometry::empty().get());
    if (mCachedWrapPolygon && next && (!hadGeometry || !old->isEqual(next.get()))) {
        if (!hadGeometry || old->differsInMoreThanTranslationFrom(next.get())) {
            invalidateExteriorWrap();
        } else {
            // A move: the cached polygon (root coordinates) follows the origin.
            const GFPoint from = GFPointApplyAffineTransform({0, 0}, old->transform());
            // Only the difference of the two origins matters. Going from an origin of (7, 0) to
            // (30, 20) shifts the polygon by (23, 20), while the wrap paths stay, being in local
            // coordinates.
            const GFPoint to = GFPointApplyAffineTransform({0, 0}, next->transform());
            Ref<RVDWrapPolygon> moved =
                mCachedWrapPolygon->polygonByApplyingTransform(GFAffineTransformMakeTranslation(to.x - from.x, to.y - from.y));
            mCachedWrapPolygon = moved;
        }
    }
    // Passed on last: the comparison above needs geometry() to still return the old value.
    obSendSuper<void>(this, obClassOf<RVDContainerLayout>(), OB_SEL("setGeometry:"), next);
}

void HXWContainerLayout::impl_processChangedProperty(int32_t property) {
    obSendSuper<void>(this, obClassOf<RVDContainerLayout>(), OB_SEL("processChangedProperty:"), property);
    if (property == kWrapProperty) invalidateExteriorWrap();
}

// The polygon is in root coordinates, and a new parent can change the transform to the root
// without any change to this layout's own geometry.
void HXWContainerLayout::impl_parentDidChange() {
    invalidateExteriorWrap();
    obSendSuper<void>(this, obClassOf<RVDContainerLayout>(), OB_SEL("parentDidChange"));
}

// An info that is not a drawable can be positioned. A drawable cannot when it is inline with text,
// or when it is anchored to text and has an HTML wrap.
bool HXWContainerLayout::supportsInspectorPositioning() {
    auto* drawable = dynamic_cast<RVDDrawableInfo*>(info());
    if (!drawable) return true;
    if (drawable->isAnchoredToText() && isHTMLWrap()) return false;
    return !drawable->isInlineWithText();
}

void HXWContainerLayout::obRegister(OBRegistry& r) {
    using C = HXWContainerLayout;
    // The names must match the selectors sent by the methods above. Entries marked dispatched
    // point to the impl_ functions, since pointing them to the public senders would make each send
    // call itself.
    r.def<C, RVDContainerLayout>("HXWContainerLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWContainerLayout())); })
        .ivar("mCachedWrapPolygon", &C::mCachedWrapPolygon)
        .ivar("mCachedWrapPath", &C::mCachedWrapPath)
        .ivar("mCachedExternalWrapPath", &C::mCachedExternalWrapPath)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("childLayoutCreated:", &C::impl_childLayoutCreated)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .exposed("boundsInfluencingExteriorWrap", &C::boundsInfluencingExteriorWrap)
        .exposed("boundsInRoot", &C::boundsInRoot)
        .exposed("wrapPolygon", &C::wrapPolygon)
        .exposed("isHTMLWrap", &C::isHTMLWrap)
        .exposed("wrapType", &C::wrapType)
        .exposed("wrapDirection", &C::wrapDirection)
        .exposed("wrapFitType", &C::wrapFitType)
        .exposed("hasAlpha", &C::hasAlpha)
        .dispatched("i_computeWrapPath", &C::impl_computeWrapPath)
        .exposed("i_computeWrapPathClosed:", &C::i_computeWrapPathClosed)
        .exposed("i_wrapPath", &C::i_wrapPath)
        .exposed("i_externalWrapPath", &C::i_externalWrapPath)
        .exposed("i_exteriorTextWrap", &C::i_exteriorTextWrap)
        .dispatched("invalidate", &C::impl_invalidate)
        .dispatched("dragBy:", &C::impl_dragBy)
        .exposed("invalidateExteriorWrap", &C::invalidateExteriorWrap)
        .exposed("i_invalidateWrap", &C::i_invalidateWrap)
        .exposed("invalidateParentForWrap", &C::invalidateParentForWrap)
        .dispatched("setGeometry:", &C::impl_setGeometry)
        .dispatched("processChangedProperty:", &C::impl_processChangedProperty)
        .dispatched("parentDidChange", &C::impl_parentDidChange)
        .exposed("allowsConnections", &C::allowsConnections)
        .exposed("supportsInspectorPositioning", &C::supportsInspectorPositioning);
}

bool HXWLayoutAsksSizeClass(const RVDLayout* layout, const char* layoutSelector, const char* canvasSelector) {
    RVDLayoutController* c = layout ? layout->layoutController() : nullptr;
    if (!c) return false;
    // The layout controller's own flags (an offscreen one's come from the presentation), else the canvas's controller.
    const OBSel own = obSel(layoutSelector);
    // The first object that answers the selector decides, even when its answer is false; the
    // canvas is asked only if the controller does not respond.
    if (obRespondsToSelector(c, own)) return obSend<bool>(c, own);
    OBObject* canvas = c->canvas();
    if (!canvas) return false;
    static const OBSel controllerSel = obSel("canvasController");
    OBObject* target = obRespondsToSelector(canvas, controllerSel) ? obSend<OBObject*>(canvas, controllerSel) : nullptr;
    const OBSel sel = obSel(canvasSelector);
    // The canvas's controller goes before the canvas itself, and either may be missing or silent.
    for (OBObject* candidate : {target, canvas})
        if (candidate && obRespondsToSelector(candidate, sel)) return obSend<bool>(candidate, sel);
    return false;
}
