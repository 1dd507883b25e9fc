/*
 * Builds and runs the bar's views: a button and a slider inside one bar view, which a compact view
 * can replace on the canvas. User actions go from the button or slider to the transport
 * controller, while the medium's reports come back through the rate, time and duration methods and
 * change just the views. Which parts exist follows from two wanted flags, applied by the create
 * step and then filled in by the configure step. Layout resets the scale, sets frames from the
 * stored widget rectangle and applies the scale again, in that order.
 */
#include "app/textbook/widgets/media/HXWAVTransportUI.h"

#include "app/textbook/widgets/media/HXWDetailSlider.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/reps/RVWButton.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImageView.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXWAVTransportUI);

namespace {

// Whole seconds, halves away from zero; 0 for a time that is no number.
double wholeSeconds(double seconds) { return std::isfinite(seconds) ? std::round(seconds) : 0; }

// Rounds outward so the result covers the input: x 10.4 with width 700 becomes x 10 and width 701,
// since the right edge 710.4 goes up to 711.
GFRect integral(GFRect r) {
    const GFFloat x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    const GFFloat x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

Ref<UXImage> barImage(const std::string& name) {
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, HXBundle(), nullptr);
}

}  // namespace

Ref<HXWAVTransportUI> HXWAVTransportUI::makeWithTransportController(HXWAVTransportController* controller) {
    Ref<HXWAVTransportUI> ui = adopt(new HXWAVTransportUI());
    ui->setUp(controller);
    return ui;
}

// The bar's views leave the page (or the heads-up display) with it.
HXWAVTransportUI::~HXWAVTransportUI() {
    // The slider can outlive the bar if someone else holds it, so its way back to this object is
    // cut first.
    if (_scrubber) hxwTell(_scrubber.get(), "setDelegate:", static_cast<OBObject*>(nullptr));
    for (UXView* view : {_movieUIView.get(), _compactUIView.get()})
        if (view) view->removeFromSuperview();
}

// Runs after construction so that the virtual calls inside reach a subclass's overrides; from the
// constructor they would stop at this class. The bar view comes first because the button and
// slider are added to it, and the wanted flags must be set before the views are created.
void HXWAVTransportUI::setUp(HXWAVTransportController* controller) {
    _transportController = Weak<HXWAVTransportController>(controller);
    createMovieUIView();
    initialConfiguration();
    createViewsForConfigurationChange();
    configureViewsForConfigurationChange();
}

HXWAVTransportController* HXWAVTransportUI::transportController() const { return _transportController.lock().get(); }

void HXWAVTransportUI::setTransportController(HXWAVTransportController* controller) {
    _transportController = Weak<HXWAVTransportController>(controller);
}

void HXWAVTransportUI::initialConfiguration() {
    _wantsPlayButton = true;
    _wantsScrubber = true;
}

// Places the bar at the bottom of the widget, centred once it hits its greatest width. For a
// widget at (10, 20) sized 701 by 301 without padding, y is 20 + 301 - 49 - 10 = 262; the width is
// cut from 701 to 545 and x moves by 156 / 2 = 78 to 88.
GFRect HXWAVTransportUI::movieBarFrame(GFRect layoutRect, double externalPadding) {
    GFRect r = integral(layoutRect);
    // Padding is taken from both sides, hence twice from the width; zero or less changes nothing.
    if (externalPadding > 0) {
        r.origin.x += externalPadding;
        r.size.width -= 2 * externalPadding;
    }
    GFRect bar{{r.origin.x, r.origin.y + r.size.height - kMovieBarHeight - kMovieBarBottomGap}, {r.size.width, kMovieBarHeight}};
    if (bar.size.width > kMaxBarWidth) {
        bar.origin.x += std::round((bar.size.width - kMaxBarWidth) / 2);
        bar.size.width = kMaxBarWidth;
    }
    return bar;
}

void HXWAVTransportUI::createMovieUIView() {
    _movieUIView = UXView::make(GFRectZero);
    _movieUIView->setAutoresizesSubviews(true);
    _movieUIView->setBackgroundColor(nullptr);
    _movieUIView->setAlpha(0.99);
    _movieUIView->setOpaque(false);
    createMovieUIViewBackground();
}

// A missing image leaves the view as it was.
void HXWAVTransportUI::giveBackground(UXView* view, const std::string& name, bool stretchRows) {
    Ref<UXImage> image = barImage(name);
    if (!view || !image) return;
    const GFSize size = image->size();
    view->layer()->setContents(image->gfImage());
    // The stretching area is given in fractions of the image. For a 20-point-wide image it starts
    // at 0.5 and is 1 / 20 = 0.05 wide, so the ends keep their shape. Without row stretching it
    // spans the full height, and a zero size avoids the division.
    view->layer()->setContentsCenter({{0.5, stretchRows ? 0.5 : 0},
                                      {size.width > 0 ? 1 / size.width : 0, stretchRows && size.height > 0 ? 1 / size.height : 1}});
}

void HXWAVTransportUI::createMovieUIViewBackground() { giveBackground(_movieUIView.get(), "fl_media_movie_transport_bg", true); }

// The replaced view is taken off its superview, unless it is the same one. Passing null makes
// onCanvasView fall back to the movie bar.
void HXWAVTransportUI::setCompactUIView(Ref<UXView> view) {
    if (_compactUIView && _compactUIView != view) _compactUIView->removeFromSuperview();
    _compactUIView = std::move(view);
}

bool HXWAVTransportUI::shouldPlayOnMainCanvasWithSize(GFSize size) const { return !RVUPhoneUI() && size.width >= kOnCanvasMinWidth; }

// Reads the bar's current frame, not the widget's, so the answer is false until a layout has given
// the bar a width of at least 150.
bool HXWAVTransportUI::shouldShowControlsOnCanvas() const {
    return !RVUPhoneUI() && _movieUIView->frame().size.width >= kOnCanvasMinWidth;
}

GFRect HXWAVTransportUI::frameForOnCanvasUI() { return movieBarFrame(_layoutRect, hudExternalPadding()); }

// The compact view takes precedence whenever one is set; isCompact() is not consulted.
UXView* HXWAVTransportUI::onCanvasView() const { return _compactUIView ? _compactUIView.get() : _movieUIView.get(); }

std::vector<Ref<UXView>> HXWAVTransportUI::onCanvasViews() const { return {Ref<UXView>(onCanvasView())}; }

bool HXWAVTransportUI::isCompact() const {
    HXWAVTransportController* controller = transportController();
    return controller && controller->isCompact();
}

void HXWAVTransportUI::compactnessChanged() {
    if (supportsCompactUI()) reconfigureViewsAndLayout();
}

// Creation comes first because configuring skips views that do not exist; layout then gives new
// views their frames.
void HXWAVTransportUI::reconfigureViewsAndLayout() {
    createViewsForConfigurationChange();
    configureViewsForConfigurationChange();
    i_layout();
}

// The action is looked up by name on this bar, so it must be among the selectors registered in
// obRegister.
Ref<UXButton> HXWAVTransportUI::makeBarButton(const char* action, bool plain) {
    Ref<UXButton> button;
    if (plain) {
        button = UXButton::buttonWithType(UXButtonTypeCustom);
    } else {
        // The engine's bigger button: a finger near the small mark still reaches it.
        Ref<RVWButton> bigger = RVWButton::make(GFRectZero);
        // A negative inset enlarges the touch area: an 18-point-wide button answers over 18 + 2 *
        // 10 = 38 points.
        bigger->setHitRegionInset(-kHitBuffer);
        bigger->setShowsTouchWhenHighlighted(true);
        if (UXImageView* imageView = bigger->imageView()) imageView->setContentMode(UXViewContentModeCenter);
        button = std::move(bigger);
    }
    button->setFrame(GFRectZero);
    button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
    return button;
}

Ref<HXWDetailSlider> HXWAVTransportUI::makeSlider() const { return HXWDetailSlider::make(GFRectZero, scrubberStyle()); }

// Brings the views in line with the wanted flags. It can be called repeatedly: an existing wanted
// view is kept with its state, and one no longer wanted is removed and released.
void HXWAVTransportUI::createViewsForConfigurationChange() {
    if (_wantsPlayButton && !_playButton) {
        _playButton = makeBarButton("p_handlePlayButtonPressed:", false);
        _movieUIView->addSubview(_playButton.get());
    } else if (!_wantsPlayButton && _playButton) {
        _playButton->removeFromSuperview();
        _playButton = nullptr;
    }
    if (_wantsScrubber && !_scrubber) {
        _scrubber = makeSlider();
        // A slider may not have been made; later uses check for null as well.
        if (_scrubber) {
            _scrubber->setDelegate(this);
            // A slider made after the length was told starts with it.
            if (HXWAVTransportController* controller = transportController())
                _scrubber->setDuration(wholeSeconds(controller->duration()));
            _movieUIView->addSubview(_scrubber.get());
        }
    } else if (!_wantsScrubber && _scrubber) {
        _scrubber->removeFromSuperview();
        _scrubber = nullptr;
    }
}

void HXWAVTransportUI::setButtonImages(UXButton* button, const std::string& normal, const std::string& pressed) {
    if (!button) return;
    button->setImage_forState(barImage(normal), UXControlStateNormal);
    button->setImage_forState(barImage(pressed), UXControlStateHighlighted);
}

// Reads the medium's present state, so views made in the middle of playback start with the right
// image, length and time instead of waiting for the next report.
void HXWAVTransportUI::configureViewsForConfigurationChange() {
    if (_playButton) movieIsPlaying() ? configureButtonsForPlaying() : configureButtonsForPaused();
    HXWAVTransportController* controller = transportController();
    if (_scrubber && controller) {
        // Length goes in before the value, both in whole seconds.
        _scrubber->setDuration(wholeSeconds(controller->duration()));
        _scrubber->setValue_animated(float(wholeSeconds(controller->currentTime())), false);
    }
}

void HXWAVTransportUI::configureButtonsForPlaying() {
    setButtonImages(_playButton.get(), imageNameForPauseButton(), imageNameForPauseButtonPressed());
}

void HXWAVTransportUI::configureButtonsForPaused() {
    setButtonImages(_playButton.get(), imageNameForPlayButton(), imageNameForPlayButtonPressed());
}

// The three steps depend on this order: the old scale is removed, frames are set at natural size,
// and the scale is then put back.
void HXWAVTransportUI::i_layout() {
    willLayout();
    layout();
    didLayout();
}

// With last time's scale still on the view, the frame set next would be mixed with it.
void HXWAVTransportUI::willLayout() {
    if (UXView* view = onCanvasView()) view->setTransform(GFAffineTransformIdentity);
    if (UXView* hud = inHUDView()) hud->setTransform(GFAffineTransformIdentity);
}

// The start label shows elapsed time and the end label the inverse, remaining time.
void HXWAVTransportUI::setSliderTimesHidden(bool startHidden, bool endHidden) {
    if (!_scrubber) return;
    if (UXLabel* label = _scrubber->currentTimeLabel()) label->setHidden(startHidden);
    if (UXLabel* label = _scrubber->currentTimeInverseLabel()) label->setHidden(endHidden);
}

// Dispatched: the accessibility layer labels the play button and the scrubber after each of these.
void HXWAVTransportUI::layout() {
    static const OBSel sel = obSel("layout");
    obSend<void>(this, sel);
}

// Works from left to right: padding, button, gap, then the slider in what is left. With the
// generic sizes and a 545-point bar, the slider starts at 15 + 18 + 12 = 45 and gets 545 - 15 - 45
// = 485 points.
void HXWAVTransportUI::impl_layout() {
    _movieUIView->setFrame(frameForOnCanvasUI());
    const GFRect b = _movieUIView->bounds();
    const double padding = hudInternalPadding();
    double x = b.origin.x + padding;
    if (_playButton) {
        _playButton->setFrame({{GFFloat(x), b.origin.y}, {GFFloat(widthForPlayButton()), b.size.height}});
        _playButton->layer()->setNeedsDisplay();
        x += widthForPlayButton() + kPlayButtonGap;
    }
    const double free = b.origin.x + b.size.width - padding - x;
    // Too narrow a slider is hidden rather than squeezed. With the generic sizes the free space is
    // the bar's width less 60, so the bar must be wider than 160.
    if (_scrubber && free > kMinSliderWidth) {
        const GFFloat height = _scrubber->sizeThatFits(b.size).height;
        // Centred in the bar and then lowered by 2 points: a slider 23 high in a 49-point bar sits
        // at 26 / 2 + 2 = 15.
        _scrubber->setFrame({{GFFloat(x), b.origin.y + std::floor((b.size.height - height) / 2) + 2}, {GFFloat(free), height}});
        _scrubber->setHidden(false);
        const double width = _movieUIView->frame().size.width;
        // The elapsed time gives way first: with the generic limits a 300-point bar hides it
        // (under 415) but still shows the remaining time (not under 275).
        setSliderTimesHidden(width < minWidthToShowScrubberStartTime(), width < minWidthToShowScrubberEndTime());
    } else if (_scrubber) {
        _scrubber->setHidden(true);
    }
    // Takes effect at once, without the notification and fade of setHidden.
    if (!shouldShowControlsOnCanvas()) _movieUIView->setHidden(true);
}

// Applied last, on top of finished frames; without a controller the scale is 1.
void HXWAVTransportUI::didLayout() {
    HXWAVTransportController* controller = transportController();
    const GFFloat s = controller ? GFFloat(controller->onCanvasScale()) : 1;
    if (UXView* view = onCanvasView()) view->setTransform(GFAffineTransformMakeScale(s, s));
}

void HXWAVTransportUI::durationChanged(double seconds) {
    if (_scrubber) _scrubber->setDuration(wholeSeconds(seconds));
}

void HXWAVTransportUI::timeChanged(double seconds) {
    if (_scrubber) _scrubber->setValue_animated(float(wholeSeconds(seconds)), false);
}

// Any rate other than 0, slow or backward included, counts as playing and shows the pause image.
void HXWAVTransportUI::rateChanged(double rate) {
    if (!_playButton) return;
    if (rate == 0)
        configureButtonsForPaused();
    else
        configureButtonsForPlaying();
}

// Moves just the slider back to the start; the medium's own time is not touched here.
void HXWAVTransportUI::mediaDidPlayToEnd() {
    if (_scrubber) _scrubber->setValue_animated(0.0f, false);
}

bool HXWAVTransportUI::hidden() const { return _movieUIView->isHidden(); }

void HXWAVTransportUI::toggleHidden() {
    if (shouldShowControlsOnCanvas()) setHidden(!hidden());
}

// Asking for the present state does nothing, so observers get no notification. Otherwise they are
// told before the views change.
void HXWAVTransportUI::setHidden(bool hide) {
    if (_movieUIView->isHidden() == hide) return;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(
        hide ? HXWAVTransportUIWillHideNotification : HXWAVTransportUIWillShowNotification, this);
    // The animation blocks hold their own reference to the view and none to the bar, so they can
    // finish after the bar is gone.
    Ref<UXView> view = _movieUIView;
    // A view must be visible before it can fade in; when hiding, the flag is set in the completion
    // so that the fade out can be seen.
    if (!hide) view->setHidden(false);
    UXView::animateWithDuration_animations_completion(
        kHideDuration, [view, hide] { view->setAlpha(hide ? 0 : 1); }, [view, hide](bool) { view->setHidden(hide); });
}

// Sent by selector, so anything attached to "play" takes part; calling impl_play directly would
// bypass it. The same goes for pause.
void HXWAVTransportUI::play() {
    static const OBSel sel = obSel("play");
    obSend<void>(this, sel);
}

void HXWAVTransportUI::pause() {
    static const OBSel sel = obSel("pause");
    obSend<void>(this, sel);
}

void HXWAVTransportUI::impl_play() {
    if (HXWAVTransportController* c = transportController()) c->play();
}

void HXWAVTransportUI::impl_pause() {
    if (HXWAVTransportController* c = transportController()) c->pause();
}

// False when the controller is gone; togglePlay then picks play, which in turn does nothing.
bool HXWAVTransportUI::movieIsPlaying() const {
    HXWAVTransportController* c = transportController();
    return c && c->movieIsPlaying();
}

void HXWAVTransportUI::changeCurrentTimeTo(double seconds) {
    if (HXWAVTransportController* c = transportController()) c->changeCurrentTimeTo(seconds);
}

void HXWAVTransportUI::togglePlay() { movieIsPlaying() ? pause() : play(); }

// Reports from a slider other than the current one are ignored, so a replaced slider cannot move
// the medium's time.
void HXWAVTransportUI::detailSlider_didChangeValue(HXWDetailSlider* slider, float seconds) {
    if (slider && slider == _scrubber.get()) changeCurrentTimeTo(seconds);
}

void HXWAVTransportUI::obRegister(OBRegistry& r) {
    using C = HXWAVTransportUI;
    // The names under dispatched must match the selectors sent by play, pause and layout, and the
    // button's action must match its exposed name. No factory is given: a bar is made through
    // makeWithTransportController, which also runs setUp.
    r.def<C, OBObject>("HXWAVTransportUI")
        .factory(nullptr)
        .adopts("HXWDetailSliderDelegate")
        .ivar("wantsPlayButton", &C::_wantsPlayButton)
        .ivar("wantsScrubber", &C::_wantsScrubber)
        .ivar("layoutRect", &C::_layoutRect)
        .exposed("playButton", &C::playButton)
        .exposed("scrubber", &C::scrubber)
        .exposed("transportController", &C::transportController)
        .exposed("movieUIView", &C::movieUIView)
        .exposed("compactUIView", &C::compactUIView)
        .exposed("onCanvasView", &C::onCanvasView)
        .dispatched("play", &C::impl_play)
        .dispatched("pause", &C::impl_pause)
        .dispatched("layout", &C::impl_layout)
        .exposed("movieIsPlaying", &C::movieIsPlaying)
        .exposed("togglePlay", &C::togglePlay)
        .exposed("toggleHidden", &C::toggleHidden)
        .exposed("hidden", &C::hidden)
        .exposed("p_handlePlayButtonPressed:", &C::p_handlePlayButtonPressed)
        .exposed("detailSlider:didChangeValue:", &C::detailSlider_didChangeValue)
        .exposed("shouldPlayOnMainCanvasWithSize:", &C::shouldPlayOnMainCanvasWithSize)
        .exposed("timeChanged:", &C::timeChanged)
        .exposed("durationChanged:", &C::durationChanged)
        .exposed("rateChanged:", &C::rateChanged)
        .exposed("mediaDidPlayToEnd", &C::mediaDidPlayToEnd)
        .exposed("mediaDidStop", &C::mediaDidStop)
        .exposed("mediaWasPressed", &C::mediaWasPressed)
        .exposed("compactnessChanged", &C::compactnessChanged);
}
