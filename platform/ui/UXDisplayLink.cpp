/*
 * Calls a target once per frame by arming a one-shot timer for the next frame and arming another
 * after each call. Adding or removing a mode, pausing and changing the rate all go through
 * schedule, which replaces the pending timer or leaves none when the link is invalid, paused or
 * without modes. The frame number fixed when the timer is armed travels with it to tick, which
 * turns it into the timestamp.
 */
#include "platform/ui/UXDisplayLink.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXDisplayLink);

Ref<UXDisplayLink> UXDisplayLink::displayLinkWithTarget_selector(OBObject* target, OBSel selector) {
    return adopt(new UXDisplayLink(Ref<OBObject>(target), selector));
}

UXDisplayLink::UXDisplayLink(Ref<OBObject> target, OBSel selector) : _target(std::move(target)), _selector(selector) {}

UXDisplayLink::~UXDisplayLink() { unschedule(); }

int64_t UXDisplayLink::framesPerSecond() const noexcept {
    if (_preferredFramesPerSecond <= 0 || _preferredFramesPerSecond >= maximumFramesPerSecond)
        return maximumFramesPerSecond;
    // Frames are whole screen frames: the nearest rate that divides the screen's.
    int64_t interval = std::max<int64_t>(1, maximumFramesPerSecond / _preferredFramesPerSecond);
    // The integer division rounds the interval down, so the result is never slower than asked.
    // With a maximum of 60, for example, 25 gives an interval of 2 and so 30, while 40 gives 1 and
    // so 60.
    return maximumFramesPerSecond / interval;
}

void UXDisplayLink::addToRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode) {
    if (!_valid || !runLoop) return;
    std::pair<OBRunLoop*, std::string> entry{runLoop, std::string(mode)};
    // A pair already present is not added again, so one removal is enough to undo repeated adds.
    if (std::find(_modes.begin(), _modes.end(), entry) != _modes.end()) return;
    _modes.push_back(std::move(entry));
    schedule();
}

void UXDisplayLink::removeFromRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode) {
    std::erase(_modes, std::pair<OBRunLoop*, std::string>{runLoop, std::string(mode)});
    // When the last mode is gone this only cancels the timer.
    schedule();
}

void UXDisplayLink::invalidate() {
    // Cleared for good: later adds are ignored, and when the target invalidates the link from its
    // own callback, the schedule at the end of tick arms nothing.
    _valid = false;
    _modes.clear();
    unschedule();
    _target = nullptr;
}

void UXDisplayLink::setPaused(bool paused) {
    _paused = paused;
    schedule();
}

void UXDisplayLink::setPreferredFramesPerSecond(int64_t fps) {
    _preferredFramesPerSecond = fps;
    schedule();
}

void UXDisplayLink::unschedule() {
    if (_timer) _timer->invalidate();
    _timer = nullptr;
}

// The next whole frame strictly after now (frames count from the clock's zero, so their
// times are exact multiples of the frame duration).
void UXDisplayLink::schedule() {
    // The old timer goes first, so at most one is pending and it carries a frame number counted at
    // the current rate.
    unschedule();
    if (!_valid || _paused || _modes.empty()) return;
    int64_t fps = framesPerSecond();
    double now = UXCurrentMediaTime();
    // Counting from the last timestamp as well keeps a timer that fires early from repeating its
    // frame. At 60 frames a second, with a timestamp of 1.0 and a clock at 0.999, the next frame
    // is 61 and not 60.
    double after = std::max(now, _timestamp);
    int64_t frame = int64_t(std::floor(after * double(fps)));
    while (double(frame) / double(fps) <= after) ++frame;
    // The timer's block must not keep the link alive, or a dropped link would go on ticking.
    Weak<UXDisplayLink> weak(this);
    _timer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(double(frame) / double(fps)), 0,
                                       false, [weak, frame](OBTimer*) {
                                           if (Ref<UXDisplayLink> self = weak.lock()) self->tick(frame);
                                       });
    // One timer in every mode asked for: it fires once a frame whichever mode runs.
    OBRunLoop* loop = _modes.front().first;
    for (const auto& [runLoop, mode] : _modes)
        if (runLoop == loop) loop->addTimer_forMode(_timer.get(), mode);
}

void UXDisplayLink::tick(int64_t frame) {
    // The target may release the last other reference during the call, and schedule still uses the
    // members afterwards.
    Ref<UXDisplayLink> keep(this);
    _timer = nullptr;
    _timestamp = double(frame) / double(framesPerSecond());
    // If this call takes 40 ms from frame 60 at 60 frames a second, the clock reads 1.04 and the
    // next frame is 63.
    if (_target && _selector) obSend<void>(_target.get(), _selector, this);
    // After the call: frames that passed while it ran are skipped.
    schedule();
}

void UXDisplayLink::obRegister(OBRegistry& r) {
    r.def<UXDisplayLink, OBObject>("UXDisplayLink")
        .classMethod("displayLinkWithTarget:selector:", &UXDisplayLink::displayLinkWithTarget_selector)
        .exposed("addToRunLoop:forMode:", &UXDisplayLink::addToRunLoop_forMode)
        .exposed("removeFromRunLoop:forMode:", &UXDisplayLink::removeFromRunLoop_forMode)
        .exposed("invalidate", &UXDisplayLink::invalidate)
        .property("paused", &UXDisplayLink::isPaused, &UXDisplayLink::setPaused)
        .property("preferredFramesPerSecond", &UXDisplayLink::preferredFramesPerSecond,
                  &UXDisplayLink::setPreferredFramesPerSecond)
        .exposed("timestamp", &UXDisplayLink::timestamp)
        .exposed("targetTimestamp", &UXDisplayLink::targetTimestamp)
        .exposed("duration", &UXDisplayLink::duration)
        .exposed("frameInterval", &UXDisplayLink::frameInterval);
}
