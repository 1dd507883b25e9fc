/*
 * Builds a player and a layer for the show, fits the layer into the rep's frame, passes taps and
 * swipes to the player, and pauses or resumes media as the reader leaves the page and returns.
 * Layout updates create the show, layer updates place it, and removal ends it. One player can be
 * held by two reps during a hand-over, so _ownsShow decides which of them may draw, take taps or
 * tear down. The hand-over has two steps: willReplaceContentsFromRep shares the player, then
 * replaceContentsFromRep moves the layer and the ownership.
 */
#include "app/textbook/slideshows/HXWShowdeckShowRep.h"

#include "app/textbook/model/additions/HXGeometry.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowLayout.h"
#include "app/textbook/slideshows/HXWShowdeckShowRepDelegate.h"
#include "app/textbook/slideshows/SWXPlayer.h"
#include "app/textbook/slideshows/SWXPlayerControllerDelegateProtocol.h"
#include "app/textbook/slideshows/SWXPlayerControllerProtocol.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAsk.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

OB_REGISTERS(HXWShowdeckShowRep);

namespace {

constexpr const char* kSource = "Tamble/Classes/Widgets/Showdeck/HXWShowdeckShowRep";

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
void report(const char* method, int line, const char* text) { OBAssertionHandler::reportFormat(method, kSource, line, "%s", text); }

// The textbook's shared layer delegate that turns implicit animations off (by name: it lives with the document
// view, above this folder).
OBObject* noAnimationLayerDelegate() {
    // The class is looked up by name and may be absent; the result is then null and the show layer
    // simply has no delegate from here.
    OBClass* cls = obClassNamed("HXNoAnimationLayerDelegate");
    static const OBSel shared = obSel("sharedInstance");
    return cls && obRespondsToSelector(cls, shared) ? obSendBoxed(cls, shared).object().get() : nullptr;
}

// canHandleGesture and handleGesture both use this test, so a kind added here is accepted and
// acted on alike.
bool isTapKind(const std::string& kind) {
    return kind == RVWPImmediateSingleTap || kind == RVWPImmediateDoubleTap || kind == RVWPDoubleTapAndTouch;
}

}  // namespace

// Registered as a plain function, because the object to set up is the one the superclass
// initializer returns, which need not be self. The cast skips setUp when nothing usable comes
// back.
Ref<OBObject> HXWShowdeckShowRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWShowdeckShowRep*>(made.get())) rep->setUp();
    return made;
}

// A new rep starts as owner of a show it has yet to make, with no page known until the first
// vantage change arrives.
void HXWShowdeckShowRep::setUp() {
    _ownsShow = true;
    _currentAbsolutePageIndex = kNotFound;
    const OBSel swipe = obSel("p_handleSwipeGesture:");
    setSwipeLeftGR(UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(this, swipe));
    _swipeLeftGR->setDirection(UXSwipeGestureRecognizerDirectionLeft);
    setSwipeRightGR(UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(this, swipe));
    _swipeRightGR->setDirection(UXSwipeGestureRecognizerDirectionRight);
    // The recognizers sit on the canvas view, not on anything this rep owns, so they have to be
    // taken off again when the rep goes. Without an interactive canvas controller they are kept
    // but attached to nothing.
    if (auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(canvasController()); icc && icc->canvasView()) {
        icc->canvasView()->addGestureRecognizer(_swipeLeftGR.get());
        icc->canvasView()->addGestureRecognizer(_swipeRightGR.get());
    }
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // No sender is named, so the handlers work out the document navigator from the notification's
    // own object.
    center->addObserver_selector_name_object(this, obSel("handleNotificationVantageWillChange:"), HXVantageWillChangeNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("handleNotificationVantageDidChange:"), HXVantageDidChangeNotification, nullptr);
    _observing = true;
}

// Repeats the clean-up of willBeRemoved for a rep destroyed without that call. Running it twice
// does no harm: the _observing flag and the view checks skip what is already undone.
HXWShowdeckShowRep::~HXWShowdeckShowRep() {
    stopObserving();
    removeSwipeRecognizers();
    // The delegate is cleared only while it is still this rep. After a hand-over the shared player
    // points to the new rep, and clearing it here would cut that one off.
    if (SWXPlayerControllerProtocol* p = player(); p && p->swxPlayerControllerDelegate().get() == this) p->setSwxPlayerControllerDelegate(nullptr);
}

void HXWShowdeckShowRep::removeSwipeRecognizers() {
    for (UXSwipeGestureRecognizer* r : {_swipeLeftGR.get(), _swipeRightGR.get()})
        if (r && r->view()) r->view()->removeGestureRecognizer(r);
}

void HXWShowdeckShowRep::stopObserving() {
    if (_observing) OBNotificationCenter::defaultCenter()->removeObserver(this);
    _observing = false;
}

HXWShowdeckShowInfo* HXWShowdeckShowRep::showInfo() const { return dynamic_cast<HXWShowdeckShowInfo*>(info()); }
HXWShowdeckShowLayout* HXWShowdeckShowRep::showLayout() const { return dynamic_cast<HXWShowdeckShowLayout*>(layout()); }
OBObject* HXWShowdeckShowRep::canvasController() const { return canvas() ? canvas()->canvasController() : nullptr; }
// Gives the controller interface of the held player object. Callers test it for null, since a rep
// may have no player yet or may have failed to make one.
SWXPlayerControllerProtocol* HXWShowdeckShowRep::player() const { return SWXPlayer::playerController(_swxPlayer.get()); }

OBObject* HXWShowdeckShowRep::transportControlSlave() const { return player() ? _swxPlayer.get() : nullptr; }

void HXWShowdeckShowRep::setShowLayer(Ref<UXLayer> layer) { _showLayer = std::move(layer); }

void HXWShowdeckShowRep::setSwipeLeftGR(Ref<UXSwipeGestureRecognizer> recognizer) { _swipeLeftGR = std::move(recognizer); }
void HXWShowdeckShowRep::setSwipeRightGR(Ref<UXSwipeGestureRecognizer> recognizer) { _swipeRightGR = std::move(recognizer); }

// Playing.

void HXWShowdeckShowRep::playPreparedShow() {
    SWXPlayerControllerProtocol* p = player();
    if (!p) return;
    // A show on its way to a stop has to be prepared again before it can be played.
    if (p->isTransitioningToStop()) p->prepareWithEndShowHandler(nullptr);
    p->playPreparedShow();
    // Remembers the page the show was started on; handleNotificationVantageDidChange compares
    // later pages with it to tell leaving from returning.
    _playingOnAbsolutePageIndex = _currentAbsolutePageIndex;
}

void HXWShowdeckShowRep::stopShow() {
    if (SWXPlayerControllerProtocol* p = player()) p->endshow();
}

void HXWShowdeckShowRep::becomePlayerDelegate() {
    if (SWXPlayerControllerProtocol* p = player()) p->setSwxPlayerControllerDelegate(this);
}

// Creates the layer first, then the player that draws into it. Nothing happens when a player is
// already held, made here or handed over, so repeated layout updates keep the running show. If no
// player could be made, the next update tries again with a new layer.
void HXWShowdeckShowRep::makeShow() {
    HXWShowdeckShowLayout* l = showLayout();
    const HXWShowdeckShowInfo* show = showInfo();
    if (!_ownsShow || _swxPlayer || !l || !show || !show->sourceURL()) return;
    Ref<UXLayer> layer = UXLayer::make();
    layer->setDelegate(noAnimationLayerDelegate());
    // The layer keeps the document's own slide size. Fitting it to the frame is left to the
    // transform set in impl_addAdditionalChildLayersToArray, so points converted into this layer
    // are in slide coordinates.
    layer->setBounds({{0, 0}, l->showSize()});
    layer->setContentsScale(UXScreen::mainScreen()->scale());
    Ref<OBBundle> bundle = l->bundle();
    Ref<OBObject> made = SWXPlayer::createPlayerWithSWXDocument_bundle_layer(l->swxDocument(), bundle.get(), layer.get());
    _showLayer = layer;
    _swxPlayer = made;
    if (SWXPlayerControllerProtocol* p = player()) {
        // Preparing right after creation is what lets playPreparedShow start without preparing,
        // unless the show has been stopping since.
        p->prepareWithEndShowHandler(nullptr);
        becomePlayerDelegate();
    }
}

void HXWShowdeckShowRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("updateFromLayout"));
    makeShow();
}

void HXWShowdeckShowRep::impl_willBeRemoved() {
    // Only the owner ends the show. After a hand-over the old rep still holds the same player, and
    // ending it here would stop the show in the rep that took over.
    if (_ownsShow)
        if (SWXPlayerControllerProtocol* p = player()) {
            p->endshow();
            p->tearDownShow();
        }
    removeSwipeRecognizers();
    stopObserving();
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("willBeRemoved"));
}

void HXWShowdeckShowRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    if (!_ownsShow || !_showLayer || !layers) return;
    // While updates are paused the layer keeps its last position and scale, but is still added
    // below so that it stays on the canvas.
    if (!_layerUpdatesPaused) {
        const GFSize frameSize = layout() && layout()->geometry() ? layout()->geometry()->size() : GFSize{0, 0};
        // The canvas's layer holds the layers reps add, in its bounds' coordinates.
        const GFRect natural{{0, 0}, frameSize};
        // The frame is taken at the origin in the rep's natural space, then converted to unscaled
        // canvas and on to bounds coordinates, so the canvas zoom is already part of the rect.
        const GFRect rect = canvas() ? canvas()->convertUnscaledToBoundsRect(convertNaturalRectToUnscaledCanvas(natural)) : natural;
        // One scale serves both axes, which keeps the slide's proportions. A show of 1000 by 750
        // in a rect of 500 by 375 gets 0.5.
        const GFFloat scale = HXScaleToFitSizeInSize(_showLayer->bounds().size, rect.size);
        UXTransaction::begin();
        // Actions are off so that the new position and scale take effect at once and the show
        // doesn't glide after its frame during a zoom or scroll.
        UXTransaction::setDisableActions(true);
        _showLayer->setPosition({GFRectGetMidX(rect), GFRectGetMidY(rect)});
        _showLayer->setTransform(UXTransform3DMakeScale(scale, scale, 1));
        UXTransaction::commit();
    }
    layers->emplace_back(_showLayer);
    // A stopped show is prepared again, so that its first picture is drawn.
    if (SWXPlayerControllerProtocol* p = player(); p && p->isTransitioningToStop()) p->prepareWithEndShowHandler(nullptr);
}

void HXWShowdeckShowRep::resumeLayerUpdatesAndLayoutImmediately() {
    // The flag must be cleared before the layout below; otherwise that pass would skip placing the
    // layer and leave it at its old scale.
    _layerUpdatesPaused = false;
    if (canvas()) canvas()->invalidateLayers();
    hxwTell(canvasController(), "layoutIfNeeded");
}

// Hand-over.

void HXWShowdeckShowRep::dropOwnPlayer() {
    // A rep laid out before the hand-over reached it made a show of its own: it gives way to the one handed over.
    if (SWXPlayerControllerProtocol* p = player()) {
        // The delegate goes first, so this rep isn't called back about the ending of a show it is
        // giving up.
        if (p->swxPlayerControllerDelegate().get() == this) p->setSwxPlayerControllerDelegate(nullptr);
        p->endshow();
        p->tearDownShow();
    }
    if (_showLayer) _showLayer->removeFromSuperlayer();
    _showLayer = nullptr;
    _swxPlayer = nullptr;
}

// First step of the hand-over. From here until replaceContentsFromRep both reps hold the same
// player: the old one still owns and draws the show, while this one already receives the player's
// delegate calls.
void HXWShowdeckShowRep::willReplaceContentsFromRep(RVDRep* rep) {
    auto* old = dynamic_cast<HXWShowdeckShowRep*>(rep);
    if (!old || old == this) return;
    if (!old->_ownsShow)
        report("-[HXWShowdeckShowRep willReplaceContentsFromRep:]", 176, "unexpected show ownership before replacing contents");
    // Only a different player is dropped. Tearing down the same one would destroy the very show
    // being handed over.
    if (_swxPlayer && _swxPlayer != old->_swxPlayer && _ownsShow) dropOwnPlayer();
    // The document moves along with the player, so this layout doesn't open the bundle a second
    // time and its showSize comes from the same document.
    if (HXWShowdeckShowLayout* mine = showLayout(); mine && old->showLayout()) mine->setSwxDocument(Ref<OBObject>(old->showLayout()->swxDocument()));
    _swxPlayer = old->_swxPlayer;
    becomePlayerDelegate();
    // Without ownership this rep makes no show, adds no layer and accepts no taps until the second
    // step.
    _ownsShow = false;
}

// Second step of the hand-over: the layer, the playing state and the ownership move here. It
// expects the old rep to own the show and this one not to; anything else is reported, and the move
// goes on regardless.
void HXWShowdeckShowRep::replaceContentsFromRep(RVDRep* rep) {
    auto* old = dynamic_cast<HXWShowdeckShowRep*>(rep);
    if (!old || old == this) return;
    if (!old->_ownsShow || _ownsShow)
        report("-[HXWShowdeckShowRep replaceContentsFromRep:]", 196, "unexpected show ownership while replacing contents");
    _showLayer = old->_showLayer;
    // Playing position and the page it plays on go with the show.
    _playingOnAbsolutePageIndex = old->_playingOnAbsolutePageIndex;
    _wasStoppedByScrolling = old->_wasStoppedByScrolling;
    // Both flags change together, so that one of the two reps is left as owner and the old one's
    // removal doesn't end the show.
    old->_ownsShow = false;
    _ownsShow = true;
    // Asks for a new layer pass, in which this rep, now the owner, adds and places the layer it
    // has taken over.
    if (canvas()) canvas()->invalidateLayers();
}

// Taps and swipes.

GFPoint HXWShowdeckShowRep::pointInShowLayer(RVDGesture* gesture) const {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(canvasController());
    // The fallback point lies outside bounds that start at 0, 0, as makeShow sets them, so
    // canHandleGesture turns such a gesture down.
    if (!gesture || !_showLayer || !icc || !icc->canvasView()) return {-1, -1};
    // The conversion undoes the layer's scale. At a scale of 0.5, a touch 100 points right of the
    // show's left edge comes out at x = 200 on the slide.
    return _showLayer->convertPoint_fromLayer(gesture->boundsLocation(), icc->canvasView()->layer());
}

bool HXWShowdeckShowRep::canHandleGesture(RVDGesture* gesture) {
    if (!_ownsShow || !gesture || !_showLayer) return false;
    if (!GFRectContainsPoint(_showLayer->bounds(), pointInShowLayer(gesture))) return false;
    return isTapKind(gesture->gestureKind());
}

// The player is offered the tap first, for whatever lies at that point on the slide. If it doesn't
// take it, the tap moves the show on, or back to the first position when there is no next. With a
// gesture given, the answer is true even if nothing moved.
bool HXWShowdeckShowRep::handleGesture(RVDGesture* gesture) {
    static const char* method = "-[HXWShowdeckShowRep handleGesture:]";
    if (!_ownsShow) report(method, 257, "shouldn't be handling gestures when we don't own the show");
    if (!gesture) return false;
    if (!isTapKind(gesture->gestureKind())) {
        report(method, 258, "don't know how to handle this gesture kind");
        return true;
    }
    // Earlier states are claimed but not acted on, so one tap makes one step.
    if (gesture->gestureState() != RVDGestureStateEnded) return true;
    SWXPlayerControllerProtocol* p = player();
    if (!p || p->handleTouchAtLocation(pointInShowLayer(gesture))) return true;
    if (p->transportControlSlaveCanGotoNext()) p->transportControlSlaveGotoNext();
    else p->transportControlSlaveGotoFirst();
    return true;
}

void HXWShowdeckShowRep::p_handleSwipeGesture(OBObject* recognizer) {
    SWXPlayerControllerProtocol* p = player();
    if (!p || !recognizer) return;
    // Both recognizers share this action and are told apart by identity. The two directions aren't
    // mirror images: left advances by one event, right goes back by a slide.
    if (recognizer == _swipeLeftGR.get()) p->gotoNextEvent();
    else if (recognizer == _swipeRightGR.get()) p->gotoPreviousSlide();
}

bool HXWShowdeckShowRep::swxPlayer_handleURL(OBObject* sender, const Ref<OBURL>& url) {
    // Only the player this rep holds may open links through it. The parent rep then decides, and
    // false goes back when it doesn't take such calls.
    if (!sender || sender != _swxPlayer.get()) return false;
    auto* parent = dynamic_cast<HXWShowdeckShowRepDelegate*>(parentRep());
    return parent && parent->showdeckShowRep_handleURL(this, url.get());
}

// Vantage changes.

OBObject* HXWShowdeckShowRep::p_documentNavigatorFromNotification(OBNotification* notification) const {
    OBObject* object = notification ? notification->object() : nullptr;
    if (!object) return nullptr;
    // The notification's object may be the navigator itself or an initiator that can name one. For
    // any other object the result is null, and the caller treats the page as not found.
    if (OBClass* navigator = obClassNamed("HXDocumentNavigator"); navigator && obIsKindOfClass(object, navigator)) return object;
    if (obConformsToProtocol(object, "HXVantageChangeInitiator")) return hxwAsk<OBObject*>(object, "documentNavigator");
    return nullptr;
}

void HXWShowdeckShowRep::handleNotificationVantageWillChange(OBNotification* notification) {
    SWXPlayerControllerProtocol* p = player();
    if (!_ownsShow || !p || !notification) return;
    const std::string reason = HXVantageChangeReasonOfUserInfo(notification->userInfo());
    // For scrolling and navigation the did-change handler decides once the new page is known, and
    // opening a book leaves the soundtrack alone in both handlers. Any other change pauses it here
    // and resumes it afterwards.
    if (reason != HXVantageChangeReasonBookOpen && reason != HXVantageChangeReasonScrolling && reason != HXVantageChangeReasonNavigation)
        p->pauseBackgroundSoundtrack();
}

// Pauses the show when the reader leaves its page and resumes it on return. Say it was started on
// page 7: scrolling to 8 while it plays pauses it and sets _wasStoppedByScrolling; scrolling back
// to 7 finds the flag set and the page equal, so media and soundtrack resume and the flag is
// cleared.
void HXWShowdeckShowRep::handleNotificationVantageDidChange(OBNotification* notification) {
    SWXPlayerControllerProtocol* p = player();
    if (!_ownsShow || !p || !notification) return;
    const std::string reason = HXVantageChangeReasonOfUserInfo(notification->userInfo());
    OBObject* navigator = p_documentNavigatorFromNotification(notification);
    const uint64_t index = navigator && hxwAnswers(navigator, "currentAbsolutePageIndex")
                               ? hxwAsk<uint64_t>(navigator, "currentAbsolutePageIndex")
                               : kNotFound;
    // This must be worked out before the next line stores the new index; afterwards the two would
    // be equal and no scroll would count as leaving. Scrolling within one page thus falls through
    // to the last branch.
    const bool scrolledAway = reason == HXVantageChangeReasonScrolling && index != _currentAbsolutePageIndex;
    _currentAbsolutePageIndex = index;
    if (scrolledAway || reason == HXVantageChangeReasonNavigation) {
        // The soundtrack is checked as well, since it can be sounding when the show itself isn't
        // playing.
        if ((p->isPlaying() || p->isBackgroundSoundPlaying()) && index != _playingOnAbsolutePageIndex) {
            p->pauseMediaPlayback();
            p->pauseBackgroundSoundtrack();
            _wasStoppedByScrolling = true;
        } else if (_wasStoppedByScrolling && index == _playingOnAbsolutePageIndex) {
            p->resumeMediaPlayback();
            p->resumeBackgroundSoundtrack();
            _wasStoppedByScrolling = false;
        }
    } else if (reason != HXVantageChangeReasonBookOpen) {
        // Undoes the pause made in handleNotificationVantageWillChange for the remaining reasons.
        p->resumeBackgroundSoundtrack();
    }
}

void HXWShowdeckShowRep::obRegister(OBRegistry& r) {
    using C = HXWShowdeckShowRep;
    // The base named here is the class the obSendSuper calls above start from. The swipe and
    // vantage selectors must match the strings used in setUp, as those calls reach the methods by
    // name.
    r.def<C, HXContainerRep>("HXWShowdeckShowRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWShowdeckShowRep())); })
        .adopts("RVDGestureTarget")
        .adopts(SWXPlayerControllerDelegateProtocolName)
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .exposed("transportControlSlave", &C::transportControlSlave)
        .exposed("supportedGestureKinds", &C::supportedGestureKinds)
        .exposed("playPreparedShow", &C::playPreparedShow)
        .exposed("stopShow", &C::stopShow)
        .exposed("willReplaceContentsFromRep:", &C::willReplaceContentsFromRep)
        .exposed("replaceContentsFromRep:", &C::replaceContentsFromRep)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed(SWXPlayerHandleURLSelector, &C::swxPlayer_handleURL)
        .exposed("p_documentNavigatorFromNotification:", &C::p_documentNavigatorFromNotification)
        .exposed("handleNotificationVantageWillChange:", &C::handleNotificationVantageWillChange)
        .exposed("handleNotificationVantageDidChange:", &C::handleNotificationVantageDidChange)
        .exposed("p_handleSwipeGesture:", &C::p_handleSwipeGesture)
        .exposed("pauseLayerUpdates", &C::pauseLayerUpdates)
        .exposed("resumeLayerUpdatesAndLayoutImmediately", &C::resumeLayerUpdatesAndLayoutImmediately)
        .exposed("swxPlayer", &C::swxPlayer)
        .exposed("setSwxPlayer:", &C::setSwxPlayer)
        .exposed("showLayer", &C::showLayer)
        .exposed("setShowLayer:", &C::setShowLayer)
        .exposed("ownsShow", &C::ownsShow)
        .exposed("setOwnsShow:", &C::setOwnsShow)
        .exposed("wasStoppedByScrolling", &C::wasStoppedByScrolling)
        .exposed("setWasStoppedByScrolling:", &C::setWasStoppedByScrolling)
        .exposed("playingOnAbsolutePageIndex", &C::playingOnAbsolutePageIndex)
        .exposed("setPlayingOnAbsolutePageIndex:", &C::setPlayingOnAbsolutePageIndex)
        .exposed("currentAbsolutePageIndex", &C::currentAbsolutePageIndex)
        .exposed("setCurrentAbsolutePageIndex:", &C::setCurrentAbsolutePageIndex)
        .exposed("swipeLeftGR", &C::swipeLeftGR)
        .exposed("swipeRightGR", &C::swipeRightGR);
}
