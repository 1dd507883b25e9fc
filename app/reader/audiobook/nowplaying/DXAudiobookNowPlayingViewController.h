#pragma once
// The full-screen player of one media-library audiobook. The "Audiobook"
// storyboard (built in code, registerStoryboard) makes it; the helper hands
// itself over with setHelper:, from which the screen owns the chaptered
// player over one query media item (the whole book), the rate and skip
// controllers, and the 14 remote commands. It hosts as the presenter's asset
// view controller. Main thread only.

#include "app/reader/audiobook/DXAudiobookPlaybackRateController.h"
#include "app/reader/audiobook/DXAudiobookQueryMediaItem.h"
#include "app/reader/audiobook/DXAudiobookTOCViewControllerDelegate.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingConfiguration.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingLayoutConstraints.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookSkipController.h"
#include "app/reader/audiobook/nowplaying/FLAudiobookOpenTransitioning.h"
#include "app/reader/audiobook/nowplaying/VXPinchToCloseDelegate.h"
#include "app/reader/audiobook/nowplaying/VXPinchToCloseGestureDelegate.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/reader/sharing/DXAssetActivityItemProviderPropertySource.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "app/mediacore/tables/VXCustomSliderDelegate.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/media/OBMediaTime.h"
#include "platform/core/OBDate.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/media/OBRemoteCommandCenter.h"
#include "platform/ui/UXPopoverPresentationControllerDelegate.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXVolumeView.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DXAudiobookHelper;
class FLLightLevelController;
class UXBasicAnimation;
class UXColor;
class FLAudioLocation;
class UXButton;
class UXImage;
class UXImageView;
class UXLabel;
class UXGestureRecognizer;
class UXLayer;
class UXNavigationController;
class UXTraitCollection;
class UXView;
class VXCustomSlider;
class UXImpactFeedbackBehavior;
class DXHUDTrack;
class DXMarkerTrack;

inline constexpr std::string_view DXAudiobookStoryboardName = "Audiobook";
inline constexpr std::string_view DXAudiobookNowPlayingSceneIdentifier = "nowPlayingVC";
inline constexpr std::string_view DXAudiobookTOCSceneIdentifier = "tocVC";
inline constexpr std::string_view DXAudiobookSleepSceneIdentifier = "sleepVC";
inline constexpr std::string_view DXAudiobookPlaybackRateSceneIdentifier = "playbackRateVC";
// The helper's options the screen reads (a missing one counts as false); the open location is the
// presenter's key.
inline constexpr std::string_view DXAudiobookOptionsShouldNotAutoplayKey = "DXAudiobookOptionsShouldNotAutoplayKey";
inline constexpr std::string_view DXAudiobookOptionsShouldBeginPlaybackInBackground = "DXAudiobookOptionsShouldBeginPlaybackInBackground";
inline constexpr std::string_view DXAudiobookOpenLocationKey = "FLAssetPresentingOpenLocationKey";
inline constexpr std::string_view DXAudiobookNotFirstTimeDefaultsKey = "DXAudiobookNowPlayingViewController_NotFirstTime";
// The cover control's own events.
inline constexpr uint64_t DXAudiobookCoverEventTap = 0x1000000, DXAudiobookCoverEventSwipeRight = 0x2000000,
                          DXAudiobookCoverEventSwipeLeft = 0x4000000, DXAudiobookCoverEventSwipeEnd = 0x8000000;

class DXAudiobookNowPlayingViewController : public UXViewController,
                                            public DXAudiobookPlaybackRateControllerDelegate,
                                            public DXAudiobookSkipControllerDelegate,
                                            public DXAudiobookTOCViewControllerDelegate,
                                            public DXAssetViewController,
                                            public VXMediaPlayerDelegate,
                                            public UXPopoverPresentationControllerDelegate,
                                            public FLAudiobookOpenTransitioning,
                                            public VXPinchToCloseDelegate,
                                            public VXPinchToCloseGestureDelegate,
                                            public VXCustomSliderDelegate {
public:
    // The "Audiobook" storyboard's scenes: this screen (initial), "tocVC", "sleepVC" and "playbackRateVC",
    // the last three made by their class names, so a program without those classes shows none of them.
    // Once per process; what every program that opens audiobooks calls at launch.
    static void registerStoryboard();
    // The scene's controller of that identifier; none when its class is not part of the program.
    Ref<UXViewController> sceneController(std::string_view identifier);

    DXAudiobookNowPlayingViewController();
    ~DXAudiobookNowPlayingViewController() override;

    // --- The book ------------------------------------------------------------------------------
    void setHelper(DXAudiobookHelper* helper);
    DXAudiobookHelper* helper() const noexcept { return _helper.get(); }
    void setManifest(const Ref<VXPlayerManifest>& manifest);
    const Ref<VXPlayerManifest>& manifest() const noexcept { return _manifest; }
    const Ref<VXMediaPlayer>& player() const noexcept { return _player; }
    DXAudiobookQueryMediaItem* mediaItem() const;
    // The chapter segment playing; none when the player's index is off the item's chapters.
    Ref<OBObject> currentChapter() const;
    const OBMediaTimeRange& currentMediaTimeRange() const noexcept { return _currentMediaTimeRange; }
    void teardown();
    void removeRemoteCommands();

    DXAudiobookNowPlayingConfiguration* configuration();
    const Ref<DXAudiobookSkipController>& skipController() const noexcept { return _skipController; }
    const Ref<DXAudiobookPlaybackRateController>& playbackRateController() const noexcept { return _playbackRateController; }
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    bool finishedOpening() const noexcept { return _finishedOpening; }
    bool closingBookAfterFinishing() const noexcept { return _closingBookAfterFinishing; }
    bool isAutoplaying() const noexcept { return _isAutoplaying; }
    const std::string& hudText() const noexcept { return _hudText; }
    const Ref<OBObject>& hudFeedbackProducer() const noexcept { return _hudFeedbackProducer; }
    Ref<UXImage> currentPlayButtonImage() const { return _currentPlayButtonImage; }
    Ref<UXImage> playImage() const { return _playImage; }
    Ref<UXImage> pauseImage() const { return _pauseImage; }
    // --- Sleep timer: 0 off, 1 at the end of the chapter playing, 2 to 7 a fixed time (5, 10, 15, 30, 45
    // and 60 minutes), 8 a custom time given separately. Timed stops count wall-clock seconds on the
    // dispatch clock from the pick, also while paused.
    uint64_t sleepOption() const noexcept { return _sleepOption; }
    void setSleepOption(uint64_t option);
    int64_t sleepWhenChapterEnds() const noexcept { return _sleepWhenChapterEnds; }
    double sleepDuration() const noexcept { return _sleepDuration; }
    std::optional<OBDate> sleepStartDate() const noexcept { return _sleepStartDate; }
    const Ref<OBTimer>& sleepTimer() const noexcept { return _sleepTimer; }
    static double _timeIntervalForSleepTimer(uint64_t option);
    void _clearSleepTimer();
    // A time that is not a finite number above 0 starts no countdown.
    void _updateSleepTimerWithTimeInterval(double seconds);
    // Each second: the check, while nothing plays (while playing the labels' update makes it).
    void sleepTimer_(OBTimer* timer);
    // Pauses and turns the option off once a timed stop has run out.
    void updateSleepTimer();
    // Seconds left until the end-of-chapter stop.
    double _calculateRemainingSleepDurationForChapterEnd() const;
    // The sleep screen's delegate.
    uint64_t currentStateForSleepViewController(OBObject* screen);
    void sleepViewController_didPickState(OBObject* screen, uint64_t state);
    void sleepViewController_updateCustomSleepTime(OBObject* screen, double seconds);

    // --- Playback and transport ------------------------------------------------------------------
    // play, pause, update, onUserDefaultChange: and the rate's change go through the runtime from C++ too,
    // where a category may add to them; impl_ are what they run.
    void play();
    void pause();
    void fadeout();
    void togglePlayPause();
    bool isPlaying() const;
    void nextChapter();
    void p_nextChapterOrRestart();
    void previousChapter();
    void goToChapter(int64_t index);
    void goToAudioLocation(FLAudioLocation* location);
    // The play button's image and the rate button's title.
    void update();
    void updateSkipInterval();
    void updateNightMode();
    void _standardTransitionToPlayPauseImage(const Ref<UXImage>& image);
    void _autoplayTransitionToPlayPauseImage(const Ref<UXImage>& image);
    static void _animateScaleFrom_to_onLayer_withKey(double from, double to, UXLayer* layer, const std::string& key);
    static void _animateFadeFrom_to_onLayer_withKey(double from, double to, UXLayer* layer, const std::string& key);

    // Storyboard actions.
    void onPlayPause(OBObject* sender);
    void onClose(OBObject* sender);
    void onHide(OBObject* sender);
    void onTOC(OBObject* sender);
    void onSleep(OBObject* sender);
    void onPlaybackRateChange(OBObject* sender);
    void onDismissPresentingViewController(OBObject* sender);
    // The chapter list's: a chapter other than the one playing is gone to, and the list goes.
    void tocViewController_didSelectChapter(DXAudiobookTOCViewController* list, int64_t index) override;
    Ref<UXImage> markerImageForTocViewController(DXAudiobookTOCViewController* list) override;
    void skipBackwardStart(OBObject* sender);
    void skipForwardStart(OBObject* sender);
    void skipTouchEnd(OBObject* sender);
    void coverTouchStarted(OBObject* sender);
    void coverTouchEnded(OBObject* sender);
    void onUserDefaultChange(OBNotification* notification);
    void onInterruption(OBNotification* notification);

    // --- Sub-screens, sharing, the open transition and pinch to close (+SubScreens) ------------------
    // The presented screen when it is a navigation controller.
    UXNavigationController* presentedNavigationController() const;
    // Where the width is compact: over the whole screen (5); else where the height is regular: a popover
    // (7); else a form sheet (2). Compact either way, the list gets a Done button. No traits: the
    // screen's, else compact both ways.
    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController* controller) override;
    int64_t adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                               UXTraitCollection* traits) override;
    // The share button's: the share sheet at the button (at nothing for a sender that is no button).
    void share(OBObject* sender);
    void showShareSheet(UXButton* button);
    // The share sheet's answers about the book: a function of the activity type and the property name.
    static DXAssetActivityItemProviderPropertySource propertySourceFromHelper(OBObject* helper);
    static OBValue valueOfAnnotationProperty_activityType_helper(const std::string& property, const std::string& activityType,
                                                                 OBObject* helper);
    UXButton* shareButton() const noexcept { return _shareButton.get(); }
    const Ref<UXViewController>& tocViewController() const noexcept { return _tocVC; }
    const Ref<UXViewController>& sleepViewController() const noexcept { return _sleepVC; }
    // FLAudiobookOpenTransitioning.
    UXView* transitionContentView() override;
    Ref<UXImage> transitionCurrentCoverImage() override;
    GFRect transitionCoverFrame() override;
    UXView* transitionBackgroundImageView() override;
    OBArray transitionToolbarViews() override;
    double transitionToolbarAlpha() override;
    OBArray transitionControlsViews() override;
    bool transitionHasCustomArtwork() override;
    // Pinch to close: only an inward pinch closes, at the scale as it is.
    bool supportsPinchToClose() override { return true; }
    void pinchToCloseWillBegin() override;
    double pinchToCloseScaleDampening() override { return 1; }
    double pinchToCloseMinimumScale() override { return 0; }
    bool pinchToCloseGestureRecognizerShouldBegin(UXGestureRecognizer* pinch) override;
    bool pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer* pinch,
                                                                                UXGestureRecognizer* other) override;

    // --- Remote commands -------------------------------------------------------------------------
    int64_t onSkipForward(OBRemoteCommandEvent* event);
    int64_t onSkipBackward(OBRemoteCommandEvent* event);
    int64_t onPlayCommand(OBRemoteCommandEvent* event);
    int64_t onPauseCommand(OBRemoteCommandEvent* event);
    int64_t onTogglePlayPauseCommand(OBRemoteCommandEvent* event);
    int64_t onNextTrackCommand(OBRemoteCommandEvent* event);
    int64_t onPrevTrackCommand(OBRemoteCommandEvent* event);
    int64_t onSeekForwardCommand(OBRemoteCommandEvent* event);
    int64_t onSeekBackwardCommand(OBRemoteCommandEvent* event);
    int64_t onSpecialSeekForwardCommand(OBRemoteCommandEvent* event);
    int64_t onSpecialSeekBackwardCommand(OBRemoteCommandEvent* event);
    // A rate or position that is not a finite number is refused (200).
    int64_t onChangePlaybackRateCommand(OBRemoteCommandEvent* event);
    int64_t onChangePlaybackPositionCommand(OBRemoteCommandEvent* event);

    // --- Listening position: the media item's bookmark, and the last book played and when (user defaults,
    // shared by every book) for the roll-back after a break.
    double _bookmarkTime() const;
    // Stores the position (none while the listener touches the cover or scrubs) and the last play details.
    void _updateBookmarkTo(double seconds);
    // The book's full length once heard to its end, else the player's time when its item is loaded.
    void _updateBookmarkToCurrentTime();
    void _updateLastPlayDetails();
    // Back 5, 8 or 10 s after more than ten minutes, half an hour or an hour away; applied again until the
    // next play takes it. Never while playing.
    void _rollBackIfNeeded();
    // The scrubber's last-stop marker moves to the stored position only after more than an hour paused.
    void _updateMarkerIfNeeded();
    void _updatePlayCount();
    bool _hasHelperAssetBeenPausedForLongerThanInterval(double seconds);
    void onAppWillEnterForeground(OBNotification* notification);
    double rollBackTime() const noexcept { return _rollBackTime; }
    double lastBookmarkTime() const noexcept { return _lastBookmarkTime; }
    bool suppressUpdatingBookmarkTime() const noexcept { return _suppressUpdatingBookmarkTime; }
    void setSuppressUpdatingBookmarkTime(bool on) { _suppressUpdatingBookmarkTime = on; }

    // --- DXAssetViewController ---------------------------------------------------------------------
    void open(bool animated) override { openToLocation_animated(nullptr, animated); }
    void openToLocation_animated(OBObject* location, bool animated) override;
    void close(bool animated) override;
    void saveState() override { _updateBookmarkToCurrentTime(); }
    void assetViewControllerUpdateToolbars() override {}
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 0; }
    std::string assetBookType() override { return "Audiobook"; }
    Ref<OBObject> asset() override;
    Ref<OBObject> assetViewControllerDelegate() override { return _assetViewControllerDelegate.lock(); }
    void setAssetViewControllerDelegate(OBObject* delegate) override { _assetViewControllerDelegate = Weak<OBObject>(delegate); }
    Ref<OBObject> contentOpenAnimator() override { return _contentOpenAnimator; }
    void setContentOpenAnimator(Ref<OBObject> animator) override { _contentOpenAnimator = std::move(animator); }
    void assetViewControllerDidOpenAnimated(bool animated) override;
    void assetViewControllerDidCloseAnimated(bool) override {}
    void assetViewControllerPrepareForClose() override;
    void assetViewControllerPrepareForReload() override { _updateBookmarkToCurrentTime(); }

    // --- Rate and skip controllers ------------------------------------------------------------------
    void playbackRateControllerRateChanged(DXAudiobookPlaybackRateController* controller) override;
    void dismissPlaybackRateController(DXAudiobookPlaybackRateController* controller) override;
    void audiobookSkipControllerWillBeginSkippingInDirection_skippingWithCover_skipController(
        int32_t direction, bool cover, DXAudiobookSkipController* controller) override;
    void audiobookSkipControllerWillPause(DXAudiobookSkipController* controller) override;
    void audiobookSkipControllerShouldIncrementRepeatCount(DXAudiobookSkipController* controller) override;
    void audiobookSkipControllerUpdateSkipCountPerUpdate_skipController(int64_t count, DXAudiobookSkipController* controller) override;
    void audiobookSkipControllerDidEndSkippingWithCover_skipController(bool cover, DXAudiobookSkipController* controller) override;

    // --- The player ---------------------------------------------------------------------------------
    void mediaPlayer_chapterStarted(VXMediaPlayer* player, OBObject* chapter) override;
    void mediaPlayerStateChanged(VXMediaPlayer* player) override;
    void mediaPlayer_currentItemChanged(VXMediaPlayer* player, OBObject* item) override;
    void mediaPlayerPeriodicUpdate_elapsed_duration_isFinished(VXMediaPlayer* player, double, double, bool) override;
    void mediaPlayer_nowPlayingInfoChanged(VXMediaPlayer* player, const OBValue& info) override;
    void playerCurrentItemStopped(VXAVPlayer* player) override;

    // --- Outlets (the storyboard's) -----------------------------------------------------------------
    UXView* coverImagePlayControl() const noexcept { return _coverImagePlayControl.get(); }
    UXLabel* chapterTitleLabel() const noexcept { return _chapterTitleLabel.get(); }
    UXLabel* bookTitleLabel() const noexcept { return _bookTitleLabel.get(); }
    UXLabel* bookAuthorLabel() const noexcept { return _bookAuthorLabel.get(); }
    UXLabel* playedLabel() const noexcept { return _played.get(); }
    UXLabel* toPlayLabel() const noexcept { return _toPlay.get(); }
    UXButton* playPauseButton() const noexcept { return _playPause.get(); }
    UXButton* playbackSpeedButton() const noexcept { return _playbackSpeed.get(); }
    UXButton* skipForwardButton() const noexcept { return _skipForwardButton.get(); }
    UXButton* skipBackwardButton() const noexcept { return _skipBackwardButton.get(); }
    UXView* transportContainer() const noexcept { return _transportContainer.get(); }
    UXView* titlesContainer() const noexcept { return _titlesContainer.get(); }
    VXCustomSlider* progressSlider() const noexcept { return _progressSlider.get(); }

    // --- Appearance, layout and artwork (DXAudiobookNowPlayingViewController+Appearance.cpp) ------------
    // The status bar's height (0 while the screen hides it) and the toolbars' (32 in a compact height, else 44).
    double statusBarHeight();
    double toolbarHeight();
    // The configuration's values onto the constraints, fonts and top buttons; only once the view is loaded.
    void _applyConfiguration();
    double constraintConstant(DXNowPlayingConstraint constraint) const { return _constraintConstants[size_t(constraint)]; }
    double sleepButtonCenteringPriority() const noexcept { return _sleepButtonCenteringPriority; }
    bool bookAuthorLabelHeightConstraintActive() const noexcept { return _bookAuthorLabelHeightConstraintActive; }
    bool establishedBaselineConstraints() const noexcept { return _establishedBaselineConstraints; }
    GFSize viewSizeAtLastUpdateConfiguration() const noexcept { return _viewSizeAtLastUpdateConfiguration; }
    // Automatic night mode on and the light low.
    bool isNightMode() const;
    FLLightLevelController* lightLevelController() const;
    void setLightLevelController(FLLightLevelController* controller);
    UXStatusBarStyle impl_preferredStatusBarStyle();
    void _configureScrubber();
    void _configureVolumeSlider();
    Ref<UXImage> _volumeThumbImage() const;
    static Ref<UXImage> _imageWithSize_color(GFSize size, UXColor* color);
    // The title labels' scrolling off, on and running again: from their start.
    void _restartMarquee();
    // The item's artwork, else the helper's cover block (bounded like a decode), else none.
    Ref<UXImage> _coverImage();
    bool _canShowCustomArtwork();
    void _updateArtworkIfApplicable(bool animated);
    void _transitionCoverImageTo_contentMode_animated(const Ref<UXImage>& image, UXViewContentMode mode, bool animated);
    static Ref<UXBasicAnimation> _coverImageAnimationFromImage_toImage(UXImage* from, UXImage* to);
    bool forceCoverImage() const noexcept { return _forceCoverImage; }
    void setForceCoverImage(bool on) { _forceCoverImage = on; }
    bool showingCustomArtwork() const noexcept { return _showingCustomArtwork; }
    const Ref<OBObject>& artworkCatalog() const noexcept { return _artworkCatalog; }
    // This library's image of the name (none when it has none).
    static Ref<UXImage> _imageNamed(std::string_view name);
    UXImageView* backgroundView() const;
    UXView* topToolbarContainer() const noexcept { return _topToolbarContainer.get(); }
    UXView* bottomToolbarContainer() const noexcept { return _bottomToolbarContainer.get(); }
    UXButton* tocButton() const noexcept { return _tocButton.get(); }
    UXButton* backButton() const noexcept { return _backButton.get(); }
    UXButton* sleepButton() const noexcept { return _sleepButton.get(); }
    UXView* tocBlur() const noexcept { return _tocBlur.get(); }
    UXView* backBlur() const noexcept { return _backBlur.get(); }
    UXView* innerShadow() const noexcept { return _innerShadow.get(); }
    UXVolumeView* volumeView() const noexcept { return _volumeView.get(); }
    UXImageView* volumeMinImageView() const noexcept { return _volumeMinImageView.get(); }
    UXImageView* volumeMaxImageView() const noexcept { return _volumeMaxImageView.get(); }
    UXView* volumeThumbPinningView() const noexcept { return _volumeThumbPinningView.get(); }
    UXImageView* volumeThumbView() const noexcept { return _volumeThumbView.get(); }
    UXImageView* volumeThumbTrackingView() const noexcept { return _volumeThumbTrackingView.get(); }
    // Called at the end of obRegister.
    static void obRegisterAppearance(OBRegistry& r);

    // --- Scrubbing, the heads-up track, the last-stop marker and the time labels ----------------------
    // The scrubber's delegate: a scrub pauses, previews 0.4 s after each stop of the finger when it began
    // during playback, and stores the position and resumes when the finger lifts.
    void beginTracking(VXCustomSlider* slider) override;
    void endTracking(VXCustomSlider* slider) override;
    void fineScrubSpeedChanged(VXCustomSlider* slider) override;
    void tapped_atLocation(VXCustomSlider* slider, GFPoint point) override;
    // The scrubber's value-changed action: never closer than 0.4 s to the chapter's end, nor before its start.
    void setChapterProgress(OBObject* sender);
    void _sliderPreviewTimerDidFire(OBTimer* timer);
    void _configureHUDTrack();
    void _animateHUDToAlpha(double alpha);
    void _hudFadeStopped_finished_context(const std::string& animationID, const OBValue& finished, void* context);
    void _setHUDDisappearTimer();
    void _fadeOutHUD(OBTimer* timer);
    void _keepHUDTrackVisible();
    void _updateHUDTitle();
    void _updateHUDValue();
    void _updateHUD();
    void _updateCoverFeedback();
    void _updateFeedback();
    // One marker at the media time when it lies in the playing chapter, else none.
    void _dropMarkerAtMediaTime(double mediaTime);
    void _markerTrackTappedAtIndex(uint64_t index);
    void onMarkerTap(OBObject* sender);
    // Elapsed and remaining chapter times at the playback rate; a time that is no finite number reads 0:00.
    // Both label updates go through the runtime, where a category may add to them; impl_ are what it runs.
    void _updateLabelsWithPlayer_elapsed_duration(VXMediaPlayer* player, double elapsed, double duration);
    void _updateMetadataLabelsWithChapter_scrubberTracking(OBObject* chapter, bool tracking);
    void impl_updateLabelsWithPlayer_elapsed_duration(VXMediaPlayer* player, double elapsed, double duration);
    void impl_updateMetadataLabelsWithChapter_scrubberTracking(OBObject* chapter, bool tracking);
    void _updateLabelsWithBookTitle_chapterTitle_author(const std::string& bookTitle, const std::string& chapterTitle,
                                                        const std::string& author);
    // The whole book's remaining listening time in minutes and hours, for the chapter list's prompt.
    std::string _timeRemainingStringForTOCWithPlayer(VXMediaPlayer* player);
    DXHUDTrack* hudTrack() const noexcept { return _hudTrack.get(); }
    DXMarkerTrack* markerTrack() const noexcept { return _markerTrack.get(); }
    bool wasPlaying() const noexcept { return _wasPlaying; }
    bool isPlayingPreview() const noexcept { return _isPlayingPreview; }
    const Ref<OBTimer>& sliderPlaybackPreviewTimer() const noexcept { return _sliderPlaybackPreviewTimer; }
    const Ref<OBTimer>& hudDisappearTimer() const noexcept { return _hudDisappearTimer; }
    const Ref<UXImpactFeedbackBehavior>& scrubberImpactBehavior() const noexcept { return _scrubberImpactBehavior; }
    static void obRegisterScrubbing(OBRegistry& r);

    static void obRegister(OBRegistry&);

private:
    friend struct DXAudiobookStoryboardScene;

    void impl_loadView();
    void impl_viewDidLoad();
    void impl_play();
    void impl_pause();
    void impl_update();
    void impl_onUserDefaultChange(OBNotification* notification);
    void impl_playbackRateControllerRateChanged(DXAudiobookPlaybackRateController* controller);
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_viewWillLayoutSubviews();
    void impl_viewDidLayoutSubviews();
    void impl_didReceiveMemoryWarning();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);

    void observeInterruptions();
    // The owner's answer; false without one.
    bool shouldPauseOnClose() const;
    bool scrubberTracking() const;
    bool shouldPreventAutoPlay() const;
    bool optionIsTrue(std::string_view key) const;
    void registerRemoteCommands();
    void startSkip(bool forward, OBObject* sender);
    void _startSuppressAndPerformanceOptimization();
    void _stopSuppressAndPerformanceOptimization();
    void _triggerCloseAnimated(bool animated);
    // The sub-screen in a navigation controller: over the whole screen with a Done button where the width is
    // compact, else a popover at the source's bottom (direction bit 0) or top.
    void _presentViewController_from_direction(UXViewController* screen, UXView* source, int64_t direction);
    void _closeMinified();
    // The title labels with the scrubber's tracking state, and the time labels from the player's place.
    void _updateMetadataLabelsWithChapter(OBObject* chapter);
    void _updateLabels();
    // The views placed by the configuration's values for the view's size.
    void _updateConfiguration();
    template <class... A>
    void tellDelegate(std::string_view selector, A... args);

    Ref<DXAudiobookHelper> _helper;
    Ref<VXMediaPlayer> _player;
    Ref<UXViewController> _sleepVC;
    Ref<UXViewController> _tocVC;
    double _rollBackTime = 0;
    double _lastBookmarkTime = 0;
    double _pausedTime = 0;

    Ref<DXAudiobookNowPlayingConfiguration> _configuration;
    Ref<DXAudiobookSkipController> _skipController;
    Ref<DXAudiobookPlaybackRateController> _playbackRateController;
    Ref<UXViewController> _playbackSpeedViewController;
    Ref<VXPlayerManifest> _manifest;
    Weak<OBObject> _delegate;
    Weak<OBObject> _assetViewControllerDelegate;
    Ref<OBObject> _contentOpenAnimator;
    Ref<OBObject> _hudFeedbackProducer;
    std::string _hudText;
    uint64_t _sleepOption = 0;
    int64_t _sleepWhenChapterEnds = -1;
    double _sleepDuration = 0;
    std::optional<OBDate> _sleepStartDate;
    Ref<OBTimer> _sleepTimer;
    OBMediaTimeRange _currentMediaTimeRange{};
    Ref<OBURL> _previousAssetURL;
    GFSize _viewSizeAtLastUpdateConfiguration{};
    Ref<UXImage> _currentPlayButtonImage, _playImage, _pauseImage, _coverPlayImage, _coverPauseImage;
    bool _wasPlaying = false, _finishedOpening = false, _isPlayingPreview = false, _isAutoplaying = false,
         _suppressUpdatingBookmarkTime = false, _closingBookAfterFinishing = false;
    // The remote commands' targets, to remove them by.
    std::vector<std::pair<OBRemoteCommand*, Ref<OBObject>>> _remoteTargets;

    Ref<UXView> _coverImagePlayControl, _backgroundView, _topToolbarContainer, _titlesContainer, _transportContainer,
        _volumeContainer, _bottomToolbarContainer;
    Ref<VXCustomSlider> _progressSlider;
    Ref<UXLabel> _played, _toPlay, _bookAuthorLabel, _bookTitleLabel, _chapterTitleLabel;
    Ref<UXButton> _playbackSpeed, _playPause, _sleepButton, _tocButton, _backButton, _skipForwardButton, _skipBackwardButton;

    // --- Appearance, layout and artwork ---
    // The storyboard's extra views, and the blurs, filters and thumb overlay when the view loads.
    void _buildAppearanceViews();
    void _appearanceViewDidLoad();
    // Places the views by the constraints' constants.
    void _layoutByConstraints();
    DXNowPlayingConstraintConstants _constraintConstants{};
    double _sleepButtonCenteringPriority = 750;
    bool _bookAuthorLabelHeightConstraintActive = false, _establishedBaselineConstraints = false, _forceCoverImage = false,
         _showingCustomArtwork = false;
    Ref<OBObject> _lightLevelController;  // an FLLightLevelController; the shared one when none
    Ref<OBObject> _artworkCatalog;
    Ref<UXLayerFilter> _lightFilter, _darkFilter;
    Ref<UXView> _tocBlur, _backBlur, _innerShadow, _volumeThumbPinningView;
    Ref<UXVolumeView> _volumeView;
    Ref<UXImageView> _volumeMinImageView, _volumeMaxImageView, _volumeThumbView, _volumeThumbTrackingView;

    // The sub-screens' and sharing's (+SubScreens).
    static void registerSubScreens(OBRegistry& r);
    // Dismisses what the screen presents, then has the status bar asked again.
    void dismissPresentedAndRefreshStatusBar();
    Ref<UXButton> _shareButton;
    // Scrubbing and the heads-up track.
    Ref<DXHUDTrack> _hudTrack;
    Ref<DXMarkerTrack> _markerTrack;
    Ref<OBTimer> _sliderPlaybackPreviewTimer, _hudDisappearTimer;
    Ref<UXImpactFeedbackBehavior> _scrubberImpactBehavior;
};
