#pragma once
// The bookkeeping of view animations: the stack of open animation blocks with
// their settings, and for each block the delegate of the animations it made,
// which runs the completion once all of them stopped (finished only when every
// one finished) and tells an old-style delegate.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class OBRegistry;
class UXAnimation;
class UXLayer;
class UXMediaTimingFunction;
class UXView;

class UXViewAnimationBlockDelegate : public OBObject {
public:
    static Ref<UXViewAnimationBlockDelegate> make(std::function<void(bool)> completion);

    void animationAdded() { ++_added; }
    // The block has run: with nothing animated the completion comes on the main queue's next turn.
    void blockEnded();
    void animationDidStart(UXAnimation* animation);
    void animationDidStop_finished(UXAnimation* animation, bool finished);

    // The old style.
    std::string animationID;
    void* context = nullptr;
    Ref<OBObject> oldStyleDelegate;
    OBSel willStartSelector;
    OBSel didStopSelector;

    static void obRegister(OBRegistry&);

private:
    UXViewAnimationBlockDelegate() = default;
    void finish(bool finished);

    std::function<void(bool)> _completion;
    size_t _added = 0;
    size_t _stopped = 0;
    bool _allFinished = true;
    bool _closed = false;
    bool _started = false;
    bool _done = false;
};

// The changes a keyframe block collects: for each layer and key, its value before the
// block and the value each keyframe left, over the keyframe's share of the span.
struct UXViewKeyframes {
    struct Stop {
        double start, end;
        OBValue value;
    };
    struct Track {
        Weak<UXLayer> layer;
        std::string key;
        OBValue initial;
        std::vector<Stop> stops;
    };
    std::vector<Track> tracks;
    double start = 0, length = 1;  // the keyframe being run
    std::vector<size_t> touched;   // tracks the running keyframe changed
    void record(UXLayer* layer, const std::string& key);
    void closeKeyframe();
};

// One open animation block.
struct UXViewAnimationFrame {
    double duration = 0.2;
    double delay = 0;
    uint64_t options = 0;
    Ref<UXMediaTimingFunction> timing;
    Ref<OBObject> factory;
    float repeatCount = 0;
    bool autoreverses = false;
    bool beginsFromCurrentState = false;
    bool disabled = false;
    bool oldStyle = false;
    Ref<UXViewAnimationBlockDelegate> delegate;
    std::vector<Weak<UXView>> animatedViews;
    // A spring block: its damping ratio (not a number otherwise) and initial velocity.
    double springDamping = NAN;
    double springVelocity = 0;
    // A keyframe block and what runs in it.
    std::shared_ptr<UXViewKeyframes> keyframes;
};

// The stack of open blocks. Main thread only.
class UXViewAnimationState {
public:
    static void push(UXViewAnimationFrame frame);
    static UXViewAnimationFrame pop();
    static UXViewAnimationFrame* current();
    // The innermost old-style block, which the old-style setters change.
    static UXViewAnimationFrame* currentOldStyle();
    static bool enabled();
    static void setEnabled(bool on);
    // The action a view answers for its layer's key: an animation inside an enabled block.
    static Ref<OBObject> actionFor(UXView* view, UXLayer* layer, const std::string& key);
    static Ref<UXMediaTimingFunction> timingForCurve(int64_t curve);
    // A new frame for a block with these settings, inheriting from the open one.
    static UXViewAnimationFrame frameFor(double duration, double delay, uint64_t options, OBObject* factory,
                                         std::function<void(bool)> completion);
    // Ends a keyframe block: one keyframe animation per layer and key it changed.
    static void addKeyframeAnimations(UXViewAnimationFrame& frame, bool discrete);
};
