#include "app/textbook/slideshows/SWXSession.h"

#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(SWXSession);

namespace {

// Sends a message the receiver answers; none otherwise.
OBValue sendIfAnswered(const OBObject* receiver, std::string_view selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    if (!receiver || !obRespondsToSelector(receiver, sel)) return {};
    return obSendBoxed(receiver, sel, args);
}

std::string stringOf(const OBValue& v) { return v.isString() ? v.stringValue() : std::string(); }

}  // namespace

Ref<SWXSession> SWXSession::makeWithSWXDocument_showLayer(OBObject* document, UXLayer* showLayer) {
    Ref<SWXSession> s = adopt(new SWXSession());
    s->initWithSWXDocument_showLayer(document, showLayer);
    return s;
}

void SWXSession::initWithSWXDocument_showLayer(OBObject* document, UXLayer* showLayer) {
    _showLayer = showLayer;
    if (showLayer) {
        showLayer->setName("showLayer");
        showLayer->setMasksToBounds(true);
    }
    mDocument = document;
    if (OBClass* registry = obClassNamed(AnimationRegistryClassName); registry && registry->hasFactory())
        _animationRegistry = registry->makeInstance();
    const OBValue slides = askDocument("slidesDictionary");
    const std::string base = stringOf(askDocument("documentPath"));
    const OBValue list = askDocument("slideList");
    if (list.isArray())
        for (const OBValue& tag : list.array()) {
            if (!tag.isString()) continue;
            if (Ref<OBObject> slide = makeSlide(slides[tag.stringValue()], tag.stringValue(), base))
                mSWXSlideList.push_back(std::move(slide));
        }
}

SWXSession::~SWXSession() {
    if (mSoundtrack) mSoundtrack->stop();
    if (_showLayer)
        while (!_showLayer->sublayers().empty()) _showLayer->sublayers().back()->removeFromSuperlayer();
}

OBValue SWXSession::askDocument(const char* selector) const { return sendIfAnswered(mDocument.get(), selector); }

// The slide class may take the dictionary as a class-level initialiser or on a plain instance.
Ref<OBObject> SWXSession::makeSlide(const OBValue& dictionary, const std::string& tag, const std::string& basePath) {
    static constexpr std::string_view init = "initWithSlideDictionary:slideTag:baseResourcePath:";
    OBClass* cls = obClassNamed(SlideClassName);
    if (!cls) return nullptr;
    const OBArray args{dictionary, OBValue(tag), OBValue(basePath)};
    if (obRespondsToSelector(cls, obSel(init))) return sendIfAnswered(cls, init, args).object();
    Ref<OBObject> slide = cls->hasFactory() ? cls->makeInstance() : nullptr;
    if (!slide || !obRespondsToSelector(slide.get(), obSel(init))) return nullptr;
    OBValue made = obSendBoxed(slide.get(), obSel(init), args);
    return made.objectPointer() ? made.object() : slide;
}

// Slides.

OBObject* SWXSession::currentSlide() {
    if (!mCurrentSlide && mCurrentSlideIndex < mSWXSlideList.size()) mCurrentSlide = mSWXSlideList[mCurrentSlideIndex].get();
    return mCurrentSlide;
}

OBObject* SWXSession::nextSlide() {
    return mCurrentSlideIndex + 1 < mSWXSlideList.size() ? mSWXSlideList[mCurrentSlideIndex + 1].get() : nullptr;
}

void SWXSession::forgetCurrentSlide() {
    if (mCurrentSlide) sendIfAnswered(mCurrentSlide, "teardown");
    mCurrentSlide = nullptr;
}

void SWXSession::moveTo(uint64_t index) {
    mPreviousSlideIndex = mCurrentSlideIndex;
    forgetCurrentSlide();
    mCurrentSlideIndex = index;
}

bool SWXSession::incrementCurrentSlideIndex() {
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
    for (size_t i = 0; i < mSWXSlideList.size(); ++i)
        if (stringOf(sendIfAnswered(mSWXSlideList[i].get(), "slideTag")) == tag) moveTo(i);
}

// The soundtrack. The document gives only a path it checked lies inside the show.

void SWXSession::p_setupSoundtrack() {
    const std::string path = stringOf(askDocument("soundtrackPath"));
    if (path.empty()) return;
    if (mSoundtrack) mSoundtrack->stop();
    const bool loops = askDocument("soundtrackMode").longLongValue() == 1;
    mSoundtrack = SWXMovie::makeWithURL_looping_volume_name_audioOnly(OBURL::fileURLWithPath_isDirectory(path, false),
                                                                      loops ? "looping" : "none",
                                                                      askDocument("soundtrackVolume").doubleValue(), path, true);
}

void SWXSession::setupAndPlaySoundtrackAfterDelay(double seconds) {
    if (stringOf(askDocument("soundtrackPath")).empty()) return;
    p_setupSoundtrack();
    if (mSoundtrack && !mSoundtrack->isPlaying()) mSoundtrack->playAfterDelay(seconds);
}

void SWXSession::pauseMediaPlayback() {
    pauseBackgroundSoundtrack();
    sendIfAnswered(currentSlide(), "pauseMediaPlayback");
}

void SWXSession::resumeMediaPlayback() {
    resumeBackgroundSoundtrack();
    sendIfAnswered(currentSlide(), "resumeMediaPlayback");
}

void SWXSession::pauseBackgroundSoundtrack() {
    if (mSoundtrack) mSoundtrack->pause();
}

void SWXSession::resumeBackgroundSoundtrack() {
    if (mSoundtrack) mSoundtrack->resume();
}

void SWXSession::stopAllAnimations() {
    if (mSoundtrack) mSoundtrack->stop();
    mSoundtrack = nullptr;
    forgetCurrentSlide();
}

// Textures of the current slide.

Ref<GFImage> SWXSession::GFImageForTextureName(const std::string& name) {
    return sendIfAnswered(currentSlide(), "GFImageForTextureName:", {OBValue(name)}).objectAs<GFImage>();
}

std::string SWXSession::movieNameForTextureName(const std::string& name) {
    return stringOf(sendIfAnswered(currentSlide(), "movieNameForTextureName:", {OBValue(name)}));
}

GFSize SWXSession::textureSizeForName(const std::string& name) {
    const OBValue size = sendIfAnswered(currentSlide(), "textureSizeForName:", {OBValue(name)});
    return size.isNull() ? GFSize{0, 0} : obUnbox<GFSize>(size);
}

void SWXSession::obRegister(OBRegistry& r) {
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
