#pragma once
// One gesture as the canvas hands it to a target: its kind (the engine's kind
// names), its state (1 began, 2 changed, 3 ended, 4 cancelled, 5 failed) and
// where it is, in the canvas view's bounds.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class OBRegistry;
class RVDInteractiveCanvasController;
class RVDRep;
class UXGestureRecognizer;

inline constexpr std::string_view RVDShortTap = "RVDShortTap";
inline constexpr std::string_view RVDDelayedShortTap = "RVDDelayedShortTap";
inline constexpr std::string_view RVDFreeTransform = "RVDFreeTransform";
inline constexpr std::string_view RVWPImmediateSingleTap = "RVWPImmediateSingleTap";
inline constexpr std::string_view RVWPImmediateDoubleTap = "RVWPImmediateDoubleTap";
inline constexpr std::string_view RVWPImmediatePress = "RVWPImmediatePress";
inline constexpr std::string_view RVWPLongPress = "RVWPLongPress";
inline constexpr std::string_view RVWPHardPress = "RVWPHardPress";
inline constexpr std::string_view RVWPTapAndTouch = "RVWPTapAndTouch";

enum RVDGestureState : int64_t {
    RVDGestureStatePossible = 0,
    RVDGestureStateBegan = 1,
    RVDGestureStateChanged = 2,
    RVDGestureStateEnded = 3,
    RVDGestureStateCancelled = 4,
    RVDGestureStateFailed = 5,
};

class RVDGesture : public OBObject {
public:
    static Ref<RVDGesture> makeWithKind(std::string kind);

    const std::string& gestureKind() const noexcept { return _kind; }  // "gestureKind"
    int64_t gestureState() const noexcept { return _state; }            // "gestureState"
    void setGestureState(int64_t state) { _state = state; }
    GFPoint boundsLocation() const noexcept { return _location; }      // in the canvas view
    void setBoundsLocation(GFPoint p) { _location = p; }
    int64_t tapCount() const noexcept { return _tapCount; }
    void setTapCount(int64_t n) { _tapCount = n; }
    bool isFinished() const noexcept { return _state >= RVDGestureStateEnded; }
    // The recognizer the gesture comes from, while it lives (a target may read its touches).
    UXGestureRecognizer* gestureRecognizer() const;  // "gestureRecognizer"

    GFPoint unscaledLocationForICC(RVDInteractiveCanvasController* icc) const;  // "unscaledLocationForICC:"
    GFPoint naturalLocationForRep(RVDRep* rep) const;                            // "naturalLocationForRep:"

    static void obRegister(OBRegistry&);

private:
    explicit RVDGesture(std::string kind) : _kind(std::move(kind)) {}
    std::string _kind;
    int64_t _state = RVDGestureStatePossible;
    GFPoint _location{};
    int64_t _tapCount = 1;
    Weak<OBObject> _icc;
    Weak<OBObject> _recognizer;
    friend class RVDGestureDispatcher;
};

// What gestures are handed to: asked whether it takes one, told before it begins, given each state.
class RVDGestureTarget {
public:
    virtual ~RVDGestureTarget() = default;
    virtual bool canHandleGesture(RVDGesture* gesture) = 0;  // "canHandleGesture:"
    virtual bool handleGesture(RVDGesture* gesture) = 0;     // "handleGesture:"
    virtual void willBeginHandlingGesture(RVDGesture*) {}    // "willBeginHandlingGesture:", optional
};

void obRegisterGestureTargetProtocol(OBRegistry& r);
