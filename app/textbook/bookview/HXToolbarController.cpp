/*
 * Shows and hides the book's toolbar, by sliding or by fading, and fills its three groups. Each
 * change of visibility that goes through setToolbarHidden runs in one order: the delegate hears
 * "will", the bar and the delegate change together, then the completion runs and the delegate
 * hears "did". Showing the bar starts a one-shot autohide timer and hiding it stops the timer;
 * when it fires, the delegate decides between hiding and another wait. There is no separate hidden
 * flag: the state is read back from the bar's transform, alpha and hidden property.
 */
#include "HXToolbarController.h"

#include "HXToolbar.h"
#include "HXToolbarThemeDelegate.h"

#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>

OB_REGISTERS(HXToolbarController);

namespace {

// The status bar's height now, none while it is hidden.
GFFloat shownStatusBarHeight() {
    // The application's frame tells the present height; the screen's value stands in only when
    // there is no application object.
    if (UXApplication* app = UXApplication::sharedApplication()) return app->statusBarFrame().size.height;
    return UXScreen::mainScreen()->statusBarHeight();
}

}  // namespace

HXToolbarController::HXToolbarController() = default;

// Objects must come from here: the constructor alone leaves mToolbar null, and most methods use it
// without a check.
Ref<HXToolbarController> HXToolbarController::make() {
    Ref<HXToolbarController> c = adopt(new HXToolbarController());
    c->mToolbar = HXToolbar::make();
    c->mToolbar->setDelegate(c.get());
    return c;
}

HXToolbarController::~HXToolbarController() { clearAutohideTimer(); }

// A null bar is reported and the current one kept, so mToolbar stays usable for the methods that
// dereference it.
void HXToolbarController::setToolbar(HXToolbar* toolbar) {
    if (!toolbar) {
        OB_REPORT("-[HXToolbarController setToolbar:]", "invalid nil value for '%s'", "toolbar");
        return;
    }
    mToolbar = Ref<HXToolbar>(toolbar);
}

UXView* HXToolbarController::view() const { return mToolbar.get(); }

// A countdown begun under the old delegate is dropped. It starts again with the next show, reset
// or new timeout, not here.
void HXToolbarController::setDelegate(OBObject* delegate) {
    clearAutohideTimer();
    mDelegate.set(delegate);
}

// Takes effect at once: the countdown restarts with the new length, and zero or less leaves it
// stopped.
void HXToolbarController::setAutohideTimeout(double seconds) {
    mAutohideTimeout = seconds;
    resetAutohideTimer();
}

// Any one sign is enough: moved up by a slide, faded out, or hidden outright. A shown bar sits at
// a translation of 0 or more when the screen's top is 0, so a negative one means it is off screen.
bool HXToolbarController::toolbarHidden() const {
    return mToolbar->transform().ty < 0 || mToolbar->alpha() == 0 || mToolbar->isHidden();
}

GFFloat HXToolbarController::screenTop() const { return screenBounds().origin.y; }

// Replaces the transform rather than adding to it, so repeated calls do not pile up.
void HXToolbarController::translateToolbarTo(GFFloat y) { mToolbar->setTransform(GFAffineTransformMakeTranslation(0, y)); }

// With the screen's top at 0, a bar 44 high goes to -44, just out of sight; toolbarHidden relies
// on that negative value.
void HXToolbarController::translateToHiddenPosition() { translateToolbarTo(screenTop() - mToolbar->frame().size.height); }

void HXToolbarController::updateToolbarPosition() {
    // The offset is capped, so a status bar 40 high still moves the toolbar down by only 20, and a
    // hidden one by 0.
    translateToolbarTo(screenTop() + std::min<GFFloat>(shownStatusBarHeight(), 20));
}

void HXToolbarController::statusBarVisiblityWillChangeTo(bool hidden) {
    // Moving a hidden bar to this position would bring it back into view, so it is left alone.
    if (toolbarHidden() || !mShowHideBySliding) return;
    // The change is still to come, so the present status bar frame would give the old height; the
    // screen's nominal height is used instead.
    translateToolbarTo(screenTop() + (hidden ? 0 : UXScreen::mainScreen()->statusBarHeight()));
}

void HXToolbarController::p_showToolbar() {
    if (mShowHideBySliding) {
        updateToolbarPosition();
    } else {
        // In fade mode the move must not join the surrounding animation, or the bar would slide
        // while it fades in.
        performBlockWithActionsAndAnimationsDisabled([this] { updateToolbarPosition(); });
        mToolbar->setAlpha(1);
    }
    resetAutohideTimer();
}

void HXToolbarController::p_hideToolbar() {
    // Sliding leaves alpha alone and fading leaves the transform alone; toolbarHidden recognises
    // either.
    if (mShowHideBySliding) translateToHiddenPosition();
    else mToolbar->setAlpha(0);
    clearAutohideTimer();
}

// In an animated change this runs inside the animation block, so view changes the delegate makes
// in its answer animate along with the bar.
void HXToolbarController::applyHiddenState(bool hidden, bool animated) {
    uxTellDelegate(mDelegate, OB_SEL("settingToolbarHidden:animated:"),
                   [&](HXToolbarControllerDelegate* d) { d->settingToolbarHidden_animated(hidden, animated); });
    hidden ? p_hideToolbar() : p_showToolbar();
}

void HXToolbarController::finishHiddenChange(bool hidden, bool animated, const std::function<void()>& completion) {
    // Reads the state afresh instead of trusting the argument. If a show begins while a hide is
    // still animating, the late end of the hide finds the bar at its shown position and does not
    // hide it.
    mToolbar->setHidden(toolbarHidden());
    if (completion) completion();
    uxTellDelegate(mDelegate, OB_SEL("didSetToolbarHidden:animated:"),
                   [&](HXToolbarControllerDelegate* d) { d->didSetToolbarHidden_animated(hidden, animated); });
}

void HXToolbarController::setToolbarHidden_animated_duration_completion(bool hidden, bool animated, double duration,
                                                                        std::function<void()> completion) {
    // Sent by selector, so the call reaches whatever implementation is registered for it; here
    // that is impl_setToolbarHidden.
    static const OBSel sel = obSel("setToolbarHidden:animated:duration:completion:");
    obSend<void>(this, sel, hidden, animated, duration, std::move(completion));
}

void HXToolbarController::impl_setToolbarHidden(bool hidden, bool animated, double duration,
                                                std::function<void()> completion) {
    // When the bar is already in the wanted state nothing happens at all: no delegate message, and
    // the completion is not called.
    if (toolbarHidden() == hidden) return;
    // The bar has to be visible for either animation to be seen, and while hidden is set
    // toolbarHidden would go on answering true.
    mToolbar->setHidden(false);
    uxTellDelegate(mDelegate, OB_SEL("willSetToolbarHidden:animated:"),
                   [&](HXToolbarControllerDelegate* d) { d->willSetToolbarHidden_animated(hidden, animated); });
    if (mShowHideBySliding) {
        // A show by sliding must start from above the screen, whatever hid the bar before; this
        // jump is kept out of the animation.
        if (!hidden) performBlockWithActionsAndAnimationsDisabled([this] { translateToHiddenPosition(); });
        // An earlier fade may have left alpha at 0, and a bar slid in that way would stay
        // invisible.
        mToolbar->setAlpha(1);
    }
    // Without animation all three delegate messages and the completion run before this call
    // returns, and the duration is ignored.
    if (!animated) {
        applyHiddenState(hidden, false);
        finishHiddenChange(hidden, false, completion);
        return;
    }
    // The blocks do not keep the controller alive. If it goes away in mid-animation, neither the
    // completion nor the last delegate message runs.
    Weak<HXToolbarController> weak(this);
    UXView::animateWithDuration_animations_completion(
        duration,
        [weak, hidden] {
            if (Ref<HXToolbarController> self = weak.lock()) self->applyHiddenState(hidden, true);
        },
        [weak, hidden, completion = std::move(completion)](bool) {
            // The finished flag is ignored, so an interrupted animation is closed in the same way
            // as a full one.
            if (Ref<HXToolbarController> self = weak.lock()) self->finishHiddenChange(hidden, true, completion);
        });
}

void HXToolbarController::setToolbarHidden_animated_duration(bool hidden, bool animated, double duration) {
    setToolbarHidden_animated_duration_completion(hidden, animated, duration, nullptr);
}

void HXToolbarController::setToolbarHidden_animated_completion(bool hidden, bool animated,
                                                               std::function<void()> completion) {
    setToolbarHidden_animated_duration_completion(hidden, animated, mShowHideDuration, std::move(completion));
}

void HXToolbarController::setToolbarHidden_animated(bool hidden, bool animated) {
    setToolbarHidden_animated_duration_completion(hidden, animated, mShowHideDuration, nullptr);
}

void HXToolbarController::setToolbarHidden(bool hidden) { setToolbarHidden_animated(hidden, false); }

// Touches only alpha, which is enough for toolbarHidden to answer true; the timer and the position
// wait for completeToolbarFade.
void HXToolbarController::startToolbarFade() { mToolbar->setAlpha(0); }

// Puts the bar in its regular hidden state after a fade. Alpha returns to 1 while the hidden
// property keeps the bar out of sight, so a later slide starts from an opaque bar. The delegate is
// told nothing on this path.
void HXToolbarController::completeToolbarFade() {
    p_hideToolbar();
    mToolbar->setAlpha(1);
    mToolbar->setHidden(true);
}

void HXToolbarController::resetAutohideTimer() {
    // Clearing first keeps at most one countdown pending, and also serves as the stop when the
    // timeout is zero or less.
    clearAutohideTimer();
    if (mAutohideTimeout <= 0) return;
    // The timer holds only a weak reference, so a pending hide never keeps the controller alive.
    Weak<HXToolbarController> weak(this);
    mAutohideTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(mAutohideTimeout, false, [weak](OBTimer*) {
        if (Ref<HXToolbarController> self = weak.lock()) self->p_autohideTimerAction();
    });
}

void HXToolbarController::clearAutohideTimer() {
    if (!mAutohideTimer) return;
    // The member is emptied before the timer is invalidated, while the local reference keeps the
    // timer alive through the call.
    Ref<OBTimer> timer = std::move(mAutohideTimer);
    timer->invalidate();
}

void HXToolbarController::p_autohideTimerAction() {
    // Without a delegate, or with one that does not answer, the result is no and the bar stays. A
    // refusal starts a full new wait: with a timeout of 5 seconds the question comes again about 5
    // seconds later.
    const bool hide = uxAskDelegate(mDelegate, OB_SEL("shouldAutohideToolbar"), false,
                                    [](HXToolbarControllerDelegate* d) { return d->shouldAutohideToolbar(); });
    if (hide) setToolbarHidden_animated(true, true);
    else resetAutohideTimer();
}

void HXToolbarController::setCenterTitle(const std::string& title) {
    static const OBSel sel = obSel("setCenterTitle:");
    obSend<void>(this, sel, title);
}

void HXToolbarController::impl_setCenterTitle(const std::string& title) {
    // An empty title removes the centre item instead of leaving an empty label in the bar.
    if (title.empty()) {
        setCenterItem(nullptr);
        return;
    }
    Ref<UXLabel> label = UXLabel::make();
    label->setText(title);
    // Colour and font are taken as they stand now, with black and 20 point as fallbacks before a
    // theme or caller has set them.
    label->setTextColor(mCenterItemTextColor ? mCenterItemTextColor : UXColor::blackColor());
    label->setBackgroundColor(UXColor::clearColor());
    label->setOpaque(false);
    label->setFont(mCenterItemFont ? mCenterItemFont : UXFont::systemFontOfSize(20));
    label->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    label->setTextAlignment(UXTextAlignmentCenter);
    // Comes after text and font, since the toolbar takes the title's width from this view's frame
    // when the item has no width of its own.
    label->sizeToFit();
    Ref<UXBarButtonItem> item = UXBarButtonItem::makeWithCustomView(label);
    // The style also affects layout: HXToolbar uses a margin of 7 for a plain title on a side that
    // has no group.
    item->setStyle(UXBarButtonItemStylePlain);
    setCenterItem(std::move(item));
}

// The delegate has to agree. With a no, or no answer, the given item is dropped and the current
// one removed, so a later yes shows nothing until the title is set again.
void HXToolbarController::setCenterItem(Ref<UXBarButtonItem> item) {
    const bool show = uxAskDelegate(mDelegate, OB_SEL("shouldShowChapterTitle"), false,
                                    [](HXToolbarControllerDelegate* d) { return d->shouldShowChapterTitle(); });
    mToolbar->setCenterItem(show ? std::move(item) : nullptr);
}

UXBarButtonItem* HXToolbarController::centerItem() const { return mToolbar->centerItem(); }
const HXToolbarController::Items& HXToolbarController::leftItems() const { return mToolbar->leftItems(); }
const HXToolbarController::Items& HXToolbarController::rightItems() const { return mToolbar->rightItems(); }
void HXToolbarController::setLeftItems(Items items) { mToolbar->setLeftItems(std::move(items)); }
void HXToolbarController::setRightItems(Items items) { mToolbar->setRightItems(std::move(items)); }

// Bar items pass through as they are and views get an item around them; null entries and other
// objects are skipped, so the result can be shorter than the input. With a reusable list, a view
// already shown there keeps its present item.
HXToolbarController::Items HXToolbarController::wrapped(const Entries& entries, const Items* reusable) const {
    Items out;
    for (const Ref<OBObject>& entry : entries) {
        if (!entry) continue;
        if (auto* item = dynamic_cast<UXBarButtonItem*>(entry.get())) {
            out.push_back(Ref<UXBarButtonItem>(item));
            continue;
        }
        auto* view = dynamic_cast<UXView*>(entry.get());
        if (!view) continue;
        Ref<UXBarButtonItem> kept;
        if (reusable)
            for (const auto& current : *reusable)
                if (current->customView() == view) kept = current;
        out.push_back(kept ? kept : UXBarButtonItem::makeWithCustomView(Ref<UXView>(view)));
    }
    return out;
}

// Views get new items on each call, so the toolbar sees a changed list and lays out again even for
// the same views.
void HXToolbarController::setLeftButtons(const Entries& entries) { setLeftItems(wrapped(entries, nullptr)); }
void HXToolbarController::setRightButtons(const Entries& entries) { setRightItems(wrapped(entries, nullptr)); }
// Reusing items lets the toolbar find an equal list and skip the layout. The bar's own list is
// passed by pointer, which works because wrapped has finished reading it before the setter
// replaces it.
void HXToolbarController::updateLeftButtons(const Entries& entries) { setLeftItems(wrapped(entries, &leftItems())); }
void HXToolbarController::updateRightButtons(const Entries& entries) { setRightItems(wrapped(entries, &rightItems())); }

void HXToolbarController::updateViewStateWithThemeDelegate(OBObject* themeDelegate) {
    auto* d = dynamic_cast<HXToolbarThemeDelegate*>(themeDelegate);
    // An object that is not a theme delegate, or null, leaves the bar's look unchanged.
    if (!d) return;
    HXToolbar* bar = mToolbar.get();
    // All five answers are collected before the bar is changed, so the delegate sees it in its old
    // state throughout.
    Ref<UXColor> title = d->titleColorForToolbar(bar);
    Ref<UXColor> tint = d->foregroundTintColorForToolbar(bar);
    Ref<UXColor> background = d->backgroundColorForToolbar(bar);
    const bool translucent = d->toolbarIsTranslucent(bar);
    const GFFloat height = d->contentHeightForToolbar(bar);
    bar->setTranslucent(translucent);
    mCenterItemTextColor = title;
    // Overrides any font set earlier, but only for titles made from now on; the label already in
    // the bar gets the new colour alone.
    mCenterItemFont = UXFont::boldSystemFontOfSize(17);
    if (UXBarButtonItem* center = bar->centerItem())
        if (auto* label = dynamic_cast<UXLabel*>(center->customView())) label->setTextColor(title);
    bar->setTintColor(tint);
    bar->setBarTintColor(background);
    // A height of 0 from the theme means the bar keeps the height the platform gives it.
    bar->setContentHeightOverride(height);
}

// Answers the toolbar as its delegate; a top-attached bar has its background carried up behind the
// status bar.
UXBarPosition HXToolbarController::positionForBar(UXView*) { return UXBarPositionTopAttached; }

void HXToolbarController::obRegister(OBRegistry& r) {
    using C = HXToolbarController;
    // These are optional, so calls to them go through uxTellDelegate or uxAskDelegate, the latter
    // with a default of false.
    r.protocol("HXToolbarControllerDelegate")
        .optional<bool()>("shouldAutohideToolbar")
        .optional<bool()>("shouldShowChapterTitle")
        .optional<void(bool, bool)>("willSetToolbarHidden:animated:")
        .optional<void(bool, bool)>("settingToolbarHidden:animated:")
        .optional<void(bool, bool)>("didSetToolbarHidden:animated:");
    // These are required, so updateViewStateWithThemeDelegate calls them directly once the cast
    // succeeds.
    r.protocol("HXToolbarThemeDelegate")
        .required<Ref<UXColor>(HXToolbar*)>("foregroundTintColorForToolbar:")
        .required<Ref<UXColor>(HXToolbar*)>("backgroundColorForToolbar:")
        .required<Ref<UXColor>(HXToolbar*)>("titleColorForToolbar:")
        .required<bool(HXToolbar*)>("toolbarIsTranslucent:")
        .required<GFFloat(HXToolbar*)>("contentHeightForToolbar:");
    r.def<C, OBObject>("HXToolbarController")
        .factory([] { return Ref<OBObject>(HXToolbarController::make()); })
        .adopts("UXToolbarDelegate")
        .ivar("mToolbar", &C::mToolbar)
        .ivar("mAccountForStatusBarHeight", &C::mAccountForStatusBarHeight)
        .ivar("mAutohideTimer", &C::mAutohideTimer)
        .ivar("mAutohideTimeout", &C::mAutohideTimeout)
        .ivar("showHideBySliding", &C::mShowHideBySliding)
        .ivar("backgroundColor", &C::mBackgroundColor)
        .ivar("centerItemTextColor", &C::mCenterItemTextColor)
        .ivar("centerItemFont", &C::mCenterItemFont)
        .ivar("showHideDuration", &C::mShowHideDuration)
        .property("toolbar", &C::toolbar, &C::setToolbar)
        .exposed("view", &C::view)
        .property("accountForStatusBarHeight", &C::accountForStatusBarHeight, &C::setAccountForStatusBarHeight)
        .exposed("autohideTimer", &C::autohideTimer)
        .property("autohideTimeout", &C::autohideTimeout, &C::setAutohideTimeout)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("showHideBySliding", &C::showHideBySliding, &C::setShowHideBySliding)
        .property("backgroundColor", &C::backgroundColor, &C::setBackgroundColor)
        .property("centerItemTextColor", &C::centerItemTextColor, &C::setCenterItemTextColor)
        .property("centerItemFont", &C::centerItemFont, &C::setCenterItemFont)
        .property("showHideDuration", &C::showHideDuration, &C::setShowHideDuration)
        .dispatched("setToolbarHidden:animated:duration:completion:", &C::impl_setToolbarHidden)
        .exposed("setToolbarHidden:animated:duration:", &C::setToolbarHidden_animated_duration)
        .exposed("setToolbarHidden:animated:completion:", &C::setToolbarHidden_animated_completion)
        .exposed("setToolbarHidden:animated:", &C::setToolbarHidden_animated)
        .exposed("setToolbarHidden:", &C::setToolbarHidden)
        .exposed("toolbarHidden", &C::toolbarHidden)
        .exposed("updateToolbarPosition", &C::updateToolbarPosition)
        .exposed("statusBarVisiblityWillChangeTo:", &C::statusBarVisiblityWillChangeTo)
        .exposed("startToolbarFade", &C::startToolbarFade)
        .exposed("completeToolbarFade", &C::completeToolbarFade)
        .exposed("resetAutohideTimer", &C::resetAutohideTimer)
        .exposed("clearAutohideTimer", &C::clearAutohideTimer)
        .dispatched("setCenterTitle:", &C::impl_setCenterTitle)
        .exposed("centerItem", &C::centerItem)
        .exposed("setCenterItem:", &C::setCenterItem)
        .exposed("leftItems", &C::leftItems)
        .exposed("rightItems", &C::rightItems)
        .exposed("setLeftItems:", &C::setLeftItems)
        .exposed("setRightItems:", &C::setRightItems)
        .exposed("setLeftButtons:", &C::setLeftButtons)
        .exposed("setRightButtons:", &C::setRightButtons)
        .exposed("updateLeftButtons:", &C::updateLeftButtons)
        .exposed("updateRightButtons:", &C::updateRightButtons)
        .exposed("updateViewStateWithThemeDelegate:", &C::updateViewStateWithThemeDelegate)
        .exposed("positionForBar:", &C::positionForBar)
        .exposed("p_showToolbar", &C::p_showToolbar)
        .exposed("p_hideToolbar", &C::p_hideToolbar)
        .exposed("p_autohideTimerAction", &C::p_autohideTimerAction);
}
