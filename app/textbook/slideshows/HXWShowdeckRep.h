/*
 * Presses, pinches, autoplay and commands come in through separate protocol methods but meet in a
 * few private ones: starting ends in p_play(), stopping or pausing in p_stop(), and changes of
 * expanded frame or rotation in invalidateLayoutFrame(). The same class serves on the page and in
 * the expanded view, so two reps can stand for one widget at once. They share a single player and
 * layer, handed over on opening and handed back on closing, and the show rep's ownsShow() tells
 * which side holds them. The place in the show therefore survives both moves.
 */
#pragma once
// The rep of a slide-show widget. On the page it shows the show with a play
// button over it (until it plays) and the transport bar under it; where the
// page keeps widget interaction off, a tap opens it expanded, and a pinch
// opens it expanded from anywhere, where it starts by itself. It feeds the
// bar its slave (the show's player), answers autoplay and the navigation
// commands, and routes the show's links into the book or out of it.

#include "app/textbook/slideshows/HXWShowdeckShowRepDelegate.h"
#include "app/textbook/slideshows/HXWTransportControlParent.h"
#include "app/textbook/widgets/HXWAutoplayable.h"
#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <string>
#include <vector>

class HXWPressableRepGestureTargetHandler;
class HXWShowdeckInfo;
class HXWShowdeckLayout;
class HXWShowdeckShowRep;
class HXWTransportControlRep;
class OBNotification;
class UXLayer;
class UXView;

class HXWShowdeckRep : public HXContainerRep,
                       public HXWPressableRep,
                       public RVDGestureTarget,
                       public HXWTransportControlParent,
                       public HXWExpandedRep,
                       public HXWExpandableRep,
                       public HXWAutoplayable,
                       public HXWShowdeckShowRepDelegate {
public:
    // A side of exactly 960 or 660 points already counts as reaching the stage size; only smaller
    // ones fall below it.
    static constexpr GFFloat kMaxStageWidth = 960, kMaxStageHeight = 660;
    static constexpr GFFloat kPlayButtonSide = 72;
    static constexpr double kPanelAnimationDuration = 0.25;
    static constexpr int64_t kTitlePanel = 0, kDescriptionPanel = 1;

    // The constructor is private, so outside code gets a rep through this runtime-style
    // initializer, which receives the allocated object as self.
    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWShowdeckRep() override;

    HXWShowdeckInfo* showdeckInfo() const;
    HXWShowdeckLayout* showdeckLayout() const;
    OBObject* canvasController() const;
    HXWShowdeckShowRep* showRep() const;
    HXWTransportControlRep* transportControlRep() const;
    HXWPressableRepGestureTargetHandler* pressableHandler();
    bool panelDescriptionExpanded() const noexcept { return _panelDescriptionExpanded; }
    void setPanelDescriptionExpanded(bool expanded) { _panelDescriptionExpanded = expanded; }

    // Children and layers.
    void addChildViewsToArray(std::vector<Ref<UXView>>*) {}
    int64_t positionForChildView(UXView*) const { return 1; }
    OBObject* slaveForTransportControl(OBObject* control) override;
    void p_showdeckShowDidUpdate(OBNotification* notification);

    // Playing.
    void p_play();
    // Whether the play button returns afterwards is the layout's decision: without autoplay it
    // does, with autoplay only in a compact presentation.
    void p_stop();
    // Once the show plays, the button's layout is gone, so a second tap at the same point lands on
    // the show and steps it from slide index 0 to 1.
    void buttonControlWasPressed(OBObject* button);
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    void buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer);
    void ignoreControlRep(OBObject*, OBObject*) {}
    bool control_isInteractionEnabledForRep(OBObject* control, OBObject* rep);
    void handleNavigateNextCommand();
    // Goes back within the show: with the bar at "2/3" it leads to "1/3".
    void handleNavigatePreviousCommand();

    // Autoplay.
    HXWAutoplayConfig* autoplayConfig() override;
    bool autoplayAllowed() override;
    void autoplayStart() override { p_play(); }
    void autoplayStop() override { p_stop(); }
    // A pause keeps no state of its own. It is a full p_stop(), and a later autoplayStart() goes
    // through p_play() like the first one.
    void autoplayPause() override { p_stop(); }
    bool yes() const { return true; }
    bool no(OBObject*) const { return false; }

    // Links of the show.
    bool showdeckShowRep_handleURL(OBObject* showRep, OBURL* url) override;

    // Expanded presentation.
    void willReplaceContentsFromRep(RVDRep* rep);
    void replaceContentsFromRep(RVDRep* rep);
    OBObject* expandedContentDrawableToPresent() override;
    void expandableExpandedPresentationDidEnd() override;
    OBObject* hostICC() const override { return canvasController(); }
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    // Neither frame is looked at, so a report with equal frames asks for a new layout too.
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) override { invalidateLayoutFrame(); }
    std::vector<std::string> expandedSupportedGestureKinds() const;
    bool expandedHasRoomForPanelsWithHeight_inFrame(double height, GFRect frame);
    // The rep answers the rotation questions itself: the scale below carries the change of size,
    // the translation stays zero because the content turns about its centre, and the end of the
    // rotation triggers a new layout.
    OBObject* expandedRotationAnimationController() { return this; }
    void didPresentExpanded() {}
    void didPresentExpandedPostCommit();
    int64_t expandedAppearance() const { return 0; }
    int64_t expandedAppearanceForPanel(int64_t) const { return 2; }
    void expandedWillPresentWithController(OBObject* controller);
    // Null once the controller is gone. The strong reference from lock() ends with the call, so
    // the returned pointer does not keep the controller alive.
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    void p_togglePanelDescriptionExpanded();
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject* gesture);
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback);
    int32_t autoRotationMode() const { return 3; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to);
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) const { return {0, 0}; }
    void expandedDidRotateTransitionToSize(GFSize) { invalidateLayoutFrame(); }
    void ignoreSizes(GFSize, GFSize) {}
    void ignoreSize(GFSize) {}
    void ignoreAnimation(GFSize, GFSize, double) {}

    // Animation source, free transform.
    OBObject* animationController() override;
    // Clears the stored controller whichever one reports, so none is held beyond its presentation.
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }
    // The rep keeps ownership; the result is null as long as no handler has been set.
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }
    OBObject* freeTransformController() const;
    bool isFreeTransformInProgress() const;
    UXLayer* animationLayer();
    UXLayer* shadowAnimationLayer();
    GFAffineTransform freeTransform();
    UXLayer* targetLayer();
    GFRect ftcTargetFrame();
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    GFRect rectForCompletion() const;
    // One short side is enough: 959 x 700 and 1000 x 659 both give true, 960 x 660 gives false.
    // True means the widget is too small to be used comfortably in place, so a press may expand
    // it.
    bool meetsStageDimensionRequirementForExpanded();
    bool isExpanded() const;

    // Press and gestures.
    UXLayer* pressableAnimationLayer() override { return animationLayer(); }
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    // Follows only the page's setting, not the size: a small widget on a page that allows
    // interaction expands on a press without the press animation.
    bool wantsPressAnimation() override;
    // True below the stage size or where the page keeps interaction off. At 960 x 660 the page's
    // setting alone decides.
    bool wantsPressAction() override;
    int64_t pressableAction() const { return 2; }  // expand
    GFRect pressableNaturalBounds() const;
    // The rep passed in is not examined. An expanded widget refuses presses because there is
    // nothing further to open.
    bool shouldRecognizePressOnRep(OBObject*) override { return !isExpanded(); }
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    bool canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* child);
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWShowdeckRep() = default;
    void setUp();
    void impl_wasAddedToParent();
    void impl_willBeRemovedFromParent();
    void impl_viewScaleDidChange();
    uint32_t impl_hitTestOptions() { return RVDHitTestChildren; }
    bool widgetInteractionDisabledOnPage();
    // The common end of frame changes and rotations in the expanded view; new events that alter
    // the available space belong here too.
    void invalidateLayoutFrame();
    GFSize showSize() const;

    bool _handlingPress = false;
    bool _panelDescriptionExpanded = false;
    bool _observing = false;
    Ref<OBObject> _animationController;
    Ref<OBObject> _freeTransformableHandler;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    // Weak, because the controller hands out the expanded rep itself; a strong reference back
    // could keep both alive after closing.
    Weak<OBObject> _expandedRepController;
};
