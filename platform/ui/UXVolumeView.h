#pragma once
// The system-volume view a screen places for its listener: the volume slider
// across its width, centred in its height, and the audio-route button at its
// trailing end while shown. Main thread only.

#include "platform/ui/UXButton.h"
#include "platform/ui/UXVolumeSlider.h"

class UXVolumeView : public UXView {
public:
    static constexpr GFFloat preferredHeight = 34;

    static Ref<UXVolumeView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXVolumeView>(frame); }
    UXVolumeView() = default;

    UXVolumeSlider* volumeSlider() const noexcept { return _slider.get(); }
    bool showsVolumeSlider() const noexcept { return _showsVolumeSlider; }
    void setShowsVolumeSlider(bool on);
    UXButton* routeButton() const noexcept { return _routeButton.get(); }
    bool showsRouteButton() const noexcept { return _showsRouteButton; }
    void setShowsRouteButton(bool on);
    // The slider's images, by control state.
    void setVolumeThumbImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> volumeThumbImageForState(uint64_t state) const;
    void setMinimumVolumeSliderImage_forState(Ref<UXImage> image, uint64_t state);
    void setMaximumVolumeSliderImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> maximumVolumeSliderImageForState(uint64_t state) const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);

    Ref<UXVolumeSlider> _slider;
    Ref<UXButton> _routeButton;
    bool _showsVolumeSlider = true, _showsRouteButton = true;
};
