/*
 * Shows a movie on a page as a poster with a play button, and swaps both for a live player view
 * once a player has prerolled. p_play builds the item, player and controller; the item's status
 * starts the preroll, whose end sets _moviePlayerControllerIsLoaded and asks for a new layout
 * pass. That flag and _moviePlayerViewController decide what the canvas is given. Taps play in
 * place or go to the press handler, depending on size and autoplay. Another movie starting, a
 * change of vantage, the movie's end or removal can pause the player or tear it down.
 */
#include "app/textbook/widgets/media/HXWVynMovieRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/media/HXWMovieLayout.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/RVDContainerRep+RVWAdditions.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/OBURLAsset.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWVynMovieRep);

namespace {

// A null note, a missing key and a value that is not a string all count as "not this reason", so
// callers need no checks of their own.
bool isReason(const OBNotification* note, std::string_view reason) {
    const OBValue* value = note ? note->userInfo().find(std::string(HXVantageChangeReasonKey)) : nullptr;
    return value && value->isString() && value->stringValue() == reason;
}

// Gives null both for no controller and for a controller whose player is not an OBPlayer; callers
// test the result only once.
OBPlayer* playerOf(const HXAVPlayerViewController* controller) {
    return controller ? dynamic_cast<OBPlayer*>(controller->player().get()) : nullptr;
}

}  // namespace

// Making and leaving.

Ref<OBObject> HXWVynMovieRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    auto* layoutObject = dynamic_cast<RVDLayout*>(layout);
    // The layout is checked before the super call, so a layout without movie info yields null and
    // no half-made rep.
    if (!layoutObject || !dynamic_cast<HXWMovieInfo*>(layoutObject->info())) return nullptr;
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDRep>(), selector, layout, canvas);
    // setUp runs on what the super initialiser returned, and only after it, because widgetHost()
    // is reached through the canvas that call is given.
    if (auto* rep = dynamic_cast<HXWVynMovieRep*>(made.get())) rep->setUp();
    return made;
}

void HXWVynMovieRep::setUp() {
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(
        this, hxwAsk<OBObject*>(widgetHost(), "freeTransformRepHandler"));
    // The block holds the rep weakly: a strong reference would keep the rep alive through its own
    // observation, and the destructor that removes the token could not run.
    Weak<HXWVynMovieRep> weak(this);
    // With a null object the notice arrives for any controller that starts. Unlike the end, status
    // and vantage observations, which come and go with a player, this one lasts from set-up until
    // removal.
    _nowPlayingObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXWMPMoviePlayerNowPlayingMovieWillChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<HXWVynMovieRep> self = weak.lock()) self->p_moviePlayerNowPlayingWillChange(note);
        });
}

HXWVynMovieRep::~HXWVynMovieRep() {
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    // After impl_willBeRemoved these tokens are already null and are skipped, so running both
    // clean-ups is harmless.
    for (Ref<OBObject>* token : {&_nowPlayingObservation, &_vantageObservation, &_endObservation})
        if (*token) centre->removeObserver(token->get());
    if (_statusObservation) _statusObservation->invalidate();
    if (_moviePlayerViewController) {
        // The delegate is cleared only while it is still this rep; a controller handed on may
        // already answer to someone else.
        if (_moviePlayerViewController->avPlayerDelegate().get() == this) _moviePlayerViewController->setAvPlayerDelegate(nullptr);
        if (OBPlayer* p = player()) p->pause();
        // Reported directly and not through stop(), which takes a strong reference to the rep;
        // that must not happen while the rep is being destroyed.
        report("transportControllerDidStopPlaying:");
    }
    // A child can outlive this rep if someone else holds it, so its link back to the parent is
    // cut, unless it has been given another parent meanwhile.
    for (const Ref<RVDRep>& child : childReps())
        if (child->parentRep() == this) child->setParentRep(nullptr);
    if (HXWButtonControlRep* button = buttonControlRep(); button && button->delegate() == this) button->setDelegate(nullptr);
}

// Once removed nothing of the rep's may fire: its observations end now, and the player (paused) leaves on the
// next turn of the main queue, when the canvas has let go of the rep's views.
void HXWVynMovieRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("willBeRemoved"));
    _reparentingView = nullptr;
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    for (Ref<OBObject>* token : {&_nowPlayingObservation, &_vantageObservation, &_endObservation}) {
        // Each token is also set to null, so that neither the destructor nor the later teardown
        // tries to remove it a second time.
        if (*token) centre->removeObserver(token->get());
        *token = nullptr;
    }
    if (_statusObservation) _statusObservation->invalidate();
    _statusObservation = nullptr;
    // The controller itself stays until the queued teardown, but from here on its button and tap
    // calls no longer reach the rep.
    if (_moviePlayerViewController) _moviePlayerViewController->setAvPlayerDelegate(nullptr);
    // _createdPressableHandler stays true, so pressableHandler() returns null from now on and does
    // not build a new handler for a removed rep.
    _pressableHandler = nullptr;
    // A strong reference on purpose: the canvas may drop the last other one before the block runs,
    // and the teardown still needs the rep.
    Ref<HXWVynMovieRep> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        // False because the player is going nowhere else: it is paused and its view taken out. The
        // listener is told it is invalid only after that.
        self->p_teardownPlayerIsTransferringToExpanded(false);
        self->p_stopAndInvalidate();
    });
}

void HXWVynMovieRep::p_stopAndInvalidate() { report("transportControllerDidBecomeInvalid:"); }

// Derived values.

HXWMovieInfo* HXWVynMovieRep::movieInfo() const { return dynamic_cast<HXWMovieInfo*>(info()); }
HXWMovieLayout* HXWVynMovieRep::movieLayout() const { return dynamic_cast<HXWMovieLayout*>(layout()); }

HXWAVTransportController* HXWVynMovieRep::mediaListener() const {
    HXWMovieLayout* l = movieLayout();
    return l ? l->mediaListener() : nullptr;
}

RVDInteractiveCanvasController* HXWVynMovieRep::interactiveCanvasController() const {
    RVDCanvas* c = canvas();
    return c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
}

OBObject* HXWVynMovieRep::widgetHost() const { return hxwAsk<OBObject*>(interactiveCanvasController(), "widgetHost"); }

OBPlayer* HXWVynMovieRep::player() const { return playerOf(_moviePlayerViewController.get()); }

HXWButtonControlRep* HXWVynMovieRep::buttonControlRep() const {
    return dynamic_cast<HXWButtonControlRep*>(_buttonControlRep.lock().get());
}

UXView* HXWVynMovieRep::reparentingView() const { return _reparentingView.lock().get(); }

bool HXWVynMovieRep::autoplayEnabled() const {
    const HXWMovieInfo* info = movieInfo();
    return info && info->autoplayEnabled();
}

// The width in the info is asked first. Without info or geometry, or with a wide enough movie, the
// answer rests on the press handler, and it is false when there is no handler yet.
bool HXWVynMovieRep::wantsFullscreenOnlyDisplay() {
    const HXWMovieInfo* info = movieInfo();
    if (info && info->geometry() && isFullscreenOnlyWidth(info->geometry()->size().width)) return true;
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    return press && press->widgetInteractionDisabledOnPage();
}

// Measured on the laid-out size, whereas wantsFullscreenOnlyDisplay uses the width stored in the
// info. No layout or no geometry means the requirement is not met.
bool HXWVynMovieRep::meetsStageDimensionRequirementForExpanded() const {
    const RVDLayout* l = layout();
    const RVDLayoutGeometry* g = l ? l->geometry() : nullptr;
    return g && stageSizeMeetsExpandedRequirement(g->size());
}

bool HXWVynMovieRep::isExpanded() const {
    const HXWMovieLayout* l = movieLayout();
    return l && l->isExpanded();
}

// With no controller only the poster is there to transform, which is fine. With one, its view must
// be loaded and have an area: bounds of 0 by 200 fail.
bool HXWVynMovieRep::p_hasValidViewForFreeTransform() const {
    if (!_moviePlayerViewController) return true;
    if (!_moviePlayerViewController->isViewLoaded()) return false;
    const GFRect b = _moviePlayerViewController->view()->bounds();
    return b.size.width > 0 && b.size.height > 0;
}

bool HXWVynMovieRep::p_shouldShowPosterImage() {
    // Both conditions are needed: a controller that exists but has not prerolled leaves the poster
    // and play button up, so there is no empty frame while the movie loads.
    if (_moviePlayerViewController && _moviePlayerControllerIsLoaded) return false;
    // While the host presents this rep expanded the poster is withheld even without a loaded
    // player here.
    return !hxwAsk<bool>(widgetHost(), "repIsPresentedExpanded:", static_cast<OBObject*>(this));
}

// State 0 is the play picture and any other state the pause picture; the ending is P when
// highlighted and N when not. State 1, highlighted, gives fl_media_btn_small_pause-P.
std::string HXWVynMovieRep::buttonImageName(int64_t state, bool highlighted) {
    if (state != 0) return highlighted ? "fl_media_btn_small_pause-P" : "fl_media_btn_small_pause-N";
    return highlighted ? "fl_media_movie_play-P" : "fl_media_movie_play-N";
}

// Reporting and invalidating.

void HXWVynMovieRep::report(const char* selector) {
    // What is passed along is the layout's transport controller, not the rep. It is null when the
    // layout is not a movie layout.
    obSend<void>(HXWAVController::sharedController(), obSel(selector), static_cast<OBObject*>(mediaListener()));
}

// The canvas adds or takes away the player's view and the play button at its next pass.
void HXWVynMovieRep::invalidateLayout() {
    if (RVDLayout* l = layout()) l->invalidate();
    if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
}

// Playback.

void HXWVynMovieRep::play() {
    // Holds the rep for the length of the call, since the notices and reports sent from here may
    // lead others to let go of it. The other methods with a local named keep do so for the same
    // reason.
    Ref<HXWVynMovieRep> keep(this);
    p_play();
    // p_play leaves no controller behind when the info has no asset, and then no start is
    // reported.
    if (_moviePlayerViewController) report("transportControllerDidStartPlaying:");
}

void HXWVynMovieRep::pause() {
    Ref<HXWVynMovieRep> keep(this);
    p_pause();
    report("transportControllerDidPausePlaying:");
}

void HXWVynMovieRep::stop() {
    Ref<HXWVynMovieRep> keep(this);
    p_stop();
    report("transportControllerDidStopPlaying:");
}

// Pauses without a report, for callers such as the vantage change and autoplayPause; pause() is
// the variant that tells the shared controller.
void HXWVynMovieRep::p_pause() {
    if (OBPlayer* p = player()) p->pause();
}

void HXWVynMovieRep::togglePlayback() {
    OBPlayer* p = player();
    // A rate other than 0 means the player is running. With no player at all this falls through to
    // play(), which creates one.
    if (p && p->rate() != 0) pause();
    else play();
}

void HXWVynMovieRep::p_play() {
    // An existing player is simply resumed. Only the first call after a teardown goes on to build
    // a new one.
    if (OBPlayer* p = player()) {
        p->play();
        return;
    }
    const HXWMovieInfo* info = movieInfo();
    Ref<OBURLAsset> asset = info ? info->makeAVAsset() : nullptr;
    if (!asset) return;  // nothing the book may open: the poster stays
    _playerItem = OBPlayerItem::playerItemWithAsset(asset);
    Ref<OBPlayer> created = OBPlayer::playerWithPlayerItem(_playerItem);
    created->setAllowsExternalPlayback(false);
    Ref<HXAVPlayerViewController> controller = HXAVPlayerViewController::make();
    controller->setPlayer(created);
    controller->setAllowsPictureInPicturePlayback(false);
    controller->setAvPlayerDelegate(this);
    // An autoplaying movie gets no controls; taps on it arrive in
    // videoTappedForAVPlayerVC_gesture, which toggles playback instead.
    controller->setShowsPlaybackControls(!autoplayEnabled());
    // Stored before observePlayer(), which finds the player through this member, and before the
    // notice below, which this rep recognises as its own by comparing controllers.
    _moviePlayerViewController = controller;
    // Playback does not start here: the flag stays false until prerollDidFinish sets it and starts
    // the player.
    _moviePlayerControllerIsLoaded = false;
    observePlayer();
    // Other movie reps with a controller tear theirs down on this notice, so starting one movie on
    // the page ends the one that was playing.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXWMPMoviePlayerNowPlayingMovieWillChangeNotification,
                                                                       controller.get());
}

// The played-to-end notice of the player's item, the vantage changes and the item's status.
void HXWVynMovieRep::observePlayer() {
    // Ending the old observations first makes the method repeatable: a second call, or a new
    // controller, does not leave two end notices active.
    endPlayerObservations();
    OBPlayer* p = player();
    OBPlayerItem* item = p ? p->currentItem().get() : nullptr;
    if (!item) return;
    // A looping movie keeps its rate over the end, where it is sent back to its start.
    const HXWMovieInfo* info = movieInfo();
    if (info && info->loopOption() == 1) p->setActionAtItemEnd(OBPlayerActionAtItemEndNone);
    Weak<HXWVynMovieRep> weak(this);
    // Limited to this item, so the end of some other player's item does not reach the rep.
    _endObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [weak](OBNotification* note) {
            if (Ref<HXWVynMovieRep> self = weak.lock()) self->p_moviePlayerPlaybackDidFinish(note);
        });
    observeVantage();
    // The callback remembers which controller it was set up for. If that one is gone or has been
    // replaced, a late status change is dropped here or in statusChanged.
    Weak<HXAVPlayerViewController> controller(_moviePlayerViewController.get());
    // The initial option reports the current status at once, so an item that is ready before the
    // observation begins still gets its preroll.
    _statusObservation = obObserve(item, "status", OBKeyValueObservingOptionNew | OBKeyValueObservingOptionInitial,
                                   [weak, controller](OBObject*, const OBDictionary&) {
                                       Ref<HXWVynMovieRep> self = weak.lock();
                                       Ref<HXAVPlayerViewController> c = controller.lock();
                                       if (self && c) self->statusChanged(c.get());
                                   });
}

void HXWVynMovieRep::observeVantage() {
    // Called for each new player but registered once; a second observer would handle each vantage
    // change twice.
    if (_vantageObservation) return;
    Weak<HXWVynMovieRep> weak(this);
    _vantageObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXVantageDidChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<HXWVynMovieRep> self = weak.lock()) self->p_vantageDidChange(note);
        });
}

// Leaves the vantage observation alone, because observePlayer() calls this while the same rep goes
// on showing a player; the teardown ends that one itself.
void HXWVynMovieRep::endPlayerObservations() {
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    if (_endObservation) centre->removeObserver(_endObservation.get());
    _endObservation = nullptr;
    if (_statusObservation) _statusObservation->invalidate();
    _statusObservation = nullptr;
}

// Ready to play: preroll, then show the player over the poster and play. A player that never gets ready leaves
// the poster in place.
void HXWVynMovieRep::statusChanged(const HXAVPlayerViewController* controller) {
    // A status change from a replaced controller is ignored, and so is one that comes after
    // loading, which would otherwise preroll a movie that is already showing.
    if (controller != _moviePlayerViewController.get() || _moviePlayerControllerIsLoaded) return;
    OBPlayer* p = player();
    if (!p || !p->currentItem() || p->currentItem()->status() != OBPlayerItemStatusReadyToPlay) return;
    Weak<HXWVynMovieRep> weak(this);
    Weak<HXAVPlayerViewController> which(_moviePlayerViewController.get());
    p->prerollAtRate_completionHandler(1, [weak, which](bool) {
        Ref<HXWVynMovieRep> self = weak.lock();
        Ref<HXAVPlayerViewController> c = which.lock();
        if (self && c) self->prerollDidFinish(c.get());
    });
}

void HXWVynMovieRep::prerollDidFinish(const HXAVPlayerViewController* controller) {
    // Checked again because the preroll finishes later: the player may have been torn down or
    // exchanged meanwhile, or an earlier preroll may have finished already.
    if (controller != _moviePlayerViewController.get() || _moviePlayerControllerIsLoaded) return;
    // Set before invalidateLayout(), since the next pass reads it to drop the poster and button
    // and to hand over the player's view.
    _moviePlayerControllerIsLoaded = true;
    if (OBPlayer* p = player()) p->play();
    invalidateLayout();
}

// Takes over a player from elsewhere, such as the expanded view, or gives the present one up when
// null is passed. Handing in the controller already held skips the teardown and only renews the
// observations.
void HXWVynMovieRep::setMoviePlayerViewController(HXAVPlayerViewController* controller) {
    Ref<HXWVynMovieRep> keep(this);
    // Held by its own reference, because the teardown below might otherwise release the last one
    // to the incoming controller.
    Ref<HXAVPlayerViewController> incoming(controller);
    // Passing true leaves the old player running, so a movie handed to another view goes on
    // without a break.
    if (_moviePlayerViewController && _moviePlayerViewController != incoming) p_teardownPlayerIsTransferringToExpanded(true);
    if (incoming) {
        _moviePlayerViewController = incoming;
        OBPlayer* p = player();
        _playerItem = p ? p->currentItem() : nullptr;
        _moviePlayerControllerIsLoaded = true;  // before the status is observed: a handed player is not prerolled again
        observePlayer();
        incoming->setAvPlayerDelegate(this);
    }
    invalidateLayout();
}

// Lets go of the player and resets the rep to its poster state; callers invalidate the layout
// themselves. When transferring, playback goes on and the view is taken out only if it still sits
// where this rep put it. Otherwise the player is paused and the view removed wherever it is.
// Without a controller only the vantage observation is ended.
void HXWVynMovieRep::p_teardownPlayerIsTransferringToExpanded(bool transferring) {
    // The controller is moved to a local first, so anything called back during the teardown finds
    // the rep without a player, while the local keeps the controller alive to the end.
    if (Ref<HXAVPlayerViewController> controller = std::move(_moviePlayerViewController)) {
        endPlayerObservations();
        if (controller->avPlayerDelegate().get() == this) controller->setAvPlayerDelegate(nullptr);
        if (!transferring)
            if (OBPlayer* p = playerOf(controller.get())) p->pause();
        // A view the full-screen view has already taken into its own stays there.
        if (UXView* view = controller->isViewLoaded() ? controller->view() : nullptr;
            view && (!transferring || !view->superview() || view->superview() == reparentingView()))
            view->removeFromSuperview();
        _playerItem = nullptr;
        _moviePlayerControllerIsLoaded = false;
        // Released on the next turn: the caller may be inside one of the controller's own calls.
        obDispatchAsync(obDispatchGetMainQueue(), [controller] {});
    }
    if (_vantageObservation) OBNotificationCenter::defaultCenter()->removeObserver(_vantageObservation.get());
    _vantageObservation = nullptr;
}

void HXWVynMovieRep::p_moviePlayerNowPlayingWillChange(OBNotification* note) {
    // The rep's own start posts this notice too, and comparing the controllers keeps it from
    // tearing down the player it has just made.
    if (!_moviePlayerViewController || !note || note->object() == static_cast<OBObject*>(_moviePlayerViewController.get())) return;
    Ref<HXWVynMovieRep> keep(this);
    p_teardownPlayerIsTransferringToExpanded(false);
    invalidateLayout();
}

// A movie no wider than the visible area counts as visible if any part of it shows. A wider one
// must have its centre in view: with a visible rect of 400 by 800 at the origin, a frame 600 by
// 300 at (-100, 100) has its centre at (200, 250) and counts, while at x 150 the centre is at 450
// and it does not.
bool HXWVynMovieRep::isVisibleForVantage() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return false;
    const GFRect visible = icc->visibleUnscaledRect();
    // The cast is needed because frameInUnscaledCanvas() is not const, while this question is.
    const GFRect frame = const_cast<HXWVynMovieRep*>(this)->frameInUnscaledCanvas();
    if (!GFRectIntersectsRect(frame, visible)) return false;
    if (frame.size.width <= visible.size.width) return true;
    return GFRectContainsPoint(visible, {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
}

void HXWVynMovieRep::p_vantageDidChange(OBNotification* note) {
    // Turning the device does not pause the movie, even if the new arrangement moves it out of
    // sight.
    if (isReason(note, HXVantageChangeReasonRotation)) return;
    const bool scrolls = isReason(note, HXVantageChangeReasonScrolling) || isReason(note, HXVantageChangeReasonPresentationMode);
    // Scrolling and a change of presentation mode pause only a movie that is no longer visible.
    // Any other reason, or none given, pauses it even in full view.
    if (scrolls && isVisibleForVantage()) return;
    p_pause();
}

void HXWVynMovieRep::p_moviePlayerPlaybackDidFinish(OBNotification* note) {
    OBPlayer* p = player();
    // An end notice for an item that the player has since left is dropped, so it cannot rewind or
    // tear down the current one.
    if (!p || !p->currentItem() || !note || note->object() != static_cast<OBObject*>(p->currentItem().get())) return;
    Ref<HXWVynMovieRep> keep(this);
    const HXWMovieInfo* info = movieInfo();
    const int64_t loop = info ? info->loopOption() : 0;
    if (loop == 1) {
        // Option 1 loops: the rate was kept over the end by observePlayer(), and the movie runs on
        // from zero with the same player and view.
        p->seekToTime(OBMediaTime::zero());
        p->play();
        return;
    }
    // Options other than 0 and 1 leave the player as it stands at the end. Only 0 rewinds and goes
    // back to the poster.
    if (loop != 0) return;
    p->seekToTime(OBMediaTime::zero());
    // During a free transform the player's view is what is being moved, so it is rewound but kept;
    // tearing it down would pull the view out from under the gesture.
    if (_inFreeTransform) return;
    p_teardownPlayerIsTransferringToExpanded(false);
    invalidateLayout();
}

// Autoplay.

HXWAutoplayConfig* HXWVynMovieRep::autoplayConfig() {
    HXWMovieInfo* info = movieInfo();
    return info ? info->autoplayConfig() : nullptr;
}

bool HXWVynMovieRep::autoplayAllowed() {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    return press && press->widgetInteractionAllowAutoplay();
}

void HXWVynMovieRep::autoplayStart() {
    OBPlayer* p = player();
    // A movie already running is left alone and not sent back to its start, and no second autoplay
    // start is reported.
    if (p && p->rate() != 0) return;
    Ref<HXWVynMovieRep> keep(this);
    if (p) p->seekToTime(OBMediaTime::zero());
    // Goes through p_play() and not play(), so the listener hears of an autoplay start and not of
    // an ordinary one.
    p_play();
    if (_moviePlayerViewController) report("transportControllerDidStartAutoplaying:");
}

// Rewinds but keeps the controller, so the first frame stays on the page and the next
// autoplayStart() needs no new preroll.
void HXWVynMovieRep::autoplayStop() {
    OBPlayer* p = player();
    if (!p) return;
    Ref<HXWVynMovieRep> keep(this);
    p->pause();
    p->seekToTime(OBMediaTime::zero());
    report("transportControllerDidStopAutoplaying:");
}

void HXWVynMovieRep::autoplayPause() { p_pause(); }

// Poster, play button and drawing.

void HXWVynMovieRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("updateFromLayout"));
    didUpdateLayer(layer());
}

// The poster is the layer's contents, set once while it shows and cleared while the player shows.
void HXWVynMovieRep::didUpdateLayer(UXLayer* l) {
    if (!l) return;
    if (!p_shouldShowPosterImage()) {
        if (l->contents()) l->setContents(nullptr);
        return;
    }
    const HXWMovieInfo* info = movieInfo();
    // Contents already present end the method early, so the image data is not decoded again on
    // each layout update.
    if (l->contents() || !info || !info->posterImageData()) return;
    if (Ref<GFImage> image = RVDBitmapImageProvider::GFImageForImageData(info->posterImageData())) l->setContents(Ref<OBObject>(image.get()));
}

// Draws the poster stretched over the layout's size, from the rep's own origin. It does not ask
// whether the player is showing, so drawing into a context gives the poster and not the current
// video frame.
void HXWVynMovieRep::impl_drawInContext(GFContext* context) {
    const HXWMovieInfo* info = movieInfo();
    const RVDLayoutGeometry* g = layout() ? layout()->geometry() : nullptr;
    if (!context || !info || !info->posterImageData() || !g) return;
    Ref<GFImage> image = RVDBitmapImageProvider::temporaryGFImageForImageData(info->posterImageData());
    if (!image) return;
    context->saveGState();
    context->drawImage({{0, 0}, g->size()}, *image);
    context->restoreGState();
}

std::vector<Ref<RVDAbstractLayout>> HXWVynMovieRep::layoutsForChildReps() {
    // Must agree with updateChildrenFromLayout(): both drop the children, the play button among
    // them, under the same condition.
    if (!p_shouldShowPosterImage() || !layout()) return {};
    return layout()->children();
}

void HXWVynMovieRep::updateChildrenFromLayout() {
    setChildReps(p_shouldShowPosterImage() ? rvw_childrenFromLayoutInContainerRep(this) : std::vector<Ref<RVDRep>>{});
}

// The canvas asks in its own points; the children are found from the rep's.
RVDRep* HXWVynMovieRep::hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const RVDHitTest& test) {
    return rvw_containerRep_hitRep_withGesture_passingTest(this, convertNaturalPointFromUnscaledCanvas(point), gesture, test);
}

void HXWVynMovieRep::control_repWasAdded(OBObject*, OBObject* rep) {
    auto* button = dynamic_cast<HXWButtonControlRep*>(rep);
    if (!button) return;
    // Held weakly, since the button belongs to the rep's children, which are replaced as the
    // poster comes and goes.
    _buttonControlRep = Weak<OBObject>(button);
    button->setDelegate(this);
}

void HXWVynMovieRep::control_repWillBeRemoved(OBObject*, OBObject* rep) {
    HXWButtonControlRep* button = buttonControlRep();
    // Ignores any rep but the remembered button, so removing an old button late does not unhook a
    // new one.
    if (!button || rep != static_cast<OBObject*>(button)) return;
    if (button->delegate() == this) button->setDelegate(nullptr);
    _buttonControlRep = nullptr;
}

Ref<RVUImage> HXWVynMovieRep::buttonControl_imageForState_highlighted(OBObject*, int64_t state, bool highlighted) {
    return RVUImage::imageNamed_inBundle(buttonImageName(state, highlighted), HXBundle());
}

void HXWVynMovieRep::buttonControl_didUpdateLayer(OBObject*, UXLayer* l) {
    if (!l) return;
    l->setMinificationFilter("trilinear");
    l->setMagnificationFilter("trilinear");
}

void HXWVynMovieRep::buttonControlWasPressed(OBObject* button) {
    Ref<HXWVynMovieRep> keep(this);
    // A movie that may play on the page starts in place. Otherwise the button is made invisible
    // and the press handler is told to act as if the movie itself had been pressed.
    if (!wantsFullscreenOnlyDisplay()) {
        play();
        return;
    }
    if (auto* rep = dynamic_cast<RVDRep*>(button)) rep->layer()->setOpacity(0);
    if (HXWPressableRepGestureTargetHandler* press = pressableHandler()) press->spoofGesture();
}

// The player's view, over the rep's frame once the player has prerolled.

void HXWVynMovieRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    // Both checks come before view() is called, so nothing covers the poster until the preroll is
    // done.
    if (!views || !_moviePlayerViewController || !_moviePlayerControllerIsLoaded) return;
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    UXView* view = _moviePlayerViewController->view();
    if (!icc || !view) return;
    // The rep's frame is in canvas points without zoom; it is converted to the canvas view's
    // bounds and rounded to the screen, so the view follows the zoom and its edges stay sharp.
    view->setFrame(RVDRoundedRectForMainScreen(icc->convertUnscaledToBoundsRect(frameInUnscaledCanvas())));
    p_setMoviePlayerBackgroundColor_animated(view, UXColor::clearColor().get(), false);
    views->push_back(Ref<UXView>(view));
}

void HXWVynMovieRep::willAddChildView_toView(UXView* child, UXView* view) {
    if (!child || !view) return;
    view->addSubview(child);
    // Remembered so that a teardown for a transfer can tell a view still in its place on the page
    // from one that another view has taken.
    _reparentingView = Weak<UXView>(view);
}

void HXWVynMovieRep::didAddChildView(UXView* view) {
    // Records the parent the view really ended up in, which may differ from the one given to
    // willAddChildView_toView.
    if (view && view->superview()) _reparentingView = Weak<UXView>(view->superview());
}

void HXWVynMovieRep::willRemoveChildView(UXView* view) {
    // Only the current player's view is removed. Asking isViewLoaded() first avoids calling view()
    // on a controller that has none yet.
    if (view && _moviePlayerViewController && _moviePlayerViewController->isViewLoaded() && view == _moviePlayerViewController->view())
        view->removeFromSuperview();
}

void HXWVynMovieRep::p_setMoviePlayerBackgroundColor_animated(UXView* view, UXColor* color, bool animated) {
    if (!view) return;
    Ref<UXView> target(view);
    Ref<UXColor> colour(color);
    // Paints the view and its direct subviews, not deeper ones. The block owns both view and
    // colour, so it can be handed to an animation.
    auto paint = [target, colour] {
        target->setBackgroundColor(colour);
        for (const Ref<UXView>& sub : target->subviews()) sub->setBackgroundColor(colour);
    };
    if (animated) UXView::animateWithDuration_animations(kFadeDuration, paint);
    else paint();
}

// Taps, the press and the player's buttons.

HXWPressableRepGestureTargetHandler* HXWVynMovieRep::pressableHandler() {
    // A flag and not the pointer marks the handler as made, so one that was dropped on removal is
    // not created again.
    if (!_createdPressableHandler) {
        OBObject* pressHandler = hxwAsk<OBObject*>(interactiveCanvasController(), "pressHandlerForPressableReps");
        if (!pressHandler) return nullptr;  // asked again once the canvas has one
        _createdPressableHandler = true;
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
        _pressableHandler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
    }
    return _pressableHandler.get();
}

UXLayer* HXWVynMovieRep::pressableAnimationLayer() { return layer(); }

// 0 means no press action, which wantsPressAction() tests for: an autoplaying movie uses its taps
// to toggle playback.
int64_t HXWVynMovieRep::pressableAction() { return autoplayEnabled() ? 0 : 2; }

bool HXWVynMovieRep::wantsPressAction() {
    return (meetsStageDimensionRequirementForExpanded() || wantsFullscreenOnlyDisplay()) && pressableAction() != 0;
}

bool HXWVynMovieRep::isImmediatePress(const RVDGesture* gesture) const {
    return gesture && gesture->gestureKind() == RVWPImmediatePress;
}

// The press handler is asked first, then the free transform, and last the plain tap, which is
// refused while the movie is expanded.
bool HXWVynMovieRep::canHandleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    if (press && press->canHandleGesture(gesture)) return true;
    if (p_hasValidViewForFreeTransform() && _freeTransformableHandler && _freeTransformableHandler->canHandleGesture(gesture)) return true;
    return isImmediatePress(gesture) && !isExpanded();
}

bool HXWVynMovieRep::handleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    if (press && press->canHandleGesture(gesture)) return press->handleGesture(gesture);
    // Tested before the free transform handler, so a tap the press handler has declined plays the
    // movie and does not start a transform.
    if (isImmediatePress(gesture)) {
        handleImmediatePress(gesture);
        return true;
    }
    return _freeTransformableHandler && _freeTransformableHandler->handleGesture(gesture);
}

void HXWVynMovieRep::handleImmediatePress(RVDGesture* gesture) {
    UXGestureRecognizer* recognizer = gesture->gestureRecognizer();
    if (recognizer && isAncestorScrollViewDragging(recognizer->view())) {
        // A touch that belongs to a scroll in progress must not start the movie. Switching the
        // recognizer off cancels the touch it is tracking, and switching it on again readies it
        // for the next one.
        recognizer->setEnabled(false);
        recognizer->setEnabled(true);
        return;
    }
    // Acts once per tap: the earlier states of the gesture are accepted but do nothing.
    if (gesture->gestureState() != RVDGestureStateEnded) return;
    Ref<HXWVynMovieRep> keep(this);
    // Autoplay comes first, so even a narrow autoplaying movie toggles in place. A movie without
    // autoplay that already has a controller falls through all three cases, and the tap changes
    // nothing.
    if (autoplayEnabled()) {
        togglePlayback();
    } else if (wantsFullscreenOnlyDisplay()) {
        // Too small to play on the page: beside its play button too, a tap opens it.
        if (HXWPressableRepGestureTargetHandler* press = pressableHandler()) press->spoofGesture();
    } else if (!_moviePlayerViewController) {
        play();
    }
}

void HXWVynMovieRep::willBeginHandlingGesture(RVDGesture* gesture) {
    if (_freeTransformableHandler) _freeTransformableHandler->willBeginHandlingGesture(gesture);
}

void HXWVynMovieRep::fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) {
    if (HXWPressableRepGestureTargetHandler* press = pressableHandler()) press->spoofGesture();
}

bool HXWVynMovieRep::videoTappedForAVPlayerVC_gesture(HXAVPlayerViewController*, OBObject*) {
    // Returns true only when the tap was used to toggle playback; with autoplay off the player's
    // own controls are showing and the tap is left to them.
    if (!autoplayEnabled()) return false;
    togglePlayback();
    return true;
}

void HXWVynMovieRep::obRegister(OBRegistry& r) {
    using C = HXWVynMovieRep;
    // The strings are the names by which selectors find these methods at run time, with one colon
    // for each argument. Renaming a C++ method is harmless to such callers, but changing a string
    // here cuts them off without a compile error.
    r.def<C, RVDRep>("HXWVynMovieRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .adopts(HXWPressableRepProtocol)
        .adopts("RVDGestureTarget")
        .adopts("HXAnimatableSource")
        .adopts("HXWControlHosting")
        .adopts("RVDContainerRep")
        .adopts("HXAnimationControllerObserver")
        .adopts("HXWFreeTransformableRep")
        .adopts("RVDLayerProviderRep")
        .adopts("HXWButtonControlDelegate")
        .adopts("HXWExpandableRep")
        .adopts(HXWAutoplayableProtocol)
        .adopts(HXAVPlayerViewControllerDelegateProtocol)
        .ivar("handlingPress", &C::_handlingPress)
        .ivar("animating", &C::_animating)
        .ivar("inFreeTransform", &C::_inFreeTransform)
        .ivar("moviePlayerControllerIsLoaded", &C::_moviePlayerControllerIsLoaded)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("drawInContext:", &C::impl_drawInContext)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .dispatched("childRepsForHitTesting", &C::impl_childRepsForHitTesting)
        .function("drawInContextWithoutEffects:withOpacity:forAlphaOnly:drawChildren:",
                  +[](OBObject* self, OBSel, GFContext* context, double, bool, bool) {
                      // Opacity, alpha-only and the children flag are not used: this route draws
                      // just the poster.
                      static_cast<C*>(self)->impl_drawInContext(context);
                  })
        .exposed("hitRep:withGesture:passingTest:", &C::hitRep_withGesture_passingTest)
        .exposed("movieInfo", &C::movieInfo)
        .exposed("movieLayout", &C::movieLayout)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("moviePlayerViewController", &C::moviePlayerViewController)
        .exposed("setMoviePlayerViewController:", &C::setMoviePlayerViewController)
        .exposed("wantsFullscreenOnlyDisplay", &C::wantsFullscreenOnlyDisplay)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("p_shouldShowPosterImage", &C::p_shouldShowPosterImage)
        .exposed("p_hasValidViewForFreeTransform", &C::p_hasValidViewForFreeTransform)
        .exposed("play", &C::play)
        .exposed("pause", &C::pause)
        .exposed("stop", &C::stop)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("autoplayAllowed", &C::autoplayAllowed)
        .exposed("autoplayStart", &C::autoplayStart)
        .exposed("autoplayStop", &C::autoplayStop)
        .exposed("autoplayPause", &C::autoplayPause)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .exposed("layerUpdatesPaused", &C::layerUpdatesPaused)
        .exposed("layoutsForChildReps", &C::layoutsForChildReps)
        .exposed("updateChildrenFromLayout", &C::updateChildrenFromLayout)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("containerManagesChildView", &C::containerManagesChildView)
        .exposed("willAddChildView:toView:", &C::willAddChildView_toView)
        .exposed("didAddChildView:", &C::didAddChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .exposed("wantsToHandleTapsWhenLocked", &C::wantsToHandleTapsWhenLocked)
        .exposed("shouldShowMediaReplaceUI", &C::shouldShowMediaReplaceUI)
        .exposed("widgetInteractionAllowOnPageForCompact", &C::widgetInteractionAllowOnPageForCompact)
        .exposed("widgetInteractionAllowAutoplayForCompact", &C::widgetInteractionAllowAutoplayForCompact)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControl:didUpdateLayer:", &C::buttonControl_didUpdateLayer)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("doneButtonTappedForAVPlayerVC:sender:", &C::doneButtonTappedForAVPlayerVC_sender)
        .exposed("fullScreenButtonTappedForAVPlayerVC:sender:", &C::fullScreenButtonTappedForAVPlayerVC_sender)
        .exposed("videoTappedForAVPlayerVC:gesture:", &C::videoTappedForAVPlayerVC_gesture)
        .exposed("mediaSelectionTappedForAVPlayerVC:sender:", &C::mediaSelectionTappedForAVPlayerVC_sender)
        .exposed("togglePlaybackButtonTappedForAVPlayerVC:sender:", &C::togglePlaybackButtonTappedForAVPlayerVC_sender)
        .exposed("p_moviePlayerNowPlayingWillChange:", &C::p_moviePlayerNowPlayingWillChange)
        .exposed("p_vantageDidChange:", &C::p_vantageDidChange)
        .exposed("p_moviePlayerPlaybackDidFinish:", &C::p_moviePlayerPlaybackDidFinish);
    registerTransform(r);
}
