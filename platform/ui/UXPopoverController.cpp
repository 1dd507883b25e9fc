/*
 * Keeps a content controller with its size, colour and passthrough views, and shows it through the
 * content's own popover presentation controller. The public present, dismiss and visibility calls
 * send a message by name, which lands in the matching impl_ method. Presenting runs prepare, then
 * sets the anchor, then presentFrom has the topmost presented controller show the content. While
 * shown, this object is the presentation's delegate: a tap on the dimming view arrives as
 * dimmingViewWasTapped:, goes on to tappedOutside, and comes back as the should and did messages
 * handed to the old delegate.
 */
#include "platform/ui/UXPopoverController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(UXPopoverController);

Ref<UXPopoverController> UXPopoverController::makeWithContentViewController(UXViewController* content) {
    Ref<UXPopoverController> p = adopt(new UXPopoverController());
    p->initWithContentViewController(content);
    return p;
}

void UXPopoverController::initWithContentViewController(UXViewController* content) { setContentViewController(content); }

void UXPopoverController::setContentViewController(UXViewController* content) {
    // The same content again keeps its running observation. Null passes this test when a content
    // was set, and ends with neither content nor observation.
    if (content == _content.get()) return;
    _content = content;
    _contentSizeObservation = nullptr;
    if (!content) return;
    // The controller holds the observation, and the observation holds this closure; a strong
    // reference here would close a cycle and keep the controller alive.
    Weak<UXPopoverController> weak(this);
    _contentSizeObservation = obObserve(content, "contentSizeForViewInPopover", OBKeyValueObservingOptionNew,
                                        [weak](OBObject*, const OBDictionary&) {
                                            if (Ref<UXPopoverController> self = weak.lock()) self->contentSizeChanged();
                                        });
}

void UXPopoverController::setBackgroundColor(Ref<UXColor> color) {
    _backgroundColor = std::move(color);
    // A hidden popover just keeps the colour, and prepare hands it over at the next presentation.
    if (impl_isPopoverVisible()) _content->popoverPresentationController()->setBackgroundColor(_backgroundColor);
}

namespace {
// Both sides must be positive, so {200, 0} counts as unset and the next source is tried.
bool isSet(GFSize s) { return s.width > 0 && s.height > 0; }
}  // namespace

// Worked out anew at each call, so a size set on the content later is seen. prepare and
// contentSizeChanged write the answer into the content's preferredContentSize, so the last
// fallback may return a size that was put there from here.
GFSize UXPopoverController::popoverContentSize() const {
    if (isSet(_contentSize)) return _contentSize;
    if (!_content) return {};
    GFSize old = _content->contentSizeForViewInPopover();
    return isSet(old) ? old : _content->preferredContentSize();
}

// The animated flag has no effect. A zero size gives the choice back to the content.
void UXPopoverController::setPopoverContentSize_animated(GFSize size, bool) {
    _contentSize = size;
    contentSizeChanged();
}

// A shown popover is resized through the content: its preferred size changes, and the presentation
// controller places the panel again. A hidden one needs nothing, since prepare computes the size
// when presenting.
void UXPopoverController::contentSizeChanged() {
    if (impl_isPopoverVisible()) _content->setPreferredContentSize(popoverContentSize());
}

// Needs a content; both callers return early without one. Becoming the delegate is what keeps the
// popover from adapting, and what routes the tap and the should and did messages here.
UXPopoverPresentationController* UXPopoverController::prepare(uint64_t arrows) {
    _content->setModalPresentationStyle(UXModalPresentationStylePopover);
    _content->setPreferredContentSize(popoverContentSize());
    UXPopoverPresentationController* pc = _content->popoverPresentationController();
    pc->setPermittedArrowDirections(arrows);
    pc->setPassthroughViews(_passthrough);
    pc->setDelegate(this);
    if (_backgroundColor) pc->setBackgroundColor(_backgroundColor);
    return pc;
}

// A null anchor, a view outside a window and a window without a root controller all end in the
// same exception.
void UXPopoverController::presentFrom(UXView* anchor, bool animated) {
    UXWindow* window = anchor ? anchor->window() : nullptr;
    UXViewController* presenter = window ? window->rootViewController() : nullptr;
    if (!presenter)
        OBException::raise("OBInvalidArgumentException", "-[UXPopoverController presentPopover…] must present from a view in a window");
    while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
    presenter->presentViewController_animated_completion(_content.get(), animated);
}

void UXPopoverController::presentPopoverFromRect_inView_permittedArrowDirections_animated(GFRect rect, UXView* view,
                                                                                        uint64_t arrows, bool animated) {
    obSend<void>(this, OB_SEL("presentPopoverFromRect:inView:permittedArrowDirections:animated:"), rect, view, arrows, animated);
}

void UXPopoverController::impl_presentPopoverFromRect(GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    // Without content the call does nothing, and the view is not checked either.
    if (!_content) return;
    UXPopoverPresentationController* pc = prepare(arrows);
    pc->setSourceView(view);
    pc->setSourceRect(rect);
    // A bar item wins over the source view in prepareToPresent, so one left from an earlier
    // presentation would take the anchor away from this rect.
    pc->setBarButtonItem(nullptr);
    presentFrom(view, animated);
}

void UXPopoverController::presentPopoverFromBarButtonItem_permittedArrowDirections_animated(UXBarButtonItem* item,
                                                                                          uint64_t arrows, bool animated) {
    obSend<void>(this, OB_SEL("presentPopoverFromBarButtonItem:permittedArrowDirections:animated:"), item, arrows, animated);
}

void UXPopoverController::impl_presentPopoverFromBarButtonItem(UXBarButtonItem* item, uint64_t arrows, bool animated) {
    if (!_content) return;
    UXPopoverPresentationController* pc = prepare(arrows);
    pc->setBarButtonItem(item);
    // A null item, or one whose view is null, raises in presentFrom.
    presentFrom(item ? item->view() : nullptr, animated);
}

void UXPopoverController::dismissPopoverAnimated(bool animated) {
    obSend<void>(this, OB_SEL("dismissPopoverAnimated:"), animated);
}

void UXPopoverController::impl_dismissPopoverAnimated(bool animated) {
    if (impl_isPopoverVisible()) _content->dismissViewControllerAnimated_completion(animated);
}

void UXPopoverController::impl_dimmingViewWasTapped(OBObject*) {
    // The dismissal is not done here: tappedOutside first asks this object, as its delegate,
    // whether it may go ahead.
    if (impl_isPopoverVisible()) _content->popoverPresentationController()->tappedOutside();
}

bool UXPopoverController::isPopoverVisible() const { return obSend<bool>(this, OB_SEL("isPopoverVisible")); }
// Read from the content rather than from a flag kept here, so it also turns false when the content
// is dismissed by other means. The methods here call this form and not the dispatched one: true
// here proves that _content is set, which a replaced isPopoverVisible would not.
bool UXPopoverController::impl_isPopoverVisible() const { return _content && _content->presentingViewController(); }

UXPopoverArrowDirection UXPopoverController::popoverArrowDirection() const {
    UXPopoverPresentationController* pc = impl_isPopoverVisible() ? _content->popoverPresentationController() : nullptr;
    return pc ? pc->arrowDirection() : UXPopoverArrowDirectionUnknown;
}

UXView* UXPopoverController::popoverView() const {
    UXPopoverPresentationController* pc = impl_isPopoverVisible() ? _content->popoverPresentationController() : nullptr;
    return pc ? pc->backgroundView() : nullptr;
}

// The old delegate knows this class and not the presentation controller, so the question is passed
// on with this object as the sender.
bool UXPopoverController::popoverPresentationControllerShouldDismissPopover(UXPopoverPresentationController*) {
    return uxAskDelegate(_delegate, OB_SEL("popoverControllerShouldDismissPopover:"), true,
                         [&](UXPopoverControllerDelegate* d) { return d->popoverControllerShouldDismissPopover(this); });
}

// Reached from the completion of the dismissal that tappedOutside starts, so the popover is
// already gone when the delegate hears of it.
void UXPopoverController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController*) {
    uxTellDelegate(_delegate, OB_SEL("popoverControllerDidDismissPopover:"),
                   [&](UXPopoverControllerDelegate* d) { d->popoverControllerDidDismissPopover(this); });
}

// The dispatched entries name the impl_ methods because the public ones send these very messages;
// registering a public one here would make it call itself without end. dimmingViewWasTapped: has
// to be registered for the dimming view to find that this object responds to it.
void UXPopoverController::obRegister(OBRegistry& r) {
    r.def<UXPopoverController, OBObject>("UXPopoverController")
        .adopts("UXPopoverPresentationControllerDelegate")
        .exposed("contentViewController", &UXPopoverController::contentViewController)
        .exposed("initWithContentViewController:", &UXPopoverController::initWithContentViewController)
        .exposed("setContentViewController:", &UXPopoverController::setContentViewController)
        .property("backgroundColor", &UXPopoverController::backgroundColor, &UXPopoverController::setBackgroundColor)
        .exposed("popoverContentSize", &UXPopoverController::popoverContentSize)
        .exposed("setPopoverContentSize:animated:", &UXPopoverController::setPopoverContentSize_animated)
        .dispatched("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &UXPopoverController::impl_presentPopoverFromRect)
        .dispatched("presentPopoverFromBarButtonItem:permittedArrowDirections:animated:",
                    &UXPopoverController::impl_presentPopoverFromBarButtonItem)
        .dispatched("dismissPopoverAnimated:", &UXPopoverController::impl_dismissPopoverAnimated)
        .dispatched("dimmingViewWasTapped:", &UXPopoverController::impl_dimmingViewWasTapped)
        .dispatched("isPopoverVisible", &UXPopoverController::impl_isPopoverVisible)
        .exposed("popoverArrowDirection", &UXPopoverController::popoverArrowDirection)
        .exposed("popoverView", &UXPopoverController::popoverView)
        .exposed("_setPopoverBackgroundStyle:", &UXPopoverController::_setPopoverBackgroundStyle)
        .exposed("adaptivePresentationStyleForPresentationController:",
                 &UXPopoverController::adaptivePresentationStyleForPresentationController)
        .exposed("popoverPresentationControllerShouldDismissPopover:",
                 &UXPopoverController::popoverPresentationControllerShouldDismissPopover)
        .exposed("popoverPresentationControllerDidDismissPopover:",
                 &UXPopoverController::popoverPresentationControllerDidDismissPopover);
    r.protocol("UXPopoverControllerDelegate")
        .optional<bool(UXPopoverController*)>("popoverControllerShouldDismissPopover:")
        .optional<void(UXPopoverController*)>("popoverControllerDidDismissPopover:");
}
