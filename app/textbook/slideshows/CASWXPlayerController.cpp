/*
 * Drives a show through its events: a trigger animates the session's current event, the event's
 * end comes back one turn later in p_animationEnded, and that fires the next trigger, steps on to
 * the next picture or ends the show. Position, playback state and playback status live in the
 * session, while the controller holds the queued trigger, the soundtrack and the end-show handler.
 * The state runs from stopped through prepared, playing and ending back to stopped. The status
 * runs from preparing through ready and animating to finished, and an event starts to animate only
 * from ready.
 */
#include "app/textbook/slideshows/CASWXPlayerController.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXEvent.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <cstdlib>

OB_REGISTERS(CASWXPlayerController);

namespace {

const Ref<OBLog>& showLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Showdeck", "player");
    return log;
}

// The 32-bit number at the start of the text, 0 when there is none.
int32_t leadingInt32(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // The cast keeps the low 32 bits, so "4294967298" gives 2. The parse stops at the first
    // character that is not a digit, so "2&x" gives 2 as well.
    return int32_t(v);
}

}  // namespace

// The constructor makes no session, while state(), eventCount() and the steps read mSession
// without a check, so the session has to be set before the controller is handed out.
Ref<CASWXPlayerController> CASWXPlayerController::makeWithSWXDocument_showLayer(SWXDocument* document, UXLayer* showLayer) {
    Ref<CASWXPlayerController> c = adopt(new CASWXPlayerController());
    c->mSession = CASWXSession::makeWithSWXDocument_showLayer(document, showLayer);
    return c;
}

int32_t CASWXPlayerController::state() const { return mSession->playbackState(); }
void CASWXPlayerController::setState(int32_t state) { mSession->setPlaybackState(state); }
// Without a document the mode is 0, which differs from lockedShowMode (2), so stepping is not
// blocked then.
int32_t CASWXPlayerController::showMode() const { return mSession->SWXDocument() ? mSession->SWXDocument()->showMode() : 0; }
uint64_t CASWXPlayerController::eventCount() const {
    return mSession->SWXDocument() ? mSession->SWXDocument()->eventCount() : 0;
}

// Renders the current event from its start. The status ends at ready even without a current event;
// p_triggerNextEvent animates only from ready, so without that last step a tap would not start the
// event.
void CASWXPlayerController::showCurrentEvent() {
    mSession->setPlaybackStatus(CASWXPlaybackStatusPreparing);
    if (SWXEvent* event = mSession->currentEvent()) event->renderEventWithSession(mSession.get());
    mSession->setPlaybackStatus(CASWXPlaybackStatusReady);
}

// Dispatched: the accessibility layer checks the handler's shape first.
void CASWXPlayerController::prepareWithEndShowHandler(std::function<void()> endShowHandler) {
    static const OBSel sel = obSel("prepareWithEndShowHandler:");
    obSend<void>(this, sel, std::move(endShowHandler));
}

void CASWXPlayerController::impl_prepareWithEndShowHandler(std::function<void()> endShowHandler) {
    // Checked before the handler is stored, so a call during a prepared or running show replaces
    // neither the handler nor the picture.
    if (state() != CASWXPlaybackStateStopped) return;
    mEndShowHandler = std::move(endShowHandler);
    if (UXLayer* show = mSession->showLayer()) show->setSublayers({});
    showCurrentEvent();
    setState(CASWXPlaybackStatePrepared);
}

// Ending counts too: with an end-show handler the state stays there until the caller runs
// tearDownShow.
bool CASWXPlayerController::isTransitioningToStop() const {
    return state() == CASWXPlaybackStateStopped || state() == CASWXPlaybackStateEnding;
}

bool CASWXPlayerController::isPlaying() const { return state() == CASWXPlaybackStatePlaying; }

void CASWXPlayerController::playPreparedShow() {
    if (state() != CASWXPlaybackStatePrepared) return;
    p_playSoundtrack();
    SWXEvent* event = mSession->currentEvent();
    // An automatic first event starts without a tap. The trigger finds the state still prepared
    // and enters playing itself; the step after it does so for an event that waits.
    if (event && event->isAutomatic()) p_triggerNextEvent();
    setState(CASWXPlaybackStatePlaying);
}

void CASWXPlayerController::endshow() {
    if (state() != CASWXPlaybackStatePlaying) return;
    // Set before the animations are stopped, so that an end reported by the stopped event finds
    // the show no longer playing and p_animationEnded returns at once.
    setState(CASWXPlaybackStateEnding);
    stopAllAnimations();
    obCancelPreviousPerformRequests(this);  // an event's end due on the next turn belongs to the show just ended
    if (!mEndShowHandler) {
        tearDownShow();
        return;
    }
    // Taken out of the member before the call, so it runs once, and a handler that tears the show
    // down and prepares it again can store a new one.
    std::function<void()> handler = std::exchange(mEndShowHandler, nullptr);
    handler();
}

void CASWXPlayerController::tearDownShow() {
    if (state() != CASWXPlaybackStateEnding) return;
    if (UXLayer* show = mSession->showLayer()) show->setSublayers({});
    setState(CASWXPlaybackStateStopped);
    mSession->tearDown();
}

void CASWXPlayerController::gotoNextEvent() {
    if (showMode() != lockedShowMode) p_triggerNextEvent();
}

void CASWXPlayerController::gotoPreviousEvent() {
    if (showMode() == lockedShowMode) return;
    SWXEvent* event = mSession->currentEvent();
    // While the event animates, the step goes back to its own start and the index stays. Otherwise
    // the index goes back by one, and where it cannot, as at event 0 of a show that does not loop,
    // nothing changes.
    if (!(event && event->isAnimating()) && !mSession->decrementCurrentEventIndex()) return;
    showCurrentEvent();
    // A flag left over from the interrupted event would make p_triggerNextEvent return early, and
    // the event now shown would not start.
    mQueuedTrigger = false;
    event = mSession->currentEvent();
    if (event && event->isAutomatic()) p_triggerNextEvent();
}

// Common path of the jumps. The session ignores an index past the end, so with three events index
// 7 just renders the current event again. The show mode is not tested here; callers that must
// respect the lock test it first.
void CASWXPlayerController::p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay(uint64_t index, bool skip, bool autoPlay) {
    mSession->setEventIndex_skipBreadCrumb(index, skip);
    showCurrentEvent();
    mQueuedTrigger = false;
    SWXEvent* event = mSession->currentEvent();
    // With autoPlay false an automatic event rests at its first picture. gotoPreviousSlide needs
    // that, or the event would run forward again right after the step back.
    if (event && event->isAutomatic() && autoPlay) p_triggerNextEvent();
}

void CASWXPlayerController::gotoEventIndex(uint64_t index) { p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay(index, false, true); }

void CASWXPlayerController::retreatToPreviousSlide() {
    const uint64_t slide = mSession->previousSlideIndex();
    const uint64_t event = mSession->SWXDocument() ? mSession->SWXDocument()->eventIndexForSlideIndex(slide) : 0;
    p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay(event, true, true);
}

void CASWXPlayerController::resetToFirstEventAndShouldAutoPlay(bool autoPlay) {
    obCancelPreviousPerformRequests(this);
    mSession->resetBreadCrumbs();
    // Set from whatever state there was, unlike in prepareWithEndShowHandler, and before the jump,
    // so that the next trigger, perhaps the one inside the jump, enters playing and starts the
    // soundtrack afresh.
    setState(CASWXPlaybackStatePrepared);
    p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay(0, false, autoPlay);
}

void CASWXPlayerController::gotoLastEvent() {
    // With no events, eventCount() - 1 would wrap to the largest uint64_t.
    if (eventCount() > 0) gotoEventIndex(eventCount() - 1);
}

void CASWXPlayerController::gotoSlideIndex(uint64_t slide) {
    gotoEventIndex(mSession->SWXDocument() ? mSession->SWXDocument()->eventIndexForSlideIndex(slide) : 0);
}

void CASWXPlayerController::gotoPreviousSlide() {
    SWXDocument* document = mSession->SWXDocument();
    if (showMode() == lockedShowMode || !document) return;
    // The visible event can be ahead of the current one: once event 0 has finished and waits for a
    // tap, the current index is 0 and the visible one 1.
    const uint64_t visible = mSession->visibleEventIndex();
    uint64_t slide = document->slideIndexForEventIndex(visible);
    uint64_t first = document->eventIndexForSlideIndex(slide);
    // Inside a slide the step goes to that slide's first event. With events 1 and 2 on slide 1,
    // event 2 goes to event 1, and event 1 to slide 0. On slide 0 a looping show wraps to the last
    // slide, and another show starts event 0 over.
    if (visible == first) {
        if (slide > 0) slide -= 1;
        else if (document->isLooping() && document->slideCount() > 0) slide = document->slideCount() - 1;
        first = document->eventIndexForSlideIndex(slide);
    }
    p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay(first, false, false);
}

bool CASWXPlayerController::isAnimating() {
    SWXEvent* event = mSession->currentEvent();
    return event && event->isAnimating();
}

void CASWXPlayerController::stopAllAnimations() {
    if (SWXEvent* event = mSession->currentEvent()) event->stopAllAnimations();
    stopSoundtrack();
}

void CASWXPlayerController::pauseMediaPlayback() {
    if (SWXEvent* event = mSession->currentEvent()) event->pauseMoviePlayback();
    pauseBackgroundSoundtrack();
}

void CASWXPlayerController::resumeMediaPlayback() {
    if (SWXEvent* event = mSession->currentEvent()) event->resumeMoviePlayback();
    resumeBackgroundSoundtrack();
}

bool CASWXPlayerController::isBackgroundSoundPlaying() const { return mSoundtrack && mSoundtrack->isPlaying(); }

void CASWXPlayerController::pauseBackgroundSoundtrack() {
    if (isBackgroundSoundPlaying()) mSoundtrack->pause();
}

void CASWXPlayerController::resumeBackgroundSoundtrack() {
    if (mSoundtrack) mSoundtrack->resume();
}

void CASWXPlayerController::stopSoundtrack() {
    // The member is cleared before stop, so code that runs from stop already finds no soundtrack;
    // the local Ref keeps the movie alive for the call.
    if (Ref<SWXMovie> soundtrack = std::exchange(mSoundtrack, nullptr)) soundtrack->stop();
}

void CASWXPlayerController::p_playSoundtrack() {
    SWXDocument* document = mSession->SWXDocument();
    if (!document || document->soundtrackName().empty()) return;
    // Without this, starting the show over would leave the old soundtrack playing under the new
    // one.
    stopSoundtrack();
    mSoundtrack = document->newSoundtrack();
    if (mSoundtrack) mSoundtrack->playAfterDelay(0);
}

void CASWXPlayerController::showThumbnail() {
    UXLayer* show = mSession->showLayer();
    SWXDocument* document = mSession->SWXDocument();
    if (!show) return;
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    Ref<UXLayer> thumbnail = UXLayer::make();
    thumbnail->setName("thumbnail");
    thumbnail->setBounds(show->bounds());
    thumbnail->setPosition(RVDCenterOfRect(show->bounds()));
    if (document) thumbnail->setContents(Ref<OBObject>(document->thumbnailImage()));
    show->setSublayers({thumbnail});
    UXTransaction::commit();
}

OBValue CASWXPlayerController::hyperlinksRectArray() {
    SWXEvent* event = mSession->currentEvent();
    return event ? event->hyperlinksRectArray() : OBValue();
}

bool CASWXPlayerController::handleTouchAtLocation(GFPoint location) {
    SWXEvent* event = mSession->currentEvent();
    const int32_t status = mSession->playbackStatus();
    // In these two cases the links come from the next event; after a finished event that is the
    // visible one. Without a next event there is no link, and the touch is not taken.
    if (status == CASWXPlaybackStatusFinished || (event && event->isAutomatic() && status != CASWXPlaybackStatusAnimating))
        event = mSession->nextEvent();
    const std::string link = event ? event->hyperlinkAtLocation(location) : std::string();
    if (link.empty()) return false;
    static constexpr std::string_view slidePrefix = "?slide=";
    if (link.compare(0, slidePrefix.size(), slidePrefix) == 0) {
        // Links count slides from 1, so "?slide=2" gives index 1. Zero, a negative number or no
        // number at all falls below 0 and is passed on as noEventIndex. Widening to int64_t first
        // keeps the subtraction from overflowing at the smallest int32_t.
        const int64_t slide = int64_t(leadingInt32(link.substr(slidePrefix.size()))) - 1;
        gotoSlideIndex(slide < 0 ? uint64_t(CASWXSession::noEventIndex) : uint64_t(slide));
    } else if (link == "?action=exitpresentation") {
        p_announceStateUpdate();
        // The branch announces but does not call endshow; the result tells the caller whether the
        // show may end from within.
        return mAllowsShowToEndInternally;
    } else if (link == "?action=retreat") {
        retreatToPreviousSlide();
    } else {
        p_handleURL(link);
    }
    p_announceStateUpdate();
    return true;
}

void CASWXPlayerController::layoutIfNeeded() { mSession->layoutIfNeeded(); }

void CASWXPlayerController::p_handleURL(const std::string& url) {
    Ref<OBObject> delegate = swxPlayerControllerDelegate();
    static const OBSel handle = obSel("swxPlayer:handleURL:");
    // The delegate is held weakly and may be gone; the Ref taken above keeps it alive through the
    // call. Its bool answer is dropped, so handleTouchAtLocation returns true whatever the
    // delegate did.
    if (!delegate || !obRespondsToSelector(delegate.get(), handle)) return;
    obSend<bool>(delegate.get(), handle, static_cast<OBObject*>(this), OBURL::URLWithString(url));
}

bool CASWXPlayerController::stepOnAndShow() {
    mSession->setPlaybackStatus(CASWXPlaybackStatusPreparing);
    // Torn down before the index moves, because afterwards the event to clean up is no longer the
    // current one.
    mSession->tearDown();
    // At the last event of a show that does not loop this fails and leaves the status at
    // preparing, from which p_triggerNextEvent does not animate.
    if (!mSession->incrementCurrentEventIndex()) return false;
    if (SWXEvent* event = mSession->currentEvent()) event->renderEventWithSession(mSession.get());
    mSession->setPlaybackStatus(CASWXPlaybackStatusReady);
    return true;
}

void CASWXPlayerController::p_triggerNextEvent() {
    if (state() == CASWXPlaybackStatePrepared) {
        p_playSoundtrack();
        setState(CASWXPlaybackStatePlaying);
    }
    // The order of the tests matters: stepOnAndShow runs only when the event has finished, and
    // endshow only when there was nothing to step on to. After a successful step the same trigger
    // goes on below and starts the event just shown, so one tap does both.
    if (mSession->playbackStatus() == CASWXPlaybackStatusFinished && !stepOnAndShow() && mAllowsShowToEndInternally) {
        endshow();
        return;
    }
    if (mQueuedTrigger) return;
    SWXEvent* event = mSession->currentEvent();
    if (!event) return;
    if (event->isAnimating()) {
        mQueuedTrigger = true;
        return;
    }
    if (event->isMoviePlaying()) {
        // The tap is kept as well as stopping the movie, so that p_animationEnded finds it and
        // fires the next trigger.
        mQueuedTrigger = true;
        event->stopMoviePlayback();
        return;
    }
    const uint64_t count = eventCount();
    // The last event is a final picture and does not animate: with three events, indexes 0 and 1
    // pass and 2 does not. Testing the count first keeps count - 1 from wrapping.
    if (mSession->playbackStatus() == CASWXPlaybackStatusReady && count > 0 && mSession->currentEventIndex() < count - 1) {
        // Weak, because the controller reaches the event through its session and the event holds
        // this handler; a strong reference would close a cycle.
        Weak<CASWXPlayerController> weak(this);
        event->setAnimationEndHandler([weak] {
            // Put off to the next turn, so the event is not torn down from inside its own end
            // callback, and endshow or a reset can still cancel the call.
            if (Ref<CASWXPlayerController> self = weak.lock())
                obPerformSelectorAfterDelay(self.get(), OB_SEL("p_animationEnded"), {}, 0);
        });
        // Handler and status are set before the animation starts, since an event without
        // animations reports its end within the next call.
        mSession->setPlaybackStatus(CASWXPlaybackStatusAnimating);
        event->animateEventWithSession(mSession.get());
        return;
    }
    SWXDocument* document = mSession->SWXDocument();
    if (document && document->isLooping() && count > 0 && mSession->currentEventIndex() == count - 1) gotoFirstEvent();
}

void CASWXPlayerController::p_animationEnded() {
    if (state() != CASWXPlaybackStatePlaying) return;
    SWXEvent* next = mSession->nextEvent();
    if (!next) {
        endshow();
        return;
    }
    // This status is what makes the following trigger step on; at animating it would leave the
    // show on the event that has just ended.
    mSession->setPlaybackStatus(CASWXPlaybackStatusFinished);
    if (mQueuedTrigger || next->isAutomatic()) {
        obPerformSelectorAfterDelay(this, OB_SEL("p_triggerNextEvent"), {}, 0);
        // Cleared on this turn, before the deferred trigger runs, as p_triggerNextEvent returns
        // early while the flag is set.
        mQueuedTrigger = false;
    } else if (SWXEvent* current = mSession->currentEvent(); current && !current->containsMovie()) {
        // No tap waits, so the next picture goes up and rests at ready. An event with a movie
        // stays finished on its last frame until a tap comes.
        stepOnAndShow();
    }
    p_announceStateUpdate();
}

void CASWXPlayerController::p_announceStateUpdate() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kRVWTransportControlSlaveDidUpdateNotification, this);
}

void CASWXPlayerController::transportControlSlaveGotoPrev() {
    // A refused step returns without an announcement; the next, first and last steps do the same.
    if (!transportControlSlaveCanGotoPrev()) return;
    gotoPreviousSlide();
    p_announceStateUpdate();
}

void CASWXPlayerController::transportControlSlaveGotoNext() {
    if (!transportControlSlaveCanGotoNext()) return;
    gotoNextEvent();
    p_announceStateUpdate();
}

void CASWXPlayerController::transportControlSlaveGotoFirst() {
    if (!transportControlSlaveCanGotoFirst()) return;
    resetToFirstEventAndShouldAutoPlay(false);
    p_announceStateUpdate();
}

void CASWXPlayerController::transportControlSlaveGotoLast() {
    if (!transportControlSlaveCanGotoLast()) return;
    gotoLastEvent();
    p_announceStateUpdate();
}

void CASWXPlayerController::transportControlSlaveGotoIndex(uint64_t slide) {
    gotoSlideIndex(slide);
    p_announceStateUpdate();
}

void CASWXPlayerController::transportControlSlaveToggleSound() {
    showLog()->info("sound toggle not implemented");
    p_announceStateUpdate();
}

void CASWXPlayerController::transportControlSlaveEnableSound(bool) {
    showLog()->info("sound enable/disable not implemented");
    p_announceStateUpdate();
}

bool CASWXPlayerController::transportControlSlaveCanGotoPrev() {
    // At event 0 the answer is no even in a looping show, although gotoPreviousSlide itself would
    // wrap to the last slide.
    return mSession->visibleEventIndex() != 0 && showMode() != lockedShowMode;
}

bool CASWXPlayerController::transportControlSlaveCanGotoNext() {
    const uint64_t count = eventCount();
    // For an empty show count - 1 would wrap and make the answer yes, hence the first test. With
    // three events it is yes at 0 and 1 and no at 2.
    return count > 0 && mSession->visibleEventIndex() < count - 1 && showMode() != lockedShowMode;
}

uint64_t CASWXPlayerController::transportControlSlaveIndex() {
    SWXDocument* document = mSession->SWXDocument();
    return document ? document->slideIndexForEventIndex(mSession->visibleEventIndex()) : 0;
}

uint64_t CASWXPlayerController::transportControlSlaveCount() {
    return mSession->SWXDocument() ? mSession->SWXDocument()->slideCount() : 0;
}

void CASWXPlayerController::obRegister(OBRegistry& r) {
    using C = CASWXPlayerController;
    // The rows for p_animationEnded and p_triggerNextEvent carry the show's progress, as both are
    // performed later by selector name. The prepare row names the impl_ function, since the public
    // method only sends this selector.
    r.def<C, OBObject>("CASWXPlayerController")
        .adopts(SWXPlayerControllerProtocolName)
        .exposed("p_handleURL:", &C::p_handleURL)
        .exposed("p_playSoundtrack", &C::p_playSoundtrack)
        .exposed("p_animationEnded", &C::p_animationEnded)
        .exposed("p_triggerNextEvent", &C::p_triggerNextEvent)
        .dispatched("prepareWithEndShowHandler:", &C::impl_prepareWithEndShowHandler)
        .exposed("isTransitioningToStop", &C::isTransitioningToStop)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("isBackgroundSoundPlaying", &C::isBackgroundSoundPlaying)
        .exposed("pauseBackgroundSoundtrack", &C::pauseBackgroundSoundtrack)
        .exposed("resumeBackgroundSoundtrack", &C::resumeBackgroundSoundtrack)
        .exposed("playPreparedShow", &C::playPreparedShow)
        .exposed("endshow", &C::endshow)
        .exposed("tearDownShow", &C::tearDownShow)
        .exposed("gotoNextEvent", &C::gotoNextEvent)
        .exposed("gotoPreviousEvent", &C::gotoPreviousEvent)
        .exposed("p_gotoEventIndex:skipBreadCrumb:shouldAutoPlay:", &C::p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay)
        .exposed("gotoEventIndex:", &C::gotoEventIndex)
        .exposed("retreatToPreviousSlide", &C::retreatToPreviousSlide)
        .exposed("gotoFirstEvent", &C::gotoFirstEvent)
        .exposed("resetToFirstEventAndShouldAutoPlay:", &C::resetToFirstEventAndShouldAutoPlay)
        .exposed("gotoLastEvent", &C::gotoLastEvent)
        .exposed("gotoSlideIndex:", &C::gotoSlideIndex)
        .exposed("gotoPreviousSlide", &C::gotoPreviousSlide)
        .exposed("isAnimating", &C::isAnimating)
        .exposed("stopAllAnimations", &C::stopAllAnimations)
        .exposed("pauseMediaPlayback", &C::pauseMediaPlayback)
        .exposed("resumeMediaPlayback", &C::resumeMediaPlayback)
        .exposed("showThumbnail", &C::showThumbnail)
        .exposed("hyperlinksRectArray", &C::hyperlinksRectArray)
        .exposed("handleTouchAtLocation:", &C::handleTouchAtLocation)
        .exposed("layoutIfNeeded", &C::layoutIfNeeded)
        .exposed("transportControlSlaveGotoPrev", &C::transportControlSlaveGotoPrev)
        .exposed("transportControlSlaveGotoNext", &C::transportControlSlaveGotoNext)
        .exposed("transportControlSlaveGotoFirst", &C::transportControlSlaveGotoFirst)
        .exposed("transportControlSlaveGotoLast", &C::transportControlSlaveGotoLast)
        .exposed("transportControlSlaveGotoIndex:", &C::transportControlSlaveGotoIndex)
        .exposed("transportControlSlaveToggleSound", &C::transportControlSlaveToggleSound)
        .exposed("transportControlSlaveEnableSound:", &C::transportControlSlaveEnableSound)
        .exposed("transportControlSlaveCanGotoPrev", &C::transportControlSlaveCanGotoPrev)
        .exposed("transportControlSlaveCanGotoNext", &C::transportControlSlaveCanGotoNext)
        .exposed("transportControlSlaveCanGotoFirst", &C::transportControlSlaveCanGotoFirst)
        .exposed("transportControlSlaveCanGotoLast", &C::transportControlSlaveCanGotoLast)
        .exposed("transportControlSlaveCanMute", &C::transportControlSlaveCanMute)
        .exposed("transportControlSlaveSupportsSound", &C::transportControlSlaveSupportsSound)
        .exposed("transportControlSlaveIndex", &C::transportControlSlaveIndex)
        .exposed("transportControlSlaveCount", &C::transportControlSlaveCount)
        .exposed("allowsShowToEndInternally", &C::allowsShowToEndInternally)
        .exposed("setAllowsShowToEndInternally:", &C::setAllowsShowToEndInternally)
        .exposed("playsAutomaticEvents", &C::playsAutomaticEvents)
        .exposed("setPlaysAutomaticEvents:", &C::setPlaysAutomaticEvents)
        .exposed("session", &C::session)
        .exposed("soundTrack", &C::soundTrack)
        .exposed("swxPlayerControllerDelegate", &C::swxPlayerControllerDelegate)
        .exposed("setSwxPlayerControllerDelegate:", &C::setSwxPlayerControllerDelegate)
        .factory({});
    r.protocol(RVWTransportControlSlaveProtocol)
        .required<void()>("transportControlSlaveGotoFirst")
        .required<void()>("transportControlSlaveGotoPrev")
        .required<void()>("transportControlSlaveGotoNext")
        .required<void()>("transportControlSlaveGotoLast")
        .required<void(uint64_t)>("transportControlSlaveGotoIndex:")
        .required<bool()>("transportControlSlaveCanGotoFirst")
        .required<bool()>("transportControlSlaveCanGotoPrev")
        .required<bool()>("transportControlSlaveCanGotoNext")
        .required<bool()>("transportControlSlaveCanGotoLast")
        .required<void()>("transportControlSlaveToggleSound")
        .required<void(bool)>("transportControlSlaveEnableSound:")
        .required<bool()>("transportControlSlaveCanMute")
        .required<bool()>("transportControlSlaveSupportsSound")
        .required<uint64_t()>("transportControlSlaveIndex")
        .required<uint64_t()>("transportControlSlaveCount");
}
