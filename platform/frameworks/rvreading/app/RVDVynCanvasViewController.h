#pragma once
// The view controller that hosts a canvas: its view holds the interactive
// canvas controller's scroll view (and so the canvas view), it is the
// controller's layer host, sets up the gesture recognizers on the canvas view,
// runs two-part taps and becomes first responder for the canvas. Teardown takes
// its recognizers off and lets the controller go.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXViewController.h"

#include <vector>

class OBRegistry;
class RVDCanvasView;
class RVDInteractiveCanvasController;
class RVWPTwoPartAction;
class UXGestureRecognizer;
class UXLayer;

class RVDVynCanvasViewController : public UXViewController {
public:
    static Ref<RVDVynCanvasViewController> make() { return makeController<RVDVynCanvasViewController>(); }

    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }  // "interactiveCanvasController"
    // Becomes the controller's layer host; the controller's text-input responder (made when it has
    // none) then answers to the canvas view.
    void setInteractiveCanvasController(RVDInteractiveCanvasController* icc);  // "setInteractiveCanvasController:"
    RVDCanvasView* canvasView() const;                                        // "canvasView"
    // "canvasLayer": the canvas view's, where a host that drew the canvas before hands its layers.
    UXLayer* canvasLayer() const;
    RVDVynCanvasViewController* asVynCVC() { return this; }                   // "asVynCVC"
    // "viewForGestureRecognizer:": where a recognizer made for the canvas goes (the canvas view).
    UXView* viewForGestureRecognizer(UXGestureRecognizer* recognizer) const;

    // Dispatched: the engine's recognizers go on with the controller; subclasses add their own.
    void setUpGestureRecognizers();  // "setUpGestureRecognizers"
    // The recognizers this controller added to the canvas view (taken off at teardown).
    const std::vector<Ref<UXGestureRecognizer>>& addedGestureRecognizers() const noexcept { return _added; }
    void addCanvasGestureRecognizer(UXGestureRecognizer* recognizer);

    void startDelayedTapAction(RVWPTwoPartAction* action);  // "startDelayedTapAction:"
    void layoutInvalidated();                               // "layoutInvalidated"

    bool takeFirstResponderOnTap() const noexcept { return _takeFirstResponderOnTap; }  // "takeFirstResponderOnTap"
    void setTakeFirstResponderOnTap(bool on) { _takeFirstResponderOnTap = on; }          // "setTakeFirstResponderOnTap:"

    // Dispatched: recognizers off, the controller's host cleared and let go. Runs once.
    void teardown();  // "teardown"
    bool isTornDown() const noexcept { return _tornDown; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RVDVynCanvasViewController() = default;
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_setUpGestureRecognizers() {}
    void impl_teardown();
    bool impl_canBecomeFirstResponder() { return !_tornDown; }
    void installCanvas();

private:
    Ref<RVDInteractiveCanvasController> _icc;
    std::vector<Ref<UXGestureRecognizer>> _added;
    bool _takeFirstResponderOnTap = false;
    bool _tornDown = false;
};
