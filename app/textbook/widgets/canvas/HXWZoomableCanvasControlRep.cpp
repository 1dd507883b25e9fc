/*
 * Ties one zoomable canvas controller to the life of a control's rep. The controller is made right
 * after the base initializer, in layer mode, and gets the new frame at each layout update. Being
 * asked for child views switches it to a scroll view; from then on there is no alternate layer to
 * offer. Removing the child view takes down only the view side, and the canvas itself goes when
 * the rep is removed.
 */
#include "app/textbook/widgets/canvas/HXWZoomableCanvasControlRep.h"

#include "app/textbook/widgets/canvas/HXWZoomableCanvasController.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXWZoomableCanvasControlRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/HXWZoomableCanvasControl";
}

// The controller needs the layout and canvas, so it is made only after the base initializer has
// run, and on the object that call returned, which may be null.
Ref<OBObject> HXWZoomableCanvasControlRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXWControlRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWZoomableCanvasControlRep*>(made.get())) rep->makeController();
    return made;
}

GFRect HXWZoomableCanvasControlRep::unscaledFrame() const { return layout() ? layout()->frameInRoot() : GFRectZero; }

// The controller has no delegate yet, so only the frame is set here; size and contents are fetched
// when setDelegate is called.
void HXWZoomableCanvasControlRep::makeController() {
    _controller = HXWZoomableCanvasController::makeWithDocumentRoot(HXWControlCanvasDocumentRoot(this));
    _controller->createLayerHostIfNeededWithUnscaledFrame_viewScale(unscaledFrame(), HXWControlCanvasViewScale(this));
}

void HXWZoomableCanvasControlRep::impl_updateFromLayout() {
    // The base updates first, so that the frame read below is the one after its update.
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    if (_controller) _controller->setUnscaledFrame_viewScale(unscaledFrame(), HXWControlCanvasViewScale(this));
}

void HXWZoomableCanvasControlRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    if (!HXWControlOnMainThread("-[HXWZoomableCanvasControlRep addChildViewsToArray:]", kSource, 89) || !_controller) return;
    // Asking again is harmless: once the scroll view exists the controller leaves it alone and the
    // same view is handed out.
    _controller->createViewIfNeededWithUnscaledFrame_viewScale(unscaledFrame(), HXWControlCanvasViewScale(this));
    if (RVKScrollView* scroll = _controller->scrollView(); scroll && views) views->emplace_back(scroll);
}

void HXWZoomableCanvasControlRep::addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers) {
    HXWClippingLayerHost* host = _controller ? _controller->clippingLayerHost() : nullptr;
    if (host && host->layer() && layers) layers->emplace_back(host->layer());
}

// Answers only for this rep's own scroll view; the explicit null check keeps a null view from
// matching a scroll view not yet made.
UXViewController* HXWZoomableCanvasControlRep::viewControllerForView(UXView* view) const {
    if (!_controller || !view || view != _controller->scrollView()) return nullptr;
    return _controller->layerHost();
}

void HXWZoomableCanvasControlRep::didAddChildView(UXView* view) {
    if (!HXWControlOnMainThread("-[HXWZoomableCanvasControlRep didAddChildView:]", kSource, 139)) return;
    if (view && _controller) _controller->didAddView();
}

void HXWZoomableCanvasControlRep::willRemoveChildView(UXView* view) {
    if (!HXWControlOnMainThread("-[HXWZoomableCanvasControlRep willRemoveChildView:]", kSource, 127)) return;
    // The canvas controller stays alive here, still holding its infos; impl_willBeRemoved ends it.
    if (_controller && view && view == _controller->scrollView()) _controller->teardownView();
}

void HXWZoomableCanvasControlRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("willBeRemoved"));
    if (!_controller) return;
    _controller->teardownController();
    // Others may hold the controller longer than the rep does, so the delegate is cleared
    // explicitly. With a null delegate the setter fetches nothing.
    _controller->setDelegate(nullptr);
}

void HXWZoomableCanvasControlRep::screenScaleDidChange() {
    if (_controller) _controller->screenScaleDidChange();
}

void HXWZoomableCanvasControlRep::obRegister(OBRegistry& r) {
    using C = HXWZoomableCanvasControlRep;
    r.def<C, HXWControlRep>("HXWZoomableCanvasControlRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .exposed("zoomableCanvasController", &C::zoomableCanvasController)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("addAlternateLayersForChildViewsToArray:", &C::addAlternateLayersForChildViewsToArray)
        .exposed("viewControllerForView:", &C::viewControllerForView)
        .exposed("didAddChildView:", &C::didAddChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved);
}
