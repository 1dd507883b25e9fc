/*
 * Builds the player's view and its controls child, and turns taps into changes of the player's
 * rate and of the controller's flags. loadView makes the player layer inside a video view, and
 * viewDidLoad then makes the controls. Each public hook sends a selector to the controller itself,
 * so a method that a subclass registers under that name runs in place of the impl_ one here.
 */
#include "platform/ui/UXPlayerViewController.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXPlayerVideoView.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(UXPlayerViewController);
OB_REGISTERS(UXPlayerControlsViewController);

void UXPlayerControlsViewController::obRegister(OBRegistry& r) {
    r.def<UXPlayerControlsViewController, UXViewController>("UXPlayerControlsViewController")
        .property("showsDoneButton", &UXPlayerControlsViewController::showsDoneButton,
                  &UXPlayerControlsViewController::setShowsDoneButton)
        .property("visible", &UXPlayerControlsViewController::isVisible, &UXPlayerControlsViewController::setVisible);
}

void UXPlayerViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    // A player set before the view loads was only stored, and reaches the layer here.
    _playerLayer = UXPlayerLayer::playerLayerWithPlayer(_player);
    // The video shows in a view of its own that follows the player view's size.
    _videoView = UXPlayerVideoView::make(view()->bounds());
    _videoView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _videoView->setPlayerLayer(_playerLayer);
    // Index 0 puts the video beneath the view's other subviews.
    view()->insertSubview_atIndex(_videoView.get(), 0);
}

void UXPlayerViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    // The first controls are made here. A change of showsPlaybackControls before this point only
    // stores the flag.
    rebuildPlaybackControls();
}

UXPlayerLayer* UXPlayerViewController::playerLayer() {
    // Asking for the layer can therefore load the view, which also makes the controls and runs the
    // rebuilt hook.
    loadViewIfNeeded();
    return _playerLayer.get();
}

UXPlayerVideoView* UXPlayerViewController::videoView() {
    loadViewIfNeeded();
    return _videoView.get();
}

void UXPlayerViewController::setPlayer(const Ref<OBObject>& player) {
    _player = player;
    // Before loading there is no layer to tell; impl_loadView passes the stored player on.
    if (_playerLayer) _playerLayer->setPlayer(player);
}

const std::string& UXPlayerViewController::videoGravity() const {
    // The method returns a reference, so the fallback must outlive the call. Reading the gravity,
    // unlike setting it, does not load the view.
    static const std::string fallback(UXLayerVideoGravityResizeAspect);
    return _playerLayer ? _playerLayer->videoGravity() : fallback;
}

// The gravity is kept on the layer alone, so setting it goes through playerLayer(), which loads
// the view if needed.
void UXPlayerViewController::setVideoGravity(std::string gravity) { playerLayer()->setVideoGravity(std::move(gravity)); }

void UXPlayerViewController::setShowsPlaybackControls(bool shows) {
    if (shows == _showsPlaybackControls) return;
    _showsPlaybackControls = shows;
    if (isViewLoaded()) rebuildPlaybackControls();
}

void UXPlayerViewController::rebuildPlaybackControls() {
    if (_controls) {
        // The old child leaves its parent before the reference is dropped, so two sets of controls
        // are never attached together.
        _controls->removeFromParentViewController();
        _controls = nullptr;
    }
    if (_showsPlaybackControls) {
        _controls = UXPlayerControlsViewController::make();
        addChildViewController(_controls.get());
    }
    // Runs also when the controls were just taken away, so an override must expect
    // playbackControlsViewController() to be null.
    playbackControlsDidRebuild();
}

// Without a player the rate reads as 0, the same as paused.
float UXPlayerViewController::playerRate() const { return _player ? obValueForKey(_player.get(), "rate").floatValue() : 0; }

void UXPlayerViewController::setPlayerRate(float rate) {
    if (_player) obSetValueForKey(_player.get(), OBValue(rate), "rate");
}

// Any rate other than 0 counts as playing. A player at 1.5 goes to 0, and the next tap starts it
// at 1, not at 1.5.
void UXPlayerViewController::impl_togglePlaybackButtonTapped(OBObject*) { setPlayerRate(playerRate() != 0 ? 0 : 1); }

// Stops playback and records the closing in flags; no view is removed here. Callers learn of it
// through isDismissed().
void UXPlayerViewController::impl_doneButtonTapped(OBObject*) {
    setPlayerRate(0);
    _fullScreen = false;
    _dismissed = true;
}

void UXPlayerViewController::impl_videoTapped(OBObject*) {
    // With the controls switched off there is nothing to toggle, and the tap has no effect.
    if (_controls) _controls->setVisible(!_controls->isVisible());
}

void UXPlayerViewController::playbackControlsDidRebuild() {
    // The selector is looked up once, on the first call. Calling the impl_ method directly instead
    // of sending would pass over a subclass's override.
    static const OBSel sel = obSel("playbackControlsDidRebuild");
    obSend<void>(this, sel);
}

void UXPlayerViewController::togglePlaybackButtonTapped(OBObject* sender) {
    static const OBSel sel = obSel("togglePlaybackButtonTapped:");
    obSend<void>(this, sel, sender);
}

void UXPlayerViewController::doneButtonTapped(OBObject* sender) {
    static const OBSel sel = obSel("doneButtonTapped:");
    obSend<void>(this, sel, sender);
}

void UXPlayerViewController::mediaSelectionButtonTapped(OBObject* sender) {
    static const OBSel sel = obSel("mediaSelectionButtonTapped:");
    obSend<void>(this, sel, sender);
}

void UXPlayerViewController::fullScreenButtonTapped(OBObject* sender) {
    static const OBSel sel = obSel("fullScreenButtonTapped:");
    obSend<void>(this, sel, sender);
}

void UXPlayerViewController::videoTapped(OBObject* gesture) {
    static const OBSel sel = obSel("videoTapped:");
    obSend<void>(this, sel, gesture);
}

void UXPlayerViewController::obRegister(OBRegistry& r) {
    // The dispatched names must match the selectors sent by the hooks above letter for letter,
    // including the colon on those that take a sender.
    r.def<UXPlayerViewController, UXViewController>("UXPlayerViewController")
        .property("player", &UXPlayerViewController::player, &UXPlayerViewController::setPlayer)
        .property("showsPlaybackControls", &UXPlayerViewController::showsPlaybackControls,
                  &UXPlayerViewController::setShowsPlaybackControls)
        .property("allowsPictureInPicturePlayback", &UXPlayerViewController::allowsPictureInPicturePlayback,
                  &UXPlayerViewController::setAllowsPictureInPicturePlayback)
        .property("updatesNowPlayingInfoCenter", &UXPlayerViewController::updatesNowPlayingInfoCenter,
                  &UXPlayerViewController::setUpdatesNowPlayingInfoCenter)
        .property("videoGravity", &UXPlayerViewController::videoGravity, &UXPlayerViewController::setVideoGravity)
        .exposed("playbackControlsViewController", &UXPlayerViewController::playbackControlsViewController)
        .dispatched("loadView", &UXPlayerViewController::impl_loadView)
        .dispatched("viewDidLoad", &UXPlayerViewController::impl_viewDidLoad)
        .dispatched("playbackControlsDidRebuild", &UXPlayerViewController::impl_playbackControlsDidRebuild)
        .dispatched("togglePlaybackButtonTapped:", &UXPlayerViewController::impl_togglePlaybackButtonTapped)
        .dispatched("doneButtonTapped:", &UXPlayerViewController::impl_doneButtonTapped)
        .dispatched("mediaSelectionButtonTapped:", &UXPlayerViewController::impl_mediaSelectionButtonTapped)
        .dispatched("fullScreenButtonTapped:", &UXPlayerViewController::impl_fullScreenButtonTapped)
        .dispatched("videoTapped:", &UXPlayerViewController::impl_videoTapped);
}
