#pragma once
// Where a legacy show stands: the current and next events of its document, the
// trail of slides the viewer left (most recent last), the playback state and the
// status of the current step; with "enableShowdeckDebugging" on, the status is
// shown as a coloured square near the show's bottom-left corner and logged.
// Main thread only.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class SWXAnimationRegistry;
class SWXDocument;
class SWXEvent;
class UXLayer;

// The session's playback status.
enum CASWXPlaybackStatus : int32_t {
    CASWXPlaybackStatusReady = 1,
    CASWXPlaybackStatusPreparing = 2,
    CASWXPlaybackStatusAnimating = 3,
    CASWXPlaybackStatusFinished = 4,
};

class CASWXSession : public OBObject {
public:
    static constexpr uint64_t noEventIndex = ~uint64_t(0);

    static Ref<CASWXSession> makeWithSWXDocument_showLayer(SWXDocument* document, UXLayer* showLayer);
    ~CASWXSession() override;

    // Tears the current event down; the next request makes it again.
    void tearDown();
    uint64_t visibleEventIndex() const;
    uint64_t nextEventIndexAfterCurrent() const;
    SWXEvent* currentEvent();
    SWXEvent* nextEvent();
    bool incrementCurrentEventIndex();
    bool decrementCurrentEventIndex();
    void setEventIndex_skipBreadCrumb(uint64_t index, bool skip);
    void setPlaybackStatus(int32_t status);
    // Places the status square one square in from the show's left edge and one above its bottom edge.
    void layoutIfNeeded();
    // The slide to go back to: the current event's with status finished, else the trail's last (taken off it).
    uint64_t previousSlideIndex();
    void resetBreadCrumbs() { mBreadCrumbTrail.clear(); }

    uint64_t currentEventIndex() const noexcept { return mCurrentEventIndex; }
    int32_t playbackState() const noexcept { return mPlaybackState; }
    void setPlaybackState(int32_t state) { mPlaybackState = state; }
    UXLayer* showLayer() const noexcept { return mShowLayer.get(); }
    ::SWXDocument* SWXDocument() const noexcept { return mSWXDocument.get(); }
    bool isDebuggingEnabled() const noexcept { return mIsDebuggingEnabled; }
    int32_t playbackStatus() const noexcept { return mPlaybackStatus; }
    const std::vector<uint64_t>& breadCrumbTrail() const noexcept { return mBreadCrumbTrail; }
    UXLayer* statusLayer() const noexcept { return mStatusLayer.get(); }
    SWXAnimationRegistry* animationRegistry() const noexcept { return mAnimationRegistry.get(); }

    static void obRegister(OBRegistry&);

private:
    CASWXSession() = default;
    uint64_t slideOf(uint64_t eventIndex) const;
    void dropCurrentEvent();

    Ref<::SWXDocument> mSWXDocument;
    Ref<UXLayer> mShowLayer;
    Ref<UXLayer> mStatusLayer;
    int32_t mPlaybackState = 1;
    int32_t mPlaybackStatus = 0;
    uint64_t mCurrentEventIndex = 0;
    Ref<SWXEvent> mCurrentEvent;
    Ref<SWXEvent> mNextEvent;
    bool mIsDebuggingEnabled = false;
    std::vector<uint64_t> mBreadCrumbTrail;
    Ref<SWXAnimationRegistry> mAnimationRegistry;
};
