#include "app/textbook/widgets/viewport/HXWViewportRep.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "app/textbook/widgets/viewport/HXWViewportLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWViewportRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/Viewport/HXWViewportRep";

GFRect onDevicePixels(GFRect r) { return RVDRoundedRectForMainScreen(r); }
}  // namespace

// The arithmetic.

double HXWViewportRep::fadeSizeForViewScale(double viewScale) {
    return std::isfinite(viewScale) ? std::round(viewScale * kFadePointsPerScale) : 0;
}

GFEdgeInsets HXWViewportRep::contentInsets(double padding, double viewScale, bool expanded) {
    const double p = std::isfinite(padding * viewScale) ? padding * viewScale : 0;
    const double side = expanded && p < kExpandedSideMargin ? kExpandedSideMargin : p;
    return {GFFloat(p), GFFloat(side), GFFloat(p), GFFloat(side)};
}

double HXWViewportRep::viewScaleForFrameWidth(double frameWidth, double canvasWidth, double proposed, bool expanded) {
    if (!expanded || frameWidth == 0 || canvasWidth == 0) return proposed;
    const double fit = frameWidth / canvasWidth;
    return std::isfinite(fit) ? std::min(fit, 1.0) : proposed;
}

// Making.

Ref<OBObject> HXWViewportRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWViewportRep*>(made.get())) rep->setUp();
    return made;
}

// Only the rep made for the expanded presentation can be carried back by a pinch.
void HXWViewportRep::setUp() {
    if (!isExpanded()) return;
    OBObject* handler = hxwAsk<OBObject*>(hxwAsk<OBObject*>(pageController(), "widgetHost"), "freeTransformRepHandler");
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
}

HXWViewportRep::~HXWViewportRep() {
    for (const Ref<RVDRep>& child : childReps()) child->setParentRep(nullptr);
    if (_scrollableCanvasController && _scrollableCanvasController->delegate() == this) _scrollableCanvasController->setDelegate(nullptr);
}

HXWViewportLayout* HXWViewportRep::viewportLayout() const { return dynamic_cast<HXWViewportLayout*>(layout()); }

HXWViewportInfo* HXWViewportRep::viewportInfo() const { return dynamic_cast<HXWViewportInfo*>(info()); }

bool HXWViewportRep::isExpanded() const { return viewportLayout() && viewportLayout()->isExpanded(); }

RVDInteractiveCanvasController* HXWViewportRep::pageController() const {
    return canvas() ? dynamic_cast<RVDInteractiveCanvasController*>(canvas()->canvasController()) : nullptr;
}

OBObject* HXWViewportRep::hostICC() const { return pageController(); }

OBObject* HXWViewportRep::pageDelegate() const { return pageController() ? pageController()->delegate() : nullptr; }

double HXWViewportRep::pageViewScale() const { return canvas() ? canvas()->viewScale() : 1; }

bool HXWViewportRep::pageScrolling() const { return pageController() && pageController()->currentlyScrolling(); }

template <class R, class... A>
R HXWViewportRep::askPageDelegate(const char* selector, R fallback, A... args) const {
    OBObject* d = pageDelegate();
    return hxwAnswers(d, selector) ? obSend<R>(d, obSel(selector), args...) : fallback;
}

// Control hosting.

void HXWViewportRep::control_repWasAdded(OBObject*, OBObject* rep) {
    auto* control = dynamic_cast<HXWScrollableCanvasControlRep*>(rep);
    if (!control) return;
    if (_scrollableCanvasController && _scrollableCanvasController->delegate() == this) _scrollableCanvasController->setDelegate(nullptr);
    _scrollableCanvasController = Ref<HXWScrollableCanvasController>(control->scrollableCanvasController());
    if (!_scrollableCanvasController) return;
    _scrollableCanvasController->setUpdateCanvasSizeOnLayout(true);
    _scrollableCanvasController->setDelegate(this);
}

void HXWViewportRep::control_repWillBeRemoved(OBObject*, OBObject* rep) {
    auto* control = dynamic_cast<HXWScrollableCanvasControlRep*>(rep);
    if (!control || control->scrollableCanvasController() != _scrollableCanvasController.get()) return;
    if (_scrollableCanvasController) _scrollableCanvasController->setDelegate(nullptr);
    _scrollableCanvasController = nullptr;
}

void HXWViewportRep::viewScrollWillChange() {
    if (_scrollableCanvasController) _scrollableCanvasController->setRasterize(true);
}

void HXWViewportRep::viewScrollingEnded() {
    if (_scrollableCanvasController) _scrollableCanvasController->setRasterize(false);
}

void HXWViewportRep::expandedViewControllerWillPresent(OBObject*) {
    if (RVDInteractiveCanvasController* inner = _scrollableCanvasController ? _scrollableCanvasController->interactiveCanvasController() : nullptr)
        inner->endEditing();
}

// Pressable rep.

HXWPressableRepGestureTargetHandler* HXWViewportRep::pressableHandler() {
    if (!_pressableHandler && !_pressableHandlerAsked) {
        _pressableHandlerAsked = true;
        if (OBObject* pressHandler = hxwAsk<OBObject*>(pageController(), "pressHandlerForPressableReps")) {
            _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
            // Where the page lets widgets take touches, the inner canvas scrolls instead.
            _pressableHandler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
        }
    }
    return _pressableHandler.get();
}

UXLayer* HXWViewportRep::pressableAnimationLayer() {
    RVDScrollView* scroll = _scrollableCanvasController ? _scrollableCanvasController->scrollView() : nullptr;
    return scroll ? scroll->layer() : nullptr;
}

bool HXWViewportRep::wantsPressAnimation() { return hxwAsk<bool>(pressableHandler(), "widgetInteractionDisabledOnPage"); }

// Gestures.

bool HXWViewportRep::canHandleGesture(RVDGesture* gesture) {
    if (_freeTransformableHandler && _freeTransformableHandler->canHandleGesture(gesture)) return true;
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    return press && press->canHandleGesture(gesture);
}

bool HXWViewportRep::handleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    if (press && press->canHandleGesture(gesture)) return press->handleGesture(gesture);
    return _freeTransformableHandler && _freeTransformableHandler->handleGesture(gesture);
}

void HXWViewportRep::willBeginHandlingGesture(RVDGesture* gesture) {
    if (_freeTransformableHandler && gesture && gesture->gestureKind() == RVDFreeTransform)
        _freeTransformableHandler->willBeginHandlingGesture(gesture);
}

// Free transform.

OBObject* HXWViewportRep::freeTransformableHandler() { return _freeTransformableHandler.get(); }

OBObject* HXWViewportRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWViewportRep::isFreeTransformInProgress() const { return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress"); }

void HXWViewportRep::freeTransformWillBegin() {
    UXLayer* layer = pressableAnimationLayer();
    if (!layer) return;
    layer->removeAllAnimations();
    if (Ref<RVUColor> background = expandedBackgroundColor()) layer->setBackgroundColor(background->gfColor());
    layer->setMasksToBounds(true);
}

void HXWViewportRep::freeTransformDidEnd() {
    UXLayer* layer = pressableAnimationLayer();
    if (!layer) return;
    layer->setBackgroundColor(nullptr);
    layer->setMasksToBounds(false);
}

GFRect HXWViewportRep::rectForCompletion() const {
    const RVDLayout* l = layout();
    return l && l->geometry() ? l->geometry()->frame() : GFRectNull;
}

// Animation source and destination.

UXLayer* HXWViewportRep::animationLayer() {
    if (isFreeTransformInProgress())
        if (auto* l = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return l;
    return pressableAnimationLayer();
}

UXLayer* HXWViewportRep::targetLayer() {
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return animationLayer();
}

UXLayer* HXWViewportRep::shadowAnimationLayer() {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

GFAffineTransform HXWViewportRep::freeTransform() {
    return isFreeTransformInProgress() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform")
                                       : GFAffineTransformIdentity;
}

GFRect HXWViewportRep::ftcTargetFrame() {
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

OBObject* HXWViewportRep::animationController() {
    if (!_animationController) _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this));
    return _animationController.get();
}

void HXWViewportRep::animationControllerDidPresent(OBObject*) { _animationController = nullptr; }

OBObject* HXWViewportRep::expandedContentDrawableToPresent() { return viewportInfo(); }

// Expanded.

Ref<RVUColor> HXWViewportRep::expandedBackgroundColor() const {
    auto* root = dynamic_cast<HXDocumentRoot*>(hxwAsk<OBObject*>(pageController(), "documentRoot"));
    if (Ref<HXThemeProvider> theme = root ? root->themeProvider() : nullptr; theme && theme->forceThemeColors())
        return theme->backgroundColor();
    const HXWViewportInfo* viewport = viewportInfo();
    return HXWViewportInfo::fillColorOfShape(viewport ? viewport->backgroundShape() : nullptr,
                                             "-[HXWViewportRep expandedBackgroundColor]");
}

double HXWViewportRep::scaleForCenteredAutoRotateFromSize_toSize(GFSize, GFSize to) const {
    const HXWViewportInfo* viewport = viewportInfo();
    RVDInteractiveCanvasController* inner = _scrollableCanvasController ? _scrollableCanvasController->interactiveCanvasController() : nullptr;
    if (!viewport || !inner) return 1;
    const double canvasWidth = viewport->canvasSize().width;
    const double scale = std::min(to.width - 2 * viewport->contentPadding(), canvasWidth) / (canvasWidth * inner->viewScale());
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

void HXWViewportRep::expandedWillTransitionFromSize_toSize(GFSize, GFSize) {
    if (RVDInteractiveCanvasController* page = pageController()) page->setViewScale(1);
}

void HXWViewportRep::expandedDidTransitionToSize(GFSize) {
    if (HXWViewportLayout* l = viewportLayout()) {
        l->invalidate();
        l->invalidateChildren();
    }
}

void HXWViewportRep::expandedWillAnimateRotationFromSize_toSize_duration(GFSize, GFSize to, double) {
    expandedDidTransitionToSize(to);
    if (RVDInteractiveCanvasController* page = pageController()) page->layoutIfNeeded();
}

// Only where neither size class is compact does the expanded viewport go away.
bool HXWViewportRep::expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode(OBObject* controller, bool) const {
    auto* vc = dynamic_cast<UXViewController*>(controller);
    if (!vc) return false;
    Ref<UXTraitCollection> traits = vc->traitCollection();
    return traits && traits->horizontalSizeClass() != UXUserInterfaceSizeClassCompact &&
           traits->verticalSizeClass() != UXUserInterfaceSizeClassCompact;
}

// The scrollable canvas's questions.

GFSize HXWViewportRep::sizeOfCanvasForScrollableCanvasController(OBObject*) {
    const HXWViewportInfo* viewport = viewportInfo();
    return viewport ? viewport->canvasSize() : GFSizeZero;
}

std::vector<Ref<RVDInfo>> HXWViewportRep::scrollableCanvasController_infosToDisplayForViewport(OBObject*, GFRect) {
    HXWViewportInfo* viewport = viewportInfo();
    return viewport ? viewport->frameCanvasInfos() : std::vector<Ref<RVDInfo>>{};
}

GFEdgeInsets HXWViewportRep::contentInsetsForScrollableCanvasController(OBObject*) {
    const HXWViewportInfo* viewport = viewportInfo();
    return contentInsets(viewport ? viewport->contentPadding() : 0, pageViewScale(), isExpanded());
}

OBObject* HXWViewportRep::scrollableCanvasController_geometryProviderForLayout(OBObject*, OBObject*) { return layout(); }

// The page's own target first, then the one its delegate names, then the press.
OBObject* HXWViewportRep::scrollableCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    OBObject* d = pageDelegate();
    if (auto* target = dynamic_cast<RVDGestureTarget*>(d); target && target->canHandleGesture(dynamic_cast<RVDGesture*>(gesture)))
        return d;
    OBObject* named = askPageDelegate<OBObject*>("interactiveCanvasController:primaryTargetForGesture:", nullptr,
                                                 static_cast<OBObject*>(pageController()), gesture);
    if (named) return named;
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    return press && press->canHandleGesture(dynamic_cast<RVDGesture*>(gesture)) ? press : nullptr;
}

OBObject* HXWViewportRep::scrollableCanvasHost() { return hxwAsk<OBObject*>(pageController(), "scrollableCanvasHost"); }

bool HXWViewportRep::scrollableCanvasController_allowsEditMenuForRep(OBObject*, OBObject*) {
    return askPageDelegate<bool>("interactiveCanvasController:allowsEditMenuForRep:", true, static_cast<OBObject*>(pageController()),
                                 static_cast<OBObject*>(this));
}

bool HXWViewportRep::scrollableCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject* rep, OBObject* gesture) {
    return askPageDelegate<bool>("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:", true,
                                 static_cast<OBObject*>(pageController()), rep, gesture);
}

bool HXWViewportRep::scrollableCanvasController_allowsHyperlinkWithGesture_forRep(OBObject*, OBObject* gesture, OBObject* rep) {
    const char* selector = "interactiveCanvasController:allowsHyperlinkWithGesture:forRep:";
    if (hxwAnswers(pageDelegate(), selector))
        return askPageDelegate<bool>(selector, true, static_cast<OBObject*>(pageController()), gesture, rep);
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    return g && g->gestureKind() == RVWPImmediateSingleTap;
}

double HXWViewportRep::contentsScaleForScrollableCanvasController(OBObject*) { return canvas() ? canvas()->contentsScale() : 1; }

bool HXWViewportRep::allowSelectionPopover() {
    return askPageDelegate<bool>("allowSelectionPopoverForInteractiveCanvasController:", true, static_cast<OBObject*>(pageController()));
}

Ref<OBObject> HXWViewportRep::scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* field, OBObject* rep,
                                                                                         OBObject* gesture) {
    return askPageDelegate<Ref<OBObject>>("actionForHyperlink:inRep:gesture:", nullptr, field, rep, gesture);
}

OBObject* HXWViewportRep::expandedViewController() const {
    OBObject* d = pageDelegate();
    return d && obIsKindOfClass(d, obClassNamed("HXWVynExpandedViewController")) ? d : nullptr;
}

OBObject* HXWViewportRep::modelViewControllerProviderForScrollableCanvasController(OBObject*) {
    OBObject* expanded = expandedViewController();
    return expanded ? hxwAsk<OBObject*>(hxwAsk<OBObject*>(expanded, "delegate"), "modelViewControllerProviderForPreviewController:",
                                        static_cast<OBObject*>(nullptr))
                    : nullptr;
}

// A link inside the expanded viewport closes it at once and the document view follows the link.
void HXWViewportRep::scrollableCanvasController_followModelLink(OBObject*, OBObject* link) {
    OBObject* expanded = expandedViewController();
    if (!expanded) return;
    Ref<OBObject> documentView(hxwAsk<OBObject*>(expanded, "delegate"));
    hxwTell(expanded, "dismissExpandedImmediate");
    hxwTell(documentView.get(), "followLink:animated:", link, false);
}

OBObject* HXWViewportRep::bookNavigatorForScrollableCanvasController(OBObject*) {
    return hxwAsk<OBObject*>(pageController(), "bookNavigator");
}

OBObject* HXWViewportRep::documentNavigatorForScrollableCanvasController(OBObject*) {
    return hxwAsk<OBObject*>(pageController(), "documentNavigator");
}

void HXWViewportRep::scrollableCanvasController_customizeLayerHost(OBObject*, OBObject* host) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    hxwTell(host, "setUserInteractionEnabled:", !press || press->widgetInteractionEnabled());
}

double HXWViewportRep::scrollableCanvasController_viewScaleForFrameSize_withScale(OBObject*, GFSize frame, double scale) const {
    const HXWViewportInfo* viewport = viewportInfo();
    return viewScaleForFrameWidth(frame.width, viewport ? viewport->canvasSize().width : 0, scale, isExpanded());
}

double HXWViewportRep::scrollableCanvasController_minViewScaleForFrameSize(OBObject* c, GFSize frame) const {
    return scrollableCanvasController_viewScaleForFrameSize_withScale(c, frame, 1);
}

double HXWViewportRep::scrollableCanvasController_maxViewScaleForFrameSize(OBObject*, GFSize) const {
    return isExpanded() ? kMaxExpandedViewScale : 1;
}

// The border and the fades.

UXLayer* HXWViewportRep::strokeLayerForScrollableCanvasController(OBObject*) {
    _strokeLayer = makeStrokeLayer();
    return _strokeLayer.get();
}

UXLayer* HXWViewportRep::maskLayerForScrollableCanvasController(OBObject*) {
    _maskLayer = makeMaskLayer();
    return _maskLayer.get();
}

// The box's outline at the page's scale, turned and flipped with the widget, stroked on no fill.
Ref<UXLayer> HXWViewportRep::makeStrokeLayer() const {
    const HXWViewportInfo* viewport = viewportInfo();
    RVDStroke* stroke = viewport ? viewport->stroke() : nullptr;
    const RVDShapeInfo* shape = viewport ? viewport->backgroundShape() : nullptr;
    if (!stroke || stroke->isNullStroke() || !shape || !shape->pathSource() || isExpanded() || !layout() || !layout()->geometry())
        return nullptr;
    const double s = pageViewScale();
    Ref<RVDBezierPath> path = shape->pathSource()->bezierPath()->pathByApplyingTransform(GFAffineTransformMakeScale(GFFloat(s), GFFloat(s)));
    Ref<RVDNoDefaultImplicitActionShapeLayer> layer = RVDNoDefaultImplicitActionShapeLayer::make();
    layer->setPath(path->gfPath());
    layer->setFillColor(nullptr);
    GFAffineTransform turn = viewport->geometry() ? viewport->geometry()->transform() : GFAffineTransformIdentity;
    turn.tx = turn.ty = 0;
    layer->setAffineTransform(turn);
    const GFSize size = layout()->geometry()->size();
    const GFSize scaled{GFFloat(size.width * s), GFFloat(size.height * s)};
    layer->setBounds(onDevicePixels({{0, 0}, scaled}));
    layer->setPosition({scaled.width / 2, scaled.height / 2});
    if (obClassNameOf(stroke) != "RVDStroke")
        OB_REPORT(kSource, "don't know how to handle a stroke that can't be applied to a layer");
    layer->setStrokeColor(stroke->color() ? stroke->color()->gfColor() : nullptr);
    layer->setLineWidth(GFFloat(stroke->width() * s));
    return layer;
}

// The inner content cut to the box's outline, fading out over f points at the top and bottom of the padded area.
Ref<UXLayer> HXWViewportRep::makeMaskLayer() const {
    const HXWViewportInfo* viewport = viewportInfo();
    const RVDShapeInfo* shape = viewport ? viewport->backgroundShape() : nullptr;
    if (isExpanded() || !shape || !shape->pathSource() || !layout() || !layout()->geometry()) return nullptr;
    const double s = pageViewScale();
    Ref<GFPath> outline = shape->pathSource()->bezierPath()->pathByApplyingTransform(GFAffineTransformMakeScale(GFFloat(s), GFFloat(s)))->gfPath();
    const GFFloat f = GFFloat(fadeSizeForViewScale(s));
    const GFSize size = layout()->geometry()->size();
    const GFFloat w = GFFloat(size.width * s), h = GFFloat(size.height * s), p = GFFloat(viewport->contentPadding() * s);
    const GFRect bounds = onDevicePixels({{-p, -p}, {w, h}});
    if (!(bounds.size.width >= 1 && bounds.size.height >= 1)) return nullptr;
    const GFFloat v = std::max(p, GFFloat(0));
    Ref<GFContext> context = GFContext::makeBitmap(bounds.size, 1);
    context->addPath(*outline);
    context->clip();
    GFRect band = outline->boundingBox();
    band = onDevicePixels({{band.origin.x, band.origin.y + v}, {band.size.width, band.size.height - 2 * v}});
    const GFFloat top = band.origin.y, bottom = band.origin.y + band.size.height;
    Ref<GFGradient> fade = GFGradient::makeWithColors({GFColor::makeRGB(0, 0, 0, 0), GFColor::makeRGB(0, 0, 0, 1)});
    if (f > 0 && fade) {
        context->saveGState();
        context->clipToRect({{band.origin.x, top}, {band.size.width, std::min(f, band.size.height)}});
        context->drawLinearGradient(*fade, {0, top}, {0, top + f}, 0);
        context->restoreGState();
        context->saveGState();
        context->clipToRect({{band.origin.x, bottom - std::min(f, band.size.height)}, {band.size.width, std::min(f, band.size.height)}});
        context->drawLinearGradient(*fade, {0, bottom}, {0, bottom - f}, 0);
        context->restoreGState();
    }
    context->setFillColorRGBA(0, 0, 0, 1);
    if (band.size.height > 2 * f) context->fillRect({{band.origin.x, top + f}, {band.size.width, band.size.height - 2 * f}});
    Ref<UXLayer> mask = UXLayer::make();
    mask->setFrame(bounds);
    mask->setContents(context->makeImage());
    return mask;
}

void HXWViewportRep::obRegister(OBRegistry& r) {
    using C = HXWViewportRep;
    r.def<C, RVDContainerRep>("HXWViewportRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .adopts(HXWScrollableCanvasControllerDelegateProtocol)
        .adopts("RVDContainerRep")
        .adopts("HXWControlHosting")
        .adopts("HXWExpandedRep")
        .adopts("HXWExpandableRep")
        .adopts("HXAnimationControllerObserver")
        .adopts(HXWPressableRepProtocol)
        .adopts("RVDGestureTarget")
        .adopts("HXWExpandedViewControllerPresentationObserver")
        .adopts("HXWFreeTransformableRep")
        .ivar("_scrollableCanvasController", &C::_scrollableCanvasController)
        .exposed("scrollableCanvasController", &C::scrollableCanvasController)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("expandedViewControllerWillPresent:", &C::expandedViewControllerWillPresent)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("shadowPath", &C::shadowPath)
        .exposed("freeTransformUseTracedShadowPath", &C::yes)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("shouldAnimateTargetLayer:", &C::shouldAnimateTargetLayer)
        .exposed("shouldFadeOutAnimationLayer:", &C::shouldFadeOutAnimationLayer)
        .exposed("shouldFadeInTargetLayer:", &C::shouldFadeInTargetLayer)
        .exposed("shouldAnimateToFit", &C::shouldAnimateToFit)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("canExpand", &C::canExpand)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedContentAllowPinchZoom", &C::no)
        .exposed("expandedContentAllowDoubleTapZoom", &C::no)
        .exposed("expandedAppearanceForPanel:", &C::expandedAppearanceForPanel)
        .exposed("expandedBackgroundColor", &C::expandedBackgroundColor)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillTransitionFromSize_toSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidTransitionToSize)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::expandedWillAnimateRotationFromSize_toSize_duration)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::ignoreSizes)
        .exposed("expandedDidRotateTransitionToSize:", &C::ignoreSize)
        .exposed("expandedDidAnimateRotationToSize:", &C::ignoreSize)
        .exposed("expandedShouldDismissOnChangeFromSizeClassPairWithController:flowMode:",
                 &C::expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode)
        .exposed("sizeOfCanvasForScrollableCanvasController:", &C::sizeOfCanvasForScrollableCanvasController)
        .exposed("infosChangeForViewportChangeInScrollableCanvasController:", &C::infosChangeForViewportChangeInScrollableCanvasController)
        .exposed("scrollableCanvasController:infosToDisplayForViewport:", &C::scrollableCanvasController_infosToDisplayForViewport)
        .exposed("contentInsetsForScrollableCanvasController:", &C::contentInsetsForScrollableCanvasController)
        .exposed("scrollableCanvasController:geometryProviderForLayout:", &C::scrollableCanvasController_geometryProviderForLayout)
        .exposed("scrollableCanvasController:expandBoundsForHitTesting:", &C::scrollableCanvasController_expandBoundsForHitTesting)
        .exposed("scrollableCanvasController:primaryTargetForGesture:", &C::scrollableCanvasController_primaryTargetForGesture)
        .exposed("scrollableCanvasHost", &C::scrollableCanvasHost)
        .exposed("strokeLayerForScrollableCanvasController:", &C::strokeLayerForScrollableCanvasController)
        .exposed("maskLayerForScrollableCanvasController:", &C::maskLayerForScrollableCanvasController)
        .exposed("scrollableCanvasController:allowsEditMenuForRep:", &C::scrollableCanvasController_allowsEditMenuForRep)
        .exposed("scrollableCanvasController:shouldBeginEditingHXWPRep:withGesture:",
                 &C::scrollableCanvasController_shouldBeginEditingHXWPRep_withGesture)
        .exposed("scrollableCanvasController:allowsHyperlinkWithGesture:forRep:",
                 &C::scrollableCanvasController_allowsHyperlinkWithGesture_forRep)
        .exposed("contentsScaleForScrollableCanvasController:", &C::contentsScaleForScrollableCanvasController)
        .exposed("deferViewCreationForScrollableCanvasController:", &C::deferViewCreationForScrollableCanvasController)
        .exposed("allowSelectionPopover", &C::allowSelectionPopover)
        .exposed("scrollableCanvasController:actionForHyperlink:inRep:gesture:",
                 &C::scrollableCanvasController_actionForHyperlink_inRep_gesture)
        .exposed("modelViewControllerProviderForScrollableCanvasController:", &C::modelViewControllerProviderForScrollableCanvasController)
        .exposed("scrollableCanvasController:followModelLink:", &C::scrollableCanvasController_followModelLink)
        .exposed("bookNavigatorForScrollableCanvasController:", &C::bookNavigatorForScrollableCanvasController)
        .exposed("documentNavigatorForScrollableCanvasController:", &C::documentNavigatorForScrollableCanvasController)
        .exposed("isRelatedCanvasScrollingForScrollableCanvasController:", &C::isRelatedCanvasScrollingForScrollableCanvasController)
        .exposed("scrollableCanvasController:customizeLayerHost:", &C::scrollableCanvasController_customizeLayerHost)
        .exposed("centeredInScrollViewForScrollableCanvasController:", &C::centeredInScrollViewForScrollableCanvasController)
        .exposed("maintainScrollOffsetInFrameChangeForScrollableCanvasController:",
                 &C::maintainScrollOffsetInFrameChangeForScrollableCanvasController)
        .exposed("scrollableCanvasController:allowsPinchZoomForFrameSize:", &C::scrollableCanvasController_allowsPinchZoomForFrameSize)
        .exposed("scrollableCanvasControllerShouldShowScaleFeedback:", &C::scrollableCanvasControllerShouldShowScaleFeedback)
        .exposed("scrollableCanvasController:viewScaleForFrameSize:withScale:",
                 &C::scrollableCanvasController_viewScaleForFrameSize_withScale)
        .exposed("scrollableCanvasController:minViewScaleForFrameSize:", &C::scrollableCanvasController_minViewScaleForFrameSize)
        .exposed("scrollableCanvasController:maxViewScaleForFrameSize:", &C::scrollableCanvasController_maxViewScaleForFrameSize);
}
