/*
 * Places a popover beside its anchor, builds its container and panel, and handles taps outside it.
 * prepareToPresent must run first, as it stores the anchor's rect in window coordinates;
 * makeContainerView then creates the panel, and placeBackground positions it through place. The
 * content's frame is derived from the panel, so the panel always has to be placed before it.
 * _background is null when the presentation has adapted, and the methods that size or style the
 * content test it to tell the two cases apart.
 */
#include "platform/ui/UXPopoverPresentationController.h"

#include "platform/ui/UXLayer.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXPopoverDimmingView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(UXPopoverPresentationController);

namespace {

// Stands in for the whole preferred size when either side is zero or less.
constexpr GFSize fallbackContentSize{320, 480};

// Centres a length on a point, then shifts it to stay between lo and hi. With centre 35, length
// 200, lo 10 and hi 310 the start would be -65 and becomes 10. The inner max keeps the upper bound
// from falling below lo, which std::clamp does not allow; a length too big for the range starts at
// lo.
GFFloat clampAlong(GFFloat centre, GFFloat length, GFFloat lo, GFFloat hi) {
    return std::clamp(centre - length / 2, lo, std::max(lo, hi - length));
}

}  // namespace

// Null when there is no delegate or it is not a popover delegate. The pointer does not keep the
// delegate alive.
UXPopoverPresentationControllerDelegate* UXPopoverPresentationController::popoverDelegate() const {
    return dynamic_cast<UXPopoverPresentationControllerDelegate*>(_delegate.lock().view);
}

void UXPopoverPresentationController::setBackgroundColor(Ref<UXColor> color) {
    _backgroundColor = std::move(color);
    if (_background) _background->setFillColor(_backgroundColor);
    // Without a panel the content's view is left alone: before presenting, the colour is just
    // stored, and an adapted content keeps its own.
    if (UXView* v = _background ? presentedView() : nullptr) v->setBackgroundColor(_backgroundColor);
}

// Picks the side, size and arrow offset from numbers alone. An arrow pointing up means the popover
// lies below the anchor, and so on for the other sides. The returned frame includes the arrow, so
// it touches the anchor's edge.
UXPopoverPresentationController::Placement UXPopoverPresentationController::place(GFRect anchor, GFSize content,
                                                                                 uint64_t permitted, GFRect c) {
    const GFFloat h = UXPopoverBackgroundView::arrowHeight(), m = edgeMargin;
    const GFFloat minX = c.origin.x + m, minY = c.origin.y + m;
    const GFFloat maxX = c.origin.x + c.size.width - m, maxY = c.origin.y + c.size.height - m;
    const GFFloat aMinX = anchor.origin.x, aMaxX = anchor.origin.x + anchor.size.width;
    const GFFloat aMinY = anchor.origin.y, aMaxY = anchor.origin.y + anchor.size.height;
    struct Side {
        UXPopoverArrowDirection d;
        GFFloat room, need;
    };
    const Side sides[] = {{UXPopoverArrowDirectionUp, maxY - aMaxY, content.height + h},
                          {UXPopoverArrowDirectionDown, aMinY - minY, content.height + h},
                          {UXPopoverArrowDirectionLeft, maxX - aMaxX, content.width + h},
                          {UXPopoverArrowDirectionRight, aMinX - minX, content.width + h}};
    const Side* chosen = nullptr;
    // The order of the table is the order of preference: the first permitted side with enough room
    // wins, even if a later one has more.
    for (const Side& s : sides)
        if ((permitted & s.d) && s.room >= s.need) {
            chosen = &s;
            break;
        }
    // Nothing fits, so the permitted side with the most room is taken; on a tie the earlier one
    // stays. If no listed side is permitted, the popover goes below the anchor.
    if (!chosen)
        for (const Side& s : sides)
            if ((permitted & s.d) && (!chosen || s.room > chosen->room)) chosen = &s;
    if (!chosen) chosen = &sides[0];
    bool vertical = chosen->d == UXPopoverArrowDirectionUp || chosen->d == UXPopoverArrowDirectionDown;
    // With 300 points of content the need is 313; if the best side has 250, the frame is 250 long
    // and the arrow's 13 leave 237 for the content. The lower bound of zero covers an anchor so
    // far out that the room is negative.
    GFFloat along = std::max<GFFloat>(0, std::min(chosen->need, chosen->room));  // arrow and content, shrunk to the room
    GFSize size = vertical ? GFSize{std::min(content.width, maxX - minX), along} : GFSize{along, std::min(content.height, maxY - minY)};
    GFFloat anchorMidX = aMinX + anchor.size.width / 2, anchorMidY = aMinY + anchor.size.height / 2;
    GFPoint origin{};
    switch (chosen->d) {
        case UXPopoverArrowDirectionUp: origin = {clampAlong(anchorMidX, size.width, minX, maxX), aMaxY}; break;
        case UXPopoverArrowDirectionDown: origin = {clampAlong(anchorMidX, size.width, minX, maxX), aMinY - size.height}; break;
        case UXPopoverArrowDirectionLeft: origin = {aMaxX, clampAlong(anchorMidY, size.height, minY, maxY)}; break;
        default: origin = {aMinX - size.width, clampAlong(anchorMidY, size.height, minY, maxY)}; break;
    }
    // The popover may have been shifted to stay inside, so the arrow is moved back towards the
    // anchor. A frame from 10 to 210 has its centre at 110; with the anchor's middle at 35 the
    // offset is -75.
    GFFloat offset = vertical ? anchorMidX - (origin.x + size.width / 2) : anchorMidY - (origin.y + size.height / 2);
    return {{origin, size}, chosen->d, offset};
}

namespace {
// The view an item shows in: its bar's, else its own custom view when that is on screen
// (a button standing outside any bar, wrapped in an item to anchor a popover).
UXView* viewOfItem(UXBarButtonItem* item) {
    if (UXView* shown = item->view()) return shown;
    UXView* custom = item->customView();
    return custom && custom->window() ? custom : nullptr;
}
}  // namespace

void UXPopoverPresentationController::prepareToPresent(UXWindow* window) {
    UXView* anchorView = _barItem ? viewOfItem(_barItem.get()) : sourceView();
    if (!anchorView)
        OBException::raise("OBInvalidArgumentException",
                           "UXPopoverPresentationController (%s) should have a non-nil sourceView or barButtonItem set before "
                           "the presentation occurs.",
                           description().c_str());
    static const OBSel prepare = obSel("prepareForPopoverPresentation:");
    // The delegate's methods are optional, so the runtime is asked first; the C++ call alone could
    // not tell whether it answers this one.
    if (auto* d = popoverDelegate(); d && obRespondsToSelector(_delegate.object().get(), prepare))
        d->prepareForPopoverPresentation(this);
    anchorView = _barItem ? viewOfItem(_barItem.get()) : sourceView();  // the delegate may have moved it
    if (!anchorView) return;
    // The source rect counts when there is no bar item and the rect is not empty; otherwise the
    // popover points at the anchor view's whole bounds.
    GFRect local = !_barItem && !GFRectIsEmpty(_sourceRect) ? _sourceRect : anchorView->bounds();
    // Converted once here and reused by each later placement, so a resize while shown still points
    // at the place the anchor had when presenting.
    _anchorInWindow = anchorView->convertRect_toView(local, window);
}

Ref<UXView> UXPopoverPresentationController::makeContainerView(GFRect bounds) {
    Ref<UXPopoverDimmingView> container = UXPopoverDimmingView::make(bounds, this);
    // Drops the panel of an earlier presentation, so that an adapted one returns with none.
    _background = nullptr;
    if (_isAdapted()) return container;
    _background = UXPopoverBackgroundView::make(GFRectZero);
    placeBackground(bounds);
    _background->setFillColor(_backgroundColor);
    container->addSubview(_background.get());
    return container;
}

// Needs _background to exist. The side is chosen anew at each call, so a popover that grows while
// shown may move to another permitted side.
void UXPopoverPresentationController::placeBackground(GFRect bounds) {
    UXViewController* presented = presentedViewController();
    GFSize content = presented ? presented->preferredContentSize() : GFSize{};
    if (content.width <= 0 || content.height <= 0) content = fallbackContentSize;
    _placement = place(_anchorInWindow, content, _permitted, bounds);
    _direction = _placement.direction;
    _background->setFrame(_placement.frame);
    _background->setArrowDirection(_direction);
    _background->setArrowOffset(_placement.arrowOffset);
}

void UXPopoverPresentationController::impl_childContentSize(UXViewController*) {
    // A size change before the container exists needs no work, since makeContainerView reads the
    // current size.
    if (!_background || !containerView()) return;
    placeBackground(containerView()->bounds());
    if (UXView* v = presentedView()) v->setFrame(frameOfPresentedViewInContainerView());
}

// The content is cut to the panel's rounded corners, and takes the popover's colour when it has one.
void UXPopoverPresentationController::impl_presentationTransitionWillBegin() {
    UXView* content = _background ? presentedView() : nullptr;
    if (!content) return;
    content->layer()->setCornerRadius(UXPopoverBackgroundView::cornerRadius);
    content->setClipsToBounds(true);
    // Without a colour the content's own background stays.
    if (_backgroundColor) content->setBackgroundColor(_backgroundColor);
}

// The panel's rect is in the background view's coordinates and is moved by that view's origin into
// the container's. With the arrow up and a frame of 200 by 163 at (10, 50), the panel starts 13
// points down, which gives 200 by 150 at (10, 63).
GFRect UXPopoverPresentationController::impl_frameOfPresented() {
    if (!_background) return containerView() ? containerView()->bounds() : GFRectZero;
    GFRect panel = _background->panelRect();
    GFPoint o = _background->frame().origin;
    return {{o.x + panel.origin.x, o.y + panel.origin.y}, panel.size};
}

bool UXPopoverPresentationController::passesThrough(GFPoint pointInWindow) const {
    for (auto& v : _passthrough) {
        UXWindow* w = v->window();
        // A view outside any window has no place on screen to compare the point with.
        if (!w) continue;
        GFPoint local = v->convertPoint_fromView(pointInWindow, nullptr);
        if (GFRectContainsPoint(v->bounds(), local)) return true;
    }
    return false;
}

void UXPopoverPresentationController::tappedOutside() {
    // Delegate calls and the dismissal may drop the last other reference; the completion captures
    // this one too, so the did message still has its sender.
    Ref<UXPopoverPresentationController> keep(this);
    static const OBSel should = obSel("popoverPresentationControllerShouldDismissPopover:");
    static const OBSel did = obSel("popoverPresentationControllerDidDismissPopover:");
    // Holds the delegate while it is asked, since popoverDelegate returns a bare pointer.
    Ref<OBObject> delegateObject = _delegate.object();
    UXPopoverPresentationControllerDelegate* d = popoverDelegate();
    // A delegate that does not answer this message counts as agreeing.
    if (d && obRespondsToSelector(delegateObject.get(), should) && !d->popoverPresentationControllerShouldDismissPopover(this))
        return;
    UXViewController* presented = presentedViewController();
    if (!presented) return;
    // A sheet in a popover: a tap outside is its cancel action.
    if (auto* alert = dynamic_cast<UXAlertController*>(presented)) return alert->cancelFromOutside();
    // The animation must not keep the delegate alive. If it goes away meanwhile, the lock yields
    // null and nobody is told; a delegate set after the tap is not told either.
    Weak<OBObject> weakDelegate(delegateObject.get());
    presented->dismissViewControllerAnimated_completion(true, [keep, weakDelegate] {
        Ref<OBObject> o = weakDelegate.lock();
        auto* dd = dynamic_cast<UXPopoverPresentationControllerDelegate*>(o.get());
        if (dd && obRespondsToSelector(o.get(), did)) dd->popoverPresentationControllerDidDismissPopover(keep.get());
    });
}

// The dispatched entries answer messages of the presentation controller's superclass by name: the
// content's frame, the start of the transition and the change of its preferred size.
void UXPopoverPresentationController::obRegister(OBRegistry& r) {
    r.def<UXPopoverPresentationController, UXPresentationController>("UXPopoverPresentationController")
        .property("sourceView", &UXPopoverPresentationController::sourceView, &UXPopoverPresentationController::setSourceView)
        .property("sourceRect", &UXPopoverPresentationController::sourceRect, &UXPopoverPresentationController::setSourceRect)
        .property("barButtonItem", &UXPopoverPresentationController::barButtonItem,
                  &UXPopoverPresentationController::setBarButtonItem)
        .property("permittedArrowDirections", &UXPopoverPresentationController::permittedArrowDirections,
                  &UXPopoverPresentationController::setPermittedArrowDirections)
        .exposed("arrowDirection", &UXPopoverPresentationController::arrowDirection)
        .property("backgroundColor", &UXPopoverPresentationController::backgroundColor,
                  &UXPopoverPresentationController::setBackgroundColor)
        .dispatched("frameOfPresentedViewInContainerView", &UXPopoverPresentationController::impl_frameOfPresented)
        .dispatched("presentationTransitionWillBegin", &UXPopoverPresentationController::impl_presentationTransitionWillBegin)
        .dispatched("shouldRemovePresentersView", &UXPopoverPresentationController::impl_shouldRemovePresentersView)
        .dispatched("preferredContentSizeDidChangeForChildContentContainer:",
                    &UXPopoverPresentationController::impl_childContentSize);
    // All three messages are optional, which is why the callers above check for each before
    // calling.
    r.protocol("UXPopoverPresentationControllerDelegate")
        .inherits("UXAdaptivePresentationControllerDelegate")
        .optional<void(UXPopoverPresentationController*)>("prepareForPopoverPresentation:")
        .optional<bool(UXPopoverPresentationController*)>("popoverPresentationControllerShouldDismissPopover:")
        .optional<void(UXPopoverPresentationController*)>("popoverPresentationControllerDidDismissPopover:");
}
