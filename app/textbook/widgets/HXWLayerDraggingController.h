#pragma once
// Lifts one layer out of its tree into a floating view over a host view and
// keeps it under the finger while an immediate press moves: the touched point
// of the layer stays where the finger is. The controller lives for one drag;
// whoever made it animates the layer home and then tears it down, which takes
// the floating view away. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class HXWLayerDraggingDelegate;
class UXLayer;
class UXView;

class HXWLayerDraggingController : public OBObject, public RVDGestureTarget {
public:
    // "initWithLayer:hostView:gesture:anchorPoint:delegate:"; the anchor is the touch inside the layer, 0 to 1 on each axis.
    static Ref<HXWLayerDraggingController> makeWithLayer_hostView_gesture_anchorPoint_delegate(UXLayer* layer, UXView* hostView,
                                                                                                RVDGesture* gesture, GFPoint anchor,
                                                                                                HXWLayerDraggingDelegate* delegate);
    ~HXWLayerDraggingController() override;

    UXLayer* layer() const noexcept { return _layer.get(); }
    UXLayer* wrapperLayer() const noexcept { return _wrapperLayer.get(); }
    UXView* hostView() const noexcept { return _hostView.get(); }
    UXView* wrapperView() const noexcept { return _wrapperView.get(); }
    HXWLayerDraggingDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXWLayerDraggingDelegate* delegate) { _delegate = delegate; }

    // Takes the floating view out of the host view. Safe to repeat.
    void teardown();
    // Puts the layer back into the wrapper when something else took it (its tree was rebuilt under the drag).
    void keepLayerLifted();

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWLayerDraggingController() = default;
    void setUp(UXLayer* layer, UXView* hostView, RVDGesture* gesture, GFPoint anchor, HXWLayerDraggingDelegate* delegate);
    GFPoint hostPositionOfGesture(RVDGesture* gesture);
    void moveWrapperTo(GFPoint position);

    Ref<UXLayer> _layer;
    Ref<UXLayer> _wrapperLayer;
    Ref<UXView> _hostView;
    HXWLayerDraggingDelegate* _delegate = nullptr;  // the question rep, which owns this controller
    Ref<UXView> _wrapperView;
};
