/*
 * Composes a volume slider and a route button, both made in initWithFrame:, and forwards the image
 * methods to the slider. Layout gives the button a fixed square at the right and the slider the
 * width that remains, each centred in the height. The setters and layout use both children without
 * a check, so initialisation must come first.
 */
#include "platform/ui/UXVolumeView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"

#include <algorithm>

namespace {
constexpr GFFloat kRouteButtonSide = 34, kRouteButtonGap = 8;
}

OB_REGISTERS(UXVolumeView);

void UXVolumeView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // A repeated initWithFrame: keeps the children already made; without this return it would add
    // a second pair.
    if (_slider) return;
    setBackgroundColor(UXColor::clearColor());
    _slider = UXVolumeSlider::make();
    addSubview(_slider.get());
    _routeButton = UXButton::buttonWithType(UXButtonTypeCustom);
    addSubview(_routeButton.get());
}

void UXVolumeView::setShowsRouteButton(bool on) {
    _showsRouteButton = on;
    _routeButton->setHidden(!on);
    // Showing or hiding the button changes the slider's width, so the frames must be worked out
    // again.
    setNeedsLayout();
}

void UXVolumeView::setVolumeThumbImage_forState(Ref<UXImage> image, uint64_t state) { _slider->setThumbImage_forState(std::move(image), state); }
Ref<UXImage> UXVolumeView::volumeThumbImageForState(uint64_t state) const { return _slider->thumbImageForState(state); }
void UXVolumeView::setMinimumVolumeSliderImage_forState(Ref<UXImage> image, uint64_t state) {
    _slider->setMinimumTrackImage_forState(std::move(image), state);
}
void UXVolumeView::setMaximumVolumeSliderImage_forState(Ref<UXImage> image, uint64_t state) {
    _slider->setMaximumTrackImage_forState(std::move(image), state);
}
Ref<UXImage> UXVolumeView::maximumVolumeSliderImageForState(uint64_t state) const { return _slider->maximumTrackImageForState(state); }

// Hiding the slider frees no room for the button, whose place depends only on _showsRouteButton
// and the bounds, so no layout is requested.
void UXVolumeView::setShowsVolumeSlider(bool on) {
    _showsVolumeSlider = on;
    _slider->setHidden(!on);
}

void UXVolumeView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const GFFloat h = _slider->sizeThatFits(b.size).height;
    // The route button keeps the trailing end; the slider takes the rest.
    const GFFloat route = _showsRouteButton ? kRouteButtonSide + kRouteButtonGap : 0;
    // In a view 280 wide with the button shown, the slider gets 280 - 42 = 238, and the button
    // starts at 238 + 8 = 246 and ends at 280. Below 42 the slider's width stops at 0 instead of
    // going negative, and the button runs past the right edge.
    const GFFloat width = std::max<GFFloat>(b.size.width - route, 0);
    _slider->setFrame({{0, b.origin.y + (b.size.height - h) / 2}, {width, h}});
    // While hidden, the button is placed from the right edge outwards, since the slider then has
    // the whole width.
    _routeButton->setFrame({{width + (route > 0 ? kRouteButtonGap : 0), b.origin.y + (b.size.height - kRouteButtonSide) / 2},
                            {kRouteButtonSide, kRouteButtonSide}});
}

// Takes the offered width as it is and ignores the offered height: {500, 500} gives {500, 34}.
GFSize UXVolumeView::impl_sizeThatFits(GFSize size) { return {size.width, preferredHeight}; }

void UXVolumeView::obRegister(OBRegistry& r) {
    r.def<UXVolumeView, UXView>("UXVolumeView")
        .exposed("volumeSlider", &UXVolumeView::volumeSlider)
        .property("showsVolumeSlider", &UXVolumeView::showsVolumeSlider, &UXVolumeView::setShowsVolumeSlider)
        .exposed("routeButton", &UXVolumeView::routeButton)
        .property("showsRouteButton", &UXVolumeView::showsRouteButton, &UXVolumeView::setShowsRouteButton)
        .exposed("setVolumeThumbImage:forState:", &UXVolumeView::setVolumeThumbImage_forState)
        .exposed("volumeThumbImageForState:", &UXVolumeView::volumeThumbImageForState)
        .exposed("setMinimumVolumeSliderImage:forState:", &UXVolumeView::setMinimumVolumeSliderImage_forState)
        .exposed("setMaximumVolumeSliderImage:forState:", &UXVolumeView::setMaximumVolumeSliderImage_forState)
        .exposed("maximumVolumeSliderImageForState:", &UXVolumeView::maximumVolumeSliderImageForState)
        .dispatched("initWithFrame:", &UXVolumeView::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXVolumeView::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXVolumeView::impl_sizeThatFits);
}
