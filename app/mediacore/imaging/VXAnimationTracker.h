#pragma once
// Joins several animations into one end: each animation added gets a completion to call when it ends, and
// the tracker's own completion runs once, when the last of those has been called, with whether every one
// of them finished.

#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;

class VXAnimationTracker : public OBObject {
public:
    using Completion = std::function<void(bool finished)>;
    // "animationTrackerWithCompletion:"
    static Ref<VXAnimationTracker> animationTrackerWithCompletion(Completion completion);

    // "addAnimationWithBlock:": the block starts its animation and hands it the completion; a completion
    // called twice counts once.
    void addAnimationWithBlock(const std::function<void(Completion)>& block);
    int runningAnimations() const noexcept { return _running; }
    bool hasFinished() const noexcept { return _done; }

    static void obRegister(OBRegistry&);

private:
    explicit VXAnimationTracker(Completion completion) : _completion(std::move(completion)) {}
    void animationEnded(bool finished);

    Completion _completion;
    int _running = 0;
    bool _allFinished = true, _done = false;
};
