#pragma once
// The device's idle timer, which dims and locks the screen after a while without touches. A
// program showing something the user must see over the lock screen (a purchase's sheet) resets
// it; the home screen observes the notification and starts its count again (this system has
// no display dimmer of its own: tests observe the post).

#include <cstdint>
#include <string_view>

inline constexpr std::string_view PSIdleTimerResetNotification = "com.orivane.vyn.idle-timer.reset";

class PSIdleTimer {
public:
    // Posts the reset to every program of the device root; false when the post failed.
    static bool reset();
};
