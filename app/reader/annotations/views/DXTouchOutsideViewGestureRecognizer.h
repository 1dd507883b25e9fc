#pragma once
// Hides something on a touch outside the view it watches: a single new touch
// outside sends every target its action at once, and the recognizer fails so
// the touch goes on to the views under it. A second finger coming down
// outside while another is held puts it in the began state and sends nothing.

#include "app/reader/annotations/views/DXTouchOutsideViewGestureRecognizerTarget.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"

#include <vector>

class DXTouchOutsideViewGestureRecognizer : public UXGestureRecognizer, public UXGestureRecognizerDelegate {
public:
    static Ref<DXTouchOutsideViewGestureRecognizer> initWithTarget_action_watchView(OBObject* target, OBSel action,
                                                                                  UXView* watchView);
    ~DXTouchOutsideViewGestureRecognizer() override;

    UXView* watchView() const { return _mWatchView.lock().get(); }
    // A record equal to one there already is not added twice.
    void addTarget_action(OBObject* target, OBSel action);
    // Every record of the target (any with none) and of the action (any with none).
    void removeTarget_action(OBObject* target, OBSel action);
    size_t targetCount() const noexcept { return _mTargets.size(); }

    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer*,
                                                                              UXGestureRecognizer*) override {
        return false;
    }

    static void obRegister(OBRegistry&);

private:
    DXTouchOutsideViewGestureRecognizer() = default;
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);

    Weak<UXView> _mWatchView;
    std::vector<Ref<DXTouchOutsideViewGestureRecognizerTarget>> _mTargets;
};
