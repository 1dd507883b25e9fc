#pragma once
// A sub-canvas the reader pinch-zooms and pans (a gallery's zoomed image): its
// delegate (HXWZoomableCanvasControllerDelegate, not held) gives the canvas's
// size and the infos of a viewport. It draws into bare layers through a
// clipping-layer host until it is asked for views, then moves its canvas into
// a scroll view. Content smaller than the viewport stays centred; anchors put
// a canvas point under a unit point of the viewport. Frames, scales and sizes
// that are not finite or negative read as 0. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXWClippingLayerHost;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;
class RVKScrollView;
class UXGestureRecognizer;

class HXWZoomableCanvasController : public OBObject {
public:
    // "initWithDocumentRoot:": the root is kept only when it is a textbook's.
    static Ref<HXWZoomableCanvasController> makeWithDocumentRoot(OBObject* documentRoot);
    ~HXWZoomableCanvasController() override;

    OBObject* documentRoot() const noexcept { return _documentRoot.get(); }
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate);  // "setDelegate:": then re-read
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }
    HXWClippingLayerHost* clippingLayerHost() const noexcept { return _clippingLayerHost.get(); }
    RVDVynCanvasViewController* layerHost() const noexcept { return _layerHost.get(); }
    RVKScrollView* scrollView() const noexcept { return _scrollView.get(); }
    bool inResize() const noexcept { return _inResize; }  // while set, the canvas is not resized to the scroll view
    void setInResize(bool on) { _inResize = on; }
    OBObject* instanceData() const noexcept { return _instanceData.get(); }
    void setInstanceData(OBObject* data) { _instanceData = Ref<OBObject>(data); }

    // "createLayerHostIfNeededWithUnscaledFrame:viewScale:", "createViewIfNeededWithUnscaledFrame:viewScale:".
    bool createLayerHostIfNeededWithUnscaledFrame_viewScale(GFRect frame, double viewScale);
    bool createViewIfNeededWithUnscaledFrame_viewScale(GFRect frame, double viewScale);
    void setUnscaledFrame_viewScale(GFRect frame, double viewScale);  // "setUnscaledFrame:viewScale:"

    bool isZoomedOut() const;                       // "isZoomedOut": within 0.01 of the least pinch scale
    GFPoint contentOffsetForAnchor(GFPoint anchor) const;  // "contentOffsetForAnchor:": view mode only
    // "setViewScale:contentOffset:anchor:": the canvas point under the unit point of the viewport, at the scale.
    void setViewScale_contentOffset_anchor(double scale, GFPoint point, GFPoint anchor);
    // "setupImmediatePressGesture": once in view mode, the canvas's own immediate press, recognised together
    // with the scroll view's pan.
    void setupImmediatePressGesture();
    UXGestureRecognizer* immediatePressGesture() const noexcept { return _immediatePressGesture.get(); }
    void didAddView() {}                                   // "didAddView": nothing to do once shown
    void screenScaleDidChange() { applyContentsScale(); }  // "screenScaleDidChange": layer mode only
    void teardownController();  // "teardownController"
    void teardownView();        // "teardownView"

    // Answers to the inner canvas controller.
    bool yes() const { return true; }
    bool shouldResizeCanvasToScrollView() const { return !_inResize; }
    GFPoint interactiveCanvasController_clampContentOffset_forViewScale(OBObject* icc, GFPoint offset, double viewScale);
    // Every scroll at the scale it happens at: content smaller than the viewport is held centred.
    GFPoint interactiveCanvasController_restrictedContentOffset_forViewScale(OBObject* icc, GFPoint offset, double viewScale);
    OBObject* interactiveCanvasController_layoutGeometryProviderForLayout(OBObject* icc, OBObject* layout);
    Ref<OBObject> interactiveCanvasController_primaryTargetForGesture(OBObject* icc, OBObject* gesture);
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* icc, const std::string& protocol,
                                                                             OBObject* rep);
    void interactiveCanvasControllerIsZooming_viewScale(OBObject* icc, double viewScale);
    void interactiveCanvasControllerDidAnimateViewScale(OBObject* icc);
    void interactiveCanvasControllerDidZoom(OBObject* icc);

    static void obRegister(OBRegistry&);

private:
    HXWZoomableCanvasController() = default;
    void rereadDelegate();
    void applyContentsScale();
    void updateContentSize();
    void updateInfos();
    GFSize viewportSize() const;
    // The margins round content smaller than the viewport at the scale: the canvas controller keeps every
    // offset inside the content grown by its scroll view's insets, so a centring offset needs them.
    GFEdgeInsets centringInsets(double viewScale) const;
    GFEdgeInsets insetsDuringZoom(double viewScale) const;  // those of the scale and of a zoom under way
    void setScrollInsets(GFEdgeInsets insets);
    GFPoint centredOffset(GFPoint offset, double viewScale) const;
    void recentre();

    Ref<OBObject> _documentRoot;
    Weak<OBObject> _delegate;
    Ref<RVDInteractiveCanvasController> _icc;
    Ref<HXWClippingLayerHost> _clippingLayerHost;
    Ref<RVDVynCanvasViewController> _layerHost;
    Ref<RVKScrollView> _scrollView;
    Ref<OBObject> _instanceData;
    Ref<UXGestureRecognizer> _immediatePressGesture;
    bool _inResize = false;
    double _zoomTargetScale = 0;  // the scale a change is going to, until a scroll reaches it
};
