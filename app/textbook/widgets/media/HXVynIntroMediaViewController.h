#pragma once
// The book's intro movie or picture, full screen as the first page in front of
// the table of contents. A movie plays in the textbook's player view; its end,
// its Done and full-screen buttons ask the host (the table of contents, reached
// by name) to move on to the chapters. A picture sits letterboxed on black with
// a close button that a tap fades in and that fades out again 5 seconds later.
// Leaving the application pauses the movie, or drops its player while the intro
// is off screen; showing the intro again makes a new one.

#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWIntroMediaControllerDelegate.h"

#include "platform/media/OBMediaTime.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <mutex>
#include <vector>

class HXDocumentRoot;
class HXWIntroMediaController;
class OBKeyValueObservation;
class OBNotification;
class OBPlayer;
class OBTimer;
class UXButton;
class UXImage;
class UXTapGestureRecognizer;

class HXVynIntroMediaViewController : public UXViewController,
                                      public HXAVPlayerViewControllerDelegate,
                                      public UXGestureRecognizerDelegate,
                                      public HXWIntroMediaControllerDelegate {
public:
    static constexpr double kControlsFadeDuration = 0.75;
    static constexpr double kControlsFadeOutDelay = 5;
    // The scrim outgrows the view so that a rotation never shows its corners.
    static constexpr GFFloat kScrimScale = 1.42;
    static constexpr GFFloat kCloseButtonInset = 4;
    // Times this close to the item's end count as the end.
    static constexpr double kEndTolerance = 0.01;

    // "initWithDocumentRoot:": none when the book has no usable intro media.
    static Ref<HXVynIntroMediaViewController> makeWithDocumentRoot(HXDocumentRoot* root);
    ~HXVynIntroMediaViewController() override;

    // The host (a table of contents), not held.
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    // The book view controller, not held.
    OBObject* statusBarOwner() const { return _statusBarOwner.lock().get(); }
    void setStatusBarOwner(OBObject* owner) { _statusBarOwner = Weak<OBObject>(owner); }
    bool needsMoviePosterForOpenAnimation() const noexcept { return _needsMoviePosterForOpenAnimation; }
    void setNeedsMoviePosterForOpenAnimation(bool needs) { _needsMoviePosterForOpenAnimation = needs; }

    void ensureReadyToPlay();
    void playForBookOpen() { p_playForBookOpen(true); }
    void play() { p_playForBookOpen(false); }
    void playForIntroMediaBecomesVisible();
    void pause();
    void stop() { pause(); }
    bool isPlaying() const { return playbackRate() != 0; }
    float playbackRate() const;
    bool isMovie() const;
    bool p_isImage() const { return !isMovie(); }

    void showControls();
    void hideControls();
    bool areControlsHidden() const noexcept { return _controlsHidden; }
    void prepareControlsForTOC();
    void prepareMovieForTOC();
    // The view that hosts a movie, where the host attaches its own gestures; none for a picture.
    UXView* movieGestureView();

    // The close button's action and the tap's.
    void p_nextPage();
    void introMediaControllerShouldToggleControls();
    // Application events.
    void didBecomeActive(OBNotification*);
    void willResignActive(OBNotification*);

    HXWIntroMediaController* introMediaController() const noexcept { return _introMediaController.get(); }
    HXAVPlayerViewController* moviePlayerViewController() const noexcept { return _moviePlayerViewController.get(); }
    OBPlayer* player() const;
    UXButton* closeButton() const noexcept { return _closeButton.get(); }
    UXView* scrimView() const noexcept { return _scrimView.get(); }
    UXImage* image() const noexcept { return _image.get(); }
    OBTimer* fadeoutTimer() const noexcept { return _fadeoutTimer.get(); }
    bool movieIsInAspectFitMode() const noexcept { return _movieIsInAspectFitMode; }
    void setMovieIsInAspectFitMode(bool fit) { _movieIsInAspectFitMode = fit; }
    bool moviePlayerControllerIsLoaded() const noexcept { return _moviePlayerControllerIsLoaded; }
    bool registeredForNotification() const noexcept { return _registeredForNotification; }

    // The player's buttons and taps.
    bool doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override;
    void fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { pauseAndDismissMoviePlayer(); }
    bool videoTappedForAVPlayerVC_gesture(HXAVPlayerViewController*, OBObject*) override { return false; }
    void mediaSelectionTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { pause(); }
    void playbackControlsDidUpdate(HXAVPlayerViewController*) override { p_updateSetShowsDoneButton(); }
    // The picture's tap leaves buttons alone.
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer*, UXTouch* touch) override;
    // The model's questions: no controls strip; the size of this view.
    RVDInfo* controlsInfoForIntroMediaController(HXWIntroMediaController*) override { return nullptr; }
    GFSize hostViewSizeForIntroMediaController(HXWIntroMediaController*) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXVynIntroMediaViewController() = default;

private:
    Ref<OBObject> impl_initWithDocumentRoot(OBObject* root);
    void impl_loadView();
    bool impl_prefersStatusBarHidden();
    UXStatusBarStyle impl_preferredStatusBarStyle() { return isMovie() ? UXStatusBarStyleDefault : UXStatusBarStyleLightContent; }
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);

    static GFSize p_sizeForIntroMediaView();
    void p_loadImageViews(UXView* root);
    void p_updateFrameForSize(GFSize size);
    void p_placeScrim(GFSize size);
    void p_resetMoviePlayer();
    void p_unloadMoviePlayer();
    void p_setupPlaybackNotifications();
    void p_removePlaybackNotifications();
    void p_playerStatusChanged();
    void p_playerDidPlayToEnd(OBNotification*);
    void p_updateSetShowsDoneButton();
    void p_playForBookOpen(bool forBookOpen);
    bool p_isAtEnd() const;
    void pauseAndDismissMoviePlayer();
    void p_advance();
    void p_resetUIFadeOutTimer();
    void p_cancelUIFadeOutTimer();
    void p_hideUITimerFired() { hideControls(); }
    void p_configureCloseButton();
    void p_hideMovieControlsAnimated(bool animated);
    void p_showMovieControls();
    void p_releaseOutlets();

    bool _mMovieNeedsUnloading = false;
    bool _mIsResignedActive = false;
    Ref<HXWIntroMediaController> _introMediaController;
    Ref<UXTapGestureRecognizer> _mTapGesture;
    OBMediaTime _mCurrentPlaybackTime = OBMediaTime::zero();
    bool _needsMoviePosterForOpenAnimation = false;
    bool _movieIsInAspectFitMode = false;
    bool _controlsHidden = false;
    bool _moviePlayerControllerIsLoaded = false;
    bool _registeredForNotification = false;
    Weak<OBObject> _delegate;
    Weak<OBObject> _statusBarOwner;
    Ref<UXView> _scrimView;
    Ref<OBTimer> _fadeoutTimer;
    Ref<UXImage> _image;
    Ref<HXAVPlayerViewController> _moviePlayerViewController;
    Ref<UXButton> _closeButton;

    // Setting up and removing the playback observation are serialised.
    std::recursive_mutex _notificationLock;
    Ref<OBKeyValueObservation> _statusObservation;
    Ref<OBObject> _endObserver;
    bool _observesApplication = false;
};
