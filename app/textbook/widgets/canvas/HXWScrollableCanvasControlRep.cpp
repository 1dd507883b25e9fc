/*
 * Ties the life of a scrollable canvas to that of a control on the page canvas. The controller is
 * made right after the base initializer and starts with layers; a request for child views turns it
 * to views, removal of the main view takes those down, and removal of the rep ends the canvas
 * controller. Layout updates pass on the frame and scale in between. The delayed flash is the one
 * thing queued on the rep, so both removal paths cancel it.
 */
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWScrollableCanvasControlRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/HXWScrollableCanvasControlRep";
// Queuing and cancelling share this selector, so that a cancel finds the request that was queued.
OBSel flashSel() {
    static const OBSel sel = obSel("flashScrollIndicators");
    return sel;
}
}  // namespace

// The controller is made after the base initializer has run, because its frame and scale are
// worked out from the rep's layout and canvas. The cast also covers a base initializer that
// answers null or some other object: no controller is made then.
Ref<OBObject> HXWScrollableCanvasControlRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXWControlRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWScrollableCanvasControlRep*>(made.get())) rep->makeController();
    return made;
}

HXWScrollableCanvasControlRep::~HXWScrollableCanvasControlRep() = default;

void HXWScrollableCanvasControlRep::makeController() {
    _controller = HXWScrollableCanvasController::makeWithDocumentRoot(HXWControlCanvasDocumentRoot(this));
    _controller->createLayerHostIfNeededWithFrame_viewScale(HXWControlFrameInCanvasBounds(this), HXWControlCanvasViewScale(this));
}

void HXWScrollableCanvasControlRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    if (_controller) _controller->setFrame_scale(HXWControlFrameInCanvasBounds(this), HXWControlCanvasViewScale(this));
}

void HXWScrollableCanvasControlRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    if (!HXWControlOnMainThread("-[HXWScrollableCanvasControlRep addChildViewsToArray:]", kSource, 77) || !_controller) return;
    // Does nothing when the views exist, so asking again gives the same main view. When the
    // delegate defers the views there is no main view, nothing is added, and the canvas stays in
    // its layers.
    _controller->createViewIfNeededWithFrame_viewScale(HXWControlFrameInCanvasBounds(this), HXWControlCanvasViewScale(this));
    if (UXView* view = _controller->mainView(); view && views) views->emplace_back(view);
}

void HXWScrollableCanvasControlRep::addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers) {
    if (_controller) _controller->addAlternateLayersToArray(layers);
}

void HXWScrollableCanvasControlRep::didAddChildView(UXView* view) {
    if (!HXWControlOnMainThread("-[HXWScrollableCanvasControlRep didAddChildView:]", kSource, 114) || !view || !_controller) return;
    // The delegate gets another chance to customize here, now that the view is in the page canvas
    // and the layer host is the view controller.
    RVDInteractiveCanvasController* icc = _controller->interactiveCanvasController();
    hxwTell(_controller->delegate(), "scrollableCanvasController:customizeLayerHost:", static_cast<OBObject*>(_controller.get()),
            icc ? icc->layerHost() : nullptr);
}

void HXWScrollableCanvasControlRep::willRemoveChildView(UXView* view) {
    if (!HXWControlOnMainThread("-[HXWScrollableCanvasControlRep willRemoveChildView:]", kSource, 101)) return;
    // The call can come for any child view; only the main view's removal ends view mode. The
    // canvas controller itself survives this.
    if (!_controller || !view || view != _controller->mainView()) return;
    cancelFlash();
    _controller->teardownView();
}

// The controller object stays in its field after this, but without a canvas controller, so a later
// frame update finds nothing to place.
void HXWScrollableCanvasControlRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("willBeRemoved"));
    cancelFlash();
    if (!_controller) return;
    _controller->teardownController();
    _controller->setDelegate(nullptr);
}

// The empty argument is the same one the flash is queued with.
void HXWScrollableCanvasControlRep::cancelFlash() { obCancelPreviousPerformRequests(this, flashSel(), OBValue()); }

void HXWScrollableCanvasControlRep::viewScrollingEnded() {
    if (!isVisibleOnCanvas()) return;
    // Cancelling before queuing leaves one request, timed from the last stop: stops at 0 s and 0.1
    // s give a single flash at 0.3 s.
    cancelFlash();
    obPerformSelectorAfterDelay(this, flashSel(), OBValue(), HXWScrollableCanvasIndicatorFlashDelay);
}

void HXWScrollableCanvasControlRep::flashScrollIndicators() {
    // In layer mode there is no scroll view, and so no indicators to flash.
    if (RVDScrollView* scroll = _controller ? _controller->scrollView() : nullptr) scroll->flashScrollIndicators();
}

void HXWScrollableCanvasControlRep::screenScaleDidChange() {
    if (_controller) _controller->screenScaleDidChange();
}

void HXWScrollableCanvasControlRep::canvasDidBeginFreeTransform() {
    if (_controller) hxwTell(_controller->interactiveCanvasController(), "didBeginFreeTransform");
}

void HXWScrollableCanvasControlRep::obRegister(OBRegistry& r) {
    using C = HXWScrollableCanvasControlRep;
    r.def<C, HXWControlRep>("HXWScrollableCanvasControlRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .exposed("scrollableCanvasController", &C::scrollableCanvasController)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("addAlternateLayersForChildViewsToArray:", &C::addAlternateLayersForChildViewsToArray)
        .exposed("didAddChildView:", &C::didAddChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("canvasDidBeginFreeTransform", &C::canvasDidBeginFreeTransform)
        .exposed("flashScrollIndicators", &C::flashScrollIndicators)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved);
}
