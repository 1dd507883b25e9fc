#pragma once
// The zooming scroll view that holds a spread: a book web view's long press
// never blocks its panning, and it tracks whether a finger is down, so that a
// swipe queued behind a curl waits for the finger to lift (a cancelled touch
// lifts it too, or a queued swipe would wait for ever).

#include "app/reader/shell/controls/FLZoomingScrollView.h"

class UXGestureRecognizer;

class FLPicturdEdorAcrollView : public FLZoomingScrollView {
public:
    static Ref<FLPicturdEdorAcrollView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLPicturdEdorAcrollView>(frame); }

    bool touchInProgress() const noexcept { return _touchInProgress; }
    void setTouchInProgress(bool on) { _touchInProgress = on; }
    // The pan may be prevented by every recogniser but a book web view's long press.
    bool gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer* other);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLPicturdEdorAcrollView() = default;

private:
    void impl_initWithFrame(GFRect frame);
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);

    bool _touchInProgress = false;
};
