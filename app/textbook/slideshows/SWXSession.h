#pragma once
// Where a newer-format show stands: its slides in the document's order, the
// current and previous slide, the background soundtrack, the show layer and the
// animation registry. It answers texture questions for the current slide. The
// document, its slides and the registry are reached by their names through the
// runtime, so the session depends only on their messages. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class GFImage;
class SWXMovie;
class UXLayer;

class SWXSession : public OBObject {
public:
    static constexpr std::string_view SlideClassName = "SWXZinjoSlide";
    static constexpr std::string_view AnimationRegistryClassName = "SWXZinjoAnimationRegistry";

    // The document answers slideList, slidesDictionary, documentPath and the soundtrack's path, mode and
    // volume; a slide is made for each tag of its list.
    static Ref<SWXSession> makeWithSWXDocument_showLayer(OBObject* document, UXLayer* showLayer);
    ~SWXSession() override;

    // None outside the list.
    OBObject* currentSlide();
    OBObject* nextSlide();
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
    const std::vector<Ref<OBObject>>& SWXSlideList() const noexcept { return mSWXSlideList; }
    UXLayer* showLayer() const noexcept { return _showLayer.get(); }
    int64_t playbackState() const noexcept { return _playbackState; }
    void setPlaybackState(int64_t state) { _playbackState = state; }
    OBObject* animationRegistry() const noexcept { return _animationRegistry.get(); }
    SWXMovie* soundtrack() const noexcept { return mSoundtrack.get(); }

    static void obRegister(OBRegistry&);

protected:
    SWXSession() = default;
    void initWithSWXDocument_showLayer(OBObject* document, UXLayer* showLayer);
    // A slide of the document: the slide class's, made by name.
    virtual Ref<OBObject> makeSlide(const OBValue& dictionary, const std::string& tag, const std::string& basePath);

private:
    void moveTo(uint64_t index);
    void forgetCurrentSlide();
    OBValue askDocument(const char* selector) const;

    std::vector<Ref<OBObject>> mSWXSlideList;
    OBObject* mCurrentSlide = nullptr;
    Ref<OBObject> mDocument;
    uint64_t mCurrentSlideIndex = 0;
    uint64_t mPreviousSlideIndex = 0;
    Ref<SWXMovie> mSoundtrack;
    int64_t _playbackState = 1;
    Ref<UXLayer> _showLayer;
    Ref<OBObject> _animationRegistry;
};
