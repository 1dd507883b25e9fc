/*
 * Arbitrates between nested scroll views. Each hit test first takes the superclass's answer; a
 * view with preventChildInducedBounce then acts as the outer one and switches its own scrolling on
 * or off, while any other acts as an inner one and may adjust its bouncing. Apart from that, it
 * can keep a paged deceleration from passing its page, widen its touch area through the canvas's
 * delegate, and pass layout passes and accessibility questions to its own delegate.
 */
#include "HXScrollView.h"

#include "app/textbook/model/additions/UXScrollView+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

#include <cmath>

OB_REGISTERS(HXScrollView);

HXScrollView::~HXScrollView() { mDeadTouchRectsForPan.clear(); }

HXScrollView* HXScrollView::parentScrollView() const {
    // Scroll views of other classes are passed over; the nearest HXScrollView further up is the
    // parent.
    for (UXView* v = superview(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<HXScrollView*>(v)) return scroll;
    return nullptr;
}

bool HXScrollView::isAncestorScrollViewDragging() const {
    static const OBSel guided = obSel("isDraggingViaGuidedPan");
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(delegateObject());
    OBObject* host = icc ? icc->layerHost() : nullptr;
    // A guided pan counts as dragging even when no ancestor scroll view is being dragged.
    if (host && obRespondsToSelector(host, guided) && obSend<bool>(host, guided)) return true;
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    return ::isAncestorScrollViewDragging(static_cast<const UXScrollView*>(this));
}

// Hit testing: scrolling and bouncing are decided on the way.

UXScrollView* HXScrollView::innerScrollViewAbove(UXView* hit) const {
    // Walks up from the hit view's superview. A scroll view counts as an inner one when its width
    // or its height is below the kInnerViewShare part of this view's; one that is larger in both
    // directions is skipped. Reaching this view itself means that nothing inner was found.
    const GFSize own = frame().size;
    for (UXView* v = hit ? hit->superview() : nullptr; v; v = v->superview()) {
        auto* scroll = dynamic_cast<UXScrollView*>(v);
        if (!scroll) continue;
        const GFSize size = scroll->frame().size;
        if (scroll == this || size.width < kInnerViewShare * own.width || size.height < kInnerViewShare * own.height) return scroll;
    }
    return nullptr;
}

// Sets scrollEnabled as a side effect of the hit test, so the choice is in place before the touch
// becomes a pan. It returns the view that gets the touch, which is the given hit except inside a
// dead rectangle. With no scroll view found, nothing changes.
UXView* HXScrollView::decideAsOuterScrollView(UXView* hit, GFPoint point) {
    UXScrollView* found = innerScrollViewAbove(hit);
    if (!found) return hit;
    auto* inner = dynamic_cast<HXScrollView*>(found);
    // Suspension comes first and overrides every case below.
    if (mSuspendScrolling) {
        setScrollEnabled(false);
    } else if (found == this || !found->isScrollEnabled()) {
        // No inner scroll view, or one that cannot scroll, leaves nobody to compete for the pan.
        setScrollEnabled(true);
    } else if (!inner) {
        setScrollEnabled(false);  // a scroll view of another kind takes the pan
    } else if (inner->handleNaturally()) {
        setScrollEnabled(true);
    } else {
        // Dead rectangles are kept in window coordinates, so the point is converted to the window
        // once, before the loop.
        const GFPoint inWindow = convertPoint_toView(point, nullptr);
        for (const GFRect& dead : inner->deadTouchRectsForPan())
            if (GFRectContainsPoint(dead, inWindow)) {
                setScrollEnabled(true);
                // Returning this view instead of the hit keeps the touch away from the inner
                // scroll view, so the outer one pans.
                return this;
            }
        // The outer view may scroll only when the inner one rests on its first or last page, does
        // not forbid it there, and may pass the events on. On a middle page, for example, the
        // first test fails and the inner view keeps the pan.
        setScrollEnabled(isSettledOnFirstOrLastPage(inner) && !inner->disableParentScrollOnFirstOrLastPage() &&
                         mayPassScrollEventsToNextResponder(inner));
    }
    return hit;
}

void HXScrollView::decideBounceAsInnerScrollView() {
    if (mHandleNaturally) return;
    HXScrollView* parent = parentScrollView();
    // With two pages or fewer, bouncing is off, unless this view keeps its parent from scrolling
    // at the ends. So 2 pages give false and 3 give true; with that flag set, both give true.
    if (parent && parent->preventChildInducedBounce()) setBounces(pageCount(this) > 2 || mDisableParentScrollOnFirstOrLastPage);
}

UXView* HXScrollView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<RVDScrollView>(), OB_SEL("hitTest:withEvent:"), point, event);
    // Only the outer role can replace the hit view; the inner role changes nothing but bounces.
    if (mPreventChildInducedBounce) return decideAsOuterScrollView(hit, point);
    decideBounceAsInnerScrollView();
    return hit;
}

// The touch area: the bounds, or what the canvas's delegate makes of them.

GFRect HXScrollView::touchArea() const {
    static const OBSel expand = obSel("interactiveCanvasController:expandBoundsForScrollViewHitTesting:");
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(delegateObject());
    OBObject* d = icc ? icc->delegate() : nullptr;
    // Without a canvas controller, or a delegate that answers, the area is the plain bounds.
    if (!d || !obRespondsToSelector(d, expand)) return bounds();
    return obSend<GFRect>(d, expand, static_cast<OBObject*>(icc), bounds());
}

bool HXScrollView::impl_pointInside(GFPoint point, UXEvent* event) {
    if (GFRectContainsPoint(touchArea(), point)) return true;
    // A view that clips shows nothing outside its bounds, so its subviews are asked only when it
    // does not clip.
    if (clipsToBounds()) return false;
    for (const Ref<UXView>& sub : subviews())
        if (sub->pointInside_withEvent(convertPoint_toView(point, sub.get()), event)) return true;
    return false;
}

// The bounce guard: a paged deceleration moves towards its page without passing it or moving back.

double HXScrollView::guardedOffsetX(double proposed, double current, double target, double width, double contentWidth) {
    // Written as a negated comparison so that a width that is not a number is caught along with
    // zero and negative ones. The proposed offset then passes unchanged.
    if (!(width > 0) || !std::isfinite(target) || !std::isfinite(current)) return proposed;
    // The target is rounded to a whole page: with width 768 and target 1500, 1500 / 768 is about
    // 1.95, so page 2 at 1536. If the content is only 2000 wide, that page would run past the end,
    // and the limit becomes 2000 - 768 = 1232.
    const float snapped = float(width * std::round(target / width));
    const float limit = snapped + float(width) > float(contentWidth) ? float(contentWidth - width) : snapped;
    const float x = float(proposed), cur = float(current);
    // Below the limit the offset may not fall back: with limit 1536 and current 1000, a proposed
    // 900 stays at 1000 and 1100 is accepted.
    if (x < limit) return std::max(std::min(limit, cur), x);
    // Above the limit it may not overshoot: from 1000, a proposed 1600 becomes 1536. Coming down
    // from 1700, a proposed 1650 is accepted.
    if (x > limit) return std::min(std::max(limit, cur), x);
    return x;
}

void HXScrollView::impl_setContentOffset(GFPoint offset) {
    // Guards only a paged deceleration with no finger down; drags pass through unchanged, and so
    // does the vertical offset. The current offset must be read before the superclass call
    // replaces it.
    if (mPreventBounceAnimation && isPagingEnabled() && isDecelerating() && !isTracking() && std::isfinite(offset.x))
        offset.x = guardedOffsetX(offset.x, contentOffset().x, spi_pageDecelerationTarget(this).x, bounds().size.width,
                                  contentSize().width);
    obSendSuper<void>(this, obClassOf<RVDScrollView>(), OB_SEL("setContentOffset:"), offset);
}

// The delegate hears each layout pass (a canvas keeps its mask over the visible area).
void HXScrollView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<RVDScrollView>(), OB_SEL("layoutSubviews"));
    // Sent after the superclass has laid out, so the delegate sees the new layout. The strong
    // reference holds the delegate during the call.
    static const OBSel sel = obSel("scrollViewDidLayoutSubviews:");
    if (Ref<OBObject> d = weakDelegate().object(); d && obRespondsToSelector(d.get(), sel))
        obSend<void>(d.get(), sel, static_cast<UXScrollView*>(this));
}

namespace {

// The delegate's answer read through the accessibility layer's guarded reader (which reports a key the object
// does not answer) when that layer is in the program, else plainly; none for an unanswered key.
OBValue delegateValueForKey(const HXScrollView* scroll, std::string_view key) {
    OBObject* delegate = scroll->delegateObject();
    if (!delegate) return {};
    static const OBSel guarded = obSel("rvaxValueForKey:");
    if (obRespondsToSelector(delegate, guarded)) return obSend<OBValue>(delegate, guarded, std::string(key));
    if (!obRespondsToSelector(delegate, obSel(key))) return {};
    // Reading the value can still raise after the selector check; that counts as no answer.
    try {
        return obValueForKey(delegate, key);
    } catch (const OBException&) {
        return {};
    }
}

}  // namespace

std::string HXScrollView::_accessibilityQuickSpeakContent() const {
    const OBValue content = delegateValueForKey(this, "_accessibilityQuickSpeakContent");
    // An answer that is not a string gives empty text.
    return content.isString() ? content.string() : std::string();
}

Ref<OBObject> HXScrollView::_accessibilitySpeakSelectionTextInputResponder() const {
    return delegateValueForKey(this, "_accessibilitySpeakSelectionTextInputResponder").object();
}

void HXScrollView::obRegister(OBRegistry& r) {
    using C = HXScrollView;
    // Of the four dispatched methods, the one for pointInside:withEvent: answers alone; the other
    // three also call the superclass under the same selector.
    r.def<C, RVDScrollView>("HXScrollView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mPreventChildInducedBounce", &C::mPreventChildInducedBounce)
        .ivar("mPreventBounceAnimation", &C::mPreventBounceAnimation)
        .ivar("mSuspendScrolling", &C::mSuspendScrolling)
        .ivar("mDeadTouchRectsForPan", &C::mDeadTouchRectsForPan)
        .ivar("mHandleNaturally", &C::mHandleNaturally)
        .ivar("mDisableParentScrollOnFirstOrLastPage", &C::mDisableParentScrollOnFirstOrLastPage)
        .property("preventChildInducedBounce", &C::preventChildInducedBounce, &C::setPreventChildInducedBounce)
        .property("preventBounceAnimation", &C::preventBounceAnimation, &C::setPreventBounceAnimation)
        .property("suspendScrolling", &C::suspendScrolling, &C::setSuspendScrolling)
        .property("deadTouchRectsForPan", &C::deadTouchRectsForPan, &C::setDeadTouchRectsForPan)
        .property("handleNaturally", &C::handleNaturally, &C::setHandleNaturally)
        .property("disableParentScrollOnFirstOrLastPage", &C::disableParentScrollOnFirstOrLastPage,
                  &C::setDisableParentScrollOnFirstOrLastPage)
        .exposed("parentScrollView", &C::parentScrollView)
        .exposed("isAncestorScrollViewDragging", &C::isAncestorScrollViewDragging)
        .exposed("_accessibilityQuickSpeakContent", &C::_accessibilityQuickSpeakContent)
        .exposed("_accessibilitySpeakSelectionTextInputResponder", &C::_accessibilitySpeakSelectionTextInputResponder)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside)
        .dispatched("setContentOffset:", &C::impl_setContentOffset)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
