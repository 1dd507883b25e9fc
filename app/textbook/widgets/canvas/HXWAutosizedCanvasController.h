#pragma once
// A small canvas with a real canvas view and no scrolling whose size follows
// its content: after every layout it measures its top-level layouts, lets the
// delegate adjust the rectangle and resizes the canvas to it (at least 1 × 1).
// Its own gestures are off; the delegate decides what may be selected. This is
// its least form, for the expanded view's panels.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>

class OBRegistry;
class RVDCanvas;
class RVDCanvasView;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;
class UXGestureRecognizer;

class HXWAutosizedCanvasController : public OBObject {
public:
    // "initWithDelegate:documentRoot:": the delegate is not held, the document root is.
    static Ref<HXWAutosizedCanvasController> makeWithDelegate_documentRoot(OBObject* delegate, OBObject* documentRoot);
    ~HXWAutosizedCanvasController() override;

    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    OBObject* documentRoot() const noexcept { return _documentRoot.get(); }
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _interactiveCanvasController.get(); }
    RVDVynCanvasViewController* canvasViewController() const noexcept { return _canvasViewController.get(); }
    RVDCanvasView* canvasView() const;  // the canvas view controller's canvas view
    // The size the content needs, as the delegate adjusted it (also when 0 or below).
    GFSize canvasLayoutSize() const noexcept { return _canvasLayoutSize; }

    // Every layout under the root gets its frame and children invalidated.
    void invalidateLayoutsAndFrames();
    void setupImmediatePressGesture();  // once
    UXGestureRecognizer* immediatePressGesture() const noexcept { return _immediatePressGesture.get(); }
    void teardown();

    // Answers to the canvas controller.
    void canvasDidLayout(RVDCanvas* canvas);  // "canvasDidLayout:": the resize, on the main thread
    void interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* icc);
    // "interactiveCanvasController:primaryTargetForGesture:": the delegate's target, before any rep.
    Ref<OBObject> interactiveCanvasController_primaryTargetForGesture(OBObject* icc, OBObject* gesture);
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* icc, std::string protocol, OBObject* rep);
    bool isCanvasInteractive() const { return true; }
    bool spellCheckingSuppressed() const { return true; }
    bool no() const { return false; }

    static void obRegister(OBRegistry&);

private:
    HXWAutosizedCanvasController() = default;
    void build();
    void p_didLayout();

    Ref<OBObject> _documentRoot;
    Ref<RVDInteractiveCanvasController> _interactiveCanvasController;
    Ref<RVDVynCanvasViewController> _canvasViewController;
    Weak<OBObject> _delegate;
    Ref<UXGestureRecognizer> _immediatePressGesture;
    GFSize _canvasLayoutSize{};
    bool _tornDown = false;
};
