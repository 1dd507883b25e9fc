/*
 * Declares one class that answers to several callers: the canvas, the web view, the page's script,
 * the expanded view's controller and the autoplay controller. Two instances can serve the same
 * widget, one on the page and one expanded, and the running web view passes between them, with its
 * superview and its delegate following the owner. Being started, having created a web view, owning
 * it and having its content shown are tracked by separate flags and must not be used for one
 * another. A start needs a layout pass before the web view is in a window; loading and exposing
 * follow.
 */
#pragma once
// The rep of a web widget. On the page it shows a poster with an invisible
// start button over the stage; started (a press, autoplay, or shown
// expanded) it puts a stage view over the page's frame holding the widget's
// web view and a second poster, loads the page from "x-folians-th", and fades
// the page in once it is loaded or says it is ready. It decides what the page
// may navigate to and load, which touches it takes (not those in the red
// zones along the page's edges), when it is told to pause, and hands the one
// running page between the page's rep and the expanded view's, so expanding
// and closing never reload it.

#include "app/textbook/widgets/HXWAutoplayable.h"
#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "app/textbook/widgets/web/HXWWebBridgeController.h"
#include "app/textbook/widgets/web/HXWWebJSControllerDelegate.h"
#include "app/textbook/widgets/web/HXWWebView.h"
#include "app/textbook/widgets/web/HXWWebViewDelegate.h"

#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

class HXWPressableRepGestureTargetHandler;
class HXWWebInfo;
class HXWWebLayout;
class OBNotification;
class RVWPassThroughView;
class UXLayer;
class UXView;

class HXWWebRep : public HXContainerRep,
                  public HXWPressableRep,
                  public RVDGestureTarget,
                  public HXWWebViewDelegate,
                  public HXWExpandedRep,
                  public HXWExpandableRep,
                  public HXWWebJSControllerDelegate,
                  public HXWAutoplayable {
public:
    static constexpr GFFloat kMaxStageWidth = 960, kMaxStageHeight = 660;
    // The width margin is two red zones, one for each side, and the height margin is one, since
    // the bottom edge has no band. The comparison is strict: on a page of 600 by 450 the limits
    // are 450 and 375, so a stage of 451 by 376 almost covers the page and one of 450 by 376 does
    // not.
    static constexpr GFFloat kPageWidthMargin = 150, kPageHeightMargin = 75, kRedZoneWidth = 75;
    // The delay and the fade add up to 0.25 seconds. The tests wait 0.5 seconds after loading ends
    // before they expect the page to be shown, so a longer sum would need longer waits there.
    static constexpr double kExposeDelay = 0.1, kFadeInDuration = 0.15, kPanelAnimationDuration = 0.25;
    static constexpr int64_t kDescriptionPanel = 1;

    // The constructor is private, so callers outside the class cannot construct a rep directly.
    // This is a static function, hence the explicit self and selector.
    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWWebRep() override;

    HXWWebInfo* webInfo() const;
    HXWWebLayout* webLayout() const;
    OBObject* canvasController() const;

    // "enumerateSubdomainsOfHost:usingBlock:": "autoplay.<host>", then "manual.<host>".
    static void enumerateSubdomainsOfHost_usingBlock(const std::string& host, const std::function<void(const std::string&)>& block);
    // The page's URL: "x-folians-th", the host for the widget's autoplay and book, the source file's path.
    Ref<OBURL> pageURL() const;

    // State.
    bool isWebContentLoaded() const noexcept { return _isWebContentLoaded; }
    // Stays false when the host keeps interaction off the page and the stage is tapped: that tap
    // goes to the press handler instead of starting the page.
    bool playButtonPressed() const noexcept { return _playButtonPressed; }
    bool ownsWebView() const noexcept { return _ownsWebView; }
    // Not the same as owning: an expanded rep that was handed the page's running web view owns it,
    // yet this is false for it.
    bool createdWebView() const noexcept { return _createdWebView; }
    bool deferExposeWebView() const noexcept { return _deferExposeWebView; }
    bool suspendPosterRendering() const noexcept { return _suspendPosterRendering; }
    bool autoplayRequested() const noexcept { return _autoplayRequested; }
    bool stageAlmostCoversPage() const noexcept { return _stageAlmostCoversPage; }
    bool panelDescriptionExpanded() const noexcept { return _panelDescriptionExpanded; }
    // Borrowed; null until the widget is started or a web view is handed over to this rep.
    HXWWebView* webView() const noexcept { return _webView.get(); }
    HXWWebBridgeController* bridgeController() const noexcept { return _bridgeController.get(); }
    // Null while there is no stage view. Asking here does not make one, so it also tells whether
    // the widget has been started.
    RVWPassThroughView* existingStageView() const noexcept { return _stageView.get(); }
    HXWPressableRepGestureTargetHandler* pressableHandler() const noexcept { return _pressableHandler.get(); }

    // Views and layers.
    RVWPassThroughView* stageView();
    void addChildViewsToArray(std::vector<Ref<UXView>>* views);
    int64_t positionForChildView(UXView*) const { return 1; }
    void didAddChildView(UXView* view);
    void willRemoveChildView(UXView* view);
    UXLayer* webViewPosterLayer();
    UXLayer* canvasPosterLayer();
    void p_updateLayerContents_withImage(UXLayer* layer, RVUImage* image);
    void screenScaleDidChange();

    // Starting and loading.
    void buttonControlWasPressed(OBObject* button);
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject*, int64_t, bool) { return nullptr; }
    void buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer);
    void p_play();
    void p_startAutoplay();
    void p_startAutoplayOnCanvas();
    void p_loadSourceURL();
    HXWWebView::SchemeSet p_blacklistedURLSchemes() const;
    void p_exposeWebView();

    // HXWWebViewDelegate.
    void webViewDidFinishLoad(HXWWebView* view) override;
    void webViewDidClearWindowObject(HXWWebView* view) override;
    // A failed load changes no state here: the content is not marked as loaded from this callback.
    void webView_didFailLoadWithError(HXWWebView*, OBError*) override {}
    bool webView_shouldStartLoadWithURL_navigationType(HXWWebView* view, OBURL* url, int64_t type) override;
    bool webView_handleURL(HXWWebView* view, OBURL* url) override;
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        HXWWebView* view, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirect, WebDataSource* source) override;
    // A touch can be refused for two separate reasons. With interaction kept off the page by the
    // host, even a point well inside the page is refused; otherwise a point is refused when it
    // lies in a red zone that currently applies. The hit view and the event may be null.
    bool webView_shouldAcceptHitAtPoint_onView_withEvent(HXWWebView* view, GFPoint point, UXView* hit, UXEvent* event) override;
    // Which zone applies depends on where the rep is. On the page it is the left, right and top
    // bands, and only while the stage almost covers the page. Expanded, it is a band along the top
    // of the expanded view, present when there is room for the panels.
    bool p_pointIsInRedZone_onView(GFPoint point, UXView* view);
    bool p_stageAlmostCoversPage();
    // The red zones on the page of a page of this size, in the web view's space: bands along the left, right and top.
    static bool pointIsInPageRedZone(GFPoint point, GFSize pageSize);

    // HXWWebJSControllerDelegate.
    void contentIsReady() override;

    // Pausing and autoplay.
    HXWAutoplayConfig* autoplayConfig() override;
    bool autoplayAllowed() override;
    // A request rather than an order: whether the page really starts is decided in the method
    // called.
    void autoplayStart() override { p_autoplayIfDesired(); }
    // Stopping and pausing take the same path. The page stays loaded and can still run script
    // afterwards; its pause handler is called.
    void autoplayStop() override { p_pauseOnCanvas(); }
    void autoplayPause() override { p_pauseOnCanvas(); }
    bool p_becameVisibleOnCanvas() const;
    void p_autoplayIfDesired();
    void p_pauseOnCanvas();
    void handleNotificationVantageDidChange(OBNotification* notification);
    bool yes() const { return true; }
    bool no(OBObject*) const { return false; }

    // Expanded presentation.
    void willReplaceContentsFromRep(RVDRep* rep);
    // Works on the same web view object rather than a copy or a fresh load, so script state set
    // before the hand-over, such as a global variable, is still there afterwards.
    void replaceContentsFromRep(RVDRep* rep);
    void expandedWillPresentWithController(OBObject* controller);
    void expandedDidPresentWithController(OBObject* controller);
    void didPresentExpanded();
    void didExitExpanded();
    void expandableExpandedPresentationDidEnd() override;
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override { return canvasController(); }
    int64_t expandedAppearance() const { return 0; }
    int64_t expandedAppearanceForPanel(int64_t) const { return 0; }
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    bool expandedHasRoomForPanelsWithHeight_inFrame(double height, GFRect frame);
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject* gesture);
    void p_togglePanelDescriptionExpanded();
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback);
    // Both rectangles are ignored: the layout is invalidated instead of being adjusted by the
    // difference.
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) override { invalidateLayoutFrame(); }
    // The rep is its own rotation controller, so the centred scale and translation below are asked
    // of this same object.
    OBObject* expandedRotationAnimationController() { return this; }
    // Null once the controller is gone, because it is held weakly. The pointer returned carries no
    // ownership.
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    int32_t autoRotationMode() const { return 3; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to);
    // No shift is needed for a rotation about the centre, which leaves the scale as the only
    // adjustment of the two.
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) const { return {0, 0}; }
    void expandedDidRotateTransitionToSize(GFSize) { invalidateLayoutFrame(); }
    void ignoreSizes(GFSize, GFSize) {}
    void ignoreSize(GFSize) {}
    void ignoreAnimation(GFSize, GFSize, double) {}
    void ignoreFlag(bool) {}

    // Animation source and destination, free transform.
    OBObject* animationController() override;
    // Lets go of the animation controller when its presentation is over, so a finished one is not
    // kept for the next animation.
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }
    OBObject* freeTransformController() const;
    bool isFreeTransformInProgress() const;
    UXLayer* animationLayer();
    UXLayer* shadowAnimationLayer();
    GFAffineTransform freeTransform();
    UXLayer* targetLayer();
    GFRect ftcTargetFrame();
    bool shouldAnimateTargetLayer(OBObject*);
    // While poster painting is suspended there is no picture to fade from, so the cross-fade is
    // ruled out whatever the source is.
    bool shouldForceDisableCrossfadeFromSource(OBObject*) const { return _suspendPosterRendering; }
    void reparentStageView(OBObject*);
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    GFRect rectForCompletion() const;
    bool meetsStageDimensionRequirementForExpanded();
    bool isExpanded() const;

    // Press and gestures.
    UXLayer* pressableAnimationLayer() override { return animationLayer(); }
    // A press animates the same layer as the other animations but without a shadow layer, unlike
    // the animation that uses shadowAnimationLayer.
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override;
    bool wantsPressAction() override;
    int64_t pressableAction() const { return 2; }  // expand
    // A press expands the widget, so it makes no sense on a rep that is already expanded.
    bool shouldRecognizePressOnRep(OBObject*) override { return !isExpanded(); }
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWWebRep() = default;
    void setUp();
    void impl_willBeRemoved();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    void impl_viewScaleDidChange();
    // Decides who gets a tap on the page. If interaction is disabled, the widget as a whole is
    // pressed, with the press animation, and the start button does not start it; a page that is
    // started by other means still refuses touches.
    bool widgetInteractionDisabledOnPage() const;
    GFRect roundedCanvasRect(GFRect rectInRoot) const;
    Ref<UXLayer> makePosterLayer() const;
    void paintPoster(UXLayer* layer, bool web);
    void exposeLater();
    void invalidateLayoutFrame();
    void becomeWebViewDelegate(bool yes);
    OBObject* documentViewController() const;

    bool _handlingPress = false;
    bool _isWebContentLoaded = false;
    bool _playButtonPressed = false;
    // True from the start, even before a web view exists, so test the web view itself too. After
    // expanding a running widget this is false on the page's rep and true on the expanded one;
    // closing makes it true on the page's rep again.
    bool _ownsWebView = true;
    bool _createdWebView = false;
    bool _deferExposeWebView = false;
    // Set while a pinch on a rep of another class is opening this widget, which leaves the poster
    // layer without contents. It must be cleared once the expanded view is presented, or the
    // poster would stay blank.
    bool _suspendPosterRendering = false;
    bool _panelDescriptionExpanded = false;
    bool _autoplayRequested = false;
    // False on an expanded rep, whatever its size, so the page's bands never apply there.
    bool _stageAlmostCoversPage = false;
    bool _observing = false;
    Ref<OBObject> _freeTransformableHandler;
    Ref<OBObject> _animationController;
    // Both reps may refer to the same web view during a hand-over, so a reference here does not
    // prove ownership; _ownsWebView does.
    Ref<HXWWebView> _webView;
    Ref<HXWWebBridgeController> _bridgeController;
    Ref<RVWPassThroughView> _stageView;
    Ref<UXLayer> _webViewPosterLayer;
    Ref<UXLayer> _canvasPosterLayer;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    // Weak, so the rep does not keep the expanded view's controller alive.
    Weak<OBObject> _expandedRepController;
};
