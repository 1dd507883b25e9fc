#pragma once
// The stage of an interactive image: a content canvas the picture zooms and
// scrolls on, under a container canvas that does not zoom, where the widget
// keeps its placards at their size. Each canvas has its own canvas controller.
// It draws into bare layers through two clipping-layer hosts until it is asked
// for views; then a container view holds the background view, the scroll view
// with the content canvas and the container canvas on top. The delegate
// (HXWOverlayableZoomableCanvasControllerDelegate, by message, not held)
// gives the content size, both info lists, the insets that bound scrolling and
// the gesture targets; points go between the canvases through the conversions
// here, which use a running zoom's end so overlays land where the content will.
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <vector>

class HXWClippingLayerHost;
class HXWOverlayableZoomableBackgroundView;
class OBRegistry;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;
class RVKScrollView;
class UXGestureRecognizer;
class UXLayer;
class UXView;
class UXViewController;

class HXWOverlayableZoomableCanvasController : public OBObject {
public:
    // "initWithFrame:documentRoot:delegate:" (the frame is not used); "init" passes none.
    static Ref<HXWOverlayableZoomableCanvasController> makeWithFrame_documentRoot_delegate(GFRect frame, OBObject* documentRoot,
                                                                                          OBObject* delegate);
    static Ref<HXWOverlayableZoomableCanvasController> make() { return makeWithFrame_documentRoot_delegate(GFRectZero, nullptr, nullptr); }
    ~HXWOverlayableZoomableCanvasController() override;

    bool createLayerHostIfNeededWithFrame(GFRect frame);  // "createLayerHostIfNeededWithFrame:"
    bool createViewIfNeededWithFrame(GFRect frame);       // "createViewIfNeededWithFrame:"
    void setNaturalFrame_scale(GFRect frame, double scale);  // "setNaturalFrame:scale:"
    // "setViewScale:contentOffset:animationDuration:completion:": the content's zoom within the stage and its
    // offset in content bounds points, clamped by the delegate's insets.
    void setViewScale_contentOffset_animationDuration_completion(double scale, GFPoint offset, double duration,
                                                                 std::function<void(bool)> completion);

    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate);  // "setDelegate:": then re-read
    OBObject* documentRoot() const noexcept { return _documentRoot.get(); }
    RVDInteractiveCanvasController* scrollContainerICC() const noexcept { return _scrollContainerICC.get(); }
    RVDInteractiveCanvasController* scrollContentICC() const noexcept { return _scrollContentICC.get(); }
    HXWClippingLayerHost* containerClippingLayerHost() const noexcept { return _containerClippingLayerHost.get(); }
    HXWClippingLayerHost* contentClippingLayerHost() const noexcept { return _contentClippingLayerHost.get(); }
    RVKScrollView* scrollView() const noexcept { return _scrollView.get(); }
    HXWOverlayableZoomableBackgroundView* backgroundView() const noexcept { return _backgroundView.get(); }
    UXLayer* containerLayer() const noexcept { return _containerLayer.get(); }
    GFRect naturalFrame() const noexcept { return _naturalFrame; }
    double uniformScale() const noexcept { return _uniformScale; }
    double contentScale() const noexcept { return _contentScale; }
    GFRect targetVisibleRect() const noexcept { return _targetVisibleRect; }

    UXView* view() const noexcept;                         // "view": the container view
    UXViewController* viewController() const noexcept;     // "viewController"
    UXLayer* layer() const noexcept;                       // "layer"
    GFRect frame() const noexcept;                         // "frame"
    UXLayer* alternateLayerForView() const noexcept;       // "alternateLayerForView"
    GFEdgeInsets contentInset() const;                     // "contentInset"
    void setContentInset(GFEdgeInsets inset);              // "setContentInset:"
    bool isScrollEnabled() const;                          // "isScrollEnabled"
    void setScrollEnabled(bool enabled);                   // "setScrollEnabled:"
    bool isDragging() const;                               // "isDragging"
    GFPoint contentOffset() const;                         // "contentOffset": in content bounds points
    GFRect contentViewFrame() const;                       // "contentViewFrame"
    GFAffineTransform contentViewTransform() const;        // "contentViewTransform"
    bool allowsPinchZoom() const;                          // "allowsPinchZoom"
    void setAllowsPinchZoom(bool allow);                   // "setAllowsPinchZoom:"
    bool isZooming() const noexcept { return _zooming; }   // "isZooming"
    bool isZoomedOut() const;                              // "isZoomedOut"
    bool rasterize() const noexcept { return _rasterize; }
    void setRasterize(bool rasterize);                     // "setRasterize:"
    UXLayer* backgroundLayer() const noexcept { return _backgroundLayer.get(); }
    void setBackgroundLayer(UXLayer* layer);               // "setBackgroundLayer:"
    void setupImmediatePressGesture();                     // "setupImmediatePressGesture"
    UXGestureRecognizer* immediatePressGesture() const noexcept { return _immediatePressGesture.get(); }
    void updateContainerInfosToDisplay();                  // "updateContainerInfosToDisplay"

    GFPoint unscaledContainerPointFromUnscaledContentPoint(GFPoint p) const;  // "unscaledContainerPointFromUnscaledContentPoint:"
    GFPoint scaledContainerPointFromUnscaledContentPoint(GFPoint p) const;    // "scaledContainerPointFromUnscaledContentPoint:"
    GFRect unscaledContentRectFromUnscaledContainerRect(GFRect r) const;      // "unscaledContentRectFromUnscaledContainerRect:"
    GFRect scaledContentRectFromUnscaledContainerRect(GFRect r) const;        // "scaledContentRectFromUnscaledContainerRect:"

    void invalidateLayers();      // "invalidateLayers"
    void teardownController();    // "teardownController"
    void teardownView();          // "teardownView"
    void screenScaleDidChange();  // "screenScaleDidChange"

    // Answers to both canvas controllers.
    bool yes() const { return true; }
    OBObject* interactiveCanvasController_layoutGeometryProviderForLayout(OBObject* icc, OBObject* layout);
    Ref<OBObject> interactiveCanvasController_primaryTargetForGesture(OBObject* icc, OBObject* gesture);
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* icc, const std::string& protocol, OBObject* rep);
    GFRect interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect bounds);
    bool interactiveCanvasControllerShouldResampleImages(OBObject* icc);
    bool interactiveCanvasController_allowsEditMenuForRep(OBObject* icc, OBObject* rep);
    UXView* visibleBoundsClipViewForInteractiveCanvasController(OBObject* icc);
    std::vector<Ref<OBObject>> additionalGestureTargetsForInteractiveCanvasController_gesture(OBObject* icc, OBObject* gesture);
    bool interactiveCanvasController_canvasViewShouldBecomeFirstResponder(OBObject* icc, OBObject* view);
    // What the canvas controllers tell.
    void interactiveCanvasController_willAnimateToViewScale_withDuration_unscaledContentOffset(OBObject* icc, double scale,
                                                                                              double duration, GFPoint unscaled);
    void interactiveCanvasControllerDidAnimateViewScale(OBObject* icc);
    void interactiveCanvasControllerDidScroll(OBObject* icc);
    void interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* icc);
    void interactiveCanvasController_layoutRegistered(OBObject* icc, OBObject* layout);
    void interactiveCanvasController_layoutUnregistered(OBObject* icc, OBObject* layout);
    void interactiveCanvasControllerWillZoom(OBObject* icc);
    void interactiveCanvasControllerDidZoom(OBObject* icc);

    // The offset at a content scale kept within the content grown by the delegate's insets.
    GFPoint clampedContentOffset(GFPoint offset, double contentScale) const;

    static void obRegister(OBRegistry&);

private:
    GFRect impl_interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect bounds);
    HXWOverlayableZoomableCanvasController() = default;
    bool isContentICC(const OBObject* icc) const;
    void p_updateSubviewsOrLayers();
    void p_rebuild();
    void updateContentInfos();
    void applyRasterize();
    void applyContentsScale();
    double contentViewScaleForConversions() const;
    GFPoint contentOffsetForConversions() const;
    GFSize viewportSize() const;
    double askedContentsScale() const;

    GFRect _targetVisibleRect = GFRectNull;
    Ref<RVKScrollView> _scrollView;
    Ref<RVDVynCanvasViewController> _scrollContainerHost;
    Ref<RVDInteractiveCanvasController> _scrollContainerICC;
    Ref<RVDVynCanvasViewController> _scrollContentHost;
    Ref<RVDInteractiveCanvasController> _scrollContentICC;
    GFRect _naturalFrame = GFRectZero;
    double _uniformScale = 1;
    double _contentScale = 1;
    double _animatingToViewScale = 0;
    GFPoint _animatingToContentOffset{0, 0};
    std::vector<Ref<UXViewController>> _childViewControllers;
    bool _rasterize = false;
    bool _zooming = false;
    Ref<OBObject> _documentRoot;
    Ref<HXWClippingLayerHost> _containerClippingLayerHost;
    Ref<HXWClippingLayerHost> _contentClippingLayerHost;
    Weak<OBObject> _delegate;
    Ref<UXLayer> _backgroundLayer;
    Ref<HXWOverlayableZoomableBackgroundView> _backgroundView;
    Ref<UXView> _containerView;
    Ref<UXViewController> _containerViewController;
    Ref<UXLayer> _containerLayer;
    Ref<UXGestureRecognizer> _immediatePressGesture;
};
