#pragma once
// Plays a newer-format show into a show layer: it draws a slide's first event,
// animates the current event when triggered (a tap, a swipe, the transport bar,
// an automatic event), moves on when the event ends, follows the show's own
// hyperlinks and comes back to the first slide, prepared, after the last event.
// A trigger during an event waits for its end; a movie on the slide holds it
// until the next trigger. Every end of an event and every transport step is
// announced with kRVWTransportControlSlaveDidUpdateNotification. Chaining goes
// through performs on the main run loop. Main thread only.

#include "app/textbook/slideshows/SWXPlayerControllerProtocol.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <string>

class OBRegistry;
class SWXSession;
class SWXZinjoDocument;
class UXLayer;

// The controller's playback state, kept in the session.
enum SWXZinjoPlaybackState : int64_t {
    SWXZinjoPlaybackStateStopped = 1,
    SWXZinjoPlaybackStatePrepared = 2,
    SWXZinjoPlaybackStatePlaying = 3,
    SWXZinjoPlaybackStateAnimating = 4,
    SWXZinjoPlaybackStateEventFinished = 5,
    SWXZinjoPlaybackStateEnding = 6,
};

class SWXZinjoPlayerController : public OBObject, public SWXPlayerControllerProtocol {
public:
    static Ref<SWXZinjoPlayerController> makeWithSWXDocument_showLayer(SWXZinjoDocument* document, UXLayer* showLayer);
    ~SWXZinjoPlayerController() override;
    // "initWithSWXDocument:showLayer:" on a plain instance, as the player factory makes it by name.
    void initWithSWXDocument_showLayer(OBObject* document, UXLayer* showLayer);

    // Whether the current event's effects are running.
    bool isAnimating() override;
    void playPreparedShow() override;
    bool isPlaying() const override;
    bool isBackgroundSoundPlaying() const override;
    // Only when stopped: draws the current slide's first event. The handler is not kept: the show
    // never ends by itself, it comes back to its start.
    void prepareWithEndShowHandler(std::function<void()> endShowHandler) override;
    void endshow() override;
    void tearDownShow() override;
    bool isTransitioningToStop() const override;
    void retreatToPreviousSlide();
    // Follows the hyperlink under the point (in the show layer); false when there is none.
    bool handleTouchAtLocation(GFPoint location) override;
    void pauseMediaPlayback() override;
    void resumeMediaPlayback() override;
    void pauseBackgroundSoundtrack() override;
    void resumeBackgroundSoundtrack() override;
    void gotoNextEvent() override;
    void gotoPreviousEvent() override;
    void gotoSlideAtIndex_shouldAutoPlay(uint64_t index, bool autoPlay);
    void gotoNextSlide();
    void gotoPreviousSlide() override;
    void gotoFirstSlide();
    void gotoLastSlide();
    void p_resetToFirstSlideAndShouldAutoPlay(bool autoPlay);

    void transportControlSlaveGotoPrev() override;
    void transportControlSlaveGotoNext() override;
    void transportControlSlaveGotoFirst() override;
    // The bar cannot go to the last slide: this only announces.
    void transportControlSlaveGotoLast() override;
    void transportControlSlaveGotoIndex(uint64_t) override {}
    void transportControlSlaveToggleSound() override;
    void transportControlSlaveEnableSound(bool enable) override;
    bool transportControlSlaveCanGotoPrev() override;
    bool transportControlSlaveCanGotoNext() override;
    bool transportControlSlaveCanGotoFirst() override { return true; }
    bool transportControlSlaveCanGotoLast() override { return false; }
    bool transportControlSlaveCanMute() override { return false; }
    bool transportControlSlaveSupportsSound() override { return false; }
    uint64_t transportControlSlaveIndex() override;
    uint64_t transportControlSlaveCount() override;

    OBValue hyperlinksRectArray() override;
    void p_hyperlinkAnimationEnded();
    void p_animationEnded();
    void p_triggerEvent();

    bool allowsShowToEndInternally() const noexcept override { return mAllowsShowToEndInternally; }
    void setAllowsShowToEndInternally(bool allows) override { mAllowsShowToEndInternally = allows; }
    bool playsAutomaticEvents() const noexcept override { return mPlaysAutomaticEvents; }
    void setPlaysAutomaticEvents(bool plays) override { mPlaysAutomaticEvents = plays; }
    Ref<OBObject> swxPlayerControllerDelegate() const override { return mSwxPlayerControllerDelegate.lock(); }
    void setSwxPlayerControllerDelegate(OBObject* delegate) override { mSwxPlayerControllerDelegate = delegate; }
    SWXSession* session() const noexcept { return mSession.get(); }
    int64_t playbackState() const;
    bool queuedTrigger() const noexcept { return mQueuedTrigger; }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoPlayerController() = default;
    void setState(int64_t state);
    // The current slide drawn from its first event; state 3, no trigger waiting.
    void p_renderCurrentSlide();
    // Steps to the next event, else the next slide, else back to the start.
    void p_moveOn();
    bool p_currentEventIsAutomatic();
    void p_handleURL(const std::string& url);
    void p_goToSlideWithSlideTag(const std::string& tag);
    void p_announceStateUpdate();
    void p_performSoon(const char* selector);

    bool mAllowsShowToEndInternally = false;
    bool mPlaysAutomaticEvents = false;
    bool mQueuedTrigger = false;
    Ref<SWXSession> mSession;
    std::string mHyperlinkSlideTag;
    Weak<OBObject> mSwxPlayerControllerDelegate;
};
