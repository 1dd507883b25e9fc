#pragma once
// Where a newer-format show stands: its slides in the document's order, the
// current and previous slide, the background soundtrack, the show layer and the
// animation registry. It answers texture questions for the current slide.
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class GFImage;
class SWXMovie;
class SWXZinjoAnimationRegistry;
class SWXZinjoDocument;
class SWXZinjoSlide;
class UXLayer;

class SWXSession : public OBObject {
public:
    // A slide is made for each tag of the document's list.
    static Ref<SWXSession> makeWithSWXDocument_showLayer(SWXZinjoDocument* document, UXLayer* showLayer);
    ~SWXSession() override;

    // None outside the list.
    SWXZinjoSlide* currentSlide();
    SWXZinjoSlide* nextSlide();
    // Declined (false) at the last slide, and at the first.
    bool incrementCurrentSlideIndex();
    bool decrementCurrentSlideIndex();
    void setSlideIndex(uint64_t index);
    // Of several slides with the tag, the last wins.
    void setSlideWithSlideTag(const std::string& tag);

    void p_setupSoundtrack();
    // Replaces a soundtrack that exists with a fresh one, and starts it after the delay.
    void setupAndPlaySoundtrackAfterDelay(double seconds);
    void pauseMediaPlayback();
    void resumeMediaPlayback();
    bool hasBackgroundSoundtrack() const noexcept { return bool(mSoundtrack); }
    void pauseBackgroundSoundtrack();
    void resumeBackgroundSoundtrack();
    void stopAllAnimations();

    Ref<GFImage> GFImageForTextureName(const std::string& name);
    std::string movieNameForTextureName(const std::string& name);
    GFSize textureSizeForName(const std::string& name);

    uint64_t previousSlideIndex() const noexcept { return mPreviousSlideIndex; }
    uint64_t currentSlideIndex() const noexcept { return mCurrentSlideIndex; }
    const std::vector<Ref<SWXZinjoSlide>>& SWXSlideList() const noexcept { return mSWXSlideList; }
    UXLayer* showLayer() const noexcept { return _showLayer.get(); }
    int64_t playbackState() const noexcept { return _playbackState; }
    void setPlaybackState(int64_t state) { _playbackState = state; }
    SWXZinjoAnimationRegistry* animationRegistry() const noexcept { return _animationRegistry.get(); }
    SWXMovie* soundtrack() const noexcept { return mSoundtrack.get(); }

    static void obRegister(OBRegistry&);

private:
    SWXSession() = default;
    void moveTo(uint64_t index);
    void forgetCurrentSlide();

    std::vector<Ref<SWXZinjoSlide>> mSWXSlideList;
    SWXZinjoSlide* mCurrentSlide = nullptr;
    Ref<SWXZinjoDocument> mDocument;
    uint64_t mCurrentSlideIndex = 0;
    uint64_t mPreviousSlideIndex = 0;
    Ref<SWXMovie> mSoundtrack;
    int64_t _playbackState = 1;
    Ref<UXLayer> _showLayer;
    Ref<SWXZinjoAnimationRegistry> _animationRegistry;
};
