#pragma once
// The picker of a duration: two wheels, hours and minutes, in steps of the
// minute interval, from one interval up to 23 hours 59 minutes. Only the
// count-down mode is built here; asking for another mode is logged and the
// picker stays a count-down one. A tap above a wheel's middle row turns it
// back one step, below turns it on one, and sends value changed.

#include "platform/ui/UXControl.h"
#include "platform/ui/UXLabel.h"


enum UXDatePickerMode : int64_t {
    UXDatePickerModeTime = 0,
    UXDatePickerModeDate = 1,
    UXDatePickerModeDateAndTime = 2,
    UXDatePickerModeCountDownTimer = 3,
};

class UXDatePicker : public UXControl {
public:
    static constexpr GFSize defaultSize{320, 216};
    static constexpr double maximumDuration = 23 * 3600 + 59 * 60;

    static Ref<UXDatePicker> make(GFRect frame = {{0, 0}, defaultSize}) { return makeWithFrame<UXDatePicker>(frame); }
    UXDatePicker() = default;

    UXDatePickerMode datePickerMode() const noexcept { return UXDatePickerModeCountDownTimer; }
    void setDatePickerMode(UXDatePickerMode mode);
    // Seconds; rounded down to whole steps of the interval, at least one step.
    double countDownDuration() const noexcept { return _duration; }
    void setCountDownDuration(double seconds);
    int64_t minuteInterval() const noexcept { return _minuteInterval; }
    // A divisor of 60 from 1 to 30; others are refused.
    void setMinuteInterval(int64_t minutes);

    // The wheels' text colour (the "textColor" key); none keeps the labels' own.
    Ref<UXColor> textColor() const;
    void setTextColor(Ref<UXColor> color);

    // The rows the wheels show now, as "H hours" and "M min".
    std::string hoursText() const;
    std::string minutesText() const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize) { return defaultSize; }
    void impl_endTracking(UXTouch* touch, UXEvent* event);

    double _duration = 60;
    int64_t _minuteInterval = 1;
    Ref<UXLabel> _hours, _minutes;
};
