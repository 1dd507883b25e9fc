/*
 * Runs a movie full screen over the book, from its growth out of the page to its return there.
 * Opening and closing are animation runs observed by this controller; the same callbacks serve
 * both, and _isDismissing tells them which way the run goes. The player is either made here or
 * taken from the page's rep after the opening, and the closing gives it back if the rep can use
 * it. Pinch, Done button and movie end lead into the same closing code. teardown() ends whatever
 * is still under way, and the callbacks that may come later check _wasTornDown or a weak
 * reference.
 */
#include "app/textbook/widgets/media/HXWVynExpandedMovieViewController.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/media/HXWVynExpandedMovieAnimationDelegate.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/media/OBMediaTime.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/OBURLAsset.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(HXWVynExpandedMovieViewController);

namespace {

constexpr const char* kSource = "Classes/Widgets/Movie/HXWVynExpandedMovieViewController";
constexpr const char* kNilValue = "invalid nil value for '%s'";
constexpr uint64_t kFlexibleSize = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;

// The page's movie rep as this view speaks to it: its inline player, handed over and back by name.
HXAVPlayerViewController* inlinePlayerOf(OBObject* rep) {
    return hxwAskOr<HXAVPlayerViewController*>(rep, "moviePlayerViewController", nullptr);
}
// A rep counts as a movie rep if it answers the setter, whatever its class; p_completeDismiss uses
// this to decide whether a player can be handed to it.
bool isMovieRep(OBObject* rep) { return hxwAnswers(rep, "setMoviePlayerViewController:"); }

UXView* playerViewOf(HXAVPlayerViewController* player) { return player ? player->view() : nullptr; }

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------

Ref<HXWVynExpandedMovieViewController> HXWVynExpandedMovieViewController::makeWithDocumentRoot_expandableRep_delegate(
    OBObject* documentRoot, OBObject* expandableRep, OBObject* delegate) {
    Ref<HXWVynExpandedMovieViewController> c = makeController<HXWVynExpandedMovieViewController>();
    c->initWithDocumentRoot_expandableRep_delegate(documentRoot, expandableRep, delegate);
    return c;
}

// Two routes lead to the movie: the rep names the drawable to present, or its widget info has an
// expanded stage drawable that is a movie. The result is null when neither gives one, so users of
// _movieInfo have to allow for null.
HXWMovieInfo* HXWVynExpandedMovieViewController::movieInfoOfRep(OBObject* rep) {
    if (auto* movie = dynamic_cast<HXWMovieInfo*>(hxwAskOr<OBObject*>(rep, "expandedContentDrawableToPresent", nullptr))) return movie;
    auto* drawable = dynamic_cast<RVDRep*>(rep);
    auto* widget = drawable ? dynamic_cast<HXWDrawablesWidgetInfo*>(drawable->info()) : nullptr;
    return widget ? dynamic_cast<HXWMovieInfo*>(widget->expandedStageDrawable()) : nullptr;
}

void HXWVynExpandedMovieViewController::initWithDocumentRoot_expandableRep_delegate(OBObject* documentRoot, OBObject* expandableRep,
                                                                                   OBObject* delegate) {
    _movieInfo = Ref<HXWMovieInfo>(movieInfoOfRep(expandableRep));
    _expandableRep = Weak<OBObject>(expandableRep);
    // The delegate, the movie and the rep are all in place before the last step below, which asks
    // expandedRepSourceRep() and so needs all three.
    setDelegate(delegate);
    _documentRoot = Ref<OBObject>(documentRoot);
    view()->setAutoresizesSubviews(true);
    view()->setAutoresizingMask(kFlexibleSize);
    setModalPresentationStyle(0);
    _expandedRepControllerState = kStateMade;
    _animationDelegate = HXWVynExpandedMovieAnimationDelegate::makeWithMovieViewController(this);
    // The block holds the controller weakly. A strong reference would keep the controller alive
    // for as long as the notification center keeps the block, that is until teardown() removes it.
    Weak<HXWVynExpandedMovieViewController> weak(this);
    _vantageObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXVantageDidChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<HXWVynExpandedMovieViewController> self = weak.lock()) self->p_vantageDidChange(note);
        });
    // If the page already has a player, none is made here: the movie keeps playing in the page's
    // player during the opening, and p_takeOverSourcePlayer() fetches that player afterwards.
    // Until then player() is null and p_play() and p_pause() do nothing.
    if (!inlinePlayerOf(expandedRepSourceRep())) p_initializeMoviePlayerController();
}

void HXWVynExpandedMovieViewController::p_vantageDidChange(OBNotification* note) {
    // Only a vantage change caused by navigation pauses the movie; other reasons leave it playing.
    if (note && HXVantageChangeReasonOfUserInfo(note->userInfo()) == HXVantageChangeReasonNavigation) p_pause();
}

HXWVynExpandedMovieViewController::~HXWVynExpandedMovieViewController() {
    // A controller released without an explicit teardown still takes its observers away and stops
    // its player. The flag keeps the work from running twice.
    if (!_wasTornDown) teardown();
}

OBObject* HXWVynExpandedMovieViewController::expandedInfo() const { return _movieInfo.get(); }

// The rep on the page the host answers for the movie; the one this view was made for when it answers none.
OBObject* HXWVynExpandedMovieViewController::expandedRepSourceRep() {
    // The host is asked anew on each call, so the rep found at closing may be another one than at
    // opening. Callers should fetch it once and keep it for the length of one operation.
    if (OBObject* rep = hxwAskOr<OBObject*>(delegate(), "expandableRepForInfo:", nullptr, static_cast<OBObject*>(_movieInfo.get())))
        return rep;
    return _expandableRep.lock().get();
}

// Null when there is no player controller yet, when it has no player, or when its player is not an
// OBPlayer. The playback helpers test for this and then do nothing.
OBPlayer* HXWVynExpandedMovieViewController::player() const {
    return _moviePlayerViewController ? dynamic_cast<OBPlayer*>(_moviePlayerViewController->player().get()) : nullptr;
}

UXView* HXWVynExpandedMovieViewController::rootSuperview() const { return hxwAskOr<UXView*>(delegate(), "rootSuperview", nullptr); }

UXLayer* HXWVynExpandedMovieViewController::rotationScrim() const { return _rotationScrim.lock().get(); }

UXLayer* HXWVynExpandedMovieViewController::sourceRepCanvasLayer() const {
    // The const_cast is there because expandedRepSourceRep() is not a const method; the lookup
    // itself changes no field of this controller.
    auto* rep = dynamic_cast<RVDRep*>(const_cast<HXWVynExpandedMovieViewController*>(this)->expandedRepSourceRep());
    auto* icc = rep && rep->canvas() ? dynamic_cast<RVDInteractiveCanvasController*>(rep->canvas()->canvasController()) : nullptr;
    return icc && icc->canvasView() ? icc->canvasView()->canvasLayer() : nullptr;
}

GFRect HXWVynExpandedMovieViewController::p_sourceRepFrameInParent() const {
    auto* rep = dynamic_cast<RVDRep*>(const_cast<HXWVynExpandedMovieViewController*>(this)->expandedRepSourceRep());
    RVDLayout* layout = rep ? rep->layout() : nullptr;
    // A rep without a layout or geometry gives GFRectNull, not an empty rectangle at the origin,
    // so the receiver can tell "no place on the page" from a real frame.
    return layout && layout->geometry() ? layout->geometry()->frame() : GFRectNull;
}

// --- The player --------------------------------------------------------------------------------------

// A player of its own, for a movie that was not playing on the page. Only what the book may open is
// loaded (see HXWMovieInfo): anything else leaves a player without an item, black behind its Done button.
void HXWVynExpandedMovieViewController::p_initializeMoviePlayerController() {
    Ref<OBURLAsset> asset = _movieInfo ? _movieInfo->makeAVAsset() : nullptr;
    Ref<OBPlayer> player = asset ? OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithAsset(asset)) : OBPlayer::make();
    player->setAllowsExternalPlayback(false);
    // A looping movie keeps its rate over the end, where it is sent back to its start (p_applyEndOfPlaybackRule).
    if (_movieInfo && _movieInfo->loopOption() == 1) player->setActionAtItemEnd(OBPlayerActionAtItemEndNone);
    Ref<HXAVPlayerViewController> pvc = HXAVPlayerViewController::make();
    // The delegate is set before the player, and p_setupPlaybackNotifications() sets it once more.
    // The second call matters for a player taken from the page, which does not pass through here.
    pvc->setAvPlayerDelegate(this);
    pvc->setPlayer(player);
    pvc->setAllowsPictureInPicturePlayback(false);
    pvc->setModalPresentationStyle(0);
    _moviePlayerViewController = pvc;
    UXView* playerView = pvc->view();
    // The flexible mask keeps the player filling this view through later size changes; the exact
    // frame is set again when the opening places the view.
    playerView->setFrame(view()->frame());
    playerView->setAutoresizingMask(kFlexibleSize);
    view()->addSubview(playerView);
    addChildViewController(pvc.get());
    p_updateSetShowsDoneButton();
    // Needs _moviePlayerViewController and its player to be set already, as it finds the item to
    // observe through player().
    p_setupPlaybackNotifications();
    // Whatever the shared controller is playing stops when the movie gets a player of its own. A
    // movie taken over from the page does not come this way.
    HXWAVController::sharedController()->stopPlayer();
}

// Called again whenever the player has been placed, taken over or snapped back, because the
// controls may not exist at an earlier call. Missing controls are simply passed over.
void HXWVynExpandedMovieViewController::p_updateSetShowsDoneButton() {
    if (!_moviePlayerViewController) return;
    if (UXPlayerControlsViewController* controls = _moviePlayerViewController->playbackControlsViewController())
        controls->setShowsDoneButton(true);
}

void HXWVynExpandedMovieViewController::p_setupPlaybackNotifications() {
    // Setup and removal share this lock, so the flag, the two observations and the observed item
    // change together.
    std::lock_guard<std::recursive_mutex> hold(_notificationLock);
    if (!_moviePlayerViewController) {
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXWVynExpandedMovieViewController p_setupPlaybackNotifications]", kSource, 158, kNilValue,
            "self.moviePlayerViewController");
        return;
    }
    OBPlayer* p = player();
    OBPlayerItem* item = p ? p->currentItem().get() : nullptr;
    // The flag keeps a second call from observing the same movie twice. Without an item nothing is
    // registered and the flag stays false, so a later call can still do it.
    if (item && !_registeredForNotification) {
        Weak<HXWVynExpandedMovieViewController> weak(this);
        // Holds the item for as long as it is observed, even if the player lets go of it in the
        // meantime.
        _observedItem = Ref<OBObject>(item);
        _endObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [weak](OBNotification* note) {
                if (Ref<HXWVynExpandedMovieViewController> self = weak.lock()) self->p_moviePlayerPlaybackDidFinish(note);
            });
        // The Initial option reports the present status at once, so an item that is already ready
        // gets its preroll during this call and does not wait for a change that will not come.
        _statusObservation = obObserve(item, "status", OBKeyValueObservingOptionInitial | OBKeyValueObservingOptionNew,
                                       [weak](OBObject*, const OBDictionary&) {
                                           if (Ref<HXWVynExpandedMovieViewController> self = weak.lock()) self->p_playerStatusDidChange();
                                       });
        _registeredForNotification = true;
    }
    // Outside the test above, so a player without an item, or one already registered, still
    // reports its buttons here.
    _moviePlayerViewController->setAvPlayerDelegate(this);
}

// Can be called repeatedly: empty observations are skipped and the fields end up cleared. It also
// takes this controller off as the player's delegate, which it reaches through
// _moviePlayerViewController, so it has to run before that field is emptied.
void HXWVynExpandedMovieViewController::p_removePlaybackNotifications() {
    std::lock_guard<std::recursive_mutex> hold(_notificationLock);
    if (_endObservation) OBNotificationCenter::defaultCenter()->removeObserver(_endObservation.get());
    if (_statusObservation) _statusObservation->invalidate();
    _endObservation = nullptr;
    _statusObservation = nullptr;
    _observedItem = nullptr;
    _registeredForNotification = false;
    if (_moviePlayerViewController) _moviePlayerViewController->setAvPlayerDelegate(nullptr);
}

// Runs for each reported status, but acts only when the item is ready to play. It prerolls at rate
// 1, the normal speed, so that playback can start promptly; nothing waits for the result.
void HXWVynExpandedMovieViewController::p_playerStatusDidChange() {
    OBPlayer* p = player();
    if (p && p->currentItem() && p->currentItem()->status() == OBPlayerItemStatusReadyToPlay)
        p->prerollAtRate_completionHandler(1, [](bool) {});
}

void HXWVynExpandedMovieViewController::p_play() {
    if (OBPlayer* p = player()) p->play();
}

void HXWVynExpandedMovieViewController::p_pause() {
    if (OBPlayer* p = player()) p->pause();
}

void HXWVynExpandedMovieViewController::p_setPlaybackControlsShown(bool shown) {
    if (_moviePlayerViewController) _moviePlayerViewController->setShowsPlaybackControls(shown);
}

void HXWVynExpandedMovieViewController::p_announcePlayback() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLMediaWillPlayNotification, this);
}

// The player's view and each of its direct subviews (the movie's own clear backgrounds sit there).
void HXWVynExpandedMovieViewController::p_setMoviePlayerBackgroundColor_animated(UXColor* color, bool animated) {
    // Uses viewIfLoaded() so that painting does not create a view; with none loaded there is
    // nothing to paint.
    UXView* playerView = _moviePlayerViewController ? _moviePlayerViewController->viewIfLoaded() : nullptr;
    if (!playerView) return;
    // The block may run after this method has returned, so it captures strong references to the
    // view and the colour and none to this controller.
    Ref<UXView> target(playerView);
    Ref<UXColor> held(color);
    auto paint = [target, held] {
        target->setBackgroundColor(held);
        for (const Ref<UXView>& sub : target->subviews()) sub->setBackgroundColor(held);
    };
    if (animated) UXView::animateWithDuration_animations(kBackgroundFadeDuration, paint);
    else paint();
}

// The frame is optional because a caller may want to keep the present one. The view is re-added in
// either case, which also brings it back from another parent.
void HXWVynExpandedMovieViewController::p_placePlayerViewInView(bool withFrame) {
    UXView* playerView = playerViewOf(_moviePlayerViewController.get());
    if (!playerView) return;
    if (withFrame) playerView->setFrame(view()->bounds());
    playerView->setAutoresizingMask(kFlexibleSize);
    view()->addSubview(playerView);
}

// The page's player comes over once the movie has grown: the rep lets it go without pausing it.
void HXWVynExpandedMovieViewController::p_takeOverSourcePlayer() {
    OBObject* source = expandedRepSourceRep();
    // A strong reference is taken before the rep is told to let go; otherwise the rep's release
    // could be the last one. With no player on the page the method returns and the player made at
    // creation stays in use.
    Ref<HXAVPlayerViewController> taken(inlinePlayerOf(source));
    if (!taken) return;
    _moviePlayerViewController = taken;
    // The rep gives the player up before its view is moved here, so page and full-screen view do
    // not both count as its owner. The explicit cast gives the null the pointer type that the call
    // by name needs.
    hxwTell(source, "setMoviePlayerViewController:", static_cast<HXAVPlayerViewController*>(nullptr));
    p_placePlayerViewInView(true);
    addChildViewController(taken.get());
    // The item observations were not made at creation when the movie was still in the page's
    // player, so they start here, along with the delegate role.
    p_setupPlaybackNotifications();
    p_setPlaybackControlsShown(true);
    p_setMoviePlayerBackgroundColor_animated(UXColor::blackColor().get(), false);
    p_updateSetShowsDoneButton();
}

// --- Status bar and white point ----------------------------------------------------------------------

void HXWVynExpandedMovieViewController::refreshStatusBarAppearance() {
    setNeedsStatusBarAppearanceUpdate();
    // The owner gets the same answer as the system, so the bar's background disappears and returns
    // together with the bar.
    hxwTell(statusBarOwner(), "setStatusBarBackgroundHidden:", impl_prefersStatusBarHidden());
}

void HXWVynExpandedMovieViewController::p_updateWhitePointAdaptivityStyle() {
    hxwTell(parentViewController(), "setNeedsWhitePointAdaptivityStyleUpdate");
}

void HXWVynExpandedMovieViewController::animationController_updateWhitePointAdaptivtyStyleWithDuration(OBObject*, double duration) {
    Weak<HXWVynExpandedMovieViewController> weak(this);
    UXView::animateWithDuration_animations(duration, [weak] {
        if (Ref<HXWVynExpandedMovieViewController> self = weak.lock()) self->p_updateWhitePointAdaptivityStyle();
    });
}

// --- Opening -----------------------------------------------------------------------------------------

void HXWVynExpandedMovieViewController::presentExpandedAnimatedWithCompletionBlock(std::function<void()> completion) {
    // After a teardown the call ends here and the completion is not run.
    if (_wasTornDown) return;
    _isDismissing = false;
    _expandedRepControllerState = kStatePresenting;
    OBObject* source = expandedRepSourceRep();
    hxwTell(source, "expandableWillPresentExpanded");

    // The recognizer is made at each opening and handed its selector by name, which must match the
    // "handleGesture:" entry in obRegister(). teardown() takes it off the view again.
    _freeTransformGestureRecognizer = HXWFreeTransformGestureRecognizer::make(this, obSel("handleGesture:"));
    view()->addGestureRecognizer(_freeTransformGestureRecognizer.get());
    _freeTransformGestureRecognizer->setUnmovingParentView(rootSuperview());
    _freeTransformGestureRecognizer->setFreeTransformDelegate(this);

    auto* animation = dynamic_cast<HXAnimationController*>(hxwAskOr<OBObject*>(source, "animationController", nullptr));
    if (!animation) {
        // Nothing to grow it from: it comes up at once, so its host is not left waiting for an end that never comes.
        RVU_ASSERT_FAILURE("-[HXWVynExpandedMovieViewController presentExpandedAnimatedWithCompletionBlock:]", kNilValue,
                           "animationController");
        // The steps of a run are called by hand in order: will present, set up the target, finish,
        // did present, post-commit. The null argument means there is no run from which to remove
        // this controller as observer.
        animationControllerWillPresent(nullptr);
        animationControllerSetupTarget(nullptr);
        p_openingDidFinish(std::move(completion));
        animationControllerDidPresent(nullptr);
        animationControllerDidPresentPostCommit(nullptr);
        return;
    }
    UXView* root = rootSuperview();
    // The opening goes from the page's rep to the animation delegate, which stands for this view.
    // The closing uses the two the other way round.
    animation->setSource(source);
    animation->setDestination(_animationDelegate.get());
    animation->setHostLayer(root ? root->layer() : nullptr);
    animation->setForegroundLayer(view()->layer());
    animation->setBackgroundLayer(sourceRepCanvasLayer());
    // Being an observer is what brings the will, did and post-commit calls here. The post-commit
    // step removes the registration.
    animation->addObserver(this);
    // Only weak, because this controller got the run from the rep and did not make it. teardown()
    // uses it to stop an opening that is still going.
    _openingAnimation = Weak<HXAnimationController>(animation);
    Weak<HXWVynExpandedMovieViewController> weak(this);
    animation->presentAnimationWithCompletionBlock_overshoot(
        [weak, completion] {
            // If this controller is gone by the end of the run, the caller's completion is called
            // directly, so the caller is not left waiting.
            if (Ref<HXWVynExpandedMovieViewController> self = weak.lock()) self->p_openingDidFinish(completion);
            else if (completion) completion();
        },
        false);
}

// A teardown during the opening skips playback and announcements, but the completion still runs.
// When the movie is still in the page's player, p_play() finds no player and the movie simply goes
// on there.
void HXWVynExpandedMovieViewController::p_openingDidFinish(std::function<void()> completion) {
    _openingAnimation = nullptr;
    if (!_wasTornDown) {
        p_play();
        _presented = true;
        refreshStatusBarAppearance();
        p_announcePlayback();
        p_updateWhitePointAdaptivityStyle();
    }
    if (completion) completion();
}

void HXWVynExpandedMovieViewController::animationControllerSetupTarget(OBObject*) {
    // In a closing run the target is the rep on the page. Going on would put this view back into
    // the root and overwrite the saved background colour with black.
    if (_isDismissing) return;
    UXView* v = viewIfLoaded();
    if (!v) {
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXWVynExpandedMovieViewController animationControllerSetupTarget:]", kSource, 556, kNilValue, "self.view");
        return;
    }
    UXView* root = rootSuperview();
    // The transform is reset before the frame is set, since a frame is not meaningful on a view
    // with another transform.
    v->setTransform(GFAffineTransformIdentity);
    if (root) {
        v->setFrame(root->bounds());
        root->addSubview(v);
        // Kept so that p_completeDismiss() can restore it. It must be read before the next line
        // paints the root black.
        _rootBackgroundColor = root->backgroundColor();
        root->setBackgroundColor(UXColor::blackColor());
    }
    if (auto* parent = hxwAskOr<UXViewController*>(delegate(), "rootSuperviewController", nullptr)) parent->addChildViewController(this);
    if (_moviePlayerViewController) {
        p_placePlayerViewInView(true);
        p_updateSetShowsDoneButton();
    }
    // Lays the views out at once, so the run can measure the final places and not those of the
    // previous layout.
    v->layoutIfNeeded();
}

// Called at the start of both directions. The closing only tells the host; the opening also fades
// the player's background to black.
void HXWVynExpandedMovieViewController::animationControllerWillPresent(OBObject*) {
    if (_isDismissing) {
        hxwTell(delegate(), "expandedViewControllerWillDismiss:", static_cast<OBObject*>(this));
        return;
    }
    hxwTell(delegate(), "expandedViewControllerWillPresent:", static_cast<OBObject*>(this));
    p_setMoviePlayerBackgroundColor_animated(UXColor::blackColor().get(), true);
}

void HXWVynExpandedMovieViewController::animationControllerDidPresent(OBObject*) {
    // The end of a closing run goes to the hand-back, and nothing of the opening below may follow
    // it.
    if (_isDismissing) return p_completeDismiss();
    hxwTell(delegate(), "expandedViewControllerDidPresent:", static_cast<OBObject*>(this));
    // Comes after the host has been told. Until now the page's player was still at work in the
    // rep, which is where the run took its picture from.
    p_takeOverSourcePlayer();
    if (UXView* v = viewIfLoaded()) v->setNeedsLayout();
}

void HXWVynExpandedMovieViewController::animationControllerDidPresentPostCommit(OBObject* controller) {
    // The last call of a run. Presenting becomes presented and dismissing becomes dismissed;
    // another state stays as it is, for example after a second call.
    _isDismissing = false;
    if (_expandedRepControllerState == kStatePresenting) _expandedRepControllerState = kStatePresented;
    else if (_expandedRepControllerState == kStateDismissing) _expandedRepControllerState = kStateDismissed;
    if (auto* animation = dynamic_cast<HXAnimationController*>(controller)) animation->removeObserver(this);
    // Cleared only if it is the run that just ended, so a newer run stored here meanwhile is not
    // dropped.
    if (_animationController.get() == controller) _animationController = nullptr;
    UXView* playerView = _moviePlayerViewController ? _moviePlayerViewController->viewIfLoaded() : nullptr;
    // After a closing the player must not be fitted again, as it may already be back on the page.
    if (!playerView || _expandedRepControllerState == kStateDismissed) return;
    UXView* v = view();
    // The root may have changed size during the run, for instance by a rotation, so the view and
    // then the player are brought to the current bounds. The order matters, as the player's frame
    // is taken from the view's bounds.
    if (UXView* root = rootSuperview(); root && !GFRectEqualToRect(v->frame(), root->bounds())) v->setFrame(root->bounds());
    if (!GFRectEqualToRect(playerView->frame(), v->bounds())) playerView->setFrame(v->bounds());
    playerView->setAutoresizingMask(kFlexibleSize);
}

// --- Player buttons and the movie's end --------------------------------------------------------------

bool HXWVynExpandedMovieViewController::doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) {
    pauseAndDismissMoviePlayer();
    return true;
}

void HXWVynExpandedMovieViewController::fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) {
    pauseAndDismissMoviePlayer();
}

void HXWVynExpandedMovieViewController::mediaSelectionTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) { p_pause(); }

// The controls are hidden before the closing starts, so that they do not shrink with the picture.
void HXWVynExpandedMovieViewController::pauseAndDismissMoviePlayer() {
    p_pause();
    p_setPlaybackControlsShown(false);
    dismissExpandedAnimatedWithCompletionBlock(nullptr);
}

// Heard before the player's own step at the end (a pause): the rule runs after it, on the next turn.
void HXWVynExpandedMovieViewController::p_moviePlayerPlaybackDidFinish(OBNotification* note) {
    OBPlayer* p = player();
    // Only the end of the item now playing counts; a notification without an object or from
    // another item is ignored.
    if (!p || !p->currentItem() || !note || note->object() != p->currentItem().get()) return;
    Weak<HXWVynExpandedMovieViewController> weak(this);
    // Held strongly, so its address cannot be reused by a new item before the comparison on the
    // next turn. If the player has another item by then, or this controller was torn down, the
    // rule is skipped.
    Ref<OBObject> item(p->currentItem().get());
    obDispatchAsync(obDispatchGetMainQueue(), [weak, item] {
        Ref<HXWVynExpandedMovieViewController> self = weak.lock();
        OBPlayer* now = self && !self->_wasTornDown ? self->player() : nullptr;
        if (now && now->currentItem().get() == item.get()) self->p_applyEndOfPlaybackRule(now);
    });
}

// During a pinch the movie's end does not close the view: option 0 rewinds and pauses, and other
// options leave the player alone. Otherwise option 1 starts again from zero and each other value
// closes. For example, option 0 closes at the end in normal viewing but waits at its first frame
// while the fingers are down.
void HXWVynExpandedMovieViewController::p_applyEndOfPlaybackRule(OBPlayer* p) {
    const int64_t loop = _movieInfo ? _movieInfo->loopOption() : 0;
    if (_freeTransformController && _freeTransformController->isFreeTransformInProgress()) {
        if (loop == 0) {
            p->seekToTime(OBMediaTime::zero());
            p->pause();
        }
        return;
    }
    if (loop == 1) {
        p->seekToTime(OBMediaTime::zero());
        p->play();
        return;
    }
    p_setPlaybackControlsShown(false);
    dismissExpandedAnimatedWithCompletionBlock(nullptr);
}

// --- The pinch to close ------------------------------------------------------------------------------

void HXWVynExpandedMovieViewController::handleGesture(OBObject* recognizer) {
    // Calls from another recognizer, or from one already given up by teardown(), are ignored.
    if (!recognizer || recognizer != _freeTransformGestureRecognizer.get()) return;
    // The transform controller is made at the first gesture event, so a movie that is not pinched
    // has none. Code that reads _freeTransformController has to allow for null.
    if (!_freeTransformController) p_setupFreeTransformController();
    _freeTransformController->transformGRChanged(_freeTransformGestureRecognizer.get());
}

void HXWVynExpandedMovieViewController::p_setupFreeTransformController() {
    _freeTransformController = HXWFreeTransformController::make();
    _freeTransformController->setDelegate(this);
    _freeTransformController->setTransformGR(_freeTransformGestureRecognizer.get());
    // The target is asked from the animation delegate, the same object a closing run uses as its
    // source, so the pinch and the run after it work on the same movie.
    _freeTransformController->setTargetLayer(_animationDelegate ? _animationDelegate->animationLayer() : nullptr);
    _freeTransformController->setScaleThreshold(kPinchScaleThreshold);
}

GFSize HXWVynExpandedMovieViewController::curtainSizeForFreeTransformController(HXWFreeTransformController*) {
    UXView* v = viewIfLoaded();
    return v ? v->frame().size : GFSize{0, 0};
}

// A clear background lets the page show around the shrinking picture, and aspect fitting keeps the
// whole picture visible. The black background and the controls come back in p_snapBackFullScreen()
// if the movie is not closed.
void HXWVynExpandedMovieViewController::freeTransformControllerDidBegin(HXWFreeTransformController*) {
    p_setMoviePlayerBackgroundColor_animated(UXColor::clearColor().get(), true);
    if (_moviePlayerViewController) _moviePlayerViewController->setVideoGravity(std::string(UXLayerVideoGravityResizeAspect));
    p_setPlaybackControlsShown(false);
}

GFRect HXWVynExpandedMovieViewController::freeTransformControllerRectForCompletionAnimation(HXWFreeTransformController*) {
    return p_sourceRepFrameInParent();
}

HXWFreeTransformShadowProperties HXWVynExpandedMovieViewController::shadowPropertiesForFreeTransformController_defaults(
    HXWFreeTransformController*, HXWFreeTransformShadowProperties defaults) {
    // The movie is pinched without a shadow; the other defaults pass through unchanged.
    defaults.opacity = 0;
    return defaults;
}

void HXWVynExpandedMovieViewController::freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(
    HXWFreeTransformController*, bool passed, std::function<void()> done) {
    // A button or the movie's end may have started the closing while the fingers were down. The
    // transform controller still needs its completion, so it is called before leaving.
    if (_isDismissing || _wasTornDown) {  // closing already: the pinch still ends
        if (done) done();
        return;
    }
    // Three outcomes: a cancelled gesture closes at once without animation, even if it had passed
    // the threshold; a release past the threshold closes with a run; a release before it goes back
    // to full screen.
    const bool cancelled = _freeTransformGestureRecognizer && _freeTransformGestureRecognizer->state() == UXGestureRecognizerStateCancelled;
    if (!passed && !cancelled) return p_snapBackFullScreen(std::move(done));
    hxwTell(delegate(), "expandedViewControllerWillBeginDismissing:", static_cast<OBObject*>(this));
    Weak<HXWVynExpandedMovieViewController> weak(this);
    // Puts the black background back, which the start of the pinch had cleared, before the
    // transform controller's own completion runs. That completion is called even if this
    // controller is gone.
    std::function<void()> wrapped = [weak, done] {
        if (Ref<HXWVynExpandedMovieViewController> self = weak.lock())
            self->p_setMoviePlayerBackgroundColor_animated(UXColor::blackColor().get(), false);
        if (done) done();
    };
    if (cancelled) p_dismissExpandedImmediateWithCompletionBlock(std::move(wrapped));
    else p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::move(wrapped), true);
}

// Released before the threshold: the movie goes back to full screen and plays on.
void HXWVynExpandedMovieViewController::p_snapBackFullScreen(std::function<void()> done) {
    p_setMoviePlayerBackgroundColor_animated(UXColor::blackColor().get(), true);
    Ref<HXAnimationController> animation = HXAnimationController::make();
    // Held here because nobody else is given this new run to keep; the completion below or the
    // post-commit step lets it go.
    _animationController = animation;
    UXView* root = rootSuperview();
    // Source and destination are the same delegate: the run starts from its animation layer, which
    // is the lifted one during a pinch, and lands on its target layer, the full-screen view. This
    // controller is not added as an observer, so the steps of opening and closing are not
    // triggered.
    animation->setSource(_animationDelegate.get());
    animation->setDestination(_animationDelegate.get());
    animation->setHostLayer(root ? root->layer() : nullptr);
    Weak<HXWVynExpandedMovieViewController> weak(this);
    animation->presentAnimationWithCompletionBlock_overshoot(
        [weak, done] {
            // After a teardown the player is no longer touched, but the pinch still gets its
            // completion.
            if (Ref<HXWVynExpandedMovieViewController> self = weak.lock(); self && !self->_wasTornDown) {
                self->p_setPlaybackControlsShown(true);
                self->p_updateSetShowsDoneButton();
                self->p_play();
                self->p_announcePlayback();
                // A run that still reports itself as running is kept, as releasing it from within
                // its own completion could end it too early.
                if (self->_animationController && !self->_animationController->isRunning()) self->_animationController = nullptr;
            }
            if (done) done();
        },
        false);
}

void HXWVynExpandedMovieViewController::freeTransformDidBeginWithRep_expandableRep(OBObject*, OBObject*) {
    Weak<HXWVynExpandedMovieViewController> weak(this);
    // The block asks for the white point update inside an animation, so the change takes the given
    // duration and is not sudden.
    UXView::animateWithDuration_animations(kWhitePointFreeTransformDuration, [weak] {
        if (Ref<HXWVynExpandedMovieViewController> self = weak.lock()) self->p_updateWhitePointAdaptivityStyle();
    });
}

// --- Closing -----------------------------------------------------------------------------------------

void HXWVynExpandedMovieViewController::dismissExpandedAnimatedWithCompletionBlock(std::function<void()> completion) {
    if (_isDismissing || _wasTornDown) return;  // a second closing while one runs
    // The host hears of the closing before any state changes here. The pinch path sends the same
    // message itself and then enters the private method, so the host gets it once on either path.
    hxwTell(delegate(), "expandedViewControllerWillBeginDismissing:", static_cast<OBObject*>(this));
    p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::move(completion), false);
}

// Despite the name this takes the animated path. The closing without a run is
// p_dismissExpandedImmediateWithCompletionBlock(), used for a cancelled pinch.
void HXWVynExpandedMovieViewController::dismissExpandedImmediate() { dismissExpandedAnimatedWithCompletionBlock(nullptr); }

// The single gate into both kinds of closing: true for the first caller and false while a closing
// runs or after a teardown. The flag and the state are set before the status bar is refreshed, so
// code that asks during the refresh already sees a closing.
bool HXWVynExpandedMovieViewController::p_beginDismissing() {
    if (_isDismissing || _wasTornDown) return false;
    _isDismissing = true;
    _expandedRepControllerState = kStateDismissing;
    refreshStatusBarAppearance();
    return true;
}

void HXWVynExpandedMovieViewController::p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::function<void()> completion,
                                                                                                        bool didEnd) {
    if (!p_beginDismissing()) return;
    UXView* v = viewIfLoaded();
    UXView* root = rootSuperview();
    Ref<HXAnimationController> animation = HXAnimationController::make();
    // Stored so that the run lives until its post-commit step and teardown() can find it while it
    // is running.
    _animationController = animation;
    // A closing from a button or the movie's end needs the page's layer in front, this view's
    // layer behind and a clear background. After a pinch the background is already clear and the
    // movie is in the lifted layer.
    if (!didEnd) {
        animation->setForegroundLayer(sourceRepCanvasLayer());
        animation->setBackgroundLayer(v ? v->layer() : nullptr);
        p_setMoviePlayerBackgroundColor_animated(UXColor::clearColor().get(), false);
    }
    animation->setSource(_animationDelegate.get());
    animation->setDestination(expandedRepSourceRep());
    animation->setHostLayer(root ? root->layer() : nullptr);
    // Needed for more than news: the did-present callback is what calls p_completeDismiss().
    // Without it the player would not go back and the host would not be told that the view is
    // gone.
    animation->addObserver(this);
    Weak<HXWVynExpandedMovieViewController> weak(this);
    animation->presentAnimationWithCompletionBlock_overshoot(
        [weak, completion] {
            // Restores the black background. By now the player may have been handed back to the
            // page, in which case there is no player view here and nothing is painted.
            if (Ref<HXWVynExpandedMovieViewController> self = weak.lock())
                self->p_setMoviePlayerBackgroundColor_animated(UXColor::blackColor().get(), false);
            if (completion) completion();
        },
        didEnd);
}

// Does by hand what the observer callbacks do in an animated closing: announces it, completes it
// and sets the final state. No run exists, so no post-commit step will reset the flag.
void HXWVynExpandedMovieViewController::p_dismissExpandedImmediateWithCompletionBlock(std::function<void()> completion) {
    if (!p_beginDismissing()) return;
    // The host may release this controller when it hears of the dismissal inside
    // p_completeDismiss(), and the two lines after that call still write to fields.
    Ref<HXWVynExpandedMovieViewController> self(this);
    hxwTell(delegate(), "expandedViewControllerWillDismiss:", static_cast<OBObject*>(this));
    p_updateWhitePointAdaptivityStyle();
    // Runs while the player is still here, so the pinch's completion can finish with its layer
    // before the views are taken apart.
    if (completion) completion();
    p_completeDismiss();
    _isDismissing = false;
    _expandedRepControllerState = kStateDismissed;
}

// The hand-back: a page movie rep that can play on the page gets the player (and its time) back.
void HXWVynExpandedMovieViewController::p_completeDismiss() {
    Ref<HXWVynExpandedMovieViewController> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] {});  // alive to the end of this turn of the main loop
    // Must come before the hand-back: it clears the player's delegate through the field that is
    // emptied below, and it keeps a movie that ends on the page from closing this view.
    p_removePlaybackNotifications();
    OBObject* source = expandedRepSourceRep();
    Ref<HXAVPlayerViewController> pvc = _moviePlayerViewController;
    // All four must hold: there is a player, the rep can take one, it has none yet and it does not
    // insist on full screen only. A rep that already has a player keeps that one.
    const bool handBack = pvc && isMovieRep(source) && !inlinePlayerOf(source) &&
                          !hxwAskOr<bool>(source, "wantsFullscreenOnlyDisplay", false);
    if (handBack) {
        pvc->removeFromParentViewController();
        if (UXView* playerView = pvc->viewIfLoaded()) playerView->removeFromSuperview();
        // Emptied before the rep gets the player. A later teardown() then finds no player here and
        // cannot pause the one on the page.
        _moviePlayerViewController = nullptr;
        hxwTell(source, "setMoviePlayerViewController:", pvc.get());
    } else if (pvc) {
        // A player that is not handed back is paused and taken off screen but stays in the field;
        // p_unloadMoviePlayer() releases it at teardown.
        p_pause();
        if (UXView* playerView = pvc->viewIfLoaded()) playerView->removeFromSuperview();
    }
    // Sent after the player has been returned, so the rep can rely on having it when it shows
    // itself again.
    hxwTell(source, "expandableExpandedPresentationDidEnd");
    removeFromParentViewController();
    if (UXView* v = viewIfLoaded()) v->removeFromSuperview();
    // Undoes the black set in animationControllerSetupTarget(). Without a saved colour the root is
    // left as it is.
    if (UXView* root = rootSuperview(); root && _rootBackgroundColor) root->setBackgroundColor(_rootBackgroundColor);
    // Last, because the host may tear this controller down in answer; the rest of the work is done
    // by then.
    hxwTell(delegate(), "expandedViewControllerDidDismiss:", static_cast<OBObject*>(this));
}

// --- Size changes ------------------------------------------------------------------------------------

void HXWVynExpandedMovieViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinatorObject) {
    // This method is entered by name in place of the base class's one, so the base class has to be
    // called explicitly to do its own share.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinatorObject);
    auto* coordinator = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinatorObject);
    if (!coordinator) return;
    // A transform other than the identity means the device was turned; the identity means a plain
    // resize, such as a changed window size. Only a rotation gets the scrim and the animation
    // callbacks.
    const bool rotation = !GFAffineTransformIsIdentity(coordinator->targetTransform());
    if (rotation) bookViewWillRotateTransitionToSize_withTransitionCoordinator(size, coordinatorObject);
    else bookViewWillTransitionToSize_withTransitionCoordinator(size, coordinatorObject);
    Weak<HXWVynExpandedMovieViewController> weak(this);
    // The completion block needs the result of the very call it is passed to, so the flag is
    // shared through a pointer. If the animation was not accepted, the "did animate" step is
    // skipped but the "did rotate" step still comes.
    auto accepted = std::make_shared<bool>(false);
    *accepted = coordinator->animateAlongsideTransition_completion(
        [weak, size, rotation, coordinatorObject](UXViewControllerTransitionCoordinatorContext*) {
            if (Ref<HXWVynExpandedMovieViewController> self = weak.lock(); self && rotation)
                self->bookViewWillAnimateRotationToSize_withContext(size, coordinatorObject);
        },
        [weak, size, rotation, accepted, coordinatorObject](UXViewControllerTransitionCoordinatorContext*) {
            Ref<HXWVynExpandedMovieViewController> self = weak.lock();
            if (!self) return;
            if (rotation && *accepted) self->bookViewDidAnimateRotationToSize_withContext(size, coordinatorObject);
            if (rotation) self->bookViewDidRotateTransitionToSize_withContext(size, coordinatorObject);
            else self->bookViewDidTransitionToSize_withContext(size, coordinatorObject);
        });
}

void HXWVynExpandedMovieViewController::bookViewWillRotateTransitionToSize_withTransitionCoordinator(GFSize, OBObject*) {
    UXView* v = viewIfLoaded();
    if (!v) return;
    // At most one scrim exists at a time, even when a second rotation starts before the first has
    // ended.
    p_removeRotationScrim();
    const GFRect bounds = v->bounds();
    Ref<UXLayer> scrim = UXLayer::make();
    scrim->setBackgroundColor(UXColor::blackColor()->gfColor());
    // Negative insets enlarge the rectangle, crosswise: the height widens it and the width
    // heightens it. With a growth of g, a view 400 wide and 300 high gains 300g on the left and
    // right and 400g above and below, so the corners stay covered while the view turns.
    scrim->setFrame(GFRectInset(bounds, GFFloat(-kRotationScrimGrowth * bounds.size.height), GFFloat(-kRotationScrimGrowth * bounds.size.width)));
    scrim->setZPosition(GFFloat(kRotationScrimZPosition));
    v->layer()->addSublayer(scrim.get());
    // The strong field keeps the layer alive until it is removed; the weak one is what
    // rotationScrim() and the removal read.
    _rotationScrim = Weak<UXLayer>(scrim.get());
    _heldRotationScrim = scrim;
}

void HXWVynExpandedMovieViewController::bookViewDidAnimateRotationToSize_withContext(GFSize, OBObject*) { p_removeRotationScrim(); }

// Harmless with no scrim up, so it is called before making one, after the rotation and at
// teardown.
void HXWVynExpandedMovieViewController::p_removeRotationScrim() {
    if (Ref<UXLayer> scrim = _rotationScrim.lock()) scrim->removeFromSuperlayer();
    _rotationScrim = nullptr;
    _heldRotationScrim = nullptr;
}

// --- Teardown ----------------------------------------------------------------------------------------

void HXWVynExpandedMovieViewController::p_unloadMoviePlayer() {
    p_removePlaybackNotifications();
    // Moved out of the field after the notifications are gone, because their removal needs the
    // field to reach the player. From here on player() is null for anything that calls back.
    Ref<HXAVPlayerViewController> pvc = std::move(_moviePlayerViewController);
    if (!pvc) return;
    if (auto* p = dynamic_cast<OBPlayer*>(pvc->player().get())) p->pause();
    if (UXView* playerView = pvc->viewIfLoaded()) playerView->removeFromSuperview();
    pvc->removeFromParentViewController();
    // The empty block holds the last reference until the main queue runs it, so the player
    // controller does not vanish while one of its own methods may be calling this one.
    obDispatchAsync(obDispatchGetMainQueue(), [pvc] {});  // released later in this turn
}

void HXWVynExpandedMovieViewController::teardown() {
    if (_wasTornDown) return;
    // Set before anything else, so that callbacks set off by the steps below see it and do not
    // start playing, closing or tearing down again.
    _wasTornDown = true;
    // A run under way ends now, its layers put back; nothing of it reaches this controller again. A run that has
    // just ended (its host tears this down as the closing completes) still brings its post-commit.
    for (Ref<HXAnimationController> running : {std::move(_animationController), _openingAnimation.lock()}) {
        if (!running || !running->isRunning()) continue;
        // The observer goes first, so ending the run does not lead through
        // animationControllerDidPresent() into the hand-back during a teardown.
        running->removeObserver(this);
        running->endRunNow();
    }
    _openingAnimation = nullptr;
    p_unloadMoviePlayer();
    if (_vantageObservation) OBNotificationCenter::defaultCenter()->removeObserver(_vantageObservation.get());
    _vantageObservation = nullptr;
    // A run may still hold the delegate. With its controller cleared it answers null layers and no
    // longer reaches into this object.
    if (_animationDelegate) _animationDelegate->setMovieViewController(nullptr);
    _animationDelegate = nullptr;
    // Moved to a local first, so this controller has no transform controller any more while the
    // steps inside end the pinch.
    if (Ref<HXWFreeTransformController> ftc = std::move(_freeTransformController)) {
        ftc->setDelegate(nullptr);  // a pinch ended by the teardown tells nobody
        ftc->teardown();
        ftc->setTransformGR(nullptr);
        ftc->setTargetLayer(nullptr);
    }
    if (Ref<HXWFreeTransformGestureRecognizer> recognizer = std::move(_freeTransformGestureRecognizer)) {
        recognizer->setFreeTransformDelegate(nullptr);
        // Taken off whichever view it is on, so the view holds no recognizer whose target is gone.
        if (UXView* on = recognizer->view()) on->removeGestureRecognizer(recognizer.get());
    }
    p_removeRotationScrim();
    // Torn down while still up (its host closing at once): it leaves the host's views.
    if (parentViewController()) removeFromParentViewController();
    // After a normal closing the view has no superview any more and this does nothing.
    if (UXView* v = viewIfLoaded(); v && v->superview()) v->removeFromSuperview();
    _documentRoot = nullptr;
    _rootBackgroundColor = nullptr;
}

// --- Registration ------------------------------------------------------------------------------------

void HXWVynExpandedMovieViewController::obRegister(OBRegistry& r) {
    using C = HXWVynExpandedMovieViewController;
    // The strings are the interface for callers that work by selector name, such as the reps, the
    // host and the gesture recognizer. A C++ method can be renamed freely, but its string must
    // stay: with "handleGesture:" changed here alone, the name given to the recognizer in the
    // opening would find no method.
    r.def<C, UXViewController>("HXWVynExpandedMovieViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts(HXAVPlayerViewControllerDelegateProtocol)
        .adopts("BCWhitePointAdaptivityStyling")
        .adopts("HXStatusBarOwnerContainer")
        .adopts(HXWExpandedViewControllerProtocol)
        .adopts(HXWExpandedRepControllerProtocol)
        .adopts("HXWFreeTransformControllerDelegate")
        .adopts("HXWFreeTransformGestureRecognizerDelegate")
        .adopts(HXWFreeTransformableRepHandlerProtocol)
        .adopts("HXAnimationControllerObserver")
        .ivar("_isDismissing", &C::_isDismissing)
        .ivar("_presented", &C::_presented)
        .ivar("_registeredForNotification", &C::_registeredForNotification)
        .ivar("_expandedRepControllerState", &C::_expandedRepControllerState)
        .ivar("_documentRoot", &C::_documentRoot)
        .ivar("_movieInfo", &C::_movieInfo)
        .ivar("_animationController", &C::_animationController)
        .ivar("_animationDelegate", &C::_animationDelegate)
        .ivar("_moviePlayerViewController", &C::_moviePlayerViewController)
        .ivar("_freeTransformController", &C::_freeTransformController)
        .ivar("_freeTransformGestureRecognizer", &C::_freeTransformGestureRecognizer)
        .ivar("_rootBackgroundColor", &C::_rootBackgroundColor)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("initWithDocumentRoot:expandableRep:delegate:", &C::initWithDocumentRoot_expandableRep_delegate)
        .exposed("teardown", &C::teardown)
        .exposed("presentExpandedAnimatedWithCompletionBlock:", &C::presentExpandedAnimatedWithCompletionBlock)
        .exposed("dismissExpandedAnimatedWithCompletionBlock:", &C::dismissExpandedAnimatedWithCompletionBlock)
        .exposed("dismissExpandedImmediate", &C::dismissExpandedImmediate)
        .exposed("handleHyperlinkWithURL:", &C::handleHyperlinkWithURL)
        .exposed("invalidate", &C::invalidate)
        .exposed("isZoomed", &C::isZoomed)
        .exposed("handleSingleTap", &C::handleSingleTap)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("expandedInfo", &C::expandedInfo)
        .exposed("isDismissing", &C::isDismissing)
        .exposed("movieInfo", &C::movieInfo)
        .exposed("moviePlayerViewController", &C::moviePlayerViewController)
        .exposed("statusBarOwner", &C::statusBarOwner)
        .exposed("setStatusBarOwner:", &C::setStatusBarOwner)
        .exposed("refreshStatusBarAppearance", &C::refreshStatusBarAppearance)
        .exposed("whitePointAdaptivityStyle", &C::whitePointAdaptivityStyle)
        .exposed("whitePointAdaptivityStylingPrimitiveStyle", &C::whitePointAdaptivityStylingPrimitiveStyle)
        .exposed("expandedRepSourceRep", &C::expandedRepSourceRep)
        .exposed("expandedRepControllerState", &C::expandedRepControllerState)
        .exposed("expandedRepControllerHasRoomForPanels", &C::expandedRepControllerHasRoomForPanels)
        .exposed("expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:",
                 &C::expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto)
        .exposed("expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:",
                 &C::expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration)
        .exposed("expandedRepControllerUpdatePanelVisibility", &C::expandedRepControllerUpdatePanelVisibility)
        .exposed("doneButtonTappedForAVPlayerVC:sender:", &C::doneButtonTappedForAVPlayerVC_sender)
        .exposed("fullScreenButtonTappedForAVPlayerVC:sender:", &C::fullScreenButtonTappedForAVPlayerVC_sender)
        .exposed("videoTappedForAVPlayerVC:gesture:", &C::videoTappedForAVPlayerVC_gesture)
        .exposed("mediaSelectionTappedForAVPlayerVC:sender:", &C::mediaSelectionTappedForAVPlayerVC_sender)
        .exposed("playbackControlsDidUpdate:", &C::playbackControlsDidUpdate)
        .exposed("pauseAndDismissMoviePlayer", &C::pauseAndDismissMoviePlayer)
        .exposed("p_moviePlayerPlaybackDidFinish:", &C::p_moviePlayerPlaybackDidFinish)
        .exposed("animationControllerSetupTarget:", &C::animationControllerSetupTarget)
        .exposed("animationControllerTeardownTarget:", &C::animationControllerTeardownTarget)
        .exposed("animationControllerSetsDestination:", &C::animationControllerSetsDestination)
        .exposed("animationControllerWillPresent:", &C::animationControllerWillPresent)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("animationControllerDidPresentPostCommit:", &C::animationControllerDidPresentPostCommit)
        .exposed("animationController:updateWhitePointAdaptivtyStyleWithDuration:",
                 &C::animationController_updateWhitePointAdaptivtyStyleWithDuration)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange:",
                 &C::freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange)
        .exposed("freeTransformGestureRecognizerShouldRubberband:", &C::freeTransformGestureRecognizerShouldRubberband)
        .exposed("freeTransformGestureRecognizerShouldAllowPinchDown:", &C::freeTransformGestureRecognizerShouldAllowPinchDown)
        .exposed("freeTransformGestureRecognizerShouldAllowPinchUp:", &C::freeTransformGestureRecognizerShouldAllowPinchUp)
        .exposed("freeTransformControllerWantsCurtainFadeOut:", &C::freeTransformControllerWantsCurtainFadeOut)
        .exposed("curtainColorForFreeTransformController:", &C::curtainColorForFreeTransformController)
        .exposed("curtainSizeForFreeTransformController:", &C::curtainSizeForFreeTransformController)
        .exposed("freeTransformControllerDidBegin:", &C::freeTransformControllerDidBegin)
        .exposed("freeTransformControllerRectForCompletionAnimation:", &C::freeTransformControllerRectForCompletionAnimation)
        .exposed("freeTransformControllerDidEnd:passedThreshold:", &C::freeTransformControllerDidEnd_passedThreshold)
        .exposed("unmovingParentViewForFreeTransformController:", &C::unmovingParentViewForFreeTransformController)
        .exposed("shadowPropertiesForFreeTransformController:defaults:", &C::shadowPropertiesForFreeTransformController_defaults)
        .exposed("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:",
                 &C::freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar)
        .exposed("freeTransformControllerWillMoveTargetLayer:", &C::freeTransformControllerWillMoveTargetLayer)
        .exposed("freeTransformControllerDidFinishFreeTransforming:passedThreshold:completionBlock:",
                 &C::freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock)
        .exposed("hostCanvasLayer", &C::hostCanvasLayer)
        .exposed("freeTransformController", &C::freeTransformController)
        .exposed("curtainColorForFreeTransform", &C::curtainColorForFreeTransform)
        .exposed("rectForCompletionAnimationWithRep:", &C::rectForCompletionAnimationWithRep)
        .exposed("freeTransformDidBeginWithRep:expandableRep:", &C::freeTransformDidBeginWithRep_expandableRep)
        .exposed("freeTransformDidEndWithRep:expandableRep:completionBlock:", &C::freeTransformDidEndWithRep_expandableRep_completionBlock)
        .exposed("freeTransformDidCancelWithRep:expandableRep:", &C::freeTransformDidCancelWithRep_expandableRep)
        .exposed("bookViewWillTransitionToSize:withTransitionCoordinator:", &C::bookViewWillTransitionToSize_withTransitionCoordinator)
        .exposed("bookViewWillRotateTransitionToSize:withTransitionCoordinator:",
                 &C::bookViewWillRotateTransitionToSize_withTransitionCoordinator)
        .exposed("bookViewWillAnimateRotationToSize:withContext:", &C::bookViewWillAnimateRotationToSize_withContext)
        .exposed("bookViewDidAnimateRotationToSize:withContext:", &C::bookViewDidAnimateRotationToSize_withContext)
        .exposed("bookViewDidRotateTransitionToSize:withContext:", &C::bookViewDidRotateTransitionToSize_withContext)
        .exposed("bookViewDidTransitionToSize:withContext:", &C::bookViewDidTransitionToSize_withContext);
}
