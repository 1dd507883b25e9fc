#pragma once
// A vertically scrolling sub-canvas inside a widget or a widget's pop-up: a
// fixed window (the stroke view, its main view) onto a taller canvas of its
// own, whose infos, size, insets and policy its delegate gives
// (HXWScrollableCanvasControllerDelegate). The scroll view, inset within the
// main view by the delegate's content insets, holds the canvas view; text can be
// selected and links tapped but nothing edited. Inside a widget it first draws
// into bare layers through a clipping-layer host (layer mode: no views, no
// gestures) and moves into its views, keeping its canvas controller and drawn
// layers, when it is asked for them. There a firm press previews a link (the
// textbook's preview controller, where the program has one) and the delegate
// may allow pinch zoom for a frame size. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <vector>

class HXWClippingLayerHost;
class HXWScrollableCanvasViewController;
class OBRegistry;
class RVDInfo;
class RVDInteractiveCanvasController;
class RVDScrollView;
class UXGestureRecognizer;
class UXLayer;
class UXPreviewingContext;
class UXView;

class HXWScrollableCanvasController : public OBObject {
public:
    // "initWithDocumentRoot:": the root is kept only when it is a textbook's.
    static Ref<HXWScrollableCanvasController> makeWithDocumentRoot(OBObject* documentRoot);
    ~HXWScrollableCanvasController() override;

    OBObject* documentRoot() const noexcept { return _documentRoot.get(); }  // "documentRoot"
    // The inner canvas controller: an "HXWScrollableInteractiveCanvasController" (made by name: it stands on the
    // textbook's canvas controller, above this folder), else the textbook's or the engine's text one.
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }  // "interactiveCanvasController"
    RVDScrollView* scrollView() const;                                           // "scrollView": the inner canvas's
    OBObject* delegate() const { return _delegate.lock().get(); }                // "delegate"
    void setDelegate(OBObject* delegate);                                        // "setDelegate:": then the delegate update
    HXWScrollableCanvasViewController* layerHost() const noexcept { return _layerHost.get(); }
    HXWClippingLayerHost* clippingLayerHost() const noexcept { return _clippingLayerHost.get(); }  // "clippingLayerHost"
    HXWScrollableCanvasViewController* canvasViewController() const noexcept { return _layerHost.get(); }
    UXView* mainView() const noexcept { return _strokeView.get(); }              // "mainView": the stroke view
    UXLayer* strokeLayer() const noexcept { return _strokeLayer.get(); }
    OBObject* instanceData() const noexcept { return _instanceData.get(); }       // "instanceData": the owner's tag
    void setInstanceData(OBObject* data) { _instanceData = Ref<OBObject>(data); }
    bool rasterize() const noexcept { return _rasterize; }                        // "rasterize"
    void setRasterize(bool on);                                                   // "setRasterize:": applied when changed
    // The link previews of view mode: the textbook's "HXPreviewController" (by name: it stands above this
    // folder) and its registration with the canvas view controller, both gone with the views.
    OBObject* previewController() const noexcept { return _previewController.get(); }        // "previewController"
    void setPreviewController(OBObject* preview) { _previewController = Ref<OBObject>(preview); }
    UXPreviewingContext* previewContext() const noexcept { return _previewContext.get(); }    // "previewContext"
    void setPreviewContext(UXPreviewingContext* context);
    bool updateCanvasSizeOnLayout() const noexcept { return _updateCanvasSizeOnLayout; }
    void setUpdateCanvasSizeOnLayout(bool on) { _updateCanvasSizeOnLayout = on; }

    // "createLayerHostIfNeededWithFrame:viewScale:": layer mode, once; NO when a canvas exists in either mode.
    bool createLayerHostIfNeededWithFrame_viewScale(GFRect frame, double viewScale);
    // "createViewIfNeededWithFrame:viewScale:": the views, once; NO when they exist or the delegate defers them.
    bool createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale);
    // "setFrame:scale:": the main view at the frame (in the owner's coordinates), the canvas at the scale.
    void setFrame_scale(GFRect frame, double scale);
    GFRect frame() const;                  // "frame": the clip's in layer mode, else the main view's
    GFRect insetFrame(GFRect frame) const;  // "insetFrame:": less the delegate's content insets, on device pixels
    void teardownController();             // "teardownController": the inner canvas controller goes
    void teardownView();                   // "teardownView": the canvas view controller goes
    void invalidateLayoutsAndFrames();     // "invalidateLayoutsAndFrames"
    void invalidateViews();                // "invalidateViews": layer mode, main thread
    void invalidateLayers();               // "invalidateLayers"
    // "addAlternateLayersToArray:": in layer mode the clip, then the stroke layer, for the owner to show.
    void addAlternateLayersToArray(std::vector<Ref<UXLayer>>* layers) const;
    void screenScaleDidChange() { applyContentsScale(); }  // "screenScaleDidChange": layer mode only
    bool userInteractionEnabled() const;   // "userInteractionEnabled": the canvas view's
    void setUserInteractionEnabled(bool on);
    // "setupImmediatePressGestureWithSimultaneousGestures:": with a canvas view, the canvas's immediate press on,
    // recognising beside its own scroll view's pan and the others (a page's controls take presses while it pages).
    void setupImmediatePressGestureWithSimultaneousGestures(const std::vector<Ref<UXGestureRecognizer>>& others);
    // The pop-over's display modes: 1 fits the canvas's width, 0 shows it at view scale 1.
    void displayModeDidChange(int64_t mode);         // "displayModeDidChange:"
    GFSize unscaledContentSizeForFillScreen() const;  // "unscaledContentSizeForFillScreen": the canvas's size
    void disableCanvasInteraction();                 // "disableCanvasInteraction": the canvas view takes no touches

    // Answers to the inner canvas controller.
    OBObject* canvasDocumentRoot() const { return _documentRoot.get(); }  // "documentRoot"
    bool yes() const { return true; }  // "isCanvasInteractive", "spellCheckingSuppressed" and the scroll-view fits
    bool no() const { return false; }  // the editing questions: no keyboard, caret, magnifier or search
    // "wpEditorClassOverride": the scrollable canvas's own text editor, else the textbook's, where the program has
    // them (both are reached by name: they stand above this library); none gives the engine's.
    std::string wpEditorClassOverride() const;
    void interactiveCanvasControllerWasTapped(OBObject* icc);  // the host hears a background tap
    Ref<OBObject> actionForHyperlink_inRep_gesture(OBObject* field, OBObject* rep, OBObject* gesture);
    OBObject* interactiveCanvasController_layoutGeometryProviderForLayout(OBObject* icc, OBObject* layout);
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* icc, const std::string& protocol,
                                                                             OBObject* rep);
    GFRect interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect bounds);
    Ref<OBObject> interactiveCanvasController_primaryTargetForGesture(OBObject* icc, OBObject* gesture);
    bool interactiveCanvasController_allowsEditMenuForRep(OBObject* icc, OBObject* rep);
    bool interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject* icc, OBObject* rep, OBObject* gesture);
    bool interactiveCanvasController_allowsHyperlinkWithGesture_forRep(OBObject* icc, OBObject* gesture, OBObject* rep);
    bool interactiveCanvasControllerIsRelatedCanvasScrolling(OBObject* icc);
    OBObject* bookNavigatorForInteractiveCanvasController(OBObject* icc);
    OBObject* documentNavigatorForInteractiveCanvasController(OBObject* icc);
    // Centring: on an axis where the scroll view is larger than the scaled canvas, the canvas sits centred.
    GFPoint interactiveCanvasController_clampContentOffset_forViewScale(OBObject* icc, GFPoint offset, double viewScale);
    void interactiveCanvasControllerDidLayout(OBObject* icc);  // with updateCanvasSizeOnLayout: the size read again
    void interactiveCanvasControllerDidScroll(OBObject* icc);  // the mask stays over the window
    bool allowSelectionPopover();                 // the delegate's
    bool allowCopy();                             // the host's "scrollableCanvasAllowCopy"
    Ref<OBObject> activityItemProviderWithCachedAnnotation(OBObject* annotation);  // the host's
    // Answers to the preview controller: the delegate's optional provider and link following.
    OBObject* modelViewControllerProviderForPreviewController(OBObject* preview);
    void followModelLinkForPreviewController_modelLink(OBObject* preview, OBObject* link);

    static void obRegister(OBRegistry&);

private:
    HXWScrollableCanvasController() = default;
    GFEdgeInsets contentInsets() const;
    GFSize canvasSize() const;
    OBObject* host() const;
    void delegateUpdate();
    void rebuild(bool updateInfos);
    void refreshInfos();
    void addStrokeLayer();
    void applyMask();
    void keepMaskInPlace();
    void placeScrollView(GFRect innerFrame, double scale);
    void placeLayerHost(GFRect frame, double scale);
    double scaleForFrame(GFRect frame, double scale) const;
    void handOverLayers();
    void applyContentsScale();
    void applyRasterization();
    void applyPinchZoom();
    void registerPreview();
    void unregisterPreview();

    Ref<OBObject> _documentRoot;
    Ref<RVDInteractiveCanvasController> _icc;
    Ref<HXWScrollableCanvasViewController> _layerHost;
    Ref<HXWClippingLayerHost> _clippingLayerHost;
    Ref<OBObject> _instanceData;
    Ref<UXView> _strokeView;
    Ref<UXLayer> _strokeLayer;
    Ref<OBObject> _previewController;
    Ref<UXPreviewingContext> _previewContext;
    Weak<OBObject> _delegate;
    bool _updateCanvasSizeOnLayout = false;
    bool _rasterize = false;
    GFRect _maskFrame = GFRectZero;  // where the delegate put the mask, before scrolling
};
