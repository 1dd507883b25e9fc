/*
 * Builds the button from two centred image views, a number or picture in the middle and a ring
 * around it, and animates the ring when a touch ends inside. Creation runs through the
 * initWithFrame: override into the common setup, which leaves the button disabled and its parts
 * dimmed. Changing the interval swaps the inner picture for a label or back, and enabling or
 * disabling sets the alpha of the parts that exist. The overrides are reached by selector through
 * the registration at the end, and each one passes the call on to the UXButton implementation.
 */
#include "app/mediacore/views/VXSkipBackButton.h"

#include "app/mediacore/views/VXViewsBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTouch.h"

#include <cmath>
#include <cstdio>
#include <numbers>

OB_REGISTERS(VXSkipBackButton);

namespace {
// The interval drawn in the built-in inner picture. It has to agree with the header's default for
// _timeInterval, since a new button shows the picture without setTimeInterval having run.
constexpr double kBuiltInInterval = 30;
// The second half-turn runs a little past π so the animation keeps its direction; the
// extra is taken back at the end.
constexpr double kOvershoot = 0.01;
}  // namespace

// The frame starts out empty, so the owner has to give the button a size.
Ref<VXSkipBackButton> VXSkipBackButton::make() { return makeWithFrame<VXSkipBackButton>(GFRectZero); }

void VXSkipBackButton::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("initWithFrame:"), frame);
    _initCommon();
}

void VXSkipBackButton::_initCommon() {
    _innerImage = UXImageView::makeWithImage(vxViewsImage("30-inner.png"));
    _innerImage->setContentMode(UXViewContentModeCenter);
    _spinningOuter = UXImageView::makeWithImage(vxViewsImage("30-outer.png"));
    _spinningOuter->setContentMode(UXViewContentModeCenter);
    _spinningOuter->setAlpha(0);
    setShowsTouchWhenHighlighted(true);
    // Must come after both image views exist: the change from enabled to disabled runs
    // impl_setEnabled, which dims them to 0.45. The ring's alpha of 0 set above is therefore
    // replaced before the button is first shown.
    setEnabled(false);
    addSubview(_innerImage.get());
    addSubview(_spinningOuter.get());
}

void VXSkipBackButton::impl_setEnabled(bool on) {
    if (on == isEnabled()) return;
    // The superclass has to store the new state first, because partsAlpha reads isEnabled;
    // computed earlier, the alpha would belong to the old state.
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setEnabled:"), on);
    const GFFloat alpha = partsAlpha();
    // The label is null while the built-in picture is in use, and the image views are null until
    // _initCommon has made them.
    if (_innerImage) _innerImage->setAlpha(alpha);
    if (_innerLabel) _innerLabel->setAlpha(alpha);
    if (_spinningOuter) _spinningOuter->setAlpha(alpha);
}

// Exactly one of the picture and the label is in the view tree afterwards. The picture is only
// taken out of the tree and stays owned by _innerImage, so going back to 30 can add it again; the
// label is thrown away and made anew for each interval.
void VXSkipBackButton::setTimeInterval(double seconds) {
    if (seconds == _timeInterval) return;
    _timeInterval = seconds;
    if (seconds == kBuiltInInterval) {
        if (_innerLabel) _innerLabel->removeFromSuperview();
        _innerLabel = nullptr;
        addSubview(_innerImage.get());
        _innerImage->setHidden(false);
        return;
    }
    _innerImage->removeFromSuperview();
    if (_innerLabel) _innerLabel->removeFromSuperview();
    char text[32];
    // The cast drops the fraction, so 10.7 shows as "10". The buffer has ample room for an int
    // with its sign.
    std::snprintf(text, sizeof text, "%d", int(seconds));
    GFSize size = bounds().size;
    // The frame is taken from the current bounds: a 44 by 44 button gives a label at (0, 1) of 43
    // by 44. impl_layoutSubviews does not place the label, so the autoresizing mask below is what
    // makes it follow later size changes.
    _innerLabel = UXLabel::make({{0, 1}, {size.width - 1, size.height}});
    _innerLabel->setText(text);
    _innerLabel->setFont(UXFont::boldSystemFontOfSize(11));
    _innerLabel->setTextColor(UXColor::whiteColor());
    _innerLabel->setShadowColor(UXColor::colorWithWhite_alpha(0, 0.5));
    _innerLabel->setShadowOffset({0, -1});
    _innerLabel->setBackgroundColor(nullptr);
    _innerLabel->setOpaque(false);
    _innerLabel->setTextAlignment(UXTextAlignmentCenter);
    _innerLabel->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // impl_setEnabled acts only when the state changes, so a label made while the button is
    // disabled has to pick up the dimmed alpha here.
    _innerLabel->setAlpha(partsAlpha());
    addSubview(_innerLabel.get());
}

void VXSkipBackButton::setReverseDirection(bool reversed) {
    if (reversed == _reverseDirection) return;
    _reverseDirection = reversed;
    // A scale of -1 in x mirrors the ring left to right, so its arrow points the other way.
    _spinningOuter->setTransform(reversed ? GFAffineTransformMakeScale(-1, 1) : GFAffineTransformIdentity);
}

void VXSkipBackButton::impl_endTracking(UXTouch* touch, UXEvent* event) {
    // Reads whether the finger is still inside before the superclass ends the tracking. A finger
    // lifted outside starts no spin, but the superclass still gets the call.
    if (isTouchInside()) spinBack();
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("endTrackingWithTouch:withEvent:"), touch, event);
}

// Turns the ring in two halves, because a full turn ends on the same matrix it began with and
// would show no motion as one step. The angles add up to π + (π + 0.01) - 0.01 = 2π, and the alpha
// goes 0, 0.5, 1. With the 0.2 second delay the whole run takes 0.6 seconds. The blocks hold their
// own reference to the ring and not to the button, so the ring outlives the animation even if the
// button goes away.
void VXSkipBackButton::spinBack() {
    Ref<UXImageView> ring = _spinningOuter;
    ring->setAlpha(0);
    ring->setTransform(GFAffineTransformIdentity);
    UXView::animateWithDuration_delay_options_animations_completion(
        0.2, 0.2, UXViewAnimationOptionCurveLinear,
        [ring] {
            ring->setAlpha(0.5);
            ring->setTransform(GFAffineTransformRotate(ring->transform(), std::numbers::pi));
        },
        [ring](bool finished) {
            // The second half starts only from a completed first half.
            if (!finished) return;
            UXView::animateWithDuration_delay_options_animations_completion(
                0.2, 0, UXViewAnimationOptionCurveLinear,
                [ring] {
                    ring->setAlpha(1);
                    ring->setTransform(GFAffineTransformRotate(ring->transform(), std::numbers::pi + kOvershoot));
                },
                [ring](bool) {
                    // Taking back the extra 0.01 without animation keeps the ring from visibly
                    // turning backwards at the end.
                    UXView::performWithoutAnimation(
                        [ring] { ring->setTransform(GFAffineTransformRotate(ring->transform(), -kOvershoot)); });
                });
        });
}

void VXSkipBackButton::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("layoutSubviews"));
    GFSize image = _innerImage->image() ? _innerImage->image()->size() : GFSize{0, 0};
    GFSize size = bounds().size;
    // Centres the image and drops any half point so that it stays on whole points: 44 - 31 = 13
    // gives 6, not 6.5. The extra 1 moves it down a point, in line with the label's y of 1. The
    // ring shares this frame, so both pictures are expected to be the same size.
    GFRect frame{{std::trunc((size.width - image.width) / 2), std::trunc((size.height - image.height) / 2) + 1}, image};
    _innerImage->setFrame(frame);
    _spinningOuter->setFrame(frame);
}

// The selectors registered as dispatched are the ones the impl_ methods send to the superclass; a
// name changed in one place has to change in the other.
void VXSkipBackButton::obRegister(OBRegistry& r) {
    r.def<VXSkipBackButton, UXButton>("VXSkipBackButton")
        .ivar("_timeInterval", &VXSkipBackButton::_timeInterval)
        .ivar("_innerImage", &VXSkipBackButton::_innerImage)
        .ivar("_innerLabel", &VXSkipBackButton::_innerLabel)
        .ivar("_spinningOuter", &VXSkipBackButton::_spinningOuter)
        .ivar("_reverseDirection", &VXSkipBackButton::_reverseDirection)
        .property("timeInterval", &VXSkipBackButton::timeInterval, &VXSkipBackButton::setTimeInterval)
        .property("reverseDirection", &VXSkipBackButton::reverseDirection, &VXSkipBackButton::setReverseDirection)
        .exposed("spinningOuter", &VXSkipBackButton::spinningOuter)
        .exposed("spinBack", &VXSkipBackButton::spinBack)
        .exposed("_initCommon", &VXSkipBackButton::_initCommon)
        .dispatched("initWithFrame:", &VXSkipBackButton::impl_initWithFrame)
        .dispatched("setEnabled:", &VXSkipBackButton::impl_setEnabled)
        .dispatched("endTrackingWithTouch:withEvent:", &VXSkipBackButton::impl_endTracking)
        .dispatched("layoutSubviews", &VXSkipBackButton::impl_layoutSubviews);
}
