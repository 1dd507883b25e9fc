/*
 * Declares one controller that answers to several parties at once: the host that opens and closes
 * it, the player view with its buttons, the opening animation, the pinch and the book view's
 * rotation calls. Their calls meet in a few shared fields. The state number decides whether the
 * screen may rotate, and the dismissing flag picks the white point style and is reported to the
 * host. The delegate, the source rep and the status bar owner are held weakly, so any of them may
 * be gone by the time a callback runs. Creation takes two steps, a bare constructor and then the
 * init method, which the static make function stands for.
 */
#pragma once
// A movie widget full screen: the document view makes it in place of the
// general expanded view for a movie that shows pictures. It grows the movie
// from its rep on the page to the whole screen, plays it in a player view
// over black and closes on the player's Done or full-screen button, at the
// movie's end (unless it loops), on a pinch inwards or when the host asks.
// A movie already playing on the page goes on without a break: the page
// rep's player is taken over once the opening has run and handed back once
// the closing has. Only one of the rep and this controller holds the player
// at any time. Main thread only.

#include "app/textbook/widgets/HXAnimationControllerObserver.h"
#include "app/textbook/widgets/HXWFreeTransformControllerDelegate.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizerDelegate.h"
#include "app/textbook/widgets/HXWFreeTransformableRepHandler.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"
#include "app/textbook/widgets/media/HXAVPlayerViewControllerDelegate.h"

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <mutex>

// The header names these types only through pointers, Ref and Weak. An inline body that calls into
// one of them needs its full header, so such a method belongs in the implementation file.
class HXAVPlayerViewController;
class HXAnimationController;
class HXWFreeTransformController;
class HXWFreeTransformGestureRecognizer;
class HXWMovieInfo;
class HXWVynExpandedMovieAnimationDelegate;
class OBKeyValueObservation;
class OBNotification;
class OBPlayer;
class OBRegistry;
class UXLayer;
class UXView;

// The mutex member makes the class impossible to copy or move, so an instance is shared through
// Ref and never by value.
class HXWVynExpandedMovieViewController : public UXViewController,
                                          public HXAVPlayerViewControllerDelegate,
                                          public HXWExpandedViewController,
                                          public HXWExpandedRepController,
                                          public HXWFreeTransformControllerDelegate,
                                          public HXWFreeTransformGestureRecognizerDelegate,
                                          public HXWFreeTransformableRepHandler,
                                          public HXAnimationControllerObserver {
public:
    // The int64_t base matches what expandedRepControllerState() returns, and the unscoped values
    // convert to the stored number without a cast. The numbers reach callers through that method,
    // so renumbering a state changes what they see.
    enum State : int64_t { kStateMade = 0, kStatePresenting = 1, kStatePresented = 2, kStateDismissing = 3, kStateDismissed = 4 };
    // A scale below 1 can only come from a pinch inwards, which is the one direction that the
    // recognizer's answers below allow.
    static constexpr double kPinchScaleThreshold = 0.75;
    static constexpr double kBackgroundFadeDuration = 0.25;
    static constexpr double kWhitePointFreeTransformDuration = 0.5;
    static constexpr double kRotationScrimGrowth = 0.707;
    // Far below zero, so the scrim sorts behind sibling layers that stay at a z position of 0.
    static constexpr double kRotationScrimZPosition = -32000.0;
    static constexpr int64_t kWhitePointStyleShown = 3;
    static constexpr int64_t kWhitePointStyleNone = -1;

    // "initWithDocumentRoot:expandableRep:delegate:"
    static Ref<HXWVynExpandedMovieViewController> makeWithDocumentRoot_expandableRep_delegate(OBObject* documentRoot,
                                                                                            OBObject* expandableRep,
                                                                                            OBObject* delegate);
    // Members are released after the destructor's body, last declared first. The observations
    // therefore go before the player view controller, which is declared above them.
    ~HXWVynExpandedMovieViewController() override;

    // HXWExpandedViewController.
    void teardown() override;
    // The completion is taken by value because it has to outlive this call: the opening is
    // animated, and p_openingDidFinish() receives a block of the same type for its end.
    void presentExpandedAnimatedWithCompletionBlock(std::function<void()> completion) override;
    void dismissExpandedAnimatedWithCompletionBlock(std::function<void()> completion) override;
    void dismissExpandedImmediate() override;
    void handleHyperlinkWithURL(OBURL*) override {}
    // Does nothing, so a host cannot use it to stop playback or let go of the player. The calls
    // for that are the dismiss methods and teardown().
    void invalidate() override {}
    bool isZoomed() override { return false; }
    void handleSingleTap() override {}
    // The strong reference made by lock() ends with the return, so the caller gets a pointer it
    // does not own, null once the delegate is gone. A caller that needs it for longer must take
    // its own reference.
    OBObject* delegate() const override { return _delegate.lock().get(); }
    // Held weakly, so a delegate that owns this controller does not form a cycle with it.
    void setDelegate(OBObject* delegate) override { _delegate = Weak<OBObject>(delegate); }
    OBObject* documentRoot() const override { return _documentRoot.get(); }
    OBObject* expandedInfo() const override;
    bool isDismissing() const override { return _isDismissing; }

    // What it shows and holds.
    HXWMovieInfo* movieInfo() const noexcept { return _movieInfo.get(); }
    HXAVPlayerViewController* moviePlayerViewController() const noexcept { return _moviePlayerViewController.get(); }
    // No field of this class stores an OBPlayer, so the answer is found anew at each call. It can
    // differ before and after the player is taken over or handed back; ask again instead of
    // keeping the pointer.
    OBPlayer* player() const;
    HXWVynExpandedMovieAnimationDelegate* animationDelegate() const noexcept { return _animationDelegate.get(); }
    HXAnimationController* animationController() const noexcept { return _animationController.get(); }
    HXWFreeTransformGestureRecognizer* freeTransformGestureRecognizer() const noexcept { return _freeTransformGestureRecognizer.get(); }
    UXLayer* rotationScrim() const;
    bool presented() const noexcept { return _presented; }
    bool registeredForNotification() const noexcept { return _registeredForNotification; }
    bool wasTornDown() const noexcept { return _wasTornDown; }
    OBObject* statusBarOwner() const { return _statusBarOwner.lock().get(); }
    void setStatusBarOwner(OBObject* owner) { _statusBarOwner = Weak<OBObject>(owner); }
    UXView* rootSuperview() const;

    // HXWExpandedRepController.
    OBObject* expandedRepSourceRep() override;
    int64_t expandedRepControllerState() override { return _expandedRepControllerState; }
    // The fixed answer goes with the empty panel methods that follow. If a panel is ever added,
    // all of them have to change together.
    bool expandedRepControllerHasRoomForPanels() override { return false; }
    void expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto(int64_t, bool) override {}
    void expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t, bool, bool, double) override {}
    void expandedRepControllerUpdatePanelVisibility() override {}

    // View controller answers.
    bool impl_prefersStatusBarHidden() { return true; }
    UXStatusBarStyle impl_preferredStatusBarStyle() { return UXStatusBarStyleDefault; }
    // Reads the state and not _presented. States 1 (opening) and 3 (closing) give false and only 2
    // gives true, so the screen does not autorotate while the movie travels between page and full
    // screen.
    bool impl_shouldAutorotate() { return _expandedRepControllerState == kStatePresented; }
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void refreshStatusBarAppearance();

    // White point: the movie's style while shown, no preference while closing.
    int64_t whitePointAdaptivityStyle() const { return _isDismissing ? kWhitePointStyleNone : kWhitePointStyleShown; }
    // Forwards, so the two answers cannot drift apart: both are 3 until _isDismissing is set and
    // -1 from then on.
    int64_t whitePointAdaptivityStylingPrimitiveStyle() const { return whitePointAdaptivityStyle(); }
    // The style is computed on request, so setting _isDismissing tells nobody by itself. This call
    // has to come after the flag changes, or the old style would be the one passed on.
    void p_updateWhitePointAdaptivityStyle();

    // HXAVPlayerViewControllerDelegate.
    bool doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override;
    void fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override;
    bool videoTappedForAVPlayerVC_gesture(HXAVPlayerViewController*, OBObject*) override { return false; }
    void mediaSelectionTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override;
    // The Done button rule runs again at every update of the controls, so it must give the same
    // result when repeated. If changing the button itself caused another update, the call would
    // come back in here.
    void playbackControlsDidUpdate(HXAVPlayerViewController*) override { p_updateSetShowsDoneButton(); }
    void pauseAndDismissMoviePlayer();

    // HXAnimationControllerObserver.
    void animationControllerSetupTarget(OBObject* controller) override;
    void animationControllerTeardownTarget(OBObject*) override {}
    bool animationControllerSetsDestination(OBObject*) override { return true; }
    void animationControllerWillPresent(OBObject* controller) override;
    void animationControllerDidPresent(OBObject* controller) override;
    void animationControllerDidPresentPostCommit(OBObject* controller) override;
    void animationController_updateWhitePointAdaptivtyStyleWithDuration(OBObject*, double duration) override;

    // The pinch to close: the recognizer's action and its delegate's answers.
    void handleGesture(OBObject* recognizer);
    bool freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(HXWFreeTransformGestureRecognizer*) override { return false; }
    bool freeTransformGestureRecognizerShouldRubberband(HXWFreeTransformGestureRecognizer*) override { return false; }
    // Together with the next answer this makes the pinch one-way: from a scale of 1.0, going to
    // 0.8 is allowed and going to 1.2 is not.
    bool freeTransformGestureRecognizerShouldAllowPinchDown(HXWFreeTransformGestureRecognizer*) override { return true; }
    bool freeTransformGestureRecognizerShouldAllowPinchUp(HXWFreeTransformGestureRecognizer*) override { return false; }

    // HXWFreeTransformControllerDelegate.
    bool freeTransformControllerWantsCurtainFadeOut(HXWFreeTransformController*) override { return true; }
    Ref<UXColor> curtainColorForFreeTransformController(HXWFreeTransformController*) override { return UXColor::blackColor(); }
    GFSize curtainSizeForFreeTransformController(HXWFreeTransformController*) override;
    void freeTransformControllerDidBegin(HXWFreeTransformController*) override;
    GFRect freeTransformControllerRectForCompletionAnimation(HXWFreeTransformController*) override;
    // Empty although the result is already known here. The work after a pinch belongs to the
    // DidFinish method below, which also receives the block to call once that work is over.
    void freeTransformControllerDidEnd_passedThreshold(HXWFreeTransformController*, bool) override {}
    // The pinch needs a parent that stays still while the movie's own view is moved and scaled,
    // hence the root's superview and not this controller's view.
    UXView* unmovingParentViewForFreeTransformController(HXWFreeTransformController*) override { return rootSuperview(); }
    // The defaults arrive by value, so they can be altered and returned without touching the
    // caller's copy.
    HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(HXWFreeTransformController*,
                                                                                        HXWFreeTransformShadowProperties defaults) override;
    bool freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(HXWFreeTransformController*) override { return false; }
    void freeTransformControllerWillMoveTargetLayer(UXLayer*) override {}
    void freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(HXWFreeTransformController*, bool passed,
                                                                                         std::function<void()> done) override;

    // HXWFreeTransformableRepHandler (the document view asks its expanded view for the curtain).
    UXLayer* hostCanvasLayer() override { return nullptr; }
    HXWFreeTransformController* freeTransformController() override { return _freeTransformController.get(); }
    // Null here, while curtainColorForFreeTransformController() answers black. This one serves the
    // document view's question, the other this controller's own pinch.
    Ref<UXColor> curtainColorForFreeTransform() override { return nullptr; }
    // Ignores the rep passed in and uses the one this controller was made for, so the movie
    // shrinks back to where it came from.
    GFRect rectForCompletionAnimationWithRep(OBObject*) override { return p_sourceRepFrameInParent(); }
    void freeTransformDidBeginWithRep_expandableRep(OBObject*, OBObject*) override;
    void freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject*, OBObject*, std::function<void()>) override {}
    void freeTransformDidCancelWithRep_expandableRep(OBObject*, OBObject*) override {}

    // Size changes: a rotation keeps a black scrim behind the movie until it has ended.
    void bookViewWillTransitionToSize_withTransitionCoordinator(GFSize, OBObject*) {}
    // Works as a pair with bookViewDidAnimateRotationToSize_withContext(). The other size hooks
    // have empty bodies, so a size change without a rotation has no effect through them.
    void bookViewWillRotateTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    void bookViewWillAnimateRotationToSize_withContext(GFSize, OBObject*) {}
    void bookViewDidAnimateRotationToSize_withContext(GFSize size, OBObject* context);
    void bookViewDidRotateTransitionToSize_withContext(GFSize, OBObject*) {}
    void bookViewDidTransitionToSize_withContext(GFSize, OBObject*) {}

    // The player's end of playback (its current item's only).
    void p_moviePlayerPlaybackDidFinish(OBNotification* note);
    // The reader's view changed: the movie shown full screen stops only when the reader navigates.
    void p_vantageDidChange(OBNotification* note);

    static void obRegister(OBRegistry&);

protected:
    // Lets the base class reach the protected constructor, which outside code cannot call.
    friend class UXViewController;
    // Leaves the field initializers in force: state 0, every flag false, every reference null. The
    // object has no movie or document root until the init method has run.
    HXWVynExpandedMovieViewController() = default;

private:
    void initWithDocumentRoot_expandableRep_delegate(OBObject* documentRoot, OBObject* expandableRep, OBObject* delegate);
    // Static, so it depends on the rep alone and can be used before any field is set.
    static HXWMovieInfo* movieInfoOfRep(OBObject* rep);
    // This helper and the two after it start from the weakly held source rep. They must allow for
    // its being gone, for example when the page was released while the movie filled the screen.
    OBObject* sourceMovieRepPlayer() const;
    UXLayer* sourceRepCanvasLayer() const;
    GFRect p_sourceRepFrameInParent() const;

    void p_initializeMoviePlayerController();
    void p_updateSetShowsDoneButton();
    void p_setupPlaybackNotifications();
    void p_removePlaybackNotifications();
    void p_playerStatusDidChange();
    void p_placePlayerViewInView(bool withFrame);
    void p_setMoviePlayerBackgroundColor_animated(UXColor* color, bool animated);
    void p_setPlaybackControlsShown(bool shown);
    void p_play();
    void p_pause();
    void p_announcePlayback();
    void p_takeOverSourcePlayer();
    void p_openingDidFinish(std::function<void()> completion);
    // Takes the player as an argument instead of asking player(), so the rule can also be applied
    // to one that this controller does not hold at that moment.
    void p_applyEndOfPlaybackRule(OBPlayer* player);

    void p_setupFreeTransformController();
    void p_snapBackFullScreen(std::function<void()> done);
    // The flag separates a close that follows a finished pinch, where the movie has already been
    // moved and scaled, from one that starts at full screen.
    void p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::function<void()> completion, bool didEnd);
    void p_dismissExpandedImmediateWithCompletionBlock(std::function<void()> completion);
    void p_completeDismiss();
    void p_unloadMoviePlayer();
    void p_removeRotationScrim();
    // Closing can be asked for from several sides at nearly the same time, such as a tap on Done
    // just as the movie ends. The result lets a caller learn whether the close is its own to carry
    // out.
    bool p_beginDismissing();

    bool _isDismissing = false;
    bool _presented = false;
    bool _registeredForNotification = false;
    bool _wasTornDown = false;
    // Kept as a plain number of the State values, starting at 0, because the interface hands it
    // out as int64_t.
    int64_t _expandedRepControllerState = kStateMade;
    Weak<OBObject> _statusBarOwner;
    Weak<OBObject> _delegate;
    Ref<OBObject> _documentRoot;
    Ref<HXWMovieInfo> _movieInfo;
    Weak<OBObject> _expandableRep;  // the rep on the page it was made for
    Ref<HXAnimationController> _animationController;
    // Weak because this animation belongs to the page's rep. The controller's own animation is the
    // strong reference above.
    Weak<HXAnimationController> _openingAnimation;  // the page rep's, while it carries the movie in
    Ref<HXWVynExpandedMovieAnimationDelegate> _animationDelegate;
    Ref<HXAVPlayerViewController> _moviePlayerViewController;
    // Finds the scrim without keeping it alive. The strong reference below does that, so clearing
    // that one and taking the layer out of its parent lets this one fall back to null.
    Weak<UXLayer> _rotationScrim;
    Ref<UXLayer> _heldRotationScrim;  // in the view's layer until the rotation ends
    Ref<HXWFreeTransformController> _freeTransformController;
    Ref<HXWFreeTransformGestureRecognizer> _freeTransformGestureRecognizer;
    Ref<UXColor> _rootBackgroundColor;

    // The player's observation (its item's status and end), set up and removed under the lock.
    std::recursive_mutex _notificationLock;
    // The lock above is recursive, so a method that holds it may call another that takes it again
    // on the same thread. With a plain mutex that nesting would deadlock.
    Ref<OBKeyValueObservation> _statusObservation;
    Ref<OBObject> _endObservation;
    // Keeps the item the observations were made on, since the player's current item may have
    // changed by the time they are removed or an end note arrives.
    Ref<OBObject> _observedItem;
    Ref<OBObject> _vantageObservation;
};
