/*
 * Shows a cover that can be dragged sideways to uncover two skip buttons, and reports swipes and
 * taps as control events. Tracking turns the finger's movement into _swipeOffset, which layout
 * reads to place the cover, so the offset is stored before each animated layout. A separate
 * direction state decides which event goes out, and events are sent once state and animation are
 * up to date. A text or image overlay can fade in above the cover, and an explanation over a
 * frosted copy of the cover can take its place; each has its own timer for hiding.
 */
#include "DXImagePlayControl.h"

#include "app/reader/shell/services/UXImage+ImageEffects.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXVibrancyEffect.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXImagePlayControl);

namespace {
constexpr double touchLayoutDuration = 0.05, resetDuration = 0.2, overlayFadeDuration = 0.2, educationFade = 0.3;
// A drag starts a new animation with each move while the last may still be running. Starting from
// the current state avoids a jump, and without user interaction allowed the views would ignore
// touches during it.
constexpr uint64_t swipeAnimationOptions =
    UXViewAnimationOptionBeginFromCurrentState | UXViewAnimationOptionAllowUserInteraction;

// Centred in the box, rounded to whole points (halves away from zero).
GFRect centred(GFSize size, GFFloat width, GFFloat height) {
    return {{std::round((width - size.width) * 0.5), std::round((height - size.height) * 0.5)}, size};
}

// The image's size scaled to fill the box (keeping its shape), in whole points.
GFSize fillSize(GFSize image, GFSize box) {
    // Written as a negated test so that NaN ends here too, along with the zero sizes that would
    // divide by zero below.
    if (!(image.width > 0) || !(image.height > 0)) return GFSizeZero;
    // The larger ratio covers the box with no gap: a 600 by 400 image for a 300 by 300 box takes
    // 0.75, not 0.5, and becomes 450 by 300.
    const GFFloat scale = std::max(box.width / image.width, box.height / image.height);
    return {std::round(image.width * scale), std::round(image.height * scale)};
}

// Touches of the event still on the glass.
size_t fingersDown(UXEvent* event) {
    // Without an event the touch being handled counts as the one finger, so tracking goes on.
    if (!event) return 1;
    return size_t(std::count_if(event->allTouches().begin(), event->allTouches().end(), [](const Ref<UXTouch>& t) {
        return t->phase() != UXTouchPhaseEnded && t->phase() != UXTouchPhaseCancelled;
    }));
}
}  // namespace

DXImagePlayControl::~DXImagePlayControl() {
    cancelEducationHiding();
    if (_overlayDisappearTimer) _overlayDisappearTimer->invalidate();
}

void DXImagePlayControl::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view hears this once more: its parts are made the first time only.
    if (!_mainImageView) _commonInit();
}

Ref<UXButton> DXImagePlayControl::makeSkipButton(const char* imageName) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    // This size lasts: layout reads it back from the bounds and sets only the position.
    button->setFrame({{0, 0}, {50, 54}});
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXImagePlayControl>());
    if (Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(imageName, bundle, nullptr))
        button->setBackgroundImage_forState(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate),
                                            UXControlStateNormal);
    // The button takes no touches, so a drag or tap that starts on it is tracked by the control.
    button->setUserInteractionEnabled(false);
    button->titleLabel()->setFont(UXFont::systemFontOfSize(11));
    button->setTintColor(UXColor::whiteColor());
    button->setTitleColor_forState(UXColor::whiteColor(), UXControlStateNormal);
    button->setContentEdgeInsets({2, 0, 0, 0});
    return button;
}

void DXImagePlayControl::_commonInit() {
    _mainImageView = UXImageView::make();
    _temporaryImageView = UXImageView::make();
    _temporaryImageView->setHidden(true);
    _overlayImageView = UXImageView::make();
    _scrimView = UXView::make();
    _overlayLabel = UXLabel::make();

    _skipBackwardButton = makeSkipButton("vyn_fl_audiobooks_rewind");
    _skipForwardButton = makeSkipButton("vyn_fl_audiobooks_forward");
    setSkipButtonText(std::nullopt);

    _backgroundImageView = UXImageView::make();
    _backgroundImageView->setClipsToBounds(true);
    _educationView = UXView::make();
    _educationLabel = UXLabel::make();
    _educationLabel->setText(OBBundle::localizedStringForClass(obClassOf<DXImagePlayControl>(), "Audiobooks_Cover_Education_Text"));
    _educationLabel->setTextAlignment(UXTextAlignmentCenter);
    _educationLabel->setFont(UXFont::systemFontOfSize(18));
    _educationLabel->setNumberOfLines(2);

    // Vibrancy is tuned to a blur style. The blur itself comes from the frosted picture in
    // _backgroundImageView, which is extra light as well, so the two styles belong together.
    Ref<UXBlurEffect> blur = UXBlurEffect::effectWithStyle(UXBlurEffectStyleExtraLight);
    _educationEffectView = UXVisualEffectView::makeWithEffect(UXVibrancyEffect::effectForBlurEffect(blur.get()).get());
    _educationView->addGestureRecognizer(
        UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("onTapEducationView:")).get());

    // The order of adding is the stacking order. The cover views lie over the skip buttons and the
    // education view, so moving the cover uncovers the buttons, and the education view needs the
    // cover hidden to be seen. The overlay parts come last, above the cover.
    addSubview(_skipBackwardButton.get());
    addSubview(_skipForwardButton.get());
    addSubview(_educationView.get());
    _educationView->addSubview(_backgroundImageView.get());
    _educationView->addSubview(_educationEffectView.get());
    _educationEffectView->contentView()->addSubview(_educationLabel.get());
    addSubview(_temporaryImageView.get());
    addSubview(_mainImageView.get());
    addSubview(_scrimView.get());
    addSubview(_overlayImageView.get());
    addSubview(_overlayLabel.get());
    _educationView->setHidden(true);

    setBackgroundColor(UXColor::clearColor());
    setOpaque(false);
    _mainImageView->setClipsToBounds(true);
    _temporaryImageView->setClipsToBounds(true);
    _scrimView->setClipsToBounds(true);
    _overlayImageView->setAlpha(0);
    _overlayLabel->setAlpha(0);
    _overlayLabel->setTextColor(UXColor::whiteColor());
    // A share of the width: on a 320 point control the cover's travel nears 48 points.
    _swipeLimit = 0.15;
    // On a tablet the cover may uncover its skip buttons beyond its frame.
    setClipsToBounds(isPhone());

    _gradientLayer = UXGradientLayer::make();
    _gradientLayer->setColors(OBValue(OBArray{OBValue(UXColor::colorWithWhite_alpha(0, 0.4)), OBValue(UXColor::clearColor())}));
    _gradientLayer->setStartPoint({0.5, 0.1});
    _gradientLayer->setEndPoint({0.5, 1.0});
    // A sublayer does not follow its view's size, so pLayoutSubviewsWithOffset sets this frame
    // again at each layout.
    _gradientLayer->setFrame(_scrimView->bounds());
    _scrimView->layer()->addSublayer(_gradientLayer.get());
}

// --- Pass-through properties ---------------------------------------------------------------------------

template <class Setter>
void DXImagePlayControl::changeObserved(std::string_view key, Setter&& set) {
    // Tells observers of the key before and after the change. The write has to happen inside set,
    // between the two calls, or they would see a wrong old value.
    obWillChangeValueForKey(this, key);
    set();
    obDidChangeValueForKey(this, key);
}

// The frosted picture is made from the cover, so it is dropped with the old one;
// frostCoverIfNeeded does nothing while one is there. The new cover has to be set first, since
// that is what gets frosted.
void DXImagePlayControl::setImage(Ref<UXImage> image) {
    changeObserved("image", [&] {
        _mainImageView->setImage(std::move(image));
        _backgroundImageView->setImage(nullptr);
        // A cover that arrives while the explanation shows is frosted at once, never left blank under it.
        if (!_educationView->isHidden()) frostCoverIfNeeded();
    });
}

void DXImagePlayControl::setContentMode(UXViewContentMode mode) {
    changeObserved("contentMode", [&] {
        _mainImageView->setContentMode(mode);
        _backgroundImageView->setContentMode(mode);
    });
}

void DXImagePlayControl::setText(std::string text) {
    changeObserved("text", [&] { _overlayLabel->setText(std::move(text)); });
}

void DXImagePlayControl::setFont(Ref<UXFont> font) {
    changeObserved("font", [&] { _overlayLabel->setFont(std::move(font)); });
}

void DXImagePlayControl::setTextColor(Ref<UXColor> color) {
    changeObserved("textColor", [&] { _overlayLabel->setTextColor(std::move(color)); });
}

void DXImagePlayControl::setShadowColor(Ref<UXColor> color) {
    changeObserved("shadowColor", [&] { _overlayLabel->setShadowColor(std::move(color)); });
}

void DXImagePlayControl::setShadowOffset(GFSize offset) {
    changeObserved("shadowOffset", [&] { _overlayLabel->setShadowOffset(offset); });
}

// No text hides both buttons. A text that is present but empty shows them without a title. Both
// buttons have to exist by now, as neither is checked for null.
void DXImagePlayControl::setSkipButtonText(const std::optional<std::string>& text) {
    for (UXButton* button : {_skipBackwardButton.get(), _skipForwardButton.get()}) {
        button->setHidden(!text);
        button->setTitle_forState(text.value_or(std::string()), UXControlStateNormal);
    }
}

// --- Layout ----------------------------------------------------------------------------------------------

void DXImagePlayControl::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    // Uses the offset of the moment, so a layout in the middle of a drag leaves the cover where
    // the drag put it.
    pLayoutSubviewsWithOffset(_swipeOffset);
}

// The offset moves only the two cover views; the buttons and overlays stay where they are, which
// is how the cover slides away from the buttons.
void DXImagePlayControl::pLayoutSubviewsWithOffset(double offset) {
    const GFRect b = bounds();
    const GFFloat w = b.size.width, h = b.size.height;
    const GFRect moved = GFRectOffset(b, offset, 0);
    _mainImageView->setFrame(moved);
    _temporaryImageView->setFrame(moved);
    for (UXView* v : {static_cast<UXView*>(_backgroundImageView.get()), _educationView.get(),
                      static_cast<UXView*>(_educationEffectView.get()), static_cast<UXView*>(_educationLabel.get())})
        v->setFrame(b);
    const GFSize button = _skipBackwardButton->bounds().size;
    // Each button hangs five points over its edge: at 50 points wide this one runs from -5 to 45.
    _skipBackwardButton->setFrame({{-5, GFRectGetMidY(b) - button.height / 2}, button});
    const GFSize forward = _skipForwardButton->bounds().size;
    _skipForwardButton->setFrame({{w - forward.width + 5, GFRectGetMidY(b) - forward.height / 2}, forward});
    const GFSize imageSize = _overlayImageView->image() ? _overlayImageView->image()->size() : GFSizeZero;
    _overlayImageView->setFrame(centred(imageSize, w, h));
    _overlayLabel->setFrame(centred(_overlayLabel->sizeThatFits({w, h}), w, h));
    _scrimView->setFrame({{0, 0}, {w, scrimHeight}});
    _gradientLayer->setFrame(_scrimView->bounds());
}

void DXImagePlayControl::pAnimateToSwipeOffsetWithDuration(double duration) {
    UXView::animateWithDuration_delay_options_animations_completion(
        duration, 0, swipeAnimationOptions, [this] { pLayoutSubviewsWithOffset(_swipeOffset); }, nullptr);
}

// --- Swipe -----------------------------------------------------------------------------------------------

double DXImagePlayControl::_swipeLimitInPoints() const { return _swipeLimit * bounds().size.width; }

// Gives a drag that grows stiffer as it nears the limit. With a limit of 48, a movement of 48
// gives 24, 144 gives 36 and -48 gives -24.
double DXImagePlayControl::swipeOffsetForMovement(double dx, double limit) {
    // A control without width has a limit of 0, and an infinite movement would give infinity over
    // infinity; both count as no movement.
    if (!(limit > 0) || !std::isfinite(dx)) return 0;
    return std::round(dx / (std::fabs(dx) / limit + 1));
}

void DXImagePlayControl::_calculateSwipeOffsetForTouch(UXTouch* touch) {
    // Measured from where the touch began, in the coordinates of the control. The control stays
    // still while its cover moves, so the movement does not feed back into itself.
    _swipeOffset = swipeOffsetForMovement(touch->locationInView(this).x - _touchStartPosition.x, _swipeLimitInPoints());
}

DXImagePlayControlSwipeDirection DXImagePlayControl::_swipeDirectionForSwipeOffset(double offset) const {
    // A direction counts from 0.3 of the limit. At 320 points wide that is 14.4: a finger moved 20
    // points gives an offset of 14 and no direction, 21 gives 15 and a swipe to the right. The
    // negated test sends NaN to no direction.
    if (!(std::fabs(offset) >= 0.3 * _swipeLimitInPoints())) return DXImagePlayControlSwipeDirectionNone;
    return offset < 0 ? DXImagePlayControlSwipeDirectionLeft : DXImagePlayControlSwipeDirectionRight;
}

// Reports changes of direction, not positions. Dragging right past the threshold gives SwipeRight
// once, and returning gives SwipeEnd; going straight from right to left gives SwipeLeft with no
// end in between. From then on the touch counts as a swipe, so lifting the finger in the middle
// gives no tap. A tap needs a finished touch that had no direction at any time.
uint64_t DXImagePlayControl::_updateSwipeDirection_finished(DXImagePlayControlSwipeDirection direction, bool finished) {
    if (direction == _swipeDirection) return finished && !_didSwipeDuringCurrentTouch ? uint64_t(DXImagePlayControlEventTap) : 0;
    _swipeDirection = direction;
    if (direction == DXImagePlayControlSwipeDirectionNone) return DXImagePlayControlEventSwipeEnd;
    _didSwipeDuringCurrentTouch = true;
    return direction == DXImagePlayControlSwipeDirectionRight ? DXImagePlayControlEventSwipeRight
                                                              : DXImagePlayControlEventSwipeLeft;
}

void DXImagePlayControl::_handleEventType(uint64_t events, UXEvent* event) {
    if (events) sendActionsForControlEvents(events, event);
}

void DXImagePlayControl::_resetSwipeOffset() {
    _swipeOffset = 0;
    pAnimateToSwipeOffsetWithDuration(resetDuration);
}

// --- Tracking --------------------------------------------------------------------------------------------

bool DXImagePlayControl::impl_beginTracking(UXTouch* touch, UXEvent* event) {
    if (fingersDown(event) != 1) return false;
    // Cleared per touch: a swipe by the last one must not swallow this one's tap.
    _didSwipeDuringCurrentTouch = false;
    _touchStartPosition = touch->locationInView(this);
    return true;
}

bool DXImagePlayControl::impl_continueTracking(UXTouch* touch, UXEvent* event) {
    // An action handler may let go of the last reference to the control; this one keeps it alive
    // until the method returns.
    Ref<DXImagePlayControl> keep(this);
    uint64_t events = 0;
    const bool single = fingersDown(event) == 1;
    if (single) {
        _calculateSwipeOffsetForTouch(touch);
        events = _updateSwipeDirection_finished(_swipeDirectionForSwipeOffset(_swipeOffset), false);
    } else {
        // A second finger snaps the cover back and ends the swipe.
        _resetSwipeOffset();
        events = _updateSwipeDirection_finished(DXImagePlayControlSwipeDirectionNone, false);
    }
    pAnimateToSwipeOffsetWithDuration(touchLayoutDuration);
    // Sent last, so that handlers find the new direction and offset already in place.
    _handleEventType(events, event);
    // False ends the tracking, so the finger that stays cannot go on with the swipe.
    return single;
}

void DXImagePlayControl::finishTouch(UXEvent* event) {
    Ref<DXImagePlayControl> keep(this);
    // Asks before _didSwipeDuringCurrentTouch is cleared, because that flag tells a tap from a
    // finished swipe. It is cleared after the events go out, so handlers can still read it.
    const uint64_t events = _updateSwipeDirection_finished(DXImagePlayControlSwipeDirectionNone, true);
    _resetSwipeOffset();
    pAnimateToSwipeOffsetWithDuration(touchLayoutDuration);
    _handleEventType(events, event);
    _didSwipeDuringCurrentTouch = false;
}

void DXImagePlayControl::impl_endTracking(UXTouch*, UXEvent* event) { finishTouch(event); }

void DXImagePlayControl::impl_cancelTracking(UXEvent* event) { finishTouch(event); }

// --- Education view ------------------------------------------------------------------------------------------

void DXImagePlayControl::cancelEducationHiding() {
    if (_educationTimer) _educationTimer->invalidate();
    _educationTimer = nullptr;
}

void DXImagePlayControl::frostCoverIfNeeded() {
    if (_backgroundImageView->image()) return;
    Ref<UXImage> cover = _mainImageView->image();
    if (!cover) return;
    const GFSize size = fillSize(cover->size(), bounds().size);
    _backgroundImageView->setImage(applyExtraLightEffectWithTargetSize_screenScale_opaque(cover.get(), size, 0, true));
}

void DXImagePlayControl::showEducationView(bool show) {
    // An earlier showing's timer would otherwise end this one too soon.
    cancelEducationHiding();
    // Frosted before the transition, so that the cross-fade has the finished picture to fade to.
    if (show) frostCoverIfNeeded();
    Ref<DXImagePlayControl> keep(this);
    // The hidden flag cannot be animated by itself; the transition fades between the view's looks
    // before and after the block.
    UXView::transitionWithView_duration_options_animations_completion(
        this, educationFade, UXViewAnimationOptionTransitionCrossDissolve,
        [this, show] {
            _educationView->setHidden(!show);
            _mainImageView->setHidden(show);
            _temporaryImageView->setHidden(show);
        },
        nullptr);
    if (!show) return;
    // A strong reference in the block would keep a closed control alive until the timer fires.
    Weak<DXImagePlayControl> weak(this);
    _educationTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(educationDuration, false, [weak](OBTimer*) {
        if (Ref<DXImagePlayControl> control = weak.lock()) control->showEducationView(false);
    });
}

void DXImagePlayControl::onTapEducationView(UXTapGestureRecognizer* recognizer) {
    if (recognizer && recognizer->state() == UXGestureRecognizerStateEnded) showEducationView(false);
}

// --- Overlay ---------------------------------------------------------------------------------------------------

void DXImagePlayControl::flashOverlayText_showScrim_hideAutomatically(std::string text, bool showScrim,
                                                                      bool hideAutomatically) {
    // _overlayObject marks that an overlay is in place, which hideOverlayAfterDelay asks about. It
    // takes its copy before the text is moved into the label on the next line.
    _overlayObject = OBValue(text);
    _overlayLabel->setText(std::move(text));
    // The label's frame is fitted to its text only in layout, so new text needs one.
    setNeedsLayout();
    _showOverlay_showScrim_hideAutomatically(_overlayLabel.get(), showScrim, hideAutomatically);
}

void DXImagePlayControl::flashOverlayImage_showScrim_hideAutomatically(Ref<UXImage> image, bool showScrim,
                                                                       bool hideAutomatically) {
    _overlayObject = image ? OBValue(Ref<OBObject>(image)) : OBValue();
    _overlayImageView->setImage(std::move(image));
    setNeedsLayout();
    _showOverlay_showScrim_hideAutomatically(_overlayImageView.get(), showScrim, hideAutomatically);
}

// Raises one of the two overlays and lowers the other in the same fade, so text and image do not
// stay up together. A false showScrim leaves the scrim as it is rather than hiding it. With
// hideAutomatically false no timer is started here; hideOverlayAfterDelay can start it later.
void DXImagePlayControl::_showOverlay_showScrim_hideAutomatically(UXView* view, bool showScrim, bool hideAutomatically) {
    UXView::beginAnimations_context("fadeInOverlay", nullptr);
    UXView::setAnimationDuration(overlayFadeDuration);
    UXView::setAnimationBeginsFromCurrentState(true);
    _overlayImageView->setAlpha(view == _overlayImageView.get() ? 1 : 0);
    _overlayLabel->setAlpha(view == _overlayLabel.get() ? 1 : 0);
    if (showScrim) _scrimView->setAlpha(1);
    UXView::commitAnimations();
    if (hideAutomatically) scheduleOverlayHiding();
}

void DXImagePlayControl::hideOverlayAfterDelay() {
    if (!_overlayObject.isNull()) scheduleOverlayHiding();
}

void DXImagePlayControl::scheduleOverlayHiding() {
    // One timer at a time: a second automatic flash restarts the delay instead of being hidden by
    // the first one's timer.
    if (_overlayDisappearTimer) _overlayDisappearTimer->invalidate();
    Weak<DXImagePlayControl> weak(this);
    _overlayDisappearTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(overlayHideDelay, false, [weak](OBTimer* t) {
        if (Ref<DXImagePlayControl> control = weak.lock()) control->_hideOverlay_(t);
    });
}

void DXImagePlayControl::_hideOverlay_(OBTimer*) { _hideOverlay(); }

void DXImagePlayControl::_hideOverlay() {
    UXView::beginAnimations_context("fadeOutOverlay", nullptr);
    UXView::setAnimationDuration(overlayFadeDuration);
    UXView::setAnimationBeginsFromCurrentState(true);
    // Delegate and selector are set between begin and commit, which ties them to this fade alone;
    // the fade-in has no stop callback. The selector has to match the name in obRegister letter
    // for letter.
    UXView::setAnimationDelegate(this);
    UXView::setAnimationDidStopSelector(OB_SEL("_overlayDidStopHiding:finished:context:"));
    _overlayImageView->setAlpha(0);
    _overlayLabel->setAlpha(0);
    _scrimView->setAlpha(0);
    UXView::commitAnimations();
}

void DXImagePlayControl::_overlayDidStopHiding_finished_context(const std::string&, const OBValue& finished, void*) {
    // An interrupted fade (a new flash) keeps what is showing.
    if (finished.boolValue()) _overlayObject = OBValue();
}

// onTapEducationView: and _overlayDidStopHiding:finished:context: are called by these names, so
// renaming one here means changing the string where it is used. The base class here is also the
// one that the obSendSuper calls name.
void DXImagePlayControl::obRegister(OBRegistry& r) {
    using C = DXImagePlayControl;
    r.def<C, UXControl>("DXImagePlayControl")
        .ivar("skipBackwardButton", &C::_skipBackwardButton)
        .ivar("skipForwardButton", &C::_skipForwardButton)
        .ivar("educationLabel", &C::_educationLabel)
        .ivar("educationEffectView", &C::_educationEffectView)
        .ivar("gradientLayer", &C::_gradientLayer)
        .ivar("didSwipeDuringCurrentTouch", &C::_didSwipeDuringCurrentTouch)
        .ivar("swipeDirection", &C::_swipeDirection)
        .ivar("swipeLimit", &C::_swipeLimit)
        .ivar("mainImageView", &C::_mainImageView)
        .ivar("temporaryImageView", &C::_temporaryImageView)
        .ivar("backgroundImageView", &C::_backgroundImageView)
        .ivar("educationView", &C::_educationView)
        .ivar("scrimView", &C::_scrimView)
        .ivar("overlayObject", &C::_overlayObject)
        .ivar("overlayImageView", &C::_overlayImageView)
        .ivar("overlayLabel", &C::_overlayLabel)
        .ivar("swipeOffset", &C::_swipeOffset)
        .ivar("overlayDisappearTimer", &C::_overlayDisappearTimer)
        .ivar("touchStartPosition", &C::_touchStartPosition)
        .property("image", &C::image, &C::setImage)
        .property("contentMode", &C::contentMode, &C::setContentMode)
        .property("text", &C::text, &C::setText)
        .property("font", &C::font, &C::setFont)
        .property("textColor", &C::textColor, &C::setTextColor)
        .property("shadowColor", &C::shadowColor, &C::setShadowColor)
        .property("shadowOffset", &C::shadowOffset, &C::setShadowOffset)
        .property("swipeLimit", &C::swipeLimit, &C::setSwipeLimit)
        .property("swipeOffset", &C::swipeOffset, &C::setSwipeOffset)
        .exposed("swipeDirection", &C::swipeDirection)
        .exposed("didSwipeDuringCurrentTouch", &C::didSwipeDuringCurrentTouch)
        .exposed("flashOverlayText:showScrim:hideAutomatically:", &C::flashOverlayText_showScrim_hideAutomatically)
        .exposed("flashOverlayImage:showScrim:hideAutomatically:", &C::flashOverlayImage_showScrim_hideAutomatically)
        .exposed("hideOverlayAfterDelay", &C::hideOverlayAfterDelay)
        .exposed("showEducationView:", &C::showEducationView)
        .exposed("onTapEducationView:", &C::onTapEducationView)
        .exposed("pLayoutSubviewsWithOffset:", &C::pLayoutSubviewsWithOffset)
        .exposed("pAnimateToSwipeOffsetWithDuration:", &C::pAnimateToSwipeOffsetWithDuration)
        .exposed("_swipeLimitInPoints", &C::_swipeLimitInPoints)
        .exposed("_swipeDirectionForSwipeOffset:", &C::_swipeDirectionForSwipeOffset)
        .exposed("_updateSwipeDirection:finished:", &C::_updateSwipeDirection_finished)
        .exposed("_resetSwipeOffset", &C::_resetSwipeOffset)
        .exposed("_hideOverlay", &C::_hideOverlay)
        .exposed("_hideOverlay:", &C::_hideOverlay_)
        .exposed("_overlayDidStopHiding:finished:context:", &C::_overlayDidStopHiding_finished_context)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &C::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &C::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &C::impl_cancelTracking);
}
