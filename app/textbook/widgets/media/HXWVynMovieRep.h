#pragma once
// The rep of a movie widget on a textbook page. It shows the poster with a play
// button, plays the movie inline in a player view placed over its frame once
// the player has prerolled, answers taps, the play button and the player's own
// buttons, and takes part in the press and the pinch that open the widget full
// screen, where the full-screen view takes the running player over and hands it
// back (setMoviePlayerViewController:), so playback goes on without a break.
// Only one inline movie plays in the whole app: a new one is announced and
// every other rep tears its player down. Only a file inside the book package or
// an http(s) address is ever opened. Every observation ends with the player or
// the rep. Main thread only (HXWVynMovieRepTransform.cpp: the pinch, the
// animation layers and the expanded presentation).

#include "app/textbook/widgets/HXWAutoplayable.h"
#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/media/HXAVPlayerViewControllerDelegate.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureHitTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HXAVPlayerViewController;
class HXWAVTransportController;
class HXWButtonControlRep;
class HXWFreeTransformableRepGestureTargetHandler;
class HXWMovieInfo;
class HXWMovieLayout;
class HXWPressableRepGestureTargetHandler;
class OBKeyValueObservation;
class OBNotification;
class OBPlayer;
class OBPlayerItem;
class OBRegistry;
class RVDInteractiveCanvasController;
class UXColor;
class RVUImage;
class UXLayer;
class UXView;

inline constexpr std::string_view HXWMPMoviePlayerNowPlayingMovieWillChangeNotification =
    "HXWMPMoviePlayerNowPlayingMovieWillChangeNotification";

class HXWVynMovieRep : public RVDRep,
                       public HXWPressableRep,
                       public RVDGestureTarget,
                       public HXWExpandableRep,
                       public HXWAutoplayable,
                       public HXAVPlayerViewControllerDelegate {
public:
    static constexpr double kFullscreenOnlyWidth = 150;
    static constexpr GFFloat kExpandMaxWidth = 960;
    static constexpr GFFloat kExpandMaxHeight = 660;
    static constexpr double kFadeDuration = 0.25;
    static constexpr int64_t kExpandedWhitePointAdaptivityStyle = 3;

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWVynMovieRep() override;

    HXWMovieInfo* movieInfo() const;
    HXWMovieLayout* movieLayout() const;
    HXWAVTransportController* mediaListener() const;  // the layout's
    RVDInteractiveCanvasController* interactiveCanvasController() const;
    OBObject* widgetHost() const;

    // The play button's images by state (0 play, else pause) and highlight.
    static std::string buttonImageName(int64_t state, bool highlighted);
    // A stage narrower than 150 points plays only full screen.
    static bool isFullscreenOnlyWidth(GFFloat width) { return width < kFullscreenOnlyWidth; }
    // A stage narrower than 960 or lower than 660 gains from opening expanded.
    static bool stageSizeMeetsExpandedRequirement(GFSize size) { return size.width < kExpandMaxWidth || size.height < kExpandMaxHeight; }

    // State.
    bool isPlaying() const noexcept { return _moviePlayerViewController.get() != nullptr; }
    HXAVPlayerViewController* moviePlayerViewController() const noexcept { return _moviePlayerViewController.get(); }
    // "setMoviePlayerViewController:": the full-screen view takes the player (none) and hands it back.
    void setMoviePlayerViewController(HXAVPlayerViewController* controller);
    OBPlayer* player() const;
    OBPlayerItem* playerItem() const noexcept { return _playerItem.get(); }
    bool moviePlayerControllerIsLoaded() const noexcept { return _moviePlayerControllerIsLoaded; }
    bool inFreeTransform() const noexcept { return _inFreeTransform; }
    bool animating() const noexcept { return _animating; }
    HXWButtonControlRep* buttonControlRep() const;
    UXView* reparentingView() const;
    bool wantsFullscreenOnlyDisplay();
    bool meetsStageDimensionRequirementForExpanded() const;
    bool p_shouldShowPosterImage();
    bool p_hasValidViewForFreeTransform() const;
    bool autoplayEnabled() const;

    // Playback.
    void play();
    void pause();
    void stop();

    // Autoplay.
    HXWAutoplayConfig* autoplayConfig() override;
    bool autoplayAllowed() override;
    void autoplayStart() override;
    void autoplayStop() override;
    void autoplayPause() override;

    // The engine's questions.
    void didUpdateLayer(UXLayer* layer);  // "didUpdateLayer:"
    bool layerUpdatesPaused() const { return _inFreeTransform || _animating; }
    std::vector<Ref<RVDAbstractLayout>> layoutsForChildReps();  // the play button only with the poster
    void updateChildrenFromLayout();
    void addChildViewsToArray(std::vector<Ref<UXView>>* views);  // "addChildViewsToArray:"
    bool containerManagesChildView() const { return true; }
    void willAddChildView_toView(UXView* child, UXView* view);
    void didAddChildView(UXView* view);
    void willRemoveChildView(UXView* view);
    OBObject* containerInfo() const { return nullptr; }
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}
    bool wantsToHandleTapsWhenLocked() const { return true; }
    bool shouldShowMediaReplaceUI() const { return false; }
    bool widgetInteractionAllowOnPageForCompact() const { return true; }
    bool widgetInteractionAllowAutoplayForCompact() const { return true; }

    // The play button.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    void buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer);
    void buttonControlWasPressed(OBObject* button);

    // Pressing and gestures.
    HXWPressableRepGestureTargetHandler* pressableHandler();
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override { return wantsFullscreenOnlyDisplay(); }
    bool wantsPressAction() override;
    bool shouldRecognizePressOnRep(OBObject*) override { return !isExpanded(); }
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    int64_t pressableAction();
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    // The player view's buttons.
    bool doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { return false; }
    void fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override;
    bool videoTappedForAVPlayerVC_gesture(HXAVPlayerViewController*, OBObject*) override;
    void mediaSelectionTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { pause(); }
    void togglePlaybackButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { togglePlayback(); }

    // Notifications.
    void p_moviePlayerNowPlayingWillChange(OBNotification* note);
    void p_vantageDidChange(OBNotification* note);
    void p_moviePlayerPlaybackDidFinish(OBNotification* note);
    // On the canvas's visible part (the centre too, for a rep wider than it).
    bool isVisibleForVantage() const;

    // Pinch (HXWVynMovieRepTransform.cpp).
    HXWFreeTransformableRepGestureTargetHandler* freeTransformableHandler() const noexcept { return _freeTransformableHandler.get(); }
    void freeTransformWillBegin();
    void freeTransformDidEnd() {}
    void freeTransformDidEndPassedThreshold(bool passed);
    bool isFreeTransformInProgress() const noexcept { return _inFreeTransform; }
    bool isExpanded() const;
    GFRect rectForCompletion() const;

    // Animation layers.
    OBObject* animationController() override;
    void animationControllerWillPresent(OBObject*) { _animating = true; }
    void animationControllerDidPresent(OBObject*);
    UXLayer* animationLayer() const;
    UXLayer* shadowAnimationLayer() const;
    GFAffineTransform freeTransform() const;
    UXLayer* targetLayer() const;
    GFRect ftcTargetFrame() const;
    void reparentTargetLayerIfBackedByView(OBObject*);

    // Expanded presentation.
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override;
    void expandableWillPresentExpanded() override;
    void expandableExpandedPresentationDidEnd() override;

    // The view and each of its direct subviews take the colour, in a 0.25 s animation when asked.
    static void p_setMoviePlayerBackgroundColor_animated(UXView* view, UXColor* color, bool animated);

    static void obRegister(OBRegistry&);

private:
    HXWVynMovieRep() = default;
    void setUp();
    void p_play();
    void p_pause();
    void p_stop() { p_pause(); }
    void togglePlayback();
    void report(const char* selector);
    void p_teardownPlayerIsTransferringToExpanded(bool transferring);
    void p_stopAndInvalidate();
    void invalidateLayout();
    void observePlayer();
    void observeVantage();
    void endPlayerObservations();
    void statusChanged(const HXAVPlayerViewController* controller);
    void prerollDidFinish(const HXAVPlayerViewController* controller);
    void setButtonOpacity(float opacity);
    void setPlaybackControlsShown(bool shown);
    bool isImmediatePress(const RVDGesture* gesture) const;
    void handleImmediatePress(RVDGesture* gesture);
    OBObject* freeTransformController() const;
    bool isTransforming() const;

    void impl_willBeRemoved();
    void impl_drawInContext(GFContext* context);
    void impl_updateFromLayout();
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>*) {}
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting() { return childReps(); }
    RVDRep* hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const RVDHitTest& test);
    static void registerTransform(OBRegistry& r);

    bool _handlingPress = false;
    bool _animating = false;
    bool _inFreeTransform = false;
    bool _moviePlayerControllerIsLoaded = false;
    bool _createdPressableHandler = false;
    Ref<OBObject> _animationController;
    Ref<HXWFreeTransformableRepGestureTargetHandler> _freeTransformableHandler;
    Ref<HXAVPlayerViewController> _moviePlayerViewController;
    Ref<OBPlayerItem> _playerItem;
    Weak<OBObject> _buttonControlRep;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    Weak<UXView> _reparentingView;
    Ref<OBObject> _nowPlayingObservation, _vantageObservation, _endObservation;
    Ref<OBKeyValueObservation> _statusObservation;
};
