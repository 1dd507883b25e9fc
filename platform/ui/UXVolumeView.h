#pragma once
// The system-volume view a screen places for its listener: the volume slider
// across its width, centred in its height. Main thread only.

#include "platform/ui/UXVolumeSlider.h"

class UXVolumeView : public UXView {
public:
    static constexpr GFFloat preferredHeight = 34;

    static Ref<UXVolumeView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXVolumeView>(frame); }
    UXVolumeView() = default;

    UXVolumeSlider* volumeSlider() const noexcept { return _slider.get(); }
    bool showsVolumeSlider() const noexcept { return _showsVolumeSlider; }
    void setShowsVolumeSlider(bool on);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);

    Ref<UXVolumeSlider> _slider;
    bool _showsVolumeSlider = true;
};
