/*
 * Runs a slide show as a state machine whose state, current slide and show layer all live in the
 * session. Triggers arrive at p_triggerEvent, which starts the current event; the event's end
 * handler schedules p_animationEnded, which decides whether the next event starts at once, waits
 * for a trigger or is held back by a movie. p_moveOn takes the step from event to event, slide to
 * slide and finally back to the start. A run goes through prepareWithEndShowHandler,
 * playPreparedShow, endshow and tearDownShow in that order. What follows an animation runs later
 * through p_performSoon, outside the animation's own callback.
 */
#include "app/textbook/slideshows/SWXZinjoPlayerController.h"

#include "app/textbook/slideshows/SWXPlayerControllerDelegateProtocol.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/ui/UXLayer.h"

#include <string_view>

OB_REGISTERS(SWXZinjoPlayerController);

namespace {

// The static is built on the first call and then reused for every later message.
const Ref<OBLog>& showLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Showdeck", "player");
    return log;
}

// Accepts null, because tearDownShow passes the session's show layer on without testing it.
void removeAllSublayers(UXLayer* layer) {
    if (layer) layer->setSublayers({});
}

}  // namespace

Ref<SWXZinjoPlayerController> SWXZinjoPlayerController::makeWithSWXDocument_showLayer(SWXZinjoDocument* document,
                                                                                    UXLayer* showLayer) {
    // The constructor leaves mSession empty, and the other methods use it without a null test, so
    // the session has to be made before the object is handed out.
    Ref<SWXZinjoPlayerController> c = adopt(new SWXZinjoPlayerController());
    c->initWithSWXDocument_showLayer(document, showLayer);
    return c;
}

SWXZinjoPlayerController::~SWXZinjoPlayerController() = default;

// Replaces the session, and the state and position with it. A document that is null or of another
// class becomes null in the cast, and the session is then made without a document.
void SWXZinjoPlayerController::initWithSWXDocument_showLayer(OBObject* document, UXLayer* showLayer) {
    mSession = SWXSession::makeWithSWXDocument_showLayer(dynamic_cast<SWXZinjoDocument*>(document), showLayer);
}

int64_t SWXZinjoPlayerController::playbackState() const { return mSession->playbackState(); }
// Accepts any state from any other; the rules about which state may follow which are kept by the
// callers.
void SWXZinjoPlayerController::setState(int64_t state) { mSession->setPlaybackState(state); }

// A delay of 0 still means a later pass of the run loop, so the selector runs after the caller has
// returned. It is looked up by name, so a method scheduled here must be exposed under that name in
// obRegister. Until it runs, obCancelPreviousPerformRequests can withdraw it.
void SWXZinjoPlayerController::p_performSoon(const char* selector) {
    obPerformSelectorAfterDelay(this, obSel(selector), {}, 0);
}

// --- Preparing, playing, ending ---------------------------------------------------------------------

bool SWXZinjoPlayerController::isAnimating() {
    // A missing slide or event counts as not animating, so an empty show answers false.
    SWXZinjoSlide* slide = mSession->currentSlide();
    SWXZinjoEvent* event = slide ? slide->currentEvent() : nullptr;
    return event && event->isAnimating();
}

// Starts only from Prepared, which prepareWithEndShowHandler or a return to the first slide leaves
// behind. A second call while the show plays therefore does nothing and does not start the
// soundtrack again.
void SWXZinjoPlayerController::playPreparedShow() {
    if (!mSession->showLayer() || playbackState() != SWXZinjoPlaybackStatePrepared) return;
    mSession->setupAndPlaySoundtrackAfterDelay(0);
    // Playing before the trigger, so an automatic first event that starts keeps its animating state.
    setState(SWXZinjoPlaybackStatePlaying);
    if (p_currentEventIsAutomatic()) p_triggerEvent();
}

bool SWXZinjoPlayerController::isPlaying() const { return playbackState() == SWXZinjoPlaybackStatePlaying; }
bool SWXZinjoPlayerController::isBackgroundSoundPlaying() const { return mSession->hasBackgroundSoundtrack(); }

void SWXZinjoPlayerController::prepareWithEndShowHandler(std::function<void()>) {
    if (!mSession->showLayer() || playbackState() != SWXZinjoPlaybackStateStopped) return;
    // Clears whatever an earlier run left in the layer before the slide is drawn into it.
    removeAllSublayers(mSession->showLayer());
    if (SWXZinjoSlide* slide = mSession->currentSlide()) slide->renderSlideWithSession(mSession.get());
    // Reached without a slide too: an empty show becomes prepared with nothing drawn.
    setState(SWXZinjoPlaybackStatePrepared);
}

void SWXZinjoPlayerController::endshow() {
    // Ending is set before the animations stop, so isTransitioningToStop already answers true to
    // anyone who asks while they are being stopped.
    setState(SWXZinjoPlaybackStateEnding);
    mSession->stopAllAnimations();
    setState(SWXZinjoPlaybackStateStopped);
}

// Works only after endshow has reached Stopped; in every other state the layers stay, so a show
// still in use is not emptied.
void SWXZinjoPlayerController::tearDownShow() {
    if (playbackState() == SWXZinjoPlaybackStateStopped) removeAllSublayers(mSession->showLayer());
}

bool SWXZinjoPlayerController::isTransitioningToStop() const {
    const int64_t s = playbackState();
    return s == SWXZinjoPlaybackStateStopped || s == SWXZinjoPlaybackStateEnding;
}

void SWXZinjoPlayerController::pauseMediaPlayback() { mSession->pauseMediaPlayback(); }
void SWXZinjoPlayerController::resumeMediaPlayback() { mSession->resumeMediaPlayback(); }
void SWXZinjoPlayerController::pauseBackgroundSoundtrack() { mSession->pauseBackgroundSoundtrack(); }
void SWXZinjoPlayerController::resumeBackgroundSoundtrack() { mSession->resumeBackgroundSoundtrack(); }

// --- Triggers and the end of an event ---------------------------------------------------------------

bool SWXZinjoPlayerController::p_currentEventIsAutomatic() {
    // Answers false without a slide or an event, which lets callers ask before triggering even on
    // an empty show.
    SWXZinjoSlide* slide = mSession->currentSlide();
    SWXZinjoEvent* event = slide ? slide->currentEvent() : nullptr;
    return event && event->isAutomatic();
}

// Tries three steps in order and takes the first that succeeds. With slides of 2, 2 and 1 events,
// the end of event 0 on slide 0 leads to event 1, the end of event 1 to slide 1, and the end of
// the only event on slide 2 back to slide 0. The first two steps leave the state at Playing, which
// p_triggerEvent needs to start an event; the last leaves it at Prepared.
void SWXZinjoPlayerController::p_moveOn() {
    SWXZinjoSlide* slide = mSession->currentSlide();
    if (slide && slide->incrementCurrentEventIndex()) {
        // Draws only the new event; renderSlideWithSession would begin the slide again.
        slide->renderCurrentEventWithSession(mSession.get());
        setState(SWXZinjoPlaybackStatePlaying);
    } else if (mSession->incrementCurrentSlideIndex()) {
        if (SWXZinjoSlide* next = mSession->currentSlide()) next->renderSlideWithSession(mSession.get());
        setState(SWXZinjoPlaybackStatePlaying);
    } else {
        p_resetToFirstSlideAndShouldAutoPlay(false);
    }
}

// The single entry for taps, the next button and automatic events. Depending on the state it
// resumes paused media, steps past a finished event, remembers the trigger for later or starts the
// current event. One call can both step and start: from EventFinished, p_moveOn sets Playing and
// the code below then animates the event it moved to.
void SWXZinjoPlayerController::p_triggerEvent() {
    if (playbackState() == SWXZinjoPlaybackStatePrepared) setState(SWXZinjoPlaybackStatePlaying);
    SWXZinjoSlide* slide = mSession->currentSlide();
    if (slide && slide->containsMovie() && slide->mediaPlaybackIsPaused()) {
        slide->resumeMediaPlayback();  // this trigger only resumes
        return;
    }
    // The finished event was left on screen, either for a movie or because p_animationEnded
    // scheduled this call, so the step is made now.
    if (playbackState() == SWXZinjoPlaybackStateEventFinished) p_moveOn();
    // At most one trigger waits: further ones during the same event are dropped, so three quick
    // taps advance the show by one event.
    if (mQueuedTrigger) return;
    // Read again, because p_moveOn may have changed the slide.
    slide = mSession->currentSlide();
    SWXZinjoEvent* event = slide ? slide->currentEvent() : nullptr;
    if (!event) return;
    // The event is still busy, so the trigger is kept for p_animationEnded, which schedules a new
    // call and clears the flag.
    if (event->isMoviePlaying() || event->isAnimating()) {
        mQueuedTrigger = true;
        return;
    }
    // Stops here when p_moveOn has just gone back to the start: the state is then Prepared, and
    // the trigger that ended the show must not also begin it again.
    if (playbackState() != SWXZinjoPlaybackStatePlaying) return;
    // The event stores the handler, so it holds the controller weakly: it does not keep the
    // controller alive, and an end that comes after the controller is gone does nothing.
    Weak<SWXZinjoPlayerController> weak(this);
    event->setAnimationEndHandler([weak] {
        if (Ref<SWXZinjoPlayerController> c = weak.lock()) c->p_performSoon("p_animationEnded");
    });
    // Set before the effects start, with the end handler already in place.
    setState(SWXZinjoPlaybackStateAnimating);
    slide->animateSlideWithSession(mSession.get());
}

// Looks one event ahead before anything moves. A next event on this slide decides alone; only when
// there is none does the next slide's event count. If that event is automatic, or a trigger is
// waiting, p_triggerEvent is scheduled and makes the step itself. Otherwise the step is made here,
// so the next event is drawn and waits in Playing.
void SWXZinjoPlayerController::p_animationEnded() {
    SWXZinjoSlide* slide = mSession->currentSlide();
    bool goesOn = false;
    if (SWXZinjoEvent* next = slide ? slide->nextEvent() : nullptr) {
        goesOn = next->isAutomatic();
    } else if (SWXZinjoSlide* nextSlide = mSession->nextSlide()) {
        SWXZinjoEvent* first = nextSlide->currentEvent();
        goesOn = first && first->isAutomatic();
    }
    setState(SWXZinjoPlaybackStateEventFinished);
    if (goesOn || mQueuedTrigger) {
        p_performSoon("p_triggerEvent");
        // Must be false by the time the scheduled p_triggerEvent runs, since that returns early
        // while a trigger is marked as waiting.
        mQueuedTrigger = false;
    } else if (!(slide && slide->containsMovie()) && playbackState() == SWXZinjoPlaybackStateEventFinished) {
        p_moveOn();
    }
    // Sent last, so an observer that reads the index after a step made here sees the new one.
    p_announceStateUpdate();
}

void SWXZinjoPlayerController::p_resetToFirstSlideAndShouldAutoPlay(bool autoPlay) {
    // A p_triggerEvent or p_animationEnded still scheduled for the slide being left would
    // otherwise act on the first slide.
    obCancelPreviousPerformRequests(this);
    mSession->stopAllAnimations();
    gotoSlideAtIndex_shouldAutoPlay(0, autoPlay);
    mSession->setupAndPlaySoundtrackAfterDelay(0);
    // Has to come last: drawing the slide sets Playing, and playPreparedShow accepts only
    // Prepared.
    setState(SWXZinjoPlaybackStatePrepared);
}

// --- Moving ----------------------------------------------------------------------------------------

void SWXZinjoPlayerController::p_renderCurrentSlide() {
    if (SWXZinjoSlide* slide = mSession->currentSlide()) slide->renderSlideWithSession(mSession.get());
    setState(SWXZinjoPlaybackStatePlaying);
    // A trigger meant for the event being left must not carry over. While it is marked as waiting,
    // p_triggerEvent would also refuse to start an automatic event on the new slide.
    mQueuedTrigger = false;
}

void SWXZinjoPlayerController::gotoSlideAtIndex_shouldAutoPlay(uint64_t index, bool autoPlay) {
    mSession->setSlideIndex(index);
    p_renderCurrentSlide();
    // Follows the drawing, which sets the Playing state and clears the waiting trigger.
    if (autoPlay && p_currentEventIsAutomatic()) p_triggerEvent();
}

void SWXZinjoPlayerController::p_goToSlideWithSlideTag(const std::string& tag) {
    mSession->setSlideWithSlideTag(tag);
    p_renderCurrentSlide();
    if (p_currentEventIsAutomatic()) p_triggerEvent();
}

// At the last slide this does nothing, unlike p_moveOn, which goes back to the start from there.
void SWXZinjoPlayerController::gotoNextSlide() {
    if (!mSession->incrementCurrentSlideIndex()) return;
    p_renderCurrentSlide();
    if (p_currentEventIsAutomatic()) p_triggerEvent();
}

void SWXZinjoPlayerController::gotoPreviousSlide() {
    SWXZinjoSlide* slide = mSession->currentSlide();
    if (!slide) return;
    // The order of the test matters: only at event 0 is the slide index decremented. From event 1
    // of slide 2 the same slide is drawn again from its beginning; from event 0 of slide 2 it goes
    // to slide 1; from event 0 of slide 0 nothing happens. Automatic events are not triggered on
    // the way back.
    if (slide->curentEventIndex() == 0 && !mSession->decrementCurrentSlideIndex()) return;
    p_renderCurrentSlide();
}

void SWXZinjoPlayerController::gotoFirstSlide() { gotoSlideAtIndex_shouldAutoPlay(0, true); }

void SWXZinjoPlayerController::gotoLastSlide() {
    const uint64_t count = mSession->SWXSlideList().size();
    // Three slides give index 2. Without the test, a count of 0 would wrap around to the largest
    // uint64_t.
    gotoSlideAtIndex_shouldAutoPlay(count ? count - 1 : 0, true);
}

// Goes to the slide shown before, which after a jump from slide 0 to slide 2 is slide 0 and not
// slide 1.
void SWXZinjoPlayerController::retreatToPreviousSlide() { gotoSlideAtIndex_shouldAutoPlay(mSession->previousSlideIndex(), true); }

void SWXZinjoPlayerController::gotoNextEvent() { p_triggerEvent(); }

void SWXZinjoPlayerController::gotoPreviousEvent() {
    SWXZinjoSlide* slide = mSession->currentSlide();
    if (!slide) return;
    // False at the slide's first event, where the step back becomes one to the previous slide.
    if (!slide->decrementCurrentEventIndex()) {
        gotoPreviousSlide();
        return;
    }
    // Cleared before the trigger below, which would otherwise return early and leave an automatic
    // event unplayed.
    mQueuedTrigger = false;
    slide->renderCurrentEventWithSession(mSession.get());
    setState(SWXZinjoPlaybackStatePlaying);
    if (p_currentEventIsAutomatic()) p_triggerEvent();
}

// --- Hyperlinks -------------------------------------------------------------------------------------

OBValue SWXZinjoPlayerController::hyperlinksRectArray() {
    SWXZinjoSlide* slide = mSession->currentSlide();
    SWXZinjoEvent* event = slide ? slide->currentEvent() : nullptr;
    // Without an event the result is a null value, not an empty array.
    return event ? event->hyperlinksRectArray() : OBValue();
}

bool SWXZinjoPlayerController::handleTouchAtLocation(GFPoint location) {
    const int64_t state = playbackState();
    // Links are followed only while an event waits to be started. During an animation or on a held
    // movie the answer is false, so the caller can treat the touch as something else.
    if (state != SWXZinjoPlaybackStatePrepared && state != SWXZinjoPlaybackStatePlaying) return false;
    SWXZinjoSlide* slide = mSession->currentSlide();
    SWXZinjoEvent* event = slide ? slide->currentEvent() : nullptr;
    const std::string link = event ? event->hyperlinkAtLocation(location) : std::string();
    if (link.empty()) return false;
    static constexpr std::string_view slideID = "?slideid=";
    if (link.starts_with(slideID)) {
        // Takes what follows the 9 characters of the prefix: "?slideid=three" gives "three". The
        // tag is kept in a member because p_hyperlinkAnimationEnded is performed later and takes
        // no argument.
        mHyperlinkSlideTag = link.substr(slideID.size());
        slide->renderHyperLinkedSlideWithSlideTag_withSession(mHyperlinkSlideTag, mSession.get());
        // Without a transition for the tag nothing is animated and the show stays where it is, yet
        // the touch still counts as handled.
        if (SWXZinjoEvent* transition = slide->hyperLinkedEvent()) {
            Weak<SWXZinjoPlayerController> weak(this);
            transition->setAnimationEndHandler([weak] {
                if (Ref<SWXZinjoPlayerController> c = weak.lock()) c->p_performSoon("p_hyperlinkAnimationEnded");
            });
            transition->animateWithSession(mSession.get());
        }
    } else if (link == "?action=exitpresentation") {
        p_resetToFirstSlideAndShouldAutoPlay(true);
    } else if (link == "?action=retreat" || link == "?slide=previous") {
        retreatToPreviousSlide();
    } else if (link == "?slide=first") {
        gotoFirstSlide();
    } else if (link == "?slide=last") {
        gotoLastSlide();
    } else if (link == "?slide=next") {
        gotoNextSlide();
    } else {
        // Any link that is not one of the show's own commands is offered to the delegate.
        p_handleURL(link);
    }
    return true;
}

void SWXZinjoPlayerController::p_hyperlinkAnimationEnded() { p_goToSlideWithSlideTag(mHyperlinkSlideTag); }

void SWXZinjoPlayerController::p_handleURL(const std::string& url) {
    // The delegate is held weakly; this reference keeps it alive during the call.
    Ref<OBObject> delegate = swxPlayerControllerDelegate();
    static const OBSel handle = obSel(SWXPlayerHandleURLSelector);
    Ref<OBURL> target = OBURL::URLWithString(url);
    // The link is dropped quietly when there is no delegate, the text makes no URL or the delegate
    // lacks the method. The delegate's answer is not used.
    if (!delegate || !target || !obRespondsToSelector(delegate.get(), handle)) return;
    obSend<bool>(delegate.get(), handle, static_cast<OBObject*>(this), target);
}

// --- The transport bar ------------------------------------------------------------------------------

void SWXZinjoPlayerController::p_announceStateUpdate() {
    // Posted with this controller as the object, so observers can listen to one player only.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kRVWTransportControlSlaveDidUpdateNotification, this);
}

void SWXZinjoPlayerController::transportControlSlaveGotoPrev() {
    // Steps by slides, while the next button steps by events. The announcement follows even when
    // no step was allowed.
    if (transportControlSlaveCanGotoPrev()) gotoPreviousSlide();
    p_announceStateUpdate();
}

void SWXZinjoPlayerController::transportControlSlaveGotoNext() {
    if (transportControlSlaveCanGotoNext()) gotoNextEvent();
    p_announceStateUpdate();
}

void SWXZinjoPlayerController::transportControlSlaveGotoFirst() {
    p_resetToFirstSlideAndShouldAutoPlay(false);
    p_announceStateUpdate();
}

void SWXZinjoPlayerController::transportControlSlaveGotoLast() { p_announceStateUpdate(); }

void SWXZinjoPlayerController::transportControlSlaveToggleSound() { showLog()->info("sound toggle not implemented"); }

void SWXZinjoPlayerController::transportControlSlaveEnableSound(bool) {
    showLog()->info("sound enable/disable not implemented");
}

// Goes by the slide alone: false on slide 0 at every event, true from slide 1 on.
bool SWXZinjoPlayerController::transportControlSlaveCanGotoPrev() { return mSession->currentSlideIndex() != 0; }

bool SWXZinjoPlayerController::transportControlSlaveCanGotoNext() {
    // True on the last slide as well, since its events can still be triggered and the step after
    // them leads back to the start: with 3 slides, index 2 is below 3. An empty show gives 0 < 0,
    // so false.
    return mSession->currentSlideIndex() < mSession->SWXSlideList().size();
}

uint64_t SWXZinjoPlayerController::transportControlSlaveIndex() { return mSession->currentSlideIndex(); }
uint64_t SWXZinjoPlayerController::transportControlSlaveCount() { return mSession->SWXSlideList().size(); }

void SWXZinjoPlayerController::obRegister(OBRegistry& r) {
    using C = SWXZinjoPlayerController;
    // The exposed names are the ones used at run time: p_performSoon reaches p_triggerEvent,
    // p_animationEnded and p_hyperlinkAnimationEnded through them, so renaming one here means
    // changing its string there.
    r.def<C, OBObject>("SWXZinjoPlayerController")
        .adopts(SWXPlayerControllerProtocolName)
        .ivar("allowsShowToEndInternally", &C::mAllowsShowToEndInternally)
        .ivar("playsAutomaticEvents", &C::mPlaysAutomaticEvents)
        .ivar("queuedTrigger", &C::mQueuedTrigger)
        .ivar("session", &C::mSession)
        .ivar("hyperlinkSlideTag", &C::mHyperlinkSlideTag)
        .exposed("initWithSWXDocument:showLayer:", &C::initWithSWXDocument_showLayer)
        .exposed("isAnimating", &C::isAnimating)
        .exposed("playPreparedShow", &C::playPreparedShow)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("isBackgroundSoundPlaying", &C::isBackgroundSoundPlaying)
        .exposed("prepareWithEndShowHandler:", &C::prepareWithEndShowHandler)
        .exposed("endshow", &C::endshow)
        .exposed("tearDownShow", &C::tearDownShow)
        .exposed("isTransitioningToStop", &C::isTransitioningToStop)
        .exposed("p_handleURL:", &C::p_handleURL)
        .exposed("retreatToPreviousSlide", &C::retreatToPreviousSlide)
        .exposed("handleTouchAtLocation:", &C::handleTouchAtLocation)
        .exposed("pauseMediaPlayback", &C::pauseMediaPlayback)
        .exposed("resumeMediaPlayback", &C::resumeMediaPlayback)
        .exposed("pauseBackgroundSoundtrack", &C::pauseBackgroundSoundtrack)
        .exposed("resumeBackgroundSoundtrack", &C::resumeBackgroundSoundtrack)
        .exposed("gotoNextEvent", &C::gotoNextEvent)
        .exposed("gotoPreviousEvent", &C::gotoPreviousEvent)
        .exposed("gotoSlideAtIndex:shouldAutoPlay:", &C::gotoSlideAtIndex_shouldAutoPlay)
        .exposed("p_goToSlideWithSlideTag:", &C::p_goToSlideWithSlideTag)
        .exposed("gotoNextSlide", &C::gotoNextSlide)
        .exposed("gotoPreviousSlide", &C::gotoPreviousSlide)
        .exposed("gotoFirstSlide", &C::gotoFirstSlide)
        .exposed("gotoLastSlide", &C::gotoLastSlide)
        .exposed("p_resetToFirstSlideAndShouldAutoPlay:", &C::p_resetToFirstSlideAndShouldAutoPlay)
        .exposed("transportControlSlaveGotoPrev", &C::transportControlSlaveGotoPrev)
        .exposed("transportControlSlaveGotoNext", &C::transportControlSlaveGotoNext)
        .exposed("transportControlSlaveGotoFirst", &C::transportControlSlaveGotoFirst)
        .exposed("transportControlSlaveGotoLast", &C::transportControlSlaveGotoLast)
        .exposed("transportControlSlaveToggleSound", &C::transportControlSlaveToggleSound)
        .exposed("transportControlSlaveEnableSound:", &C::transportControlSlaveEnableSound)
        .exposed("transportControlSlaveGotoIndex:", &C::transportControlSlaveGotoIndex)
        .exposed("p_announceStateUpdate", &C::p_announceStateUpdate)
        .exposed("transportControlSlaveCanGotoPrev", &C::transportControlSlaveCanGotoPrev)
        .exposed("transportControlSlaveCanGotoNext", &C::transportControlSlaveCanGotoNext)
        .exposed("transportControlSlaveCanGotoFirst", &C::transportControlSlaveCanGotoFirst)
        .exposed("transportControlSlaveCanGotoLast", &C::transportControlSlaveCanGotoLast)
        .exposed("transportControlSlaveCanMute", &C::transportControlSlaveCanMute)
        .exposed("transportControlSlaveSupportsSound", &C::transportControlSlaveSupportsSound)
        .exposed("transportControlSlaveIndex", &C::transportControlSlaveIndex)
        .exposed("transportControlSlaveCount", &C::transportControlSlaveCount)
        .exposed("hyperlinksRectArray", &C::hyperlinksRectArray)
        .exposed("p_hyperlinkAnimationEnded", &C::p_hyperlinkAnimationEnded)
        .exposed("p_animationEnded", &C::p_animationEnded)
        .exposed("p_triggerEvent", &C::p_triggerEvent)
        .exposed("allowsShowToEndInternally", &C::allowsShowToEndInternally)
        .exposed("setAllowsShowToEndInternally:", &C::setAllowsShowToEndInternally)
        .exposed("playsAutomaticEvents", &C::playsAutomaticEvents)
        .exposed("setPlaysAutomaticEvents:", &C::setPlaysAutomaticEvents)
        .exposed("swxPlayerControllerDelegate", &C::swxPlayerControllerDelegate)
        .exposed("setSwxPlayerControllerDelegate:", &C::setSwxPlayerControllerDelegate)
        .exposed("session", &C::session)
        .factory([] {
            Ref<C> c = adopt(new C());
            // An instance made by name gets an empty session first, so playbackState and the rest
            // can be called before initWithSWXDocument:showLayer: replaces it.
            c->mSession = SWXSession::makeWithSWXDocument_showLayer(nullptr, nullptr);
            return Ref<OBObject>(c);
        });
}
