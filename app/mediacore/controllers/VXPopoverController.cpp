/*
 * Extends the toolkit popover with a shared current popover, a theme and size that follow the
 * content, and a phone-style panel. The object is the toolkit's delegate itself and forwards the
 * questions to the delegate its user set. Presenting fills the shared slot; dismissing empties it
 * if it still holds this popover. The panel is a background button holding the popover view;
 * content size and keyboard changes lay it out again.
 */
#include "app/mediacore/controllers/VXPopoverController.h"

#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/themes/VXThemePage.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXPopoverController);

namespace {
const char* kResizeAnimation = "resizePopover";

double keyboardDuration(const OBNotification* notification) {
    // A notification without a duration gives 0, so the resize takes no time.
    const OBValue* duration = notification->userInfo().find(UXKeyboardAnimationDurationUserInfoKey);
    return duration ? duration->doubleValue() : 0;
}
}  // namespace

Ref<VXPopoverController>& VXPopoverController::currentSlot() {
    // Allocated once and never deleted, so the slot stays usable while other statics are destroyed
    // at exit. It holds a strong reference: the current popover lives until it is replaced or
    // cleared.
    static Ref<VXPopoverController>* slot = new Ref<VXPopoverController>();
    return *slot;
}

VXPopoverController* VXPopoverController::currentPopover() { return currentSlot().get(); }

VXPopoverController* VXPopoverController::currentVisiblePopover() {
    VXPopoverController* current = currentPopover();
    UXViewController* content = current ? current->contentViewController() : nullptr;
    // Asks for the view only if it is loaded, so the question never loads one. A current popover
    // whose content is in no window gives null.
    return content && content->isViewLoaded() && content->viewIfLoaded()->window() ? current : nullptr;
}

void VXPopoverController::setCurrentPopover(VXPopoverController* popover) { currentSlot() = Ref(popover); }

void VXPopoverController::clearCurrentIfThis() {
    // Another popover may have become current before this one finishes dismissing; that newer one
    // must stay in the slot.
    if (currentSlot().get() == this) currentSlot() = nullptr;
}

Ref<VXPopoverController> VXPopoverController::makeWithContentViewController(UXViewController* content) {
    Ref<VXPopoverController> p = adopt(new VXPopoverController());
    obSend<void>(p.get(), OB_SEL("initWithContentViewController:"), content);
    return p;
}

void VXPopoverController::initWithContentViewController(UXViewController* content) {
    UXPopoverController::initWithContentViewController(content);
    // The default theme goes in before observeContent, which may replace it with the content's
    // own. The other way round, the content's theme would be lost.
    _theme = make<VXTheme>();
    observeContent(content);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("keyboardWillShow:"), UXKeyboardWillShowNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("keyboardDidHide:"), UXKeyboardDidHideNotification, nullptr);
    // Calls the base setter by name. This class's own would save the object as its own forwarding
    // target, and the delegate methods below would then call themselves without end.
    UXPopoverController::setDelegate(this);
}

VXPopoverController::~VXPopoverController() {
    // Ends the keyboard notifications before the object goes. The button may live on in a view
    // tree, so its touch target is removed too.
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    _contentSizeObservation = nullptr;
    _themeObservation = nullptr;
    if (_vxBackgroundButton)
        _vxBackgroundButton->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
}

// Stores the forwarding target only; the toolkit's delegate stays this object.
void VXPopoverController::setDelegate(OBObject* delegate) { _savedDelegate = Ref(delegate); }

// --- The content and its theme ----------------------------------------------------------------------

void VXPopoverController::setContentViewController(UXViewController* content) {
    observeContent(content);
    UXPopoverController::setContentViewController(content);
}

void VXPopoverController::observeContent(UXViewController* content) {
    // The same content keeps its running observations, so setting it twice does not subscribe
    // twice.
    if (content == _vxContentViewController.get()) return;
    // The old observations end before the reference is replaced, since that may free the
    // controller they watch.
    _contentSizeObservation = nullptr;
    _themeObservation = nullptr;
    _vxContentViewController = Ref(content);
    if (!content) return;
    // The observations belong to this object, so a strong capture would keep it alive through its
    // own members. Locking holds it for the length of one call.
    Weak<VXPopoverController> weak(this);
    _contentSizeObservation = obObserve(content, "contentSizeForViewInPopover",
                                        OBKeyValueObservingOptionNew | OBKeyValueObservingOptionOld,
                                        [weak](OBObject*, const OBDictionary& change) {
                                            if (Ref<VXPopoverController> self = weak.lock()) self->contentSizeDidChange(change);
                                        });
    _themeObservation = obObserve(content, "theme", OBKeyValueObservingOptionNew, [weak](OBObject*, const OBDictionary&) {
        if (Ref<VXPopoverController> self = weak.lock()) self->contentThemeDidChange();
    });
    // The observation reports later changes only, so the theme the content already has is taken
    // here. Content without one leaves the present theme in place.
    if (auto* kit = dynamic_cast<VXViewController*>(content); kit && kit->theme()) setTheme(kit->theme());
}

void VXPopoverController::contentSizeDidChange(const OBDictionary& change) {
    // The content's size drives the popover only off the pad. Both old and new values are observed
    // so that an unchanged size can be dropped here.
    if (isPad()) return;
    GFSize next = obUnbox<GFSize>(change[OBKeyValueChangeNewKey]);
    GFSize old = obUnbox<GFSize>(change[OBKeyValueChangeOldKey]);
    if (next.width == old.width && next.height == old.height) return;
    // Animated only when the panel is in a view tree.
    setPopoverContentSize_animated(next, _vxBackgroundButton && _vxBackgroundButton->superview());
}

void VXPopoverController::contentThemeDidChange() {
    auto* kit = dynamic_cast<VXViewController*>(_vxContentViewController.get());
    if (!kit) return;
    // Unlike observeContent, this passes on a null theme, which also clears the background colour.
    // The panel is restyled below even if setTheme kept the theme it had.
    setTheme(kit->theme());
    if (_theme && _vxPopoverView) _theme->stylizePopover(_vxPopoverView.get());
    if (_vxPopoverView) _vxPopoverView->setNeedsLayout();
}

void VXPopoverController::setTheme(VXTheme* theme) {
    if (theme == _theme.get()) return;
    // Two theme objects with equal identifiers count as one theme: the first stays and the colour
    // is not set again.
    if (theme && _theme && theme->identifier() == _theme->identifier()) return;
    _theme = Ref(theme);
    setBackgroundColor(_theme ? _theme->popoverBackgroundColor() : nullptr);
}

bool VXPopoverController::isPageTheme() const { return dynamic_cast<VXThemePage*>(_theme.get()) != nullptr; }

// --- Presenting -------------------------------------------------------------------------------------

void VXPopoverController::impl_presentPopoverFromRect(GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    // The colour is read afresh for each showing, since setTheme skips it for an equal theme.
    if (_theme) setBackgroundColor(_theme->popoverBackgroundColor());
    // Through the runtime, so what the accessibility layer adds to the toolkit's popover runs too.
    obSendSuper<void>(this, obClassOf<UXPopoverController>(), OB_SEL("presentPopoverFromRect:inView:permittedArrowDirections:animated:"),
                      rect, view, arrows, animated);
    // Filled after the toolkit call, so during that call the slot still holds the previous
    // popover, which is then released but not dismissed.
    setCurrentPopover(this);
}

void VXPopoverController::impl_presentPopoverFromBarButtonItem(UXBarButtonItem* item, uint64_t arrows, bool animated) {
    if (_theme) setBackgroundColor(_theme->popoverBackgroundColor());
    UXPopoverController::impl_presentPopoverFromBarButtonItem(item, arrows, animated);
    setCurrentPopover(this);
}

void VXPopoverController::impl_dismissPopoverAnimated(bool animated) {
    // The slot may hold the last reference. Without this one, clearing it could free the object
    // before the base call below.
    Ref<VXPopoverController> keep(this);
    clearCurrentIfThis();
    obSendSuper<void>(this, obClassOf<UXPopoverController>(), OB_SEL("dismissPopoverAnimated:"), animated);
}

void VXPopoverController::setPassthroughViews(std::vector<Ref<UXView>> views) {
    // The button gets its copy first; the move below leaves the list empty.
    if (_vxBackgroundButton) _vxBackgroundButton->setPassthroughViews(views);
    UXPopoverController::setPassthroughViews(std::move(views));
}

// --- The delegate -------------------------------------------------------------------------------------

bool VXPopoverController::popoverControllerShouldDismissPopover(UXPopoverController*) {
    static const OBSel sel = obSel("popoverControllerShouldDismissPopover:");
    // A delegate that does not answer the question allows the dismissal.
    if (!obRespondsToSelector(_savedDelegate.get(), sel)) return true;
    return obSend<bool>(_savedDelegate.get(), sel, static_cast<UXPopoverController*>(this));
}

void VXPopoverController::popoverControllerDidDismissPopover(UXPopoverController*) {
    // Both clearing the slot and the delegate's reaction can drop references to this popover. If
    // dismissPopoverAnimated: has already cleared the slot, clearing again does nothing.
    Ref<VXPopoverController> keep(this);
    clearCurrentIfThis();
    static const OBSel sel = obSel("popoverControllerDidDismissPopover:");
    if (obRespondsToSelector(_savedDelegate.get(), sel))
        obSend<void>(_savedDelegate.get(), sel, static_cast<UXPopoverController*>(this));
}

// The rect and view pointers go on unchanged, so what the delegate writes reaches the toolkit.
void VXPopoverController::popoverController_willRepositionPopoverToRect_inView(UXPopoverController*, GFRect* rect,
                                                                              UXView** view) {
    static const OBSel sel = obSel("popoverController:willRepositionPopoverToRect:inView:");
    if (obRespondsToSelector(_savedDelegate.get(), sel))
        obSend<void>(_savedDelegate.get(), sel, static_cast<UXPopoverController*>(this), rect, view);
}

// --- The phone-style panel ----------------------------------------------------------------------------

void VXPopoverController::loadView() {
    // Builds the panel unplaced and at zero size; its frame comes from
    // _setPositionAndDirectionForContentSize. The button grows with its container and takes the
    // touches that dismiss the popover.
    _vxBackgroundButton = VXPopoverControllerBackgroundButton::make(GFRectZero);
    _vxBackgroundButton->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _vxBackgroundButton->setBackgroundColor(UXColor::clearColor());
    _vxBackgroundButton->addTarget_action_forControlEvents(this, OB_SEL("onBackgroundTouch:"), UXControlEventTouchUpInside);
    _vxPopoverView = UXView::makeWithFrame<VXPopoverView>(GFRectZero);
    _vxPopoverView->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin);
    _vxBackgroundButton->addSubview(_vxPopoverView.get());
}

void VXPopoverController::onBackgroundTouch(OBObject*) { dismissPopoverAnimated(true); }

void VXPopoverController::setInternalPadding(GFFloat padding) {
    // The padding is stored in the panel's view, so the panel is built on demand. An override of
    // loadView must set _vxPopoverView, which is used right after.
    if (!_vxPopoverView) obSend<void>(this, OB_SEL("loadView"));
    _vxPopoverView->setInternalPadding(padding);
}

void VXPopoverController::setArrowHidden_animated(bool hidden, bool animated) {
    if (_vxPopoverView) _vxPopoverView->setArrowHidden_animated(hidden, animated);
}

// Places the panel above or below the source rect, inside the button's bounds. Example: bounds 320
// × 480, screen padding 10, status bar 20, chrome 10, arrow 15, so v = 25. For content 200 × 300
// and a source from y 60 to 100, below is 345 and above is 5, so the panel goes below: y = 100,
// height 325, width 210.
void VXPopoverController::_setPositionAndDirectionForContentSize(GFSize size) {
    if (!_vxBackgroundButton || !_vxPopoverView) return;
    GFRect b = _vxBackgroundButton->bounds();
    GFFloat s = _vxPopoverView->screenPadding();
    GFFloat t = UXApplication::sharedApplication() ? UXApplication::sharedApplication()->statusBarFrame().size.height : 0;
    GFFloat a = VXPopoverView::arrowHeight();
    GFFloat chrome = 2 * (_vxPopoverView->internalPadding() + _vxPopoverView->borderWidth());
    GFFloat pw = std::min(size.width + chrome, b.size.width - 2 * s);
    GFFloat top = std::round(GFRectGetMinY(_fromRect)), bottom = std::round(GFRectGetMaxY(_fromRect));
    GFFloat v = chrome + a;
    GFFloat below = b.size.height - bottom - s - v;
    GFFloat above = top - s - v - t;
    GFFloat y, ph;
    uint64_t direction;
    // Room beyond the content's height does not count, so when both sides fit the panel goes
    // below. Above wins only if it shows more of the content.
    if (std::min(size.height, above) > std::min(size.height, below)) {
        ph = size.height + v;
        y = top - size.height - v;
        // Too tall for the space above: the top is held at t + s and the height cut by the same
        // amount, so the bottom edge stays on the source rect. With t + s = 30 and y = 15, a
        // height of 385 becomes 370.
        if (y < t + s) {
            ph -= (t + s) - y;
            y = t + s;
        }
        direction = 2;
    } else {
        y = bottom;
        ph = std::min(size.height + v, b.size.height - bottom - s);
        direction = 1;
    }
    GFFloat x = GFRectGetMidX(_fromRect) - std::round(pw / 2);
    // Keeps the panel within the screen padding while the arrow still points at the source. For a
    // source centred at 30 and a panel 210 wide in 320, x is -75, raised to 10, and the arrow sits
    // at 30 - 10 = 20.
    x = std::max(std::min(x, b.size.width - pw - s), s);
    _vxPopoverView->setFrame(GFRectIntegral({{std::ceil(x), std::ceil(y)}, {pw, ph}}));
    _vxPopoverView->setArrowDirection(direction);
    _vxPopoverView->setArrowX(std::round(GFRectGetMidX(_fromRect) - x));
}

void VXPopoverController::_layoutContent() {
    // loadView makes the button and the popover view together, so the button stands for both here.
    if (!_vxBackgroundButton) return;
    _setPositionAndDirectionForContentSize(popoverContentSize());
    if (UXViewController* content = contentViewController()) _vxPopoverView->setContentView(Ref(content->view()));
}

void VXPopoverController::resizePanel(double duration, bool animated) {
    if (!animated) {
        _layoutContent();
        return;
    }
    // The frames set between begin and commit move over the given duration.
    UXView::beginAnimations_context(kResizeAnimation, nullptr);
    UXView::setAnimationDuration(duration);
    _layoutContent();
    UXView::commitAnimations();
}

void VXPopoverController::keyboardWillShow(OBNotification* notification) {
    if (!_vxBackgroundButton || !_vxBackgroundButton->superview()) return;
    const OBValue* end = notification->userInfo().find(UXKeyboardFrameEndUserInfoKey);
    if (!end) return;
    // The keyboard's frame arrives in window coordinates; the button's frame is in its
    // superview's, so it is converted before the two are compared.
    GFRect keyboard = _vxBackgroundButton->superview()->convertRect_fromView(obUnbox<GFRect>(*end), nullptr);
    GFRect overlap = GFRectIntersection(_vxBackgroundButton->frame(), keyboard);
    if (GFRectIsNull(overlap) || overlap.size.height <= 0) return;
    GFRect frame = _vxBackgroundButton->frame();
    // Only the covered part is taken off the bottom: a 480 high button under a 216 high keyboard
    // becomes 264. The same notification again finds no overlap and returns above.
    frame.size.height -= overlap.size.height;
    _vxBackgroundButton->setFrame(frame);
    // The current popover animates along with the keyboard; any other is laid out at once.
    resizePanel(keyboardDuration(notification), currentPopover() == this);
}

void VXPopoverController::keyboardDidHide(OBNotification* notification) {
    if (!_vxBackgroundButton || !_vxBackgroundButton->superview()) return;
    // Takes the superview's full bounds again, which undoes however many cuts the keyboard made.
    _vxBackgroundButton->setFrame(_vxBackgroundButton->superview()->bounds());
    resizePanel(keyboardDuration(notification), true);
}

void VXPopoverController::palmetPopoverAnimationDidDisappear_finished_context(const std::string&, const OBValue&, void*) {
    // Removing the button or telling the content may release this popover while the steps below
    // still need it.
    Ref<VXPopoverController> keep(this);
    if (_vxBackgroundButton) _vxBackgroundButton->removeFromSuperview();
    // Before that release the content is told here that it has gone; the delegate hears of the
    // dismissal last.
    if (!isQuillrunOrLater() && contentViewController()) contentViewController()->viewDidDisappear(true);
    popoverControllerDidDismissPopover(this);
}

void VXPopoverController::obRegister(OBRegistry& r) {
    using C = VXPopoverController;
    // The keyboard, touch and delegate methods are reached by selector, so the names registered
    // here must match those used when observing, adding targets and sending.
    r.def<C, UXPopoverController>("VXPopoverController")
        .adopts("UXPopoverControllerDelegate")
        .ivar("_vxPopoverView", &C::_vxPopoverView)
        .ivar("_vxBackgroundButton", &C::_vxBackgroundButton)
        .dispatched("initWithContentViewController:", &C::initWithContentViewController)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("delegate", &C::delegate)
        .dispatched("loadView", &C::loadView)
        .exposed("onBackgroundTouch:", &C::onBackgroundTouch)
        .exposed("currentVXCVC", &C::currentVXCVC)
        .exposed("setContentViewController:", &C::setContentViewController)
        .exposed("arrowHidden", &C::arrowHidden)
        .exposed("setArrowHidden:", &C::setArrowHidden)
        .exposed("setArrowHidden:animated:", &C::setArrowHidden_animated)
        .exposed("_setPositionAndDirectionForContentSize:", &C::_setPositionAndDirectionForContentSize)
        .exposed("_layoutContent", &C::_layoutContent)
        .property("isCustomPopover", &C::isCustomPopover, &C::setIsCustomPopover)
        .exposed("theme", &C::theme)
        .exposed("setTheme:", &C::setTheme)
        .exposed("isPageTheme", &C::isPageTheme)
        .exposed("isLegalPanekitPopover", &C::isLegalPanekitPopover)
        .dispatched("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &C::impl_presentPopoverFromRect)
        .dispatched("presentPopoverFromBarButtonItem:permittedArrowDirections:animated:",
                    &C::impl_presentPopoverFromBarButtonItem)
        .dispatched("dismissPopoverAnimated:", &C::impl_dismissPopoverAnimated)
        .exposed("keyboardWillShow:", &C::keyboardWillShow)
        .exposed("keyboardDidHide:", &C::keyboardDidHide)
        .exposed("palmetPopoverAnimationDidDisappear:finished:context:",
                 &C::palmetPopoverAnimationDidDisappear_finished_context)
        .exposed("setPassthroughViews:", &C::setPassthroughViews)
        .exposed("setInternalPadding:", &C::setInternalPadding)
        .exposed("popoverControllerShouldDismissPopover:", &C::popoverControllerShouldDismissPopover)
        .exposed("popoverControllerDidDismissPopover:", &C::popoverControllerDidDismissPopover)
        .exposed("popoverController:willRepositionPopoverToRect:inView:",
                 &C::popoverController_willRepositionPopoverToRect_inView)
        .classMethod("currentPopover", &C::currentPopover)
        .classMethod("currentVisiblePopover", &C::currentVisiblePopover)
        .classMethod("setCurrentPopover:", &C::setCurrentPopover);
}
