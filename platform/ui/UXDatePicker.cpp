/*
 * Keeps a duration in seconds and shows it as two labels, hours on the left and minutes on the
 * right. Every change passes through setCountDownDuration, which fits the value to the interval
 * and asks for layout; the layout pass then writes the texts. A finger lifted above or below the
 * middle row steps the duration by the same route, and only that path sends value changed.
 */
#include "platform/ui/UXDatePicker.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTouch.h"

#include <cmath>

OB_REGISTERS(UXDatePicker);

namespace {
Ref<OBLog> pickerLog() { return OBLog::logWithSubsystem_category("com.orivane.toolkit", "controls"); }
}

void UXDatePicker::impl_initWithFrame(GFRect frame) {
    // The superclass sets itself up first, before subviews are added to it.
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    _hours = UXLabel::make();
    _minutes = UXLabel::make();
    for (UXLabel* l : {_hours.get(), _minutes.get()}) {
        l->setFont(UXFont::systemFontOfSize(21));
        l->setTextAlignment(UXTextAlignmentCenter);
        // The labels let touches through, so the picker itself tracks the finger.
        l->setUserInteractionEnabled(false);
        addSubview(l);
    }
    setNeedsLayout();
}

void UXDatePicker::setDatePickerMode(UXDatePickerMode mode) {
    if (mode != UXDatePickerModeCountDownTimer)
        pickerLog()->error("UXDatePicker: only the count-down mode is available; mode %lld ignored", (long long)mode);
}

void UXDatePicker::setCountDownDuration(double seconds) {
    // A NaN would pass through clamp unchanged and end up in the stored duration, which is later
    // converted to an integer.
    if (!std::isfinite(seconds)) {
        pickerLog()->error("UXDatePicker: refused the duration %g", seconds);
        return;
    }
    double step = double(_minuteInterval) * 60;
    // With an interval of 15 the step is 900 seconds: 1000 becomes 900, and the maximum of 86340
    // becomes 85500, or 23 h 45 min. Zero, negative values and 500 all floor to 0, which the next
    // line lifts to one step.
    double d = std::floor(std::clamp(seconds, 0.0, maximumDuration) / step) * step;
    _duration = std::max(step, d);
    setNeedsLayout();
}

void UXDatePicker::setMinuteInterval(int64_t minutes) {
    // The lower bound is tested first, so the remainder never divides by zero.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0) {
        pickerLog()->error("UXDatePicker: refused the minute interval %lld", (long long)minutes);
        return;
    }
    _minuteInterval = minutes;
    // Fits the current duration to the new step: 50 minutes at an interval of 15 becomes 45. Going
    // back to a finer interval does not restore the lost minutes.
    setCountDownDuration(_duration);
}

Ref<UXColor> UXDatePicker::textColor() const { return _hours ? _hours->textColor() : nullptr; }

void UXDatePicker::setTextColor(Ref<UXColor> color) {
    for (UXLabel* l : {_hours.get(), _minutes.get()})
        if (l) l->setTextColor(color);
}

std::string UXDatePicker::hoursText() const {
    int64_t h = int64_t(_duration) / 3600;
    return std::to_string(h) + (h == 1 ? " hour" : " hours");
}

std::string UXDatePicker::minutesText() const { return std::to_string((int64_t(_duration) % 3600) / 60) + " min"; }

// The texts are refreshed only here, so code that changes the duration must also ask for layout.
void UXDatePicker::impl_layoutSubviews() {
    GFRect b = bounds();
    GFFloat row = 36;
    _hours->setText(hoursText());
    _minutes->setText(minutesText());
    _hours->setFrame({{0, (b.size.height - row) / 2}, {b.size.width / 2, row}});
    _minutes->setFrame({{b.size.width / 2, (b.size.height - row) / 2}, {b.size.width / 2, row}});
}

void UXDatePicker::impl_endTracking(UXTouch* touch, UXEvent* event) {
    if (!isTouchInside()) return;
    GFPoint p = touch->locationInView(this);
    GFRect b = bounds();
    GFFloat middle = b.size.height / 2, half = 18;
    // The middle row is 36 points high and does nothing. At the default height of 216 it spans y
    // 90 to 126.
    if (std::abs(p.y - middle) <= half) return;
    double sign = p.y < middle ? -1 : 1;
    bool hours = p.x < b.size.width / 2;
    double before = _duration;
    setCountDownDuration(_duration + sign * (hours ? 3600 : double(_minuteInterval) * 60));
    // At a limit the step may change nothing: from 60 seconds, an hour back is clamped to 0 and
    // lifted to 60 again, so no event is sent.
    if (_duration != before) sendActionsForControlEvents(UXControlEventValueChanged, event);
}

void UXDatePicker::obRegister(OBRegistry& r) {
    r.def<UXDatePicker, UXControl>("UXDatePicker")
        .property("datePickerMode", &UXDatePicker::datePickerMode, &UXDatePicker::setDatePickerMode)
        .property("countDownDuration", &UXDatePicker::countDownDuration, &UXDatePicker::setCountDownDuration)
        .property("minuteInterval", &UXDatePicker::minuteInterval, &UXDatePicker::setMinuteInterval)
        .property("textColor", &UXDatePicker::textColor, &UXDatePicker::setTextColor)
        .dispatched("initWithFrame:", &UXDatePicker::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXDatePicker::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXDatePicker::impl_sizeThatFits)
        .dispatched("endTrackingWithTouch:withEvent:", &UXDatePicker::impl_endTracking);
}
