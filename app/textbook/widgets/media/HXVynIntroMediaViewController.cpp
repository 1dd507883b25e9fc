/*
 * Shows a book's intro, a movie in an embedded player or a still picture with its own close
 * button, and tells the host when to move on to the chapters. Loading the view picks one of the
 * two paths, and most later methods branch on isMovie(). A movie's player can be unloaded and
 * built again behind the same root view, with its observers set up and removed alongside it.
 * Controls share one flag, _controlsHidden, which also feeds the status bar. The host is reached
 * by selector and may leave messages unanswered. Callbacks that can outlive the controller hold it
 * weakly.
 */
#include "app/textbook/widgets/media/HXVynIntroMediaViewController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/widgets/HXWAdornmentCloseButton.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/media/HXVynIntroMediaView.h"
#include "app/textbook/widgets/media/HXWIntroMediaController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/OBURLAsset.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXVynIntroMediaViewController);

namespace {

constexpr const char* kSource = "Classes/HXVynIntroMediaViewController";
constexpr const char* kCloseImageName = "fl_media_close-N";
constexpr std::string_view kMediaWillPlayNotification = "FLMediaWillPlayNotification";

// Both dimensions flex, so the picture and the player's view follow the root when
// p_updateFrameForSize changes its frame.
constexpr uint64_t kFlexibleSize = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;

// Seconds of a media time; a time that is not a finite number counts as 0.
double finiteSeconds(OBMediaTime time) {
    // A duration that is not known yet can be indefinite, and comparing against a NaN would make
    // every test in p_isAtEnd false.
    const double seconds = time.seconds();
    return std::isfinite(seconds) ? seconds : 0;
}

// The side comes from the longer edge, so swapping width and height on rotation leaves it
// unchanged. If kScrimScale were 2, a size of 768 by 1024 would give a side of 2048 with its
// origin at (-640, -512), which keeps the square's centre on the middle of the size.
GFRect squareCentredIn(GFSize size) {
    const GFFloat side = HXVynIntroMediaViewController::kScrimScale * std::max(size.width, size.height);
    return {{(size.width - side) / 2, (size.height - side) / 2}, {side, side}};
}

// The close button's picture is the widgets' own, beside the expanded view's.
Ref<UXImage> closeImage() {
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        kCloseImageName, OBBundle::bundleForClass(obClassOf<HXWAdornmentCloseButton>()), nullptr);
}

}  // namespace

// The result is whatever the initialiser returns, so it is null when no intro can be made from the
// root.
Ref<HXVynIntroMediaViewController> HXVynIntroMediaViewController::makeWithDocumentRoot(HXDocumentRoot* root) {
    Ref<HXVynIntroMediaViewController> made = makeController<HXVynIntroMediaViewController>();
    return obCast<HXVynIntroMediaViewController>(made->impl_initWithDocumentRoot(root));
}

// Returns null when the root yields no intro media controller. That exit comes before any observer
// is added, and _observesApplication stays unset so that the destructor knows there is nothing to
// remove.
Ref<OBObject> HXVynIntroMediaViewController::impl_initWithDocumentRoot(OBObject* root) {
    _introMediaController = HXWIntroMediaController::makeWithDocumentRoot(dynamic_cast<HXDocumentRoot*>(root));
    if (!_introMediaController) return nullptr;
    _introMediaController->setDelegate(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, obSel("didBecomeActive:"), UXApplicationDidBecomeActiveNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("willResignActive:"), UXApplicationWillResignActiveNotification, nullptr);
    _observesApplication = true;
    return Ref<OBObject>(this);
}

// The observers and the timer go before the members they would reach. The intro media controller's
// delegate is cleared last because others may still hold that object after this one is gone.
HXVynIntroMediaViewController::~HXVynIntroMediaViewController() {
    p_removePlaybackNotifications();
    if (_observesApplication) OBNotificationCenter::defaultCenter()->removeObserver(this);
    p_releaseOutlets();
    p_cancelUIFadeOutTimer();
    if (_introMediaController) _introMediaController->setDelegate(nullptr);
}

// Lets go of the player, the gesture, the button and the host. The gesture recogniser is taken off
// its view first, since the view would otherwise keep a recogniser whose target is going away.
void HXVynIntroMediaViewController::p_releaseOutlets() {
    p_unloadMoviePlayer();
    if (_mTapGesture) {
        if (UXView* on = _mTapGesture->view()) on->removeGestureRecognizer(_mTapGesture.get());
        _mTapGesture = nullptr;
    }
    _image = nullptr;
    if (_closeButton) _closeButton->removeFromSuperview();
    _closeButton = nullptr;
    _delegate = Weak<OBObject>();
    _scrimView = nullptr;
}

bool HXVynIntroMediaViewController::isMovie() const { return _introMediaController && _introMediaController->isMovie(); }

// Null for a picture, and for a movie whose player has not been built or has been unloaded.
// Callers have to test it each time, because the player can go between two calls.
OBPlayer* HXVynIntroMediaViewController::player() const {
    return _moviePlayerViewController ? dynamic_cast<OBPlayer*>(_moviePlayerViewController->player().get()) : nullptr;
}

float HXVynIntroMediaViewController::playbackRate() const {
    OBPlayer* p = player();
    return p ? p->rate() : 0;
}

// --- The view ------------------------------------------------------------------------------------------------

GFSize HXVynIntroMediaViewController::p_sizeForIntroMediaView() { return RVUScreenBounds().size; }

void HXVynIntroMediaViewController::impl_loadView() {
    const GFSize size = p_sizeForIntroMediaView();
    Ref<HXVynIntroMediaView> root = HXVynIntroMediaView::makeWithFrame({{0, 0}, size});
    // The scrim is sized from the longer edge and so reaches past the root's shorter sides; with
    // clipping on, those parts would be cut off.
    root->setClipsToBounds(false);
    root->setAutoresizingMask(kFlexibleSize);
    root->setContentMode(UXViewContentModeScaleAspectFit);
    root->setUserInteractionEnabled(true);
    // The root must be set before p_resetMoviePlayer runs, because that method asks for view() and
    // would start loading again if none were there.
    setView(root.get());
    _movieIsInAspectFitMode = true;
    _scrimView = UXView::make(squareCentredIn(size));
    _scrimView->setBackgroundColor(UXColor::blackColor());
    root->addSubview(_scrimView.get());
    if (isMovie()) {
        // p_resetMoviePlayer seeks a new player to this time, so a freshly loaded view starts the
        // movie at its beginning.
        _mCurrentPlaybackTime = OBMediaTime::zero();
        p_resetMoviePlayer();
        return;
    }
    p_loadImageViews(root.get());
}

// The picture comes from the data the model read and checked, not from a second read of the file, decoded no
// larger than the engine draws any picture.
void HXVynIntroMediaViewController::p_loadImageViews(UXView* root) {
    _image = UXImage::imageWithGFImage(RVDBitmapImageProvider::GFImageForImageData(_introMediaController->imageData()));
    root->setFrame(RVUScreenBounds());
    root->setBackgroundColor(UXColor::blackColor());
    Ref<UXImageView> picture = UXImageView::makeWithImage(_image);
    picture->setContentMode(UXViewContentModeScaleAspectFit);
    picture->setAutoresizingMask(kFlexibleSize);
    picture->setFrame(root->frame());
    // The picture takes no touches, which leaves them to the root, where the tap recogniser sits.
    picture->setUserInteractionEnabled(false);
    root->addSubview(picture.get());

    _closeButton = UXButton::buttonWithType(UXButtonTypeCustom);
    _closeButton->setAdjustsImageWhenHighlighted(true);
    _closeButton->addTarget_action_forControlEvents(this, obSel("p_nextPage"), UXControlEventTouchUpInside);
    _closeButton->setImage_forState(closeImage(), UXControlStateNormal);
    _closeButton->sizeToFit();
    // The button starts transparent and showControls fades it in, after placing it and only if the
    // host says a close button is needed.
    _closeButton->setAlpha(0);
    root->addSubview(_closeButton.get());

    // Taps reach the toggle by selector, so the name has to match its entry in obRegister.
    _mTapGesture = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, obSel("introMediaControllerShouldToggleControls"));
    _mTapGesture->setDelegate(this);
    root->addGestureRecognizer(_mTapGesture.get());
}

// Walks from the touched view up to the root and refuses the touch if a button is on the way.
// Without this a tap on the close button would also toggle the controls. A null touch, or one
// outside any button, is accepted.
bool HXVynIntroMediaViewController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer*, UXTouch* touch) {
    for (UXView* v = touch ? touch->view() : nullptr; v && v != viewIfLoaded(); v = v->superview())
        if (dynamic_cast<UXButton*>(v)) return false;
    return true;
}

// Before the view is loaded the screen's size stands in, the same size impl_loadView gives the
// root, so the answer does not jump when the view appears.
GFSize HXVynIntroMediaViewController::hostViewSizeForIntroMediaController(HXWIntroMediaController*) {
    UXView* shown = viewIfLoaded();
    return shown ? shown->frame().size : p_sizeForIntroMediaView();
}

// The frame and scrim are changed before the message goes on to the base class, so whatever the
// base does in answer finds the new size in place.
void HXVynIntroMediaViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    p_updateFrameForSize(size);
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
}

// Does nothing before the view is loaded or when the frame already matches. The player and picture
// follow by their autoresizing masks; the scrim has none, so it is placed by hand.
void HXVynIntroMediaViewController::p_updateFrameForSize(GFSize size) {
    UXView* shown = viewIfLoaded();
    const GFRect frame{{0, 0}, size};
    if (!shown || shown->frame() == frame) return;
    shown->setFrame(frame);
    p_placeScrim(size);
}

void HXVynIntroMediaViewController::p_placeScrim(GFSize size) {
    if (!_scrimView) return;
    const GFRect square = squareCentredIn(size);
    // Setting bounds and centre rather than the frame keeps the scrim in the middle of the new
    // size. For 1024 by 768 the centre is (512, 384).
    _scrimView->setBounds({{0, 0}, square.size});
    _scrimView->setCenter({size.width / 2, size.height / 2});
}

// --- The movie player ------------------------------------------------------------------------------------------

void HXVynIntroMediaViewController::p_resetMoviePlayer() {
    UXView* host = view();  // loading the view makes the player itself
    // This has to come after view(): a first load has already built the player by the time it
    // returns, and a second one must not be stacked on it. The test also makes the method harmless
    // to call repeatedly.
    if (_moviePlayerViewController || !isMovie()) return;
    auto* movie = dynamic_cast<HXWMovieInfo*>(_introMediaController->info());
    Ref<OBURLAsset> asset = movie ? movie->makeAVAsset() : nullptr;
    if (!asset) return;
    // Cleared only once there is an asset to play, so a failed attempt leaves the flag as it was.
    _mMovieNeedsUnloading = false;
    Ref<OBPlayer> made = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithAsset(asset));
    made->setAllowsExternalPlayback(false);
    made->seekToTime(_mCurrentPlaybackTime);
    Ref<HXAVPlayerViewController> vc = HXAVPlayerViewController::make();
    // The delegate goes in before vc->view() loads the player's view, since loading sends the
    // controls update and a delegate set later would miss it.
    vc->setAvPlayerDelegate(this);
    vc->setAllowsPictureInPicturePlayback(false);
    vc->setPlayer(made);
    vc->setVideoGravity(std::string(_movieIsInAspectFitMode ? UXLayerVideoGravityResizeAspect : UXLayerVideoGravityResizeAspectFill));
    _moviePlayerViewController = vc;
    vc->view()->setFrame(host->frame());
    vc->view()->setAutoresizingMask(kFlexibleSize);
    // Containment runs in this order: the child is added, its view goes into the host, and then
    // the child is told that the move is done. p_unloadMoviePlayer undoes it in the opposite
    // direction.
    addChildViewController(vc.get());
    host->addSubview(vc->view());
    vc->didMoveToParentViewController(this);
    // This needs the loaded view, because the playback controls it changes may not exist before
    // then.
    p_updateSetShowsDoneButton();
    p_setupPlaybackNotifications();
}

// Takes the player down and leaves the root view standing, so p_resetMoviePlayer can build
// another. The observers go first, while the item they watch is still reachable, and the pause
// comes before the member is emptied because player() reads it.
void HXVynIntroMediaViewController::p_unloadMoviePlayer() {
    if (!_moviePlayerViewController) return;
    p_removePlaybackNotifications();
    if (OBPlayer* p = player()) p->pause();
    // The member is emptied before the views and containment change, so a call that arrives during
    // the teardown finds no player instead of a half-removed one.
    Ref<HXAVPlayerViewController> gone = std::move(_moviePlayerViewController);
    gone->setAvPlayerDelegate(nullptr);
    if (UXView* shown = gone->viewIfLoaded()) shown->removeFromSuperview();
    gone->willMoveToParentViewController(nullptr);
    gone->removeFromParentViewController();
    // Let go at the end of the turn: the player may be the one calling in.
    obDispatchAsync(obDispatchGetMainQueue(), [gone] {});
    _moviePlayerControllerIsLoaded = false;
}

void HXVynIntroMediaViewController::p_setupPlaybackNotifications() {
    std::lock_guard hold(_notificationLock);
    if (!_moviePlayerViewController) {
        OBAssertionHandler::reportFormat("-[HXVynIntroMediaViewController p_setupPlaybackNotifications]", kSource, 297,
                                         "invalid nil value for '%s'", "self.moviePlayerViewController");
        return;
    }
    OBPlayer* p = player();
    OBPlayerItem* item = p ? p->currentItem().get() : nullptr;
    // One set of observers at a time: a second call while registered would add a duplicate end
    // observer, and the host would be told to advance twice.
    if (!item || _registeredForNotification) return;
    Weak<HXVynIntroMediaViewController> weak(this);
    // The Initial option reports the present status at once, so an item that is already ready is
    // not missed. That first call of p_playerStatusChanged runs with the lock held.
    _statusObservation = obObserve(item, "status", OBKeyValueObservingOptionInitial | OBKeyValueObservingOptionNew,
                                   [weak](OBObject*, const OBDictionary&) {
                                       if (Ref<HXVynIntroMediaViewController> self = weak.lock()) self->p_playerStatusChanged();
                                   });
    // Passing the item limits this to the intro's own movie; other players in the book post the
    // same notification.
    _endObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [weak](OBNotification* note) {
            if (Ref<HXVynIntroMediaViewController> self = weak.lock()) self->p_playerDidPlayToEnd(note);
        });
    _registeredForNotification = true;
}

// Can be called again with nothing registered, as the destructor does. Clearing the flag is what
// lets p_setupPlaybackNotifications observe the next player's item.
void HXVynIntroMediaViewController::p_removePlaybackNotifications() {
    std::lock_guard hold(_notificationLock);
    if (_statusObservation) _statusObservation->invalidate();
    _statusObservation = nullptr;
    if (_endObserver) OBNotificationCenter::defaultCenter()->removeObserver(_endObserver.get());
    _endObserver = nullptr;
    _registeredForNotification = false;
}

void HXVynIntroMediaViewController::p_playerStatusChanged() {
    OBPlayer* p = player();
    if (!p || !p->currentItem() || p->currentItem()->status() != OBPlayerItemStatusReadyToPlay) return;
    Weak<HXVynIntroMediaViewController> weak(this);
    Weak<OBPlayer> prerolled(p);
    p->prerollAtRate_completionHandler(1, [weak, prerolled](bool) {
        Ref<HXVynIntroMediaViewController> self = weak.lock();
        // Preroll finishes later, when the player may have been unloaded or replaced. Only the
        // player that was prerolled may mark the current one as loaded.
        if (self && self->player() && self->player() == prerolled.lock().get()) self->_moviePlayerControllerIsLoaded = true;
    });
}

void HXVynIntroMediaViewController::p_updateSetShowsDoneButton() {
    if (!_moviePlayerViewController) return;
    if (UXPlayerControlsViewController* controls = _moviePlayerViewController->playbackControlsViewController())
        controls->setShowsDoneButton(true);
}

// --- Playing -------------------------------------------------------------------------------------------------

void HXVynIntroMediaViewController::ensureReadyToPlay() {
    // Rebuilds a player that was unloaded earlier; one that still exists is kept, with its
    // position.
    if (isMovie() && !isPlaying()) p_resetMoviePlayer();
}

void HXVynIntroMediaViewController::p_playForBookOpen(bool forBookOpen) {
    p_updateSetShowsDoneButton();
    // A picture has nothing to start: other media are left alone.
    if (OBPlayer* p = player()) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(kMediaWillPlayNotification, this);
        // Playing from the end would stop at once, so a finished movie is rewound first.
        if (p_isAtEnd()) p->seekToTime(OBMediaTime::zero());
        p->play();
    }
    if (forBookOpen) p_hideMovieControlsAnimated(true);
}

// Positions within kEndTolerance of the duration count as the end, since a finished movie need not
// stop exactly on it. Times that are not finite count as 0 here.
bool HXVynIntroMediaViewController::p_isAtEnd() const {
    OBPlayer* p = player();
    const double now = p ? finiteSeconds(p->currentTime()) : 0;
    const double end = p && p->currentItem() ? finiteSeconds(p->currentItem()->duration()) : 0;
    return std::fabs(now - end) < kEndTolerance || now > end;
}

void HXVynIntroMediaViewController::playForIntroMediaBecomesVisible() {
    p_updateSetShowsDoneButton();
    if (!isMovie()) return showControls();
    OBPlayer* p = player();
    // A movie that has got past its start is not started again: its controls are shown and the
    // reader decides. Only one still at 0 plays by itself, with the controls hidden.
    if (p && finiteSeconds(p->currentTime()) > 0) return p_showMovieControls();
    play();
    p_hideMovieControlsAnimated(true);
}

void HXVynIntroMediaViewController::pause() {
    if (OBPlayer* p = player()) p->pause();
}

// --- Moving on -----------------------------------------------------------------------------------------------

bool HXVynIntroMediaViewController::doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) {
    pauseAndDismissMoviePlayer();
    // True tells the player that the button is dealt with, which keeps it from dismissing itself;
    // moving on is the host's decision.
    return true;
}

void HXVynIntroMediaViewController::pauseAndDismissMoviePlayer() {
    pause();
    p_advance();
}

// The host moves on to the chapters; without one the controls are put away as for the contents.
void HXVynIntroMediaViewController::p_advance() {
    // The strong reference keeps the host alive through the call, as advancing may change what
    // holds it.
    Ref<OBObject> host(delegate());
    if (hxwAnswers(host.get(), "introMediaControllerShouldAdvancePast:"))
        obSend<void>(host.get(), obSel("introMediaControllerShouldAdvancePast:"), static_cast<UXViewController*>(this));
    else
        prepareControlsForTOC();
}

void HXVynIntroMediaViewController::p_playerDidPlayToEnd(OBNotification*) {
    // While the application is inactive the end of the movie must not turn the page behind the
    // reader's back.
    if (_mIsResignedActive) return;
    // The host may drop its last reference to this controller while advancing, and the flag below
    // is written after that call.
    Ref<HXVynIntroMediaViewController> keep(this);
    p_advance();
    _mMovieNeedsUnloading = true;
}

void HXVynIntroMediaViewController::p_nextPage() {
    // The button vanishes at once, without the fade. Unlike p_advance, this does nothing more when
    // the host does not answer.
    if (_closeButton) _closeButton->setAlpha(0);
    Ref<OBObject> host(delegate());
    if (hxwAnswers(host.get(), "introMediaControllerShouldAdvancePast:"))
        obSend<void>(host.get(), obSel("introMediaControllerShouldAdvancePast:"), static_cast<UXViewController*>(this));
}

void HXVynIntroMediaViewController::didBecomeActive(OBNotification*) { _mIsResignedActive = false; }

void HXVynIntroMediaViewController::willResignActive(OBNotification*) {
    _mIsResignedActive = true;
    // A playing movie is only paused, so it keeps its place. One that is not playing and is off
    // screen gives up its player, which ensureReadyToPlay can build again.
    if (isPlaying()) return pause();
    if (hxwAsk<bool>(delegate(), "introMediaControllerIsOffscreen")) {
        _mMovieNeedsUnloading = true;
        p_unloadMoviePlayer();
    }
}

// --- Controls ------------------------------------------------------------------------------------------------

void HXVynIntroMediaViewController::introMediaControllerShouldToggleControls() {
    if (_controlsHidden)
        showControls();
    else
        hideControls();
}

void HXVynIntroMediaViewController::showControls() {
    // Each call restarts the countdown, so the controls fade kControlsFadeOutDelay after the
    // latest one. It has no effect for a movie.
    p_resetUIFadeOutTimer();
    if (isMovie()) {
        p_showMovieControls();
        setNeedsStatusBarAppearanceUpdate();
        return;
    }
    Ref<OBObject> host(delegate());
    const bool needsButton = hxwAsk<bool>(host.get(), "closeButtonIsNeeded");
    // The button has to be placed before the animation block below clears _controlsHidden, because
    // p_configureCloseButton does nothing while the controls are showing. A button already on
    // screen therefore does not move.
    if (needsButton)
        p_configureCloseButton();
    else if (_closeButton)
        _closeButton->setAlpha(0);
    Weak<HXVynIntroMediaViewController> weak(this);
    // The host is told inside the animation block, so changes it makes to its own views fade
    // together with the button. The status bar is asked again only after the fade.
    UXView::animateWithDuration_animations_completion(
        kControlsFadeDuration,
        [weak, host, needsButton] {
            Ref<HXVynIntroMediaViewController> self = weak.lock();
            if (!self) return;
            hxwTell(host.get(), "introMediaControllerMoviePlayerWillShowControls");
            if (needsButton && self->_closeButton) self->_closeButton->setAlpha(1);
            self->_controlsHidden = false;
        },
        [weak](bool) {
            if (Ref<HXVynIntroMediaViewController> self = weak.lock()) self->setNeedsStatusBarAppearanceUpdate();
        });
}

void HXVynIntroMediaViewController::hideControls() {
    if (isMovie()) return p_hideMovieControlsAnimated(true);
    // A pending countdown would otherwise fire later and hide controls that are already gone.
    p_cancelUIFadeOutTimer();
    Ref<OBObject> host(delegate());
    Weak<HXVynIntroMediaViewController> weak(this);
    UXView::animateWithDuration_animations_completion(
        kControlsFadeDuration,
        [weak, host] {
            Ref<HXVynIntroMediaViewController> self = weak.lock();
            if (!self) return;
            hxwTell(host.get(), "introMediaControllerMoviePlayerWillHideControls");
            if (UXView* strip = self->_introMediaController->controlsView()) strip->setAlpha(0);
            if (self->_closeButton) self->_closeButton->setAlpha(0);
            self->_controlsHidden = true;
        },
        [weak](bool) {
            if (Ref<HXVynIntroMediaViewController> self = weak.lock()) self->setNeedsStatusBarAppearanceUpdate();
        });
}

void HXVynIntroMediaViewController::p_resetUIFadeOutTimer() {
    if (isMovie()) return;
    p_cancelUIFadeOutTimer();
    Weak<HXVynIntroMediaViewController> weak(this);
    // The timer's block holds the controller weakly, so a running countdown does not keep a closed
    // intro alive.
    _fadeoutTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kControlsFadeOutDelay, false, [weak](OBTimer*) {
        if (Ref<HXVynIntroMediaViewController> self = weak.lock()) self->p_hideUITimerFired();
    });
}

void HXVynIntroMediaViewController::p_cancelUIFadeOutTimer() {
    if (_fadeoutTimer) _fadeoutTimer->invalidate();
    _fadeoutTimer = nullptr;
}

// 4 points inside the top-left corner of the letterboxed picture, and never under the status bar.
void HXVynIntroMediaViewController::p_configureCloseButton() {
    // Runs only while the controls are hidden, when the button can move unseen.
    UXView* shown = viewIfLoaded();
    if (!_controlsHidden || !_closeButton || !shown) return;
    const GFSize picture = _introMediaController->size();
    const GFRect bounds = shown->bounds(), frame = shown->frame();
    const GFFloat W = bounds.size.width, H = bounds.size.height, iw = picture.width, ih = picture.height;
    GFFloat x, y;
    // A wide picture fills the width, so the bars are above and below: 400 by 200 in 768 by 1024
    // is drawn 384 high, and y is (1024 - 384) / 2 = 320. A tall one fills the height: 200 by 400
    // in 1024 by 768 is drawn 384 wide, and x is 320. A picture with no size gets the left edge at
    // half height, which avoids dividing by zero.
    if (iw > ih) {
        x = frame.origin.x;
        y = (H - ih * W / iw) / 2;
    } else {
        x = ih > 0 ? (W - iw * H / ih) / 2 : frame.origin.x;
        y = ih > 0 ? frame.origin.y : H / 2;
    }
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat statusBar = app ? statusBarMinDimension(app) : 0;
    // A picture that touches the top has y at 0; with a status bar of 20 that becomes 20, and the
    // inset is added below it.
    if (y < statusBar) y += statusBar;
    _closeButton->setFrame({{x + kCloseButtonInset, y + kCloseButtonInset}, _closeButton->frame().size});
}

void HXVynIntroMediaViewController::p_hideMovieControlsAnimated(bool) {
    // Returning early when nothing changes spares a needless status bar update, which would also
    // message the status bar's owner again.
    if (_controlsHidden) return;
    _controlsHidden = true;
    setNeedsStatusBarAppearanceUpdate();
}

void HXVynIntroMediaViewController::p_showMovieControls() {
    if (!_controlsHidden) return;
    _controlsHidden = false;
    setNeedsStatusBarAppearanceUpdate();
}

// --- Before the table of contents ------------------------------------------------------------------------------

void HXVynIntroMediaViewController::prepareControlsForTOC() {
    // Before the view is loaded, or with the controls already hidden, only the status bar is
    // refreshed.
    if (isViewLoaded() && !_controlsHidden) {
        if (isMovie()) {
            p_hideMovieControlsAnimated(false);
        } else {
            hideControls();
            p_resetUIFadeOutTimer();
        }
    }
    setNeedsStatusBarAppearanceUpdate();
}

void HXVynIntroMediaViewController::prepareMovieForTOC() {
    // The player goes only if the movie has played to its end or the application went inactive
    // with the intro off screen. A movie paused midway keeps its player and its place.
    if (isViewLoaded() && isMovie() && _mMovieNeedsUnloading) p_unloadMoviePlayer();
}

UXView* HXVynIntroMediaViewController::movieGestureView() {
    if (!isMovie()) {
        OBAssertionHandler::reportFormat("-[HXVynIntroMediaViewController movieGestureView]", kSource, 669, "%s",
                                         "Intro media is not a movie.");
        return nullptr;
    }
    // Climbs from the player's view to this controller's root and returns the view that contains
    // the root. The result is null without a loaded player, or while the root is not in a view.
    UXView* playerView = _moviePlayerViewController ? _moviePlayerViewController->viewIfLoaded() : nullptr;
    UXView* own = playerView ? playerView->superview() : nullptr;
    return own ? own->superview() : nullptr;
}

// --- Status bar ----------------------------------------------------------------------------------------------

bool HXVynIntroMediaViewController::impl_prefersStatusBarHidden() {
    // A movie hides the status bar whether or not its controls show; a picture hides it together
    // with them. The owner hears the answer on every query, so each
    // setNeedsStatusBarAppearanceUpdate that leads to one also brings its background up to date.
    const bool hidden = isMovie() || _controlsHidden;
    hxwTell(statusBarOwner(), "setStatusBarBackgroundHidden:", hidden);
    return hidden;
}

void HXVynIntroMediaViewController::obRegister(OBRegistry& r) {
    using C = HXVynIntroMediaViewController;
    // Names given to obSel in this file, such as "didBecomeActive:", "willResignActive:" and
    // "p_nextPage", are looked up here by string. Renaming a method's selector in one place only
    // would break its notification, button or gesture without an error from the compiler.
    r.def<C, UXViewController>("HXVynIntroMediaViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts(HXAVPlayerViewControllerDelegateProtocol)
        .adopts("UXGestureRecognizerDelegate")
        .adopts(HXWIntroMediaControllerDelegateProtocol)
        .ivar("mMovieNeedsUnloading", &C::_mMovieNeedsUnloading)
        .ivar("mIsResignedActive", &C::_mIsResignedActive)
        .ivar("introMediaController", &C::_introMediaController)
        .ivar("mTapGesture", &C::_mTapGesture)
        .ivar("needsMoviePosterForOpenAnimation", &C::_needsMoviePosterForOpenAnimation)
        .ivar("movieIsInAspectFitMode", &C::_movieIsInAspectFitMode)
        .ivar("controlsHidden", &C::_controlsHidden)
        .ivar("moviePlayerControllerIsLoaded", &C::_moviePlayerControllerIsLoaded)
        .ivar("registeredForNotification", &C::_registeredForNotification)
        .ivar("scrimView", &C::_scrimView)
        .ivar("fadeoutTimer", &C::_fadeoutTimer)
        .ivar("image", &C::_image)
        .ivar("moviePlayerViewController", &C::_moviePlayerViewController)
        .ivar("closeButton", &C::_closeButton)
        .dispatched("initWithDocumentRoot:", &C::impl_initWithDocumentRoot)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("statusBarOwner", &C::statusBarOwner)
        .exposed("setStatusBarOwner:", &C::setStatusBarOwner)
        .exposed("needsMoviePosterForOpenAnimation", &C::needsMoviePosterForOpenAnimation)
        .exposed("setNeedsMoviePosterForOpenAnimation:", &C::setNeedsMoviePosterForOpenAnimation)
        .exposed("ensureReadyToPlay", &C::ensureReadyToPlay)
        .exposed("playForBookOpen", &C::playForBookOpen)
        .exposed("play", &C::play)
        .exposed("playForIntroMediaBecomesVisible", &C::playForIntroMediaBecomesVisible)
        .exposed("pause", &C::pause)
        .exposed("stop", &C::stop)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("playbackRate", &C::playbackRate)
        .exposed("isMovie", &C::isMovie)
        .exposed("p_isImage", &C::p_isImage)
        .exposed("showControls", &C::showControls)
        .exposed("hideControls", &C::hideControls)
        .exposed("areControlsHidden", &C::areControlsHidden)
        .exposed("prepareControlsForTOC", &C::prepareControlsForTOC)
        .exposed("prepareMovieForTOC", &C::prepareMovieForTOC)
        .exposed("movieGestureView", &C::movieGestureView)
        .exposed("p_nextPage", &C::p_nextPage)
        .exposed("introMediaControllerShouldToggleControls", &C::introMediaControllerShouldToggleControls)
        .exposed("didBecomeActive:", &C::didBecomeActive)
        .exposed("willResignActive:", &C::willResignActive)
        .exposed("doneButtonTappedForAVPlayerVC:sender:", &C::doneButtonTappedForAVPlayerVC_sender)
        .exposed("fullScreenButtonTappedForAVPlayerVC:sender:", &C::fullScreenButtonTappedForAVPlayerVC_sender)
        .exposed("videoTappedForAVPlayerVC:gesture:", &C::videoTappedForAVPlayerVC_gesture)
        .exposed("mediaSelectionTappedForAVPlayerVC:sender:", &C::mediaSelectionTappedForAVPlayerVC_sender)
        .exposed("playbackControlsDidUpdate:", &C::playbackControlsDidUpdate)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("controlsInfoForIntroMediaController:", &C::controlsInfoForIntroMediaController)
        .exposed("hostViewSizeForIntroMediaController:", &C::hostViewSizeForIntroMediaController);
}
