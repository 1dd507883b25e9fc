/*
 * Builds and places the audio bar's views and decides when the slider and the heads-up display
 * appear. Changes of rate, time and compactness come in through overrides that let the base class
 * act first and then compare what is wanted with what is there. A change in the slider's need
 * triggers a reconfiguration, in which createViewsForConfigurationChange adds or drops buttons and
 * impl_layout places them. The compact bar and its two buttons are made and dropped together.
 */
#include "app/textbook/widgets/media/HXWAVAudioUI.h"

#include "app/textbook/widgets/media/HXWAVTransportController.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXWAVAudioUI);

namespace {
// Rounds outwards to whole points, so the result covers the input: x 10.3 with width 20.5 ends at
// 30.8 and becomes x 10 with width 21.
GFRect integral(GFRect r) {
    const GFFloat x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    const GFFloat x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

HXWAVAudioUI::~HXWAVAudioUI() = default;

// Takes the field by reference to clear it as well; an empty field is fine. Clearing alone would
// leave the button showing in its superview.
void HXWAVAudioUI::dropButton(Ref<UXButton>& button) {
    if (button) button->removeFromSuperview();
    button = nullptr;
}

Ref<HXWAVAudioUI> HXWAVAudioUI::makeWithTransportController(HXWAVTransportController* controller) {
    Ref<HXWAVAudioUI> ui = adopt(new HXWAVAudioUI());
    ui->setUp(controller);
    return ui;
}

// Shrinks the rectangle about its centre by the scale, then centres a bar of fixed height in it.
// {0, 0, 800, 100} at scale 2 becomes {200, 25, 400, 50}, and the bar {200, 35, 400, 30}.
GFRect HXWAVAudioUI::audioBarFrame(GFRect layoutRect, double scale) {
    GFRect r = integral(layoutRect);
    // A scale that is zero, negative or not finite is ignored, which leaves the rectangle at its
    // full size.
    if (std::isfinite(scale) && scale > 0 && scale != 1) {
        const GFSize size{GFFloat(r.size.width / scale), GFFloat(r.size.height / scale)};
        r = {{r.origin.x + (r.size.width - size.width) / 2, r.origin.y + (r.size.height - size.height) / 2}, size};
    }
    GFRect bar{{r.origin.x, r.origin.y + (r.size.height - GFFloat(kBarHeight)) / 2}, {r.size.width, GFFloat(kBarHeight)}};
    // Both limits keep the bar centred, with the shift rounded to whole points. A width of 1000
    // moves x right by 228 and becomes 545; a width of 100 moves it left by 40 and becomes 180.
    if (bar.size.width > kMaxBarWidth) {
        bar.origin.x += std::round((bar.size.width - kMaxBarWidth) / 2);
        bar.size.width = kMaxBarWidth;
    } else if (bar.size.width < kMinBarWidth) {
        bar.origin.x -= std::round((kMinBarWidth - bar.size.width) / 2);
        bar.size.width = kMinBarWidth;
    }
    return bar;
}

void HXWAVAudioUI::initialConfiguration() {
    setWantsPlayButton(true);
    setWantsScrubber(false);
}

void HXWAVAudioUI::createMovieUIViewBackground() { giveBackground(movieUIView(), "fl_media_audio_transport_bg", false); }

// On a compact page the full bar lives in the heads-up display, and the small bar takes the place
// on the canvas.
GFRect HXWAVAudioUI::frameForOnCanvasUI() { return isCompact() ? p_frameForHUDUI() : p_frameForOnCanvasUI(); }

GFRect HXWAVAudioUI::p_frameForHUDUI() {
    HXWAVTransportController* controller = transportController();
    return controller ? controller->frameOfHUDFor(this) : GFRectZero;
}

GFRect HXWAVAudioUI::p_frameForOnCanvasUI() {
    HXWAVTransportController* controller = transportController();
    return audioBarFrame(layoutRect(), controller ? controller->onCanvasScale() : 1);
}

void HXWAVAudioUI::makeCompactBar() {
    Ref<UXView> bar = UXView::make(GFRectZero);
    bar->setAutoresizesSubviews(true);
    bar->setBackgroundColor(nullptr);
    giveBackground(bar.get(), "fl_media_audio_transport_bg", false);
    // Both compact buttons send the same action, so the tap area starts the sound just as the
    // visible button does.
    _hiddenPlayButton_compactUI = makeBarButton("p_handlePlayButtonPressed_compactUI:", true);
    bar->addSubview(_hiddenPlayButton_compactUI.get());
    _playButton_compactUI = makeBarButton("p_handlePlayButtonPressed_compactUI:", false);
    setButtonImages(_playButton_compactUI.get(), imageNameForPlayButton(), imageNameForPlayButtonPressed());
    bar->addSubview(_playButton_compactUI.get());
    setCompactUIView(std::move(bar));
}

void HXWAVAudioUI::createViewsForConfigurationChange() {
    HXWAVTransportUI::createViewsForConfigurationChange();
    if (isCompact()) {
        // This runs on every reconfiguration; an existing compact bar is kept rather than built
        // twice.
        if (!compactUIView()) makeCompactBar();
        dropButton(_hiddenPlayButton);
        return;
    }
    // The tap area and the slider share the same stretch of the bar, so only one of them may exist
    // at a time.
    if (!wantsScrubber() && !_hiddenPlayButton) {
        _hiddenPlayButton = makeBarButton("p_handlePlayButtonPressed:", true);
        movieUIView()->addSubview(_hiddenPlayButton.get());
    } else if (wantsScrubber()) {
        dropButton(_hiddenPlayButton);
    }
    if (compactUIView()) {
        setCompactUIView(nullptr);
        dropButton(_hiddenPlayButton_compactUI);
        dropButton(_playButton_compactUI);
    }
}

// Right of the play button, the tap area covers the rest of its bar.
void HXWAVAudioUI::impl_layout() {
    HXWAVTransportUI::impl_layout();
    const GFFloat buttonWidth = playButton() ? playButton()->bounds().size.width : 0;
    if (UXView* bar = compactUIView()) {
        bar->setFrame(p_frameForOnCanvasUI());
        const GFRect b = bar->bounds();
        // Relies on both compact buttons existing whenever the compact bar does.
        _playButton_compactUI->setFrame({{GFFloat(kCompactButtonX), b.origin.y}, {GFFloat(widthForPlayButton()), b.size.height}});
        _playButton_compactUI->layer()->setNeedsDisplay();
        const GFFloat from = _playButton_compactUI->bounds().size.width;
        _hiddenPlayButton_compactUI->setFrame({{from, b.origin.y}, {b.size.width - from, b.size.height}});
    }
    if (_hiddenPlayButton) {
        const GFRect b = movieUIView()->bounds();
        _hiddenPlayButton->setFrame({{buttonWidth, b.origin.y}, {b.size.width - buttonWidth, b.size.height}});
    }
}

void HXWAVAudioUI::rateChanged(double rate) {
    HXWAVTransportUI::rateChanged(rate);
    pConfigureScrubberVisibility();
    pConfigureHUDVisibility();
}

void HXWAVAudioUI::timeChanged(double seconds) {
    HXWAVTransportUI::timeChanged(seconds);
    pConfigureScrubberVisibility();
}

void HXWAVAudioUI::compactnessChanged() {
    HXWAVTransportUI::compactnessChanged();
    pConfigureHUDVisibility();
}

void HXWAVAudioUI::pConfigureScrubberVisibility() {
    HXWAVTransportController* controller = transportController();
    const bool playing = movieIsPlaying();
    // A sound paused at 3 s keeps its slider; one stopped at or below 0.1 s loses it.
    const bool wanted = playing || (controller && controller->currentTime() > kScrubberAfterSeconds);
    // Time changes arrive here too, so without this return each one would rebuild the views.
    if (wanted == wantsScrubber()) return;
    // Must come before the reconfiguration, which reads this flag to choose between slider and tap
    // area.
    setWantsScrubber(wanted);
    reconfigureViewsAndLayout();
}

// Hiding is requested in every other state, so pausing, stopping or leaving the compact layout all
// take the display away.
void HXWAVAudioUI::pConfigureHUDVisibility() {
    HXWAVTransportController* controller = transportController();
    if (!controller) return;
    if (isCompact() && movieIsPlaying())
        controller->showTransportHUDFor(this);
    else
        controller->hideTransportHUDFor(this);
}

// A playing sound is paused from the heads-up display, not from the page.
void HXWAVAudioUI::p_handlePlayButtonPressed_compactUI(OBObject*) {
    if (!movieIsPlaying()) togglePlay();
}

void HXWAVAudioUI::obRegister(OBRegistry& r) {
    using C = HXWAVAudioUI;
    // The action name has to match the string given to makeBarButton, since the buttons find their
    // handler by it.
    r.def<C, HXWAVTransportUI>("HXWAVAudioUI")
        .factory(nullptr)
        .adopts("HXHUDVending")
        .exposed("hiddenPlayButton", &C::hiddenPlayButton)
        .exposed("viewForHUD", &C::viewForHUD)
        .exposed("p_handlePlayButtonPressed_compactUI:", &C::p_handlePlayButtonPressed_compactUI);
}
