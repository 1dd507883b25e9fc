/*
 * Counts running animations up as they are added and down as their completions arrive, and calls
 * the tracker's own completion when the count first returns to zero.
 */
#include "app/mediacore/imaging/VXAnimationTracker.h"

#include "platform/core/OBRegistry.h"

#include <memory>
#include <utility>

OB_REGISTERS(VXAnimationTracker);

Ref<VXAnimationTracker> VXAnimationTracker::animationTrackerWithCompletion(Completion completion) {
    return adopt(new VXAnimationTracker(std::move(completion)));
}

void VXAnimationTracker::addAnimationWithBlock(const std::function<void(Completion)>& block) {
    if (!block) return;
    // Counted before the block runs, because the block may call its completion at once.
    ++_running;
    // The completion holds a reference, so the tracker lives until the last animation has let go
    // of it.
    Ref<VXAnimationTracker> self(this);
    auto called = std::make_shared<bool>(false);
    block([self, called](bool finished) {
        if (std::exchange(*called, true)) return;
        self->animationEnded(finished);
    });
}

void VXAnimationTracker::animationEnded(bool finished) {
    _allFinished = _allFinished && finished;
    // Once done, a tracker stays done: animations added later are counted but report to nobody.
    if (--_running > 0 || _done) return;
    _done = true;
    if (Completion completion = std::exchange(_completion, nullptr)) completion(_allFinished);
}

void VXAnimationTracker::obRegister(OBRegistry& r) {
    using C = VXAnimationTracker;
    r.def<C, OBObject>("VXAnimationTracker").exposed("runningAnimations", &C::runningAnimations);
}
