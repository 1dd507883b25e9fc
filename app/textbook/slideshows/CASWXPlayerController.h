#pragma once
// Plays a legacy show into a show layer: each trigger (a tap, a transport step)
// starts the current event's animations, a finished event moves the show on,
// automatic events start by themselves and a trigger that arrives while an event
// is busy waits for it. The show's soundtrack plays from the start of the show
// until it ends. The session keeps the position. Every change of state is
// announced with kRVWTransportControlSlaveDidUpdateNotification. Main thread only.

#include "app/textbook/slideshows/SWXPlayerControllerProtocol.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CASWXSession;
class OBRegistry;
class SWXDocument;
class SWXMovie;
class UXLayer;

// The controller's playback state, kept in the session.
enum CASWXPlaybackState : int32_t {
    CASWXPlaybackStateStopped = 1,
    CASWXPlaybackStatePrepared = 2,
    CASWXPlaybackStatePlaying = 3,
    CASWXPlaybackStateEnding = 4,
};

class CASWXPlayerController : public OBObject, public SWXPlayerControllerProtocol {
public:
    // The show mode in which the viewer cannot step.
    static constexpr int32_t lockedShowMode = 2;

    static Ref<CASWXPlayerController> makeWithSWXDocument_showLayer(SWXDocument* document, UXLayer* showLayer);

    // Only when stopped: shows the current event and prepares. The handler runs once, when the show
    // ends; while one is given, ending leaves the last picture up (the caller tears the show down).
    void prepareWithEndShowHandler(std::function<void()> endShowHandler) override;
    void impl_prepareWithEndShowHandler(std::function<void()> endShowHandler);
    bool isTransitioningToStop() const override;
    bool isPlaying() const override;
    bool isBackgroundSoundPlaying() const override;
    void pauseBackgroundSoundtrack() override;
    void resumeBackgroundSoundtrack() override;
    void playPreparedShow() override;
    void endshow() override;
    void tearDownShow() override;

    void gotoNextEvent() override;
    void gotoPreviousEvent() override;
    void gotoEventIndex(uint64_t index);
    void retreatToPreviousSlide();
    void gotoFirstEvent() { gotoEventIndex(0); }
    void resetToFirstEventAndShouldAutoPlay(bool autoPlay);
    void gotoLastEvent();
    void gotoSlideIndex(uint64_t slide);
    void gotoPreviousSlide() override;
    bool isAnimating() override;
    // Stops the current event and the soundtrack.
    void stopAllAnimations();
    void pauseMediaPlayback() override;
    void resumeMediaPlayback() override;
    // The show layer holds only the show's thumbnail, over its whole bounds.
    void showThumbnail();
    OBValue hyperlinksRectArray() override;
    // Follows the hyperlink under the point; false when there is none.
    bool handleTouchAtLocation(GFPoint location) override;
    void layoutIfNeeded();

    // The transport control's steps (each announced) and questions.
    void transportControlSlaveGotoPrev() override;
    void transportControlSlaveGotoNext() override;
    void transportControlSlaveGotoFirst() override;
    void transportControlSlaveGotoLast() override;
    void transportControlSlaveGotoIndex(uint64_t slide) override;
    // Sound is not offered: both only log and announce.
    void transportControlSlaveToggleSound() override;
    void transportControlSlaveEnableSound(bool enable) override;
    bool transportControlSlaveCanGotoPrev() override;
    bool transportControlSlaveCanGotoNext() override;
    bool transportControlSlaveCanGotoFirst() override { return transportControlSlaveCanGotoPrev(); }
    bool transportControlSlaveCanGotoLast() override { return transportControlSlaveCanGotoNext(); }
    bool transportControlSlaveCanMute() override { return false; }
    bool transportControlSlaveSupportsSound() override { return false; }
    uint64_t transportControlSlaveIndex() override;
    uint64_t transportControlSlaveCount() override;

    bool allowsShowToEndInternally() const noexcept override { return mAllowsShowToEndInternally; }
    void setAllowsShowToEndInternally(bool allows) override { mAllowsShowToEndInternally = allows; }
    bool playsAutomaticEvents() const noexcept override { return mPlaysAutomaticEvents; }
    void setPlaysAutomaticEvents(bool plays) override { mPlaysAutomaticEvents = plays; }
    CASWXSession* session() const noexcept { return mSession.get(); }
    SWXMovie* soundTrack() const noexcept { return mSoundtrack.get(); }
    Ref<OBObject> swxPlayerControllerDelegate() const override { return _swxPlayerControllerDelegate.lock(); }
    void setSwxPlayerControllerDelegate(OBObject* delegate) override { _swxPlayerControllerDelegate = delegate; }

    static void obRegister(OBRegistry&);

private:
    CASWXPlayerController() = default;
    int32_t state() const;
    void setState(int32_t state);
    int32_t showMode() const;
    uint64_t eventCount() const;
    void showCurrentEvent();
    void p_gotoEventIndex_skipBreadCrumb_shouldAutoPlay(uint64_t index, bool skip, bool autoPlay);
    // Sets the status to preparing, tears the current event down, steps on and shows the new one.
    bool stepOnAndShow();
    void p_handleURL(const std::string& url);
    void p_playSoundtrack();
    void stopSoundtrack();
    void p_animationEnded();
    void p_triggerNextEvent();
    void p_announceStateUpdate();

    Ref<CASWXSession> mSession;
    std::function<void()> mEndShowHandler;
    bool mAllowsShowToEndInternally = false;
    bool mPlaysAutomaticEvents = false;
    bool mQueuedTrigger = false;
    Ref<SWXMovie> mSoundtrack;
    Weak<OBObject> _swxPlayerControllerDelegate;
};
