// HXWGalleryRep: the pinch that lifts the current picture between the page and the expanded view, the crop
// window the expand and collapse animations play through, and the hand-over of a page between two gallery reps.

#include "app/textbook/widgets/gallery/HXWGalleryRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasController.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

// Carries a gallery rep through a pinch and the expand or collapse animation.
// freeTransformWillBegin pauses the current picture's layer updates, brings the source gallery to
// the same page and builds the crop controller; the animation hooks renew its target, add its
// animations and take it down, and freeTransformDidEnd cleans up after a pinch. The layer,
// transform and shadow getters answer from the free transform controller while a pinch runs, and
// several fall back to the crop controller or a neutral value otherwise. The selector names
// registered at the end are how callers reach these methods by message.
OB_REGISTERS_FN(obRegisterHXWGalleryRepFreeTransform);

namespace {
// The window lands in the first half of the transition, the corners change in the second.
constexpr double kCropDurationScale = 0.5;
}  // namespace

void HXWGalleryRep::setUpFreeTransform() {
    OBObject* handler = hxwAsk<OBObject*>(hxwAsk<OBObject*>(hostICC(), "widgetHost"), "freeTransformRepHandler");
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
}

// The handler is part of the test, so a free transform gesture that arrives before
// setUpFreeTransform has made one answers false and is not forwarded.
bool HXWGalleryRep::isFreeTransformGesture(RVDGesture* gesture) const {
    return gesture && gesture->gestureKind() == RVDFreeTransform && _freeTransformableHandler;
}

void HXWGalleryRep::willBeginHandlingGesture(RVDGesture* gesture) {
    if (isFreeTransformGesture(gesture)) hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

OBObject* HXWGalleryRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWGalleryRep::isFreeTransformInProgress() const {
    return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress");
}

bool HXWGalleryRep::isExpandedPresentation() const {
    const HXWGalleryLayout* layout = galleryLayout();
    return layout && layout->isExpanded();
}

// The item the reader is on, by the stage's page.
RVDRep* HXWGalleryRep::imageRepForItemIndex(uint64_t item) const {
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWGalleryItem* it = gallery ? gallery->itemAtIndex(item) : nullptr;
    const auto* info = it ? reinterpret_cast<const RVDInfo*>(it->imageInfo()) : nullptr;
    if (!info) return nullptr;
    RVDInteractiveCanvasController* stage = _stageCanvasController ? _stageCanvasController->interactiveCanvasController() : nullptr;
    // The stage's own canvas is asked first. Only when it has no rep for the picture, and the
    // layout zooms, is the item's separate zoomable canvas tried, since a zoomable picture can
    // live there instead.
    if (RVDRep* rep = stage ? stage->repForInfo(info) : nullptr) return rep;
    const HXWGalleryLayout* layout = galleryLayout();
    HXWZoomableCanvasController* zoomable = layout && layout->useZoom() ? zoomableCanvasControllerForItemIndex(item) : nullptr;
    RVDInteractiveCanvasController* icc = zoomable ? zoomable->interactiveCanvasController() : nullptr;
    return icc ? icc->repForInfo(info) : nullptr;
}

RVDRep* HXWGalleryRep::currentImageRep() const { return imageRepForItemIndex(currentPage()); }

void HXWGalleryRep::freeTransformWillBegin() {
    // Paired with the resume in freeTransformDidEnd, which looks the rep up again by the current
    // page instead of keeping this one.
    hxwTell(currentImageRep(), "pauseLayerUpdates");
    // Expanded, the page behind comes to this picture first, so the pinch closes onto it.
    HXWGalleryRep* source = sourceGalleryRep();
    if (source) source->p_updateToPageIndex_usingCachedImagedFromRep(stagePage(), this);
    // With no source gallery the destination is null, so the window opens onto the whole picture
    // with square corners.
    setUpCropAnimationWithDestination(source);
}

void HXWGalleryRep::freeTransformDidEnd() {
    if (_stageCanvasController) _stageCanvasController->setPadInfos(true);
    tearDownCropAnimation();
    hxwTell(currentImageRep(), "resumeLayerUpdatesAndLayoutImmediately");
}

void HXWGalleryRep::p_updateToPageIndex_usingCachedImagedFromRep(uint64_t page, OBObject* otherRep) {
    // An object of another class, or null, still lets the page change; only the borrowing of its
    // picture below is skipped.
    auto* other = dynamic_cast<HXWGalleryRep*>(otherRep);
    HXWGalleryLayout* layout = galleryLayout();
    if (!layout || page >= layout->numberOfStagePages()) return;
    // Done before the stage is looked at, so the layout has the new item even when there is no
    // stage canvas yet and the page is only noted in _pendingPage.
    layout->updateCurrentItemIndex(page);
    if (!_stageCanvasController) {
        _pendingPage = page;
    } else {
        _stageCanvasController->setPadInfos(false);
        _stageCanvasController->setPageIndex_animated(page, false);
        RVDInteractiveCanvasController* icc = _stageCanvasController->interactiveCanvasController();
        // The lookup below finds a rep only if the canvas has one for the new page, so the page
        // change has to be laid out first.
        if (icc) icc->layoutIfNeeded();
        RVDRep* mine = imageRepForItemIndex(page);
        RVDRep* theirs = other ? other->imageRepForItemIndex(page) : nullptr;
        if (mine && theirs)
            if (Ref<OBObject> cached = hxwAsk<Ref<OBObject>>(theirs, "newCachedSizedImage")) {
                // The other rep's sized picture is handed over first, then this rep is told to
                // make its own in the background, so the page need not wait for that work.
                hxwTell(mine, "useCachedSizedImage:", cached.get());
                hxwTell(mine, "generateSizedImageOnBackgroundThread");
            }
        if (icc) icc->layoutIfNeeded();
        moveStripToItem(page);
    }
    // Runs with or without a stage, so the host canvas takes up the layout's changed current item
    // before this returns.
    if (auto* host = dynamic_cast<RVDInteractiveCanvasController*>(hostICC())) host->layoutIfNeeded();
}

// Crop window.

void HXWGalleryRep::setUpCropAnimationWithDestination(HXWGalleryRep* destination) {
    const HXWGalleryLayout* layout = galleryLayout();
    const HXWGalleryItem* item = currentItem();
    RVDRep* image = currentImageRep();
    UXLayer* contents = image ? image->layer() : nullptr;
    // A return here leaves an existing crop controller as it was, and a missing one missing; the
    // getters and hooks therefore test for null.
    if (!layout || !item || !contents) return;
    // Contents rectangles are fractions of the picture, so {0, 0, 1, 1} is all of it.
    const GFRect targetRect = destination ? destination->contentsRectForItem(item) : GFRect{{0, 0}, {1, 1}};
    const HXWGalleryLayout* other = destination ? destination->galleryLayout() : nullptr;
    // The layout's radius is in canvas units and each gallery has its own view scale: a radius of
    // 8 at a view scale of 1.5 becomes 12. Without a destination the radius is 0.
    const double targetRadius = other && destination->canvas() ? other->stageCornerRadius() * destination->canvas()->viewScale() : 0.0;
    if (HXWImageCropAnimationController* crop = _imageCropAnimationController.get()) {
        // Renewed when the pinch lets go towards the other view.
        if (!destination) return;
        // Only the target changes on a later call. The source window, source radius and wrapper
        // layer stay as the first call set them, so a running transition keeps its starting point.
        crop->setTargetContentsRect(targetRect);
        crop->setTargetCornerRadius(targetRadius);
        return;
    }
    Ref<HXWImageCropAnimationController> crop = HXWImageCropAnimationController::makeWithImageContentLayer(contents);
    crop->setSourceContentsRect(contentsRectForItem(item));
    crop->setSourceCornerRadius(layout->stageCornerRadius() * (canvas() ? canvas()->viewScale() : 1));
    crop->setTargetContentsRect(targetRect);
    crop->setTargetCornerRadius(targetRadius);
    crop->setCropDurationScale(kCropDurationScale);
    crop->setCornerRadiusDurationScale(kCropDurationScale);
    crop->setupWrapperLayer();
    // Stored once fully set up. From here animationLayer can answer with the wrapper, and further
    // calls only retarget.
    _imageCropAnimationController = std::move(crop);
}

void HXWGalleryRep::tearDownCropAnimation() {
    // The wrapper is taken down while the controller still exists; dropping the reference first
    // would leave nothing to do it with. A repeated call finds null and does nothing.
    if (_imageCropAnimationController) _imageCropAnimationController->teardownWrapperLayer();
    _imageCropAnimationController = nullptr;
}

void HXWGalleryRep::animationControllerSetupTarget(OBObject* controller) {
    setUpCropAnimationWithDestination(dynamic_cast<HXWGalleryRep*>(hxwAsk<OBObject*>(controller, "destination")));
}

void HXWGalleryRep::animationControllerTeardownTarget(OBObject*) {
    // During a pinch the crop must outlive the animation controller, because the gesture still
    // shows it; freeTransformDidEnd takes it down then.
    if (!isFreeTransformInProgress()) tearDownCropAnimation();
}

void HXWGalleryRep::animationControllerDidAddContentAnimations_uniformTargetScale(OBObject* controller, double scale) {
    if (_imageCropAnimationController)
        _imageCropAnimationController->addAnimationWithDuration_targetScale(hxwAsk<double>(controller, "animationDuration"), scale);
}

// Animation source and destination.

UXLayer* HXWGalleryRep::animationLayer() const {
    // The layer lifted by the pinch wins. If the controller has none, or no pinch runs, the crop
    // wrapper is used, and null means there is nothing to animate.
    if (isFreeTransformInProgress())
        if (auto* lifted = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return lifted;
    return _imageCropAnimationController ? _imageCropAnimationController->wrapperLayer() : nullptr;
}

UXLayer* HXWGalleryRep::shadowAnimationLayer() const {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

GFAffineTransform HXWGalleryRep::freeTransform() const {
    return isFreeTransformInProgress() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform") : GFAffineTransformIdentity;
}

UXLayer* HXWGalleryRep::targetLayer() const {
    // A pinch that has not passed its threshold gets no target layer; outside a pinch the current
    // picture's layer is answered directly.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    RVDRep* image = currentImageRep();
    return image ? image->layer() : nullptr;
}

GFRect HXWGalleryRep::ftcTargetFrame() const {
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

// Both rectangles are fractions of a layer of size b. For b 200 × 100, a source of (0.05, 0.2,
// 0.5, 0.5) becomes (10, 20, 100, 50) with its middle at (60, 45). A target of the whole layer
// then gives a move by (40, 5), a scale of 2 both ways and a last move of 0.
GFAffineTransform HXWGalleryRep::cropShadowTransform(GFRect source, GFRect target, GFSize b) {
    const auto inLayer = [b](GFRect r) {
        return GFRect{{r.origin.x * b.width, r.origin.y * b.height}, {r.size.width * b.width, r.size.height * b.height}};
    };
    const GFRect from = inLayer(source), to = inLayer(target);
    // The source sides are divisors below. Writing the test as not greater than 0 also catches
    // NaN, which a plain comparison with <= would let through.
    if (!(from.size.width > 0) || !(from.size.height > 0) || !std::isfinite(to.size.width) || !std::isfinite(to.size.height))
        return GFAffineTransformIdentity;
    const GFPoint mid{b.width / 2, b.height / 2};
    // The order matters: the source's middle goes to the layer's middle, the scale then acts about
    // that point, and the last move carries it to the target's middle. Points are measured from
    // the layer's centre, as layer transforms are with a central anchor.
    GFAffineTransform t = GFAffineTransformMakeTranslation(mid.x - GFRectGetMidX(from), mid.y - GFRectGetMidY(from));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(to.size.width / from.size.width, to.size.height / from.size.height));
    return GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(GFRectGetMidX(to) - mid.x, GFRectGetMidY(to) - mid.y));
}

GFAffineTransform HXWGalleryRep::shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject*, double) const {
    const HXWImageCropAnimationController* crop = _imageCropAnimationController.get();
    UXLayer* shadow = shadowAnimationLayer();
    if (!crop || !shadow) return GFAffineTransformIdentity;
    GFAffineTransform t = cropShadowTransform(crop->sourceContentsRect(), crop->targetContentsRect(), shadow->bounds().size);
    // The shadow's original transform is applied after the crop's, and only if the controller
    // answers that message.
    if (OBObject* ftc = freeTransformController(); ftc && hxwAnswers(ftc, "originalShadowTransform"))
        t = GFAffineTransformConcat(t, hxwAsk<GFAffineTransform>(ftc, "originalShadowTransform"));
    return t;
}

OBObject* HXWGalleryRep::shadowPath() const {
    const HXWGalleryItem* item = currentItem();
    // Needs an opaque item and a crop controller; otherwise the path is null. For items that are
    // not opaque freeTransformUseTracedShadowPath answers true instead.
    Ref<RVDBezierPath> source = item && item->isOpaque() && _imageCropAnimationController ? _imageCropAnimationController->sourceShadowPath() : nullptr;
    // The member keeps the path alive behind the raw pointer returned, which the next call may
    // replace.
    _shadowPath = source ? source->gfPath() : nullptr;
    return _shadowPath.get();
}

bool HXWGalleryRep::freeTransformUseTracedShadowPath() const {
    const HXWGalleryItem* item = currentItem();
    // No current item counts as not opaque, so the answer is then true.
    return !(item && item->isOpaque());
}

GFRect HXWGalleryRep::rectForCompletion() const {
    RVDRep* image = currentImageRep();
    const RVDLayout* layout = image ? image->layout() : nullptr;
    // A missing rep, layout or geometry gives the null rectangle, which a caller can tell from an
    // empty frame at the origin.
    return layout && layout->geometry() ? layout->geometry()->frame() : GFRectNull;
}

void obRegisterHXWGalleryRepFreeTransform(OBRegistry& r) {
    using C = HXWGalleryRep;
    // The strings are matched at run time, so changing one breaks its callers without a compile
    // error. Two of them, transformLayer and animationLayer, share one method, and a change to it
    // reaches both.
    r.extend<C>()
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("isExpanded", &C::isExpandedPresentation)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("shadowPath", &C::shadowPath)
        .exposed("freeTransformUseTracedShadowPath", &C::freeTransformUseTracedShadowPath)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("shadowAnimationLayerDestinationTransform:uniformTargetScale:", &C::shadowAnimationLayerDestinationTransform_uniformTargetScale)
        .exposed("shouldFadeOutAnimationLayer:", &C::no)
        .exposed("shouldFadeInTargetLayer:", &C::no)
        .exposed("animationControllerSetupTarget:", &C::animationControllerSetupTarget)
        .exposed("animationControllerTeardownTarget:", &C::animationControllerTeardownTarget)
        .exposed("animationControllerDidAddContentAnimations:uniformTargetScale:",
                 &C::animationControllerDidAddContentAnimations_uniformTargetScale)
        .exposed("imageCropAnimationController", &C::imageCropAnimationController)
        .exposed("p_updateToPageIndex:usingCachedImagedFromRep:", &C::p_updateToPageIndex_usingCachedImagedFromRep);
}
