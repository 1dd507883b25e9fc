// HXWSceneRep in the expanded view: its questions, the expand and collapse animation with the crop window over
// the live scene layer, the free transform, the hand-over of the scene controller between the page rep and the
// expanded rep, and rotations of the expanded view.

#include "app/textbook/widgets/scene/HXWSceneRep.h"

#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/scene/HXWSceneController.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneLayout.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasSubviewsController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

// The source name handed to the assertion reports in this file, together with a method name and a
// number.
constexpr const char* kSource = "Classes/Widgets/Scene/HXWSceneRep";
// Contents rects here are fractions of the full contents, so this one means that nothing is
// cropped.
const GFRect kUnitRect{{0, 0}, {1, 1}};

// Turns a fractional contents rect into points: {0, 0.25, 1, 0.5} in bounds of 200 by 100 becomes
// {0, 25, 200, 50}.
GFRect scaledToBounds(GFRect r, GFSize b) { return {{r.origin.x * b.width, r.origin.y * b.height}, {r.size.width * b.width, r.size.height * b.height}}; }

}  // namespace

// The arithmetic.

GFRect HXWSceneRep::contentsRectForSize_inLayerSize_shouldFill(GFSize size, GFSize layerSize, bool fill) {
    // When the scene fills the other size there is nothing to crop, so neither size is looked at.
    if (fill) return kUnitRect;
    // A rect with the proportions of size is scaled up until it covers the layer, and the result
    // is the part of it that the layer shows. For size 100x100 and a layer of 200x100 the covering
    // rect is 200x200, the layer centred over it takes the middle 100 points of height, and the
    // result is {0, 0.25, 1, 0.5}.
    const GFRect filled = RVDFitOrFillSizeInRect(size, {{0, 0}, layerSize}, true);
    // Written as a negated comparison so that NaN is caught along with zero and negative sides;
    // both divisions below depend on it.
    if (!(filled.size.width > 0) || !(filled.size.height > 0)) return kUnitRect;
    const GFRect shown = GFRectIntersection(RVDCenterRectOverRect({{0, 0}, layerSize}, filled), filled);
    // Dividing by the covering rect's own origin and size makes the result independent of where
    // that rect lies.
    return {{(shown.origin.x - filled.origin.x) / filled.size.width, (shown.origin.y - filled.origin.y) / filled.size.height},
            {shown.size.width / filled.size.width, shown.size.height / filled.size.height}};
}

// Builds the transform that carries the source window onto the target window, both given as
// fractions of bounds b. It acts on coordinates measured from the middle of the bounds, as a layer
// transform with a centred anchor does. With b 100x100, source {0, 0, 0.5, 0.5} and the unit rect
// as target, it moves by 25 and then scales by 2, so the span from -50 to 0 ends as -50 to 50.
GFAffineTransform HXWSceneRep::shadowTransformFromContentsRect_toContentsRect_inBounds(GFRect source, GFRect target, GFSize b) {
    const GFRect from = scaledToBounds(source, b), to = scaledToBounds(target, b);
    // The source sides are divisors and must be above zero. The target sides need only be finite,
    // so an empty target passes and scales to zero.
    if (!(from.size.width > 0) || !(from.size.height > 0) || !std::isfinite(to.size.width) || !std::isfinite(to.size.height))
        return GFAffineTransformIdentity;
    const GFPoint mid{b.width / 2, b.height / 2};
    // The order matters: the source window is first brought to the middle, so that the scale
    // leaves its centre in place, and only then is it moved to the target's centre.
    GFAffineTransform t = GFAffineTransformMakeTranslation(mid.x - GFRectGetMidX(from), mid.y - GFRectGetMidY(from));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(to.size.width / from.size.width, to.size.height / from.size.height));
    return GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(GFRectGetMidX(to) - mid.x, GFRectGetMidY(to) - mid.y));
}

// The scale follows the side that the camera's field of view is tied to: height when the vertical
// field is fixed, width otherwise. From 1024x768 to 768x1024 that gives 1024 / 768 = 1.33 when
// fixed and 768 / 1024 = 0.75 when not.
double HXWSceneRep::autoRotateScale(GFSize from, GFSize to, bool yFovFixed) {
    const double s = yFovFixed ? (from.height > 0 ? to.height / from.height : 1) : (from.width > 0 ? to.width / from.width : 1);
    // A zero, negative or non-finite ratio becomes 1, which also lets rotationFrame divide by the
    // result.
    return std::isfinite(s) && s > 0 ? s : 1;
}

GFRect HXWSceneRep::rotationFrame(GFRect f, GFSize from, GFSize to, bool yFovFixed) {
    const double s = autoRotateScale(from, to, yFovFixed);
    GFRect grown = f;
    if (yFovFixed && to.width > from.width) grown.size.width = GFFloat(to.width / s);
    else if (!yFovFixed && to.height > from.height) grown.size.height = GFFloat(to.height / s);
    else return f;
    // Centred over the old frame, so the extra length is shared between both ends and the middle
    // of the scene stays put.
    return RVDCenterRectOverRect(grown, f);
}

// Questions of the expanded view.

bool HXWSceneRep::meetsStageDimensionRequirementForExpanded() const {
    // Without a layout or its geometry there is no size to judge, and the answer is no.
    const RVDLayout* l = layout();
    const RVDLayoutGeometry* g = l ? l->geometry() : nullptr;
    return g && stageSizeMeetsExpandedRequirement(g->size());
}

OBObject* HXWSceneRep::expandedContentDrawableToPresent() { return sceneInfo(); }

bool HXWSceneRep::expandedHasContentForPanel(int64_t panel) {
    const HXWSceneInfo* info = sceneInfo();
    return hxwAsk<bool>(info ? info->panelContentProvider() : nullptr, "panelContentProviderHasContentForPanel:", panel);
}

std::vector<Ref<OBObject>> HXWSceneRep::expandedChildInfosForPanel(int64_t panel) {
    const HXWSceneInfo* info = sceneInfo();
    OBObject* provider = info ? info->panelContentProvider() : nullptr;
    // Unlike the question above, which goes by selector, this one needs the provider's C++ type. A
    // provider of another type, or none, gives an empty list.
    auto* typed = dynamic_cast<HXWPanelContentProvider*>(provider);
    return typed ? typed->panelContentProviderChildInfosForPanel(panel) : std::vector<Ref<OBObject>>{};
}

void HXWSceneRep::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) {
    // Neither frame is used; the layout is simply invalidated so that it is worked out again.
    if (RVDLayout* l = layout()) l->invalidate();
}

// The smallest zoom is the one at which the whole frame just fits the delegate's bounds. A frame
// of 512x256 in bounds of 1024x768 gives min(2, 3) = 2.
double HXWSceneRep::expandedContentMinimumZoomScale() const {
    const HXWSceneLayout* l = sceneLayout();
    OBObject* d = l ? l->delegate() : nullptr;
    // The bounds come from the delegate, so its absence is reported as an assertion and answered
    // with the neutral scale 1.
    if (!d) {
        OBAssertionHandler::reportFormat("-[HXWSceneRep expandedContentMinimumZoomScale]", kSource, 855, "invalid nil value for '%s'",
                                         "self.layout.delegate");
        return 1;
    }
    const GFRect frame = const_cast<HXWSceneRep*>(this)->frameInUnscaledCanvas();
    // A side that is not positive counts as 1, which keeps the divisions below defined.
    const double w = frame.size.width > 0 ? frame.size.width : 1, h = frame.size.height > 0 ? frame.size.height : 1;
    const GFSize bounds = HXWWidgetLayoutDelegate::boundsOf(d).size;
    return std::min(bounds.width / w, bounds.height / h);
}

// Held weakly, so this rep does not keep the controller that presents it alive.
void HXWSceneRep::expandedWillPresentWithController(OBObject* controller) { _expandedRepController = Weak<OBObject>(controller); }

void HXWSceneRep::expandedDidAppearPreAnimation() {
    // A scene that has already rendered is not asked to draw again; only one without a first
    // picture is.
    if (_sceneController && !_sceneController->hasRendered())
        if (HXWSceneView* view = _sceneController->sceneView()) view->setNeedsDisplay();
}

void HXWSceneRep::didPresentExpanded() {
    if (_sceneController) _sceneController->setUserInteractionEnabled(true);
}

// The expand and collapse animation.

OBObject* HXWSceneRep::animationController() {
    // Made on first request and then kept, so that later calls during the same animation,
    // animationDestination among them, see the same controller. animationControllerDidPresent
    // drops it, and the next request makes a new one.
    if (!_animationController)
        _animationController = hxwMakeAnimationController(
            static_cast<OBObject*>(this), HXWShadowDurationScales{kShadowFadeOutDurationScale, kShadowTransformDurationScale});
    return _animationController.get();
}

void HXWSceneRep::animationControllerDidPresent(OBObject*) {
    _animationController = nullptr;
    _animating = false;
}

// Reads the controller already held and never creates one. The result is null when the destination
// is not a scene rep.
HXWSceneRep* HXWSceneRep::animationDestination() const {
    return dynamic_cast<HXWSceneRep*>(hxwAsk<OBObject*>(_animationController.get(), "destination"));
}

void HXWSceneRep::animationControllerSetupTarget(OBObject* controller) {
    // A destination that is not a scene rep arrives as null, and the setup then aims at the host's
    // expanded size.
    p_setupImageCropAnimationControllerWithDestinationRep(dynamic_cast<HXWSceneRep*>(hxwAsk<OBObject*>(controller, "destination")));
}

void HXWSceneRep::tearDownCropController() {
    // The wrapper layer must be dismantled while the controller is still held. Clearing the member
    // afterwards is what lets p_reparentSceneView work again, since it returns early as long as a
    // crop controller exists.
    if (_imageCropAnimationController) _imageCropAnimationController->teardownWrapperLayer();
    _imageCropAnimationController = nullptr;
}

void HXWSceneRep::animationControllerTeardownTarget(OBObject*) {
    // The free transform still needs the crop window at this point; freeTransformDidEnd takes it
    // down later.
    if (isFreeTransformInProgress()) return;
    // The teardown has to come first, or the reparenting would return without doing anything.
    tearDownCropController();
    p_reparentSceneView();
}

void HXWSceneRep::animationControllerDidAddContentAnimations_uniformTargetScale(OBObject* controller, double scale) {
    if (_imageCropAnimationController)
        _imageCropAnimationController->addAnimationWithDuration_targetScale(hxwAsk<double>(controller, "animationDuration"), scale);
}

OBObject* HXWSceneRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWSceneRep::isFreeTransformInProgress() const { return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress"); }

// A layer lifted by a running free transform takes precedence over the crop wrapper, and with
// neither there is nothing to animate. The same method also answers for transformLayer.
UXLayer* HXWSceneRep::animationLayer() const {
    if (isFreeTransformInProgress())
        if (auto* lifted = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return lifted;
    return _imageCropAnimationController ? _imageCropAnimationController->wrapperLayer() : nullptr;
}

UXLayer* HXWSceneRep::shadowAnimationLayer() const {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

// Combines two steps in order: the change from the source crop to the target crop, measured in the
// shadow layer's bounds, and then the transform the shadow had originally. A part that is not
// available is left out, so with neither the result is the identity.
GFAffineTransform HXWSceneRep::shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject*, double) const {
    GFAffineTransform t = GFAffineTransformIdentity;
    const HXWImageCropAnimationController* crop = _imageCropAnimationController.get();
    if (UXLayer* shadow = shadowAnimationLayer(); crop && shadow)
        t = shadowTransformFromContentsRect_toContentsRect_inBounds(crop->sourceContentsRect(), crop->targetContentsRect(), shadow->bounds().size);
    // The controller is checked for this selector first, because the value is used in the
    // concatenation.
    if (OBObject* ftc = freeTransformController(); ftc && hxwAnswers(ftc, "originalShadowTransform"))
        t = GFAffineTransformConcat(t, hxwAsk<GFAffineTransform>(ftc, "originalShadowTransform"));
    return t;
}

GFAffineTransform HXWSceneRep::freeTransform() const {
    return isFreeTransformInProgress() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform") : GFAffineTransformIdentity;
}

UXLayer* HXWSceneRep::targetLayer() {
    // Until the gesture has passed its threshold, no target layer is offered.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return p_sceneContentLayer();
}

GFRect HXWSceneRep::ftcTargetFrame() const {
    // The null rect, not an empty one at zero, says that there is no target frame.
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

// Gives the frame for the case where the source's scene fills this rep: the source's size scaled
// up to cover this rep's rect. A source of 100x100 over a rect of 200x100 gives 200x200. In the
// other cases the answer is the null rect.
GFRect HXWSceneRep::targetFrameForSource(OBObject* source) {
    auto* other = dynamic_cast<HXWSceneRep*>(source);
    HXWSceneController* controller = other ? other->sceneController() : nullptr;
    if (!controller || !controller->sceneView()) return GFRectNull;
    const GFSize from = other->layerFrameInScaledCanvas().size;
    const GFRect mine = layerFrameInScaledCanvas();
    if (!controller->shouldFillSize_withinSize(from, mine.size)) return GFRectNull;
    return RVDFitOrFillSizeInRect(from, mine, true);
}

void HXWSceneRep::reparentAnimationLayerIfBackedByView(OBObject*) {
    // The receiver is the rep being animated, so it asks about its own free transform.
    if (!isFreeTransformInProgress()) p_reparentSceneView();
}

void HXWSceneRep::reparentTargetLayerIfBackedByView(OBObject* controller) {
    // Here the receiver is the target, so the free transform that matters is the source's.
    auto* source = dynamic_cast<HXWSceneRep*>(hxwAsk<OBObject*>(controller, "source"));
    if (!source || !source->isFreeTransformInProgress()) p_reparentSceneView();
}

OBObject* HXWSceneRep::shadowPath() const {
    const HXWSceneInfo* info = sceneInfo();
    // The crop's shadow path is used only with a fully opaque stage colour; a missing or
    // translucent colour gives null.
    const bool opaque = info && info->stageColor() && info->stageColor()->alphaComponent() >= 1;
    Ref<RVDBezierPath> source = opaque && _imageCropAnimationController ? _imageCropAnimationController->sourceShadowPath() : nullptr;
    // The member owns the path, because the caller gets only a plain pointer. The next call
    // replaces it, so that pointer should not be kept.
    _shadowPath = source ? source->gfPath() : nullptr;
    return _shadowPath.get();
}

GFRect HXWSceneRep::rectForCompletion() const {
    const RVDLayout* l = layout();
    const RVDLayoutGeometry* g = l ? l->geometry() : nullptr;
    return g ? g->frame() : GFRectZero;
}

void HXWSceneRep::freeTransformWillBegin() {
    // The crop aims at the rep that the expanded view came from. If there is no such scene rep,
    // the destination is null and the host's expanded size is used.
    p_setupImageCropAnimationControllerWithDestinationRep(
        dynamic_cast<HXWSceneRep*>(hxwAsk<OBObject*>(expandedRepController(), "expandedRepSourceRep")));
}

void HXWSceneRep::freeTransformDidEnd() {
    // This rep's crop window goes first, then the destination takes the view back into the canvas.
    tearDownCropController();
    HXWSceneRep* destination = animationDestination();
    if (destination) destination->p_reparentSceneView();
    // From here on the work is only what expandedDidRotateTransitionToSize put off while the free
    // transform was running.
    if (!_sceneDidReceiveRotationLayoutDuringFreeTransform) return;
    // Cleared before the destination is checked, so a postponed rotation is dealt with once at
    // most and is dropped if there is no destination.
    _sceneDidReceiveRotationLayoutDuringFreeTransform = false;
    if (!destination) return;
    // Updates are released on the destination's controller, and its layout is invalidated so that
    // the new size takes effect.
    if (destination->_sceneController) destination->_sceneController->setDisableFrameUpdate(false);
    if (RVDLayout* l = destination->layout()) l->invalidate();
}

// The crop window and the view between the canvas and the animation.

void HXWSceneRep::p_reparentSceneView() {
    HXWSceneView* view = _sceneController ? _sceneController->sceneView() : nullptr;
    // While a crop controller exists the view stays where it is, so callers must run
    // tearDownCropController first.
    if (!view || _imageCropAnimationController) return;
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    auto* subviews = dynamic_cast<RVDCanvasSubviewsController*>(hxwAsk<OBObject*>(icc ? icc->layerHost() : nullptr, "subviewsController"));
    if (subviews) subviews->addChildView_forRep(view, this);
    // The frame is set even when no subviews controller was found above.
    _sceneController->setFrame(p_scaledViewFrameOnCanvas());
    view->layer()->setMasksToBounds(true);
    // Masked for one frame only: the view is framed anew while the animation's layers go.
    Weak<HXWSceneView> weak(view);
    // The block captures the view weakly: it may run after the view is gone, and then does
    // nothing.
    if (icc) icc->performBlockNextFrame([weak] {
            if (Ref<HXWSceneView> v = weak.lock()) v->layer()->setMasksToBounds(false);
        });
}

GFRect HXWSceneRep::p_contentsRectForDestination_shouldFill(GFSize size, bool fill) {
    // The layer size is that of the rep the method is called on, so calling it on the destination
    // measures the destination's window.
    return contentsRectForSize_inLayerSize_shouldFill(size, layer()->frame().size, fill);
}

GFSize HXWSceneRep::p_targetExpandedSize() const {
    OBObject* host = widgetHost();
    // Without a host a square of 100 is returned, which still gives the callers a usable aspect
    // ratio.
    return host ? hxwAsk<GFSize>(host, "widgetHostExpandedSize") : GFSize{100, 100};
}

// Either builds the crop window or redirects the one in use. The source rect says which part of
// the scene shows at the start, the target rect which part shows at the end. When the scene does
// not fill the target, its frame is first enlarged to the target's proportions, so that the
// opening window has something to reveal.
void HXWSceneRep::p_setupImageCropAnimationControllerWithDestinationRep(HXWSceneRep* destination) {
    UXLayer* content = p_sceneContentLayer();
    GFSize source = layer()->frame().size;
    const GFSize target = destination ? destination->layerFrameInScaledCanvas().size : p_targetExpandedSize();
    const bool fill = _sceneController && _sceneController->sceneView() && _sceneController->shouldFillSize_withinSize(source, target);
    // No enlargement is needed when the scene fills the target, nor when a running crop is sent
    // back to this same rep.
    const bool regrow = !fill && (!_imageCropAnimationController || destination != this);
    if (regrow && _sceneController && _sceneController->sceneView()) {
        const GFRect frame = _sceneController->frame();
        // A frame of 200x100 with a square target grows to 200x200. It is centred over the old
        // frame, so the scene's middle stays in place, and rounded for the main screen.
        GFRect grown{{0, 0}, RVDSizeExpandedToMatchAspectRatio(frame.size, target)};
        grown = RVDRoundedRectForMainScreen(RVDCenterRectOverRect(grown, frame));
        _sceneController->setFrame(grown);
        // The target rect must be worked out from the enlarged size, not from the layer's size
        // read above.
        source = grown.size;
    }
    // Captures by reference, so it sees the source size as it stands after the enlargement.
    // Without a destination the window opens to the whole contents.
    auto targetRect = [&] { return destination ? destination->p_contentsRectForDestination_shouldFill(source, false) : kUnitRect; };
    if (HXWImageCropAnimationController* crop = _imageCropAnimationController.get()) {
        // With a crop already set up and no destination, its rects and radii are left alone.
        if (!destination) return;
        // Going back to this rep makes the end equal to the start, so the window returns to its
        // own crop and corners.
        if (destination == this) {
            crop->setTargetContentsRect(crop->sourceContentsRect());
            crop->setTargetCornerRadius(crop->sourceCornerRadius());
            return;
        }
        // A running crop sent to another rep gets new rects for it, while its wrapper layer stays
        // in use.
        crop->setSourceContentsRect(p_contentsRectForDestination_shouldFill(target, fill));
        crop->setTargetContentsRect(targetRect());
        crop->setTargetCornerRadius(0);
        return;
    }
    // Rects, radii and duration scales are all set before the wrapper layer is built. The member
    // is filled last, and from then on p_reparentSceneView leaves the view alone.
    Ref<HXWImageCropAnimationController> crop = HXWImageCropAnimationController::makeWithImageContentLayer(content);
    crop->setSourceContentsRect(p_contentsRectForDestination_shouldFill(target, fill));
    crop->setSourceCornerRadius(0);
    crop->setTargetContentsRect(targetRect());
    crop->setTargetCornerRadius(0);
    crop->setCropDurationScale(kCropDurationScale);
    crop->setCornerRadiusDurationScale(kCropDurationScale);
    crop->setupWrapperLayer();
    _imageCropAnimationController = std::move(crop);
}

// The hand-over: one controller, view and loaded scene serve the page and the expanded view in turn.

void HXWSceneRep::replaceContentsFromRep(RVDRep* rep) {
    // Sent as a message, so the call reaches the implementation registered for the selector;
    // registerExpanded enters impl_replaceContentsFromRep there.
    static const OBSel sel = obSel("replaceContentsFromRep:");
    obSend<void>(this, sel, static_cast<OBObject*>(rep));
}

void HXWSceneRep::impl_replaceContentsFromRep(RVDRep* rep) {
    RVDRep::replaceContentsFromRep(rep);
    auto* other = dynamic_cast<HXWSceneRep*>(rep);
    // Reps of other kinds get only the base behaviour, and handing over to oneself would make no
    // sense.
    if (!other || other == this) return;
    // The receiver must not hold a controller yet. If it does, the assertion is reported and both
    // reps keep what they have.
    if (_sceneController) {
        OBAssertionHandler::reportFormat("-[HXWSceneRep replaceContentsFromRep:]", kSource, 1179, "expected nil value for '%s'",
                                         "_sceneController");
        return;
    }
    // The controller is moved, not shared, so one rep owns it at a time. The delegate has to
    // follow, or the controller would go on reporting to the rep that gave it up.
    _sceneController = std::move(other->_sceneController);
    if (_sceneController) _sceneController->setDelegate(this);
    // The flags record both sides of the loan: the receiver now holds its own, the giver has lent
    // its controller out. They are set even if the giver had none to pass on.
    _loanedSceneController = false;
    _sceneTransferHappened = true;
    other->_loanedSceneController = true;
    // Both reps changed what they show, so the layers of both are invalidated.
    invalidateLayers();
    other->invalidateLayers();
}

// Rotations of the expanded view.

double HXWSceneRep::scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) const {
    // Without a view the field of view counts as not fixed.
    // expandedWillRotateTransitionFromSize_toSize decides in the same way, so the scale and the
    // enlarged frame match.
    const bool fixed = _sceneController && _sceneController->sceneView() && _sceneController->yFovFixed();
    return autoRotateScale(from, to, fixed);
}

void HXWSceneRep::expandedWillRotateTransitionFromSize_toSize(GFSize from, GFSize to) {
    if (!_sceneController) return;
    // Ordinary frame updates are blocked for the length of the rotation, so that a layout pass
    // cannot undo the enlarged frame.
    _sceneController->setDisableFrameUpdate(true);
    const bool fixed = _sceneController->sceneView() && _sceneController->yFovFixed();
    // Since updates have just been disabled, the frame must go in through the overriding setter.
    _sceneController->setFrame_overrideDisabled(rotationFrame(_sceneController->frame(), from, to, fixed), true);
}

void HXWSceneRep::expandedDidRotateTransitionToSize(GFSize) {
    // During a free transform the rotation is only noted. Frame updates stay disabled until
    // freeTransformDidEnd picks up the flag.
    if (isFreeTransformInProgress()) {
        _sceneDidReceiveRotationLayoutDuringFreeTransform = true;
        return;
    }
    // Updates must be allowed again before the layout is invalidated, so that the frame for the
    // new size can be applied.
    if (_sceneController) _sceneController->setDisableFrameUpdate(false);
    if (RVDLayout* l = layout()) l->invalidate();
}

void HXWSceneRep::registerExpanded(OBRegistry& r) {
    using C = HXWSceneRep;
    // The unary plus turns each lambda into a plain function pointer. Parameters and return type
    // must fit the selector it is registered for, which is why there are separate versions for
    // each shape.
    auto ignoreSizes = +[](OBObject*, OBSel, GFSize, GFSize, double) {};
    auto ignoreSize = +[](OBObject*, OBSel, GFSize) {};
    auto nothing = +[](OBObject*, OBSel) {};
    auto nothingOnEnd = +[](OBObject*, OBSel, bool) {};
    // Answers the three questions about animating or fading the target and animation layers, each
    // of which passes an object.
    auto no = +[](OBObject*, OBSel, OBObject*) { return false; };
    auto noAtAll = +[](OBObject*, OBSel) { return false; };
    auto yesAtAll = +[](OBObject*, OBSel) { return true; };
    auto zero = +[](OBObject*, OBSel) { return int64_t(0); };
    auto zeroFor = +[](OBObject*, OBSel, int64_t) { return int64_t(0); };
    // Some selectors share a method: transformLayer uses animationLayer, and the plain size
    // transitions run the rotation code, so a change to one of those methods affects both names.
    // Selectors with a fixed answer or nothing to do get the small functions above.
    r.extend<C>()
        .exposed("isExpanded", &C::isExpanded)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("hostICC", &C::hostICC)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .function("expandedPanelStartsVisible", yesAtAll)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .function("expandedContentAllowDoubleTapZoom", noAtAll)
        .function("expandedAppearance", zero)
        .function("expandedAppearanceForPanel:", zeroFor)
        .exposed("expandedContentMinimumZoomScale", &C::expandedContentMinimumZoomScale)
        .exposed("expandedContentMaximumZoomScale", &C::expandedContentMaximumZoomScale)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("expandedDidAppearPreAnimation", &C::expandedDidAppearPreAnimation)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("expandableExpandedPresentationDidEnd", &C::expandableExpandedPresentationDidEnd)
        .function("willExitExpandedFreeTransformDidEnd:", nothingOnEnd)
        .function("didExitExpanded", nothing)
        .function("userInteractionDidTakePlace", nothing)
        .exposed("expandedRepController", &C::expandedRepController)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerWillPresent:", &C::animationControllerWillPresent)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("animationControllerSetupTarget:", &C::animationControllerSetupTarget)
        .exposed("animationControllerTeardownTarget:", &C::animationControllerTeardownTarget)
        .exposed("animationControllerDidAddContentAnimations:uniformTargetScale:", &C::animationControllerDidAddContentAnimations_uniformTargetScale)
        .function("shouldAnimateTargetLayer:", no)
        .function("shouldFadeOutAnimationLayer:", no)
        .function("shouldFadeInTargetLayer:", no)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("shadowAnimationLayerDestinationTransform:uniformTargetScale:", &C::shadowAnimationLayerDestinationTransform_uniformTargetScale)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("targetFrameForSource:", &C::targetFrameForSource)
        .exposed("reparentAnimationLayerIfBackedByView:", &C::reparentAnimationLayerIfBackedByView)
        .exposed("reparentTargetLayerIfBackedByView:", &C::reparentTargetLayerIfBackedByView)
        .exposed("shadowPath", &C::shadowPath)
        .function("freeTransformUseTracedShadowPath", noAtAll)
        .function("freeTransformInteractionEnabledOverride", yesAtAll)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .dispatched("replaceContentsFromRep:", &C::impl_replaceContentsFromRep)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .function("expandedWillAnimateRotationFromSize:toSize:duration:", ignoreSizes)
        .function("expandedDidAnimateRotationToSize:", ignoreSize)
        .exposed("p_targetExpandedSize", &C::p_targetExpandedSize)
        .exposed("imageCropAnimationController", &C::imageCropAnimationController)
        .exposed("p_reparentSceneView", &C::p_reparentSceneView);
}
