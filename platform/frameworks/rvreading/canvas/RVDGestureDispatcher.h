#pragma once
// Makes the engine's recognizers (one per gesture kind) and hands each gesture to
// one target: the first, from the rep under the gesture outwards through its
// parent reps and then the canvas controller, that conforms to RVDGestureTarget
// and says it can handle it. The target is chosen when the recognizer asks to
// begin; with none the recognizer fails, leaving the touches to others. The target
// then gets every later state: began, changed, ended, cancelled, and failed when a
// recognizer that asked gives up (a short tap that became a double tap).

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class RVDInteractiveCanvasController;
class UXGestureRecognizer;
class UXTouch;
class UXView;

class RVDGestureDispatcher : public OBObject, public UXGestureRecognizerDelegate {
public:
    static Ref<RVDGestureDispatcher> makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc);
    ~RVDGestureDispatcher() override;

    // The nine kinds' recognizers on the view. Taps recognize together; a short tap waits for the
    // double tap to fail, a delayed one for the tap and touch too; taps and presses wait for the
    // immediate press to fail.
    void installOnView(UXView* view);
    void uninstall();
    UXGestureRecognizer* gestureRecognizerWithKind(std::string_view kind) const;  // "gestureRecognizerWithKind:"
    std::vector<UXGestureRecognizer*> gestureRecognizers() const;
    // The kind a recognizer of the dispatcher's serves; empty for one it does not dispatch.
    std::string_view gestureKindOfRecognizer(const UXGestureRecognizer* recognizer) const;
    // Turns every kind's recognizer off, or the named ones on again.
    void disableNormalGestures();                                      // "disableNormalGestures"
    void enableGestureKinds(const std::vector<std::string>& kinds);   // "enableGestureKinds:"
    // A recognizer made elsewhere for one of the kinds (a subclass of the engine's): put on the view and
    // dispatched like the dispatcher's own; uninstall takes it off too.
    void addGestureRecognizer_forKind_toView(UXGestureRecognizer* recognizer, std::string kind, UXView* view);
    // Takes the kind's recognizers off their views and out of the dispatcher, so another can stand in for them.
    void removeGestureRecognizersWithKind(std::string_view kind);
    // These recognizers (ours or others') recognize together.
    void allowSimultaneousRecognitionByRecognizers(const std::vector<UXGestureRecognizer*>& recognizers);

    // The recognizers' action: one gesture per recognizer while it runs.
    void handleGestureRecognizer(UXGestureRecognizer* recognizer);    // "handleGestureRecognizer:"
    // A recognizer of ours was reset: a gesture it asked for that never ended has failed.
    void recognizerDidReset(UXGestureRecognizer* recognizer);
    // The targets a gesture is offered to, in order: from the rep under it outwards, then the targets the
    // canvas controller's delegate adds ("additionalGestureTargetsForInteractiveCanvasController:gesture:"),
    // then the canvas controller.
    std::vector<OBObject*> targetsForGesture(RVDGesture* gesture);

    // A touch that lands on an enabled control is the control's: no recognizer of ours but the two-finger
    // transform takes it, so a button or slider shown over the canvas gets its taps and drags.
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    // Those allowed together, and always a two-finger transform (this canvas's, or that of a canvas holding this one)
    // with this canvas's zoom, whichever recognizers they are now (a reinstall makes new ones), so a rep under the
    // fingers can take the pinch.
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* a,
                                                                              UXGestureRecognizer* b) override;

    static void obRegister(OBRegistry&);

private:
    RVDGestureDispatcher() = default;
    struct Running {
        Ref<RVDGesture> gesture;
        Weak<OBObject> target;
        Ref<OBObject> held;  // a target the canvas's delegate made for this gesture, kept for its run
        bool begun = false;
        bool told = false;  // the target heard willBeginHandlingGesture:
    };
    void add(UXView* view, Ref<UXGestureRecognizer> recognizer, std::string_view kind);
    Running* start(UXGestureRecognizer* recognizer);
    void deliver(UXGestureRecognizer* recognizer, Running& running);
    bool isFreeTransformAndCanvasZoom(const UXGestureRecognizer* a, const UXGestureRecognizer* b) const;

    Weak<RVDInteractiveCanvasController> _icc;
    std::vector<Ref<UXGestureRecognizer>> _recognizers;
    std::map<const UXGestureRecognizer*, std::string> _kinds;
    std::map<const UXGestureRecognizer*, Running> _running;
    std::set<const UXGestureRecognizer*> _simultaneous;
};
