#pragma once
// A vertically scrolling sub-canvas inside a widget or a widget's pop-up: a
// fixed window (the stroke view, its main view) onto a taller canvas of its
// own, whose infos, size, insets and policy its delegate gives
// (HXWScrollableCanvasControllerDelegate). The scroll view, inset within the
// main view by the delegate's content insets, holds the canvas view; text can be
// selected and links tapped but nothing edited. This is its least form: view
// mode only (no layer mode before the views exist), no pinch zoom, no link
// previews and no rasterising. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <vector>

class HXWScrollableCanvasViewController;
class OBRegistry;
class RVDInfo;
class RVDInteractiveCanvasController;
class RVDScrollView;
class UXLayer;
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
    HXWScrollableCanvasViewController* canvasViewController() const noexcept { return _layerHost.get(); }
    UXView* mainView() const noexcept { return _strokeView.get(); }              // "mainView": the stroke view
    UXLayer* strokeLayer() const noexcept { return _strokeLayer.get(); }
    bool updateCanvasSizeOnLayout() const noexcept { return _updateCanvasSizeOnLayout; }
    void setUpdateCanvasSizeOnLayout(bool on) { _updateCanvasSizeOnLayout = on; }

    // "createViewIfNeededWithFrame:viewScale:": the views, once; NO when they exist or the delegate defers them.
    bool createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale);
    // "setFrame:scale:": the main view at the frame (in the owner's coordinates), the canvas at the scale.
    void setFrame_scale(GFRect frame, double scale);
    GFRect frame() const;                  // "frame": the main view's
    GFRect insetFrame(GFRect frame) const;  // "insetFrame:": less the delegate's content insets, on device pixels
    void teardownController();             // "teardownController": the inner canvas controller goes
    void teardownView();                   // "teardownView": the canvas view controller goes
    void invalidateLayoutsAndFrames();     // "invalidateLayoutsAndFrames"
    bool userInteractionEnabled() const;   // "userInteractionEnabled": the canvas view's
    void setUserInteractionEnabled(bool on);
    // The pop-over's display modes: 1 fits the canvas's width, 0 shows it at view scale 1.
    void displayModeDidChange(int64_t mode);         // "displayModeDidChange:"
    GFSize unscaledContentSizeForFillScreen() const;  // "unscaledContentSizeForFillScreen": the canvas's size
    void disableCanvasInteraction();                 // "disableCanvasInteraction": the canvas view takes no touches

    // Answers to the inner canvas controller.
    OBObject* canvasDocumentRoot() const { return _documentRoot.get(); }  // "documentRoot"
    bool yes() const { return true; }  // "isCanvasInteractive", "spellCheckingSuppressed" and the scroll-view fits
    bool no() const { return false; }  // the editing questions: no keyboard, caret, magnifier or search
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
    bool allowSelectionPopover();                 // the delegate's
    bool allowCopy();                             // the host's "scrollableCanvasAllowCopy"
    Ref<OBObject> activityItemProviderWithCachedAnnotation(OBObject* annotation);  // the host's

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
    void placeScrollView(GFRect innerFrame, double scale);

    Ref<OBObject> _documentRoot;
    Ref<RVDInteractiveCanvasController> _icc;
    Ref<HXWScrollableCanvasViewController> _layerHost;
    Ref<UXView> _strokeView;
    Ref<UXLayer> _strokeLayer;
    Weak<OBObject> _delegate;
    bool _updateCanvasSizeOnLayout = false;
};
