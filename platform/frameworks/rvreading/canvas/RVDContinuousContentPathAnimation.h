#pragma once
// A move of the visible area worked out frame by frame (a deceleration): each
// frame of the display link, on the main thread, the tick block answers the
// location for the time since the start, until the finished block says so.

#include "platform/frameworks/rvreading/canvas/RVDContentLocation.h"

#include <functional>

class UXDisplayLink;

class RVDContinuousContentPathAnimation : public OBObject {
public:
    using Tick = std::function<Ref<RVDContentLocation>(double elapsed)>;
    using Finished = std::function<bool(double elapsed)>;
    using Apply = std::function<void(RVDContentLocation*)>;

    // "initWithTickBlock:isFinishedBlock:"
    static Ref<RVDContinuousContentPathAnimation> makeWithTickBlock_isFinishedBlock(Tick tick, Finished finished);
    ~RVDContinuousContentPathAnimation() override;

    // Runs on the display link: each frame's location goes to apply; completion once at the end.
    void startWithApply_completion(Apply apply, std::function<void()> completion);
    void stop();
    bool isRunning() const noexcept { return _link != nullptr; }
    // One frame at a media time (the display link's step).
    void tickAtMediaTime(double mediaTime);

    static void obRegister(OBRegistry&);

private:
    RVDContinuousContentPathAnimation() = default;
    void frame(UXDisplayLink* link);
    Tick _tick;
    Finished _finished;
    Apply _apply;
    std::function<void()> _completion;
    Ref<UXDisplayLink> _link;
    double _start = 0;
};
