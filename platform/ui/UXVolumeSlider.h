#pragma once
// The slider of the system volume: its value is the audio session's output
// volume (0 to 1), kept in step both ways. Moving it sets the session's
// volume; a change of the session's volume (from a button, another slider or
// the control socket) moves it, unless the finger is on it. The session is
// found by its class name, so a program without audio has a disabled slider.
// Main thread only.

#include "platform/ui/UXSlider.h"

#include <string_view>

class OBNotification;

inline constexpr std::string_view UXVolumeSliderSessionClassName = "OBAudioSession";
inline constexpr std::string_view UXVolumeSliderVolumeDidChangeNotification = "OBAudioSessionOutputVolumeDidChangeNotification";

class UXVolumeSlider : public UXSlider {
public:
    static Ref<UXVolumeSlider> make(GFRect frame = GFRectZero) { return makeWithFrame<UXVolumeSlider>(frame); }
    UXVolumeSlider() = default;
    ~UXVolumeSlider() override;

    // The shared audio session, or null when the program has none.
    static Ref<OBObject> audioSession();
    // Reads the session's volume into the slider.
    void updateFromSession();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void _valueChanged(UXVolumeSlider* sender);
    void _outputVolumeDidChange(OBNotification* notification);

    bool _bound = false;
};
