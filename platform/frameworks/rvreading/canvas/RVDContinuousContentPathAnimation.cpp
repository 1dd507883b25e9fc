/*
 * Drives tick and finished blocks from a display link, giving both the seconds since the start. A
 * frame applies its location first and asks about the end second, so the last location is shown
 * before the completion runs.
 */
#include "RVDContinuousContentPathAnimation.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/ui/UXDisplayLink.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(RVDContinuousContentPathAnimation);

Ref<RVDContinuousContentPathAnimation> RVDContinuousContentPathAnimation::makeWithTickBlock_isFinishedBlock(Tick tick,
                                                                                                           Finished finished) {
    Ref<RVDContinuousContentPathAnimation> a = adopt(new RVDContinuousContentPathAnimation());
    a->_tick = std::move(tick);
    a->_finished = std::move(finished);
    return a;
}

RVDContinuousContentPathAnimation::~RVDContinuousContentPathAnimation() {
    // The link was made with this object as its target, so it must not fire once the object is
    // gone.
    if (_link) _link->invalidate();
}

void RVDContinuousContentPathAnimation::startWithApply_completion(Apply apply, std::function<void()> completion) {
    // A restart drops the earlier link, and the earlier completion is replaced without being
    // called.
    stop();
    _apply = std::move(apply);
    _completion = std::move(completion);
    _start = UXCurrentMediaTime();
    _link = UXDisplayLink::displayLinkWithTarget_selector(this, obSel("frame:"));
    _link->addToRunLoop_forMode(OBRunLoop::mainRunLoop(), OBRunLoopCommonModes);
}

void RVDContinuousContentPathAnimation::stop() {
    // Stopping from outside does not call the completion; only a finished tick does.
    if (_link) _link->invalidate();
    _link = nullptr;
}

void RVDContinuousContentPathAnimation::frame(UXDisplayLink*) { tickAtMediaTime(UXCurrentMediaTime()); }

void RVDContinuousContentPathAnimation::tickAtMediaTime(double mediaTime) {
    // A block may release the last outside reference, so the object holds itself until the frame
    // is done.
    Ref<RVDContinuousContentPathAnimation> keep(this);
    const double elapsed = mediaTime - _start;
    if (_tick && _apply)
        if (Ref<RVDContentLocation> location = _tick(elapsed)) _apply(location.get());
    // Without a finished block the move ends after one frame. A null location skips the apply, but
    // the end is still checked.
    if (!_finished || _finished(elapsed)) {
        // Stopped before the completion runs, so that the completion sees isRunning as false.
        stop();
        if (auto done = std::move(_completion)) done();
        _completion = nullptr;
    }
}

void RVDContinuousContentPathAnimation::obRegister(OBRegistry& r) {
    r.def<RVDContinuousContentPathAnimation, OBObject>("RVDContinuousContentPathAnimation")
        .exposed("frame:", &RVDContinuousContentPathAnimation::frame);
}
