#pragma once
// A tap that must end quickly: the toolkit's tap, failed when a finger it
// watches stays down longer than 0.3 seconds. Its reset is reported to a
// delegate of the engine's gesture protocol ("didReset:"). Made with a gesture
// dispatcher it stands in for one of the engine's tap kinds on a canvas. Main
// thread only.

#include "platform/frameworks/rvreading/canvas/RVDTapGestureRecognizer.h"

class HXShortTapGestureRecognizer : public RVDTapGestureRecognizer {
public:
    static constexpr double kMaximumPressDuration = 0.3;

    HXShortTapGestureRecognizer() = default;
    static Ref<HXShortTapGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<HXShortTapGestureRecognizer>(target, action);
    }
    // "initWithGestureDispatcher:gestureKind:"
    static Ref<HXShortTapGestureRecognizer> makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                 std::string kind) {
        return makeKinded<HXShortTapGestureRecognizer>(dispatcher, std::move(kind));
    }
    bool isTiming() const noexcept { return _timer != nullptr; }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    void timerFired();

    Ref<OBTimer> _timer;
};
