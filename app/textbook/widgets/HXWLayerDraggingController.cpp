/*
 * Moves a layer into a floating wrapper view and steers that view with a gesture. Setup and later
 * moves share one route: the delegate turns the gesture into a natural point and then into a host
 * point, which is rounded and becomes the centre of the wrapper view. The layer is offset once
 * inside the wrapper, so following the finger only means moving the view. Layer changes are made
 * with implicit actions off, so they take effect at once. The end of a gesture is only reported to
 * the delegate; the view stays until teardown or destruction.
 */
#include "app/textbook/widgets/HXWLayerDraggingController.h"

#include "app/textbook/widgets/HXWLayerDraggingDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXWLayerDraggingController);

namespace {
constexpr const char* kSource = "Classes/Widgets/HXWLayerDraggingController";
constexpr const char* kInit = "-[HXWLayerDraggingController initWithLayer:hostView:gesture:anchorPoint:delegate:]";

// Snaps to whole points, and turns a NaN or infinite coordinate into 0 on that axis alone, so no
// such value reaches a frame or position.
GFPoint rounded(GFPoint p) {
    return {std::isfinite(p.x) ? std::round(p.x) : 0, std::isfinite(p.y) ? std::round(p.y) : 0};
}

// Runs f in its own transaction with implicit animations off. Without this, changes to position or
// parent could animate and the layer would trail behind the finger.
template <class F>
void withoutActions(F&& f) {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    f();
    UXTransaction::commit();
}
}  // namespace

// The delegate is asked for the gesture's position before this returns, so it must be able to
// answer while it doesn't yet hold the new controller.
Ref<HXWLayerDraggingController> HXWLayerDraggingController::makeWithLayer_hostView_gesture_anchorPoint_delegate(
    UXLayer* layer, UXView* hostView, RVDGesture* gesture, GFPoint anchor, HXWLayerDraggingDelegate* delegate) {
    Ref<HXWLayerDraggingController> c = adopt(new HXWLayerDraggingController());
    c->setUp(layer, hostView, gesture, anchor, delegate);
    return c;
}

// The host view has the wrapper view as a subview, so it is taken out here; otherwise it could
// stay on screen after the controller is gone.
HXWLayerDraggingController::~HXWLayerDraggingController() { teardown(); }

// A missing layer or delegate is reported, and setup carries on as far as it can. Without a layer
// no wrapper is made, which is why the other methods check for one. Without a delegate the layer
// is still lifted, but centred on the host's origin.
void HXWLayerDraggingController::setUp(UXLayer* layer, UXView* hostView, RVDGesture* gesture, GFPoint anchor,
                                       HXWLayerDraggingDelegate* delegate) {
    if (!layer) OBAssertionHandler::reportFormat(kInit, kSource, 43, "invalid nil value for '%s'", "layer");
    if (!delegate) OBAssertionHandler::reportFormat(kInit, kSource, 44, "invalid nil value for '%s'", "delegate");
    // Stored before the wrapper is placed, because hostPositionOfGesture reads it.
    _delegate = delegate;
    _hostView = Ref<UXView>(hostView);
    _layer = Ref<UXLayer>(layer);
    if (!layer) return;
    // An anchor coordinate that isn't finite counts as the middle of the layer on that axis.
    const double ax = std::isfinite(anchor.x) ? anchor.x : 0.5, ay = std::isfinite(anchor.y) ? anchor.y : 0.5;
    withoutActions([&] {
        _wrapperLayer = RVDNoDefaultImplicitActionLayer::make();
        _wrapperLayer->setDelegate(layer->delegate());
        const GFSize size = layer->bounds().size;
        _wrapperLayer->setBounds({{0, 0}, size});
        _wrapperLayer->setAnchorPoint({0.5, 0.5});
        _wrapperLayer->addSublayer(layer);  // out of the canvas's tree
        _wrapperView = UXView::make({{0, 0}, size});
        _wrapperView->layer()->addSublayer(_wrapperLayer.get());
        _wrapperView->layer()->setZPosition(5);
        if (_hostView) _hostView->addSubview(_wrapperView.get());
        // Has to come after the wrapper layer has its bounds and the view exists: moveWrapperTo
        // takes the size from the one and returns early without the other.
        moveWrapperTo(hostPositionOfGesture(gesture));
        layer->setAnchorPoint({0.5, 0.5});
        // Puts the touched point at the wrapper's centre. For a 100 x 40 layer touched at (0.25,
        // 0.5), the layer's centre goes to (75, 20); its left edge is then at 25, and the touched
        // point, 25 further in, is at 50, the middle.
        layer->setPosition(rounded({(1 - ax) * size.width, (1 - ay) * size.height}));
    });
    UXTransaction::flush();
}

// Only the view leaves the host. The layer stays in the wrapper, so whoever wants it back in its
// own tree has to move it there.
void HXWLayerDraggingController::teardown() {
    if (_wrapperView) _wrapperView->removeFromSuperview();
}

// Does nothing while the layer is still in the wrapper. When it has to be put back, only its
// parent changes; its position and anchor aren't set again.
void HXWLayerDraggingController::keepLayerLifted() {
    if (_layer && _wrapperLayer && _layer->superlayer() != _wrapperLayer.get())
        withoutActions([&] { _wrapperLayer->addSublayer(_layer.get()); });
}

// Without a delegate or a gesture the answer is the host's origin. Rounding comes last, after the
// conversion, so it is the host point that is whole.
GFPoint HXWLayerDraggingController::hostPositionOfGesture(RVDGesture* gesture) {
    if (!_delegate || !gesture) return {0, 0};
    const GFPoint natural = _delegate->layerDragging_naturalPositionWithGesture(this, gesture);
    return rounded(_delegate->layerDragging_convertNaturalPointToBounds(this, natural));
}

// For a 100 x 40 wrapper, a position of (60, 80) gives a frame origin of (10, 60).
void HXWLayerDraggingController::moveWrapperTo(GFPoint position) {
    // The view carries the wrapper: its centre is the finger.
    if (!_wrapperView || !_wrapperLayer) return;
    const GFSize size = _wrapperLayer->bounds().size;
    _wrapperView->setFrame({{position.x - size.width / 2, position.y - size.height / 2}, size});
    _wrapperLayer->setPosition({size.width / 2, size.height / 2});
}

bool HXWLayerDraggingController::canHandleGesture(RVDGesture* gesture) {
    return gesture && gesture->gestureKind() == RVWPImmediatePress;
}

// True means the gesture was of the accepted kind, even if there is no delegate or the state needs
// no action.
bool HXWLayerDraggingController::handleGesture(RVDGesture* gesture) {
    if (!canHandleGesture(gesture)) return false;
    Ref<HXWLayerDraggingController> keep(this);  // the delegate may let go of this controller at the end
    const GFPoint natural = _delegate ? _delegate->layerDragging_naturalPositionWithGesture(this, gesture) : GFPoint{0, 0};
    switch (gesture->gestureState()) {
        case RVDGestureStateBegan:
            if (_delegate) _delegate->layerDraggingDidBegin_withPosition(this, natural);
            break;
        case RVDGestureStateChanged:
            // The delegate goes first because its work may take the layer away; the layer is then
            // put back in the wrapper before the wrapper moves.
            if (_delegate) _delegate->layerDraggingDidMove_withPosition(this, natural);
            keepLayerLifted();
            withoutActions([&] { moveWrapperTo(hostPositionOfGesture(gesture)); });
            break;
        // All three endings reach the delegate as the same call, so it can't tell a cancel from a
        // normal end by this call.
        case RVDGestureStateEnded:
        case RVDGestureStateCancelled:
        case RVDGestureStateFailed:
            if (_delegate) _delegate->layerDraggingDidEnd_withPosition(this, natural);
            break;
        default: break;
    }
    return true;
}

// Ties selector names to the C++ members for lookup by name. The strings must match the selectors
// that callers use, and the signatures must match the delegate's methods. The delegate accessors
// and keepLayerLifted aren't exposed.
void HXWLayerDraggingController::obRegister(OBRegistry& r) {
    using C = HXWLayerDraggingController;
    r.protocol("HXWLayerDraggingDelegate")
        .required<void(OBObject*, GFPoint)>("layerDraggingDidBegin:withPosition:")
        .required<void(OBObject*, GFPoint)>("layerDraggingDidMove:withPosition:")
        .required<void(OBObject*, GFPoint)>("layerDraggingDidEnd:withPosition:")
        .required<GFPoint(OBObject*, OBObject*)>("layerDragging:naturalPositionWithGesture:")
        .required<GFPoint(OBObject*, GFPoint)>("layerDragging:convertNaturalPointToBounds:");
    r.def<C, OBObject>("HXWLayerDraggingController")
        .adopts("RVDGestureTarget")
        .exposed("teardown", &C::teardown)
        .exposed("layer", &C::layer)
        .exposed("wrapperLayer", &C::wrapperLayer)
        .exposed("hostView", &C::hostView)
        .exposed("wrapperView", &C::wrapperView)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture);
}
