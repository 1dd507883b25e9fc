/*
 * Connects a control on the page canvas to its own HXWPagedCanvasController. Creation makes the
 * controller in layer mode, layout updates pass it the control's frame and scale, and the request
 * for child views switches it to view mode. Removal tears its canvas down and clears its delegate,
 * while the rep keeps the controller object until it dies itself.
 */
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlRep.h"

#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWPagedCanvasControlRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/HXWPagedCanvasControlRep";
}

Ref<OBObject> HXWPagedCanvasControlRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // The superclass initialiser runs first because makeController reads the frame, the scale and
    // the document root through the finished rep. The controller goes on the object that came
    // back, not on self, and a result of another type gets none.
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXWControlRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWPagedCanvasControlRep*>(made.get())) rep->makeController();
    return made;
}

void HXWPagedCanvasControlRep::makeController() {
    _controller = HXWPagedCanvasController::makeWithDocumentRoot(HXWControlCanvasDocumentRoot(this));
    _controller->createLayerHostIfNeededWithFrame_viewScale(HXWControlFrameInCanvasBounds(this), HXWControlCanvasViewScale(this));
}

void HXWPagedCanvasControlRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    // _controller is empty until makeController has run, so an update that arrives during the
    // superclass initialiser stops here.
    if (_controller) _controller->setFrame_scale(HXWControlFrameInCanvasBounds(this), HXWControlCanvasViewScale(this));
}

void HXWPagedCanvasControlRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    if (!HXWControlOnMainThread("-[HXWPagedCanvasControlRep addChildViewsToArray:]", kSource, 77) || !_controller) return;
    // Does nothing when the view exists, so a repeated request appends the same view again. If the
    // delegate defers the view, view() stays null, nothing is appended and the alternate layer
    // goes on showing the pages.
    _controller->createViewIfNeededWithFrame_viewScale(HXWControlFrameInCanvasBounds(this), HXWControlCanvasViewScale(this));
    if (UXView* view = _controller->view(); view && views) views->emplace_back(view);
}

void HXWPagedCanvasControlRep::addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers) {
    if (UXLayer* layer = _controller ? _controller->alternateLayerForView() : nullptr; layer && layers) layers->emplace_back(layer);
}

UXViewController* HXWPagedCanvasControlRep::viewControllerForView(UXView* view) const {
    // Matched by identity: a view that belongs to another rep gets no view controller from here.
    if (!_controller || !view || view != _controller->view()) return nullptr;
    return _controller->layerHost();
}

void HXWPagedCanvasControlRep::didAddChildView(UXView* view) {
    if (!HXWControlOnMainThread("-[HXWPagedCanvasControlRep didAddChildView:]", kSource, 114)) return;
    if (view && _controller) _controller->didAddView();
}

void HXWPagedCanvasControlRep::willRemoveChildView(UXView* view) {
    if (!HXWControlOnMainThread("-[HXWPagedCanvasControlRep willRemoveChildView:]", kSource, 101)) return;
    // Drops the views but leaves the canvas controller in place, so a later request for child
    // views can build new ones around it.
    if (_controller && view && view == _controller->view()) _controller->teardownView();
}

void HXWPagedCanvasControlRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("willBeRemoved"));
    if (!_controller) return;
    // This ends the canvas, not the views; those go through willRemoveChildView or the
    // controller's destructor. Clearing the delegate afterwards matters when someone else still
    // holds the controller: it then has nobody left to tell.
    _controller->teardownController();
    _controller->setDelegate(nullptr);
}

void HXWPagedCanvasControlRep::screenScaleDidChange() {
    if (_controller) _controller->screenScaleDidChange();
}

void HXWPagedCanvasControlRep::viewScrollingEnded() {
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWPagedCanvasControlRep::obRegister(OBRegistry& r) {
    using C = HXWPagedCanvasControlRep;
    // initWithLayout:canvas: is registered as a plain function because it works on the object that
    // the superclass initialiser returns, not on a fixed receiver.
    r.def<C, HXWControlRep>("HXWPagedCanvasControlRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .exposed("pagedCanvasController", &C::pagedCanvasController)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("addAlternateLayersForChildViewsToArray:", &C::addAlternateLayersForChildViewsToArray)
        .exposed("viewControllerForView:", &C::viewControllerForView)
        .exposed("didAddChildView:", &C::didAddChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved);
}
