/*
 * Builds one slide object per tag of the document and walks through them by index. The list owns
 * the slides; the current one is looked up on first request and kept as a plain pointer until a
 * move or a stop tears it down. Moves that pass their check go through moveTo, which keeps the
 * previous index and the teardown in step. Texture questions are handed to the current slide and
 * get an empty answer without one. The soundtrack runs beside the slides and survives moves
 * between them.
 */
#include "app/textbook/slideshows/SWXSession.h"

#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(SWXSession);

Ref<SWXSession> SWXSession::makeWithSWXDocument_showLayer(SWXZinjoDocument* document, UXLayer* showLayer) {
    Ref<SWXSession> s = adopt(new SWXSession());
    s->_showLayer = showLayer;
    if (showLayer) {
        showLayer->setName("showLayer");
        showLayer->setMasksToBounds(true);
    }
    s->mDocument = document;
    s->_animationRegistry = SWXZinjoAnimationRegistry::make();
    // Without a document the session still has its layer and registry, but its slide list is
    // empty, so currentSlide() gives null.
    if (!document) return s;
    const OBValue slides = document->slidesDictionary();
    const std::string base = document->documentPath();
    for (const std::string& tag : document->slideList())
        s->mSWXSlideList.push_back(SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(slides[tag], tag, base));
    return s;
}

// Other holders may keep the movie or the layer alive, so dropping the references is not enough:
// the sound is stopped and the layer emptied here. Each removal shortens the sublayer list, which
// ends the loop.
SWXSession::~SWXSession() {
    if (mSoundtrack) mSoundtrack->stop();
    if (_showLayer)
        while (!_showLayer->sublayers().empty()) _showLayer->sublayers().back()->removeFromSuperlayer();
}

// Slides.

SWXZinjoSlide* SWXSession::currentSlide() {
    // The pointer also marks that the slide was used: forgetCurrentSlide() tears down a slide just
    // when it was fetched here. An index past the list, as with an empty show, leaves it null.
    if (!mCurrentSlide && mCurrentSlideIndex < mSWXSlideList.size()) mCurrentSlide = mSWXSlideList[mCurrentSlideIndex].get();
    return mCurrentSlide;
}

SWXZinjoSlide* SWXSession::nextSlide() {
    return mCurrentSlideIndex + 1 < mSWXSlideList.size() ? mSWXSlideList[mCurrentSlideIndex + 1].get() : nullptr;
}

void SWXSession::forgetCurrentSlide() {
    if (mCurrentSlide) mCurrentSlide->teardown();
    mCurrentSlide = nullptr;
}

void SWXSession::moveTo(uint64_t index) {
    // The old index is saved before it is overwritten. A move to the index already held tears the
    // slide down too, and previous and current then become equal.
    mPreviousSlideIndex = mCurrentSlideIndex;
    forgetCurrentSlide();
    mCurrentSlideIndex = index;
}

bool SWXSession::incrementCurrentSlideIndex() {
    // Adding to the index instead of subtracting from the size keeps an empty list right: 0 + 1 >=
    // 0 declines, while size() - 1 would wrap to a huge unsigned number.
    if (mCurrentSlideIndex + 1 >= mSWXSlideList.size()) return false;
    moveTo(mCurrentSlideIndex + 1);
    return true;
}

bool SWXSession::decrementCurrentSlideIndex() {
    if (mCurrentSlideIndex == 0) return false;
    moveTo(mCurrentSlideIndex - 1);
    return true;
}

void SWXSession::setSlideIndex(uint64_t index) {
    if (index >= mSWXSlideList.size()) return;
    moveTo(index);
}

void SWXSession::setSlideWithSlideTag(const std::string& tag) {
    // The scan goes on after a match. With tags a, b, a and index 1 current, the tag a moves to 0
    // and then to 2, so the previous index ends as 0. An unknown tag moves nothing.
    for (size_t i = 0; i < mSWXSlideList.size(); ++i)
        if (mSWXSlideList[i]->slideTag() == tag) moveTo(i);
}

// The soundtrack. The document gives only a path it checked lies inside the show.

void SWXSession::p_setupSoundtrack() {
    const std::string path = mDocument ? mDocument->soundtrackPath() : std::string();
    if (path.empty()) return;
    // Assigning a new movie drops just this reference, so the old one is stopped first or it could
    // play on.
    if (mSoundtrack) mSoundtrack->stop();
    // Mode 1 asks for looping, other values for none.
    const bool loops = mDocument->soundtrackMode() == 1;
    mSoundtrack = SWXMovie::makeWithURL_looping_volume_name_audioOnly(OBURL::fileURLWithPath_isDirectory(path, false),
                                                                      loops ? "looping" : "none",
                                                                      mDocument->soundtrackVolume(), path, true);
}

void SWXSession::setupAndPlaySoundtrackAfterDelay(double seconds) {
    // Checked here as well, because p_setupSoundtrack() returns quietly without a path and would
    // leave an earlier soundtrack to be started again.
    if (!mDocument || mDocument->soundtrackPath().empty()) return;
    p_setupSoundtrack();
    if (mSoundtrack && !mSoundtrack->isPlaying()) mSoundtrack->playAfterDelay(seconds);
}

void SWXSession::pauseMediaPlayback() {
    pauseBackgroundSoundtrack();
    if (SWXZinjoSlide* slide = currentSlide()) slide->pauseMediaPlayback();
}

void SWXSession::resumeMediaPlayback() {
    resumeBackgroundSoundtrack();
    if (SWXZinjoSlide* slide = currentSlide()) slide->resumeMediaPlayback();
}

void SWXSession::pauseBackgroundSoundtrack() {
    if (mSoundtrack) mSoundtrack->pause();
}

void SWXSession::resumeBackgroundSoundtrack() {
    if (mSoundtrack) mSoundtrack->resume();
}

void SWXSession::stopAllAnimations() {
    if (mSoundtrack) mSoundtrack->stop();
    // Dropping the movie makes hasBackgroundSoundtrack() false. The slide index stays, so the next
    // currentSlide() fetches the same slide again.
    mSoundtrack = nullptr;
    forgetCurrentSlide();
}

// Textures of the current slide.

Ref<GFImage> SWXSession::GFImageForTextureName(const std::string& name) {
    SWXZinjoSlide* slide = currentSlide();
    return slide ? slide->GFImageForTextureName(name) : nullptr;
}

std::string SWXSession::movieNameForTextureName(const std::string& name) {
    SWXZinjoSlide* slide = currentSlide();
    return slide ? slide->movieNameForTextureName(name) : std::string();
}

GFSize SWXSession::textureSizeForName(const std::string& name) {
    SWXZinjoSlide* slide = currentSlide();
    return slide ? slide->textureSizeForName(name) : GFSize{0, 0};
}

void SWXSession::obRegister(OBRegistry& r) {
    // The factory is null; a session is made through the class method registered under the init
    // name.
    r.def<SWXSession, OBObject>("SWXSession")
        .factory(nullptr)
        .ivar("mSWXSlideList", &SWXSession::mSWXSlideList)
        .ivar("mDocument", &SWXSession::mDocument)
        .ivar("mCurrentSlideIndex", &SWXSession::mCurrentSlideIndex)
        .ivar("mPreviousSlideIndex", &SWXSession::mPreviousSlideIndex)
        .ivar("mSoundtrack", &SWXSession::mSoundtrack)
        .ivar("_playbackState", &SWXSession::_playbackState)
        .ivar("_showLayer", &SWXSession::_showLayer)
        .ivar("_animationRegistry", &SWXSession::_animationRegistry)
        .classMethod("initWithSWXDocument:showLayer:", &SWXSession::makeWithSWXDocument_showLayer)
        .exposed("currentSlide", &SWXSession::currentSlide)
        .exposed("nextSlide", &SWXSession::nextSlide)
        .exposed("incrementCurrentSlideIndex", &SWXSession::incrementCurrentSlideIndex)
        .exposed("decrementCurrentSlideIndex", &SWXSession::decrementCurrentSlideIndex)
        .exposed("setSlideIndex:", &SWXSession::setSlideIndex)
        .exposed("setSlideWithSlideTag:", &SWXSession::setSlideWithSlideTag)
        .exposed("p_setupSoundtrack", &SWXSession::p_setupSoundtrack)
        .exposed("setupAndPlaySoundtrackAfterDelay:", &SWXSession::setupAndPlaySoundtrackAfterDelay)
        .exposed("pauseMediaPlayback", &SWXSession::pauseMediaPlayback)
        .exposed("resumeMediaPlayback", &SWXSession::resumeMediaPlayback)
        .exposed("hasBackgroundSoundtrack", &SWXSession::hasBackgroundSoundtrack)
        .exposed("pauseBackgroundSoundtrack", &SWXSession::pauseBackgroundSoundtrack)
        .exposed("resumeBackgroundSoundtrack", &SWXSession::resumeBackgroundSoundtrack)
        .exposed("stopAllAnimations", &SWXSession::stopAllAnimations)
        .exposed("GFImageForTextureName:", &SWXSession::GFImageForTextureName)
        .exposed("movieNameForTextureName:", &SWXSession::movieNameForTextureName)
        .exposed("textureSizeForName:", &SWXSession::textureSizeForName)
        .exposed("previousSlideIndex", &SWXSession::previousSlideIndex)
        .exposed("currentSlideIndex", &SWXSession::currentSlideIndex)
        .exposed("showLayer", &SWXSession::showLayer)
        .property("playbackState", &SWXSession::playbackState, &SWXSession::setPlaybackState)
        .exposed("animationRegistry", &SWXSession::animationRegistry);
}
