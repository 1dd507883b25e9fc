/*
 * Runs one slide: an index into the slide dictionary's events is the main state, and event objects
 * are built from it on demand, so rendering, animating and stepping all go through currentEvent().
 * Moving the index drops the built events, because both were made for the old position. Images are
 * drawn from PDF pages on request and kept by asset name, with a running byte total, until
 * teardown(). Movies are kept under object identifiers; they leave that list when stopped, when
 * their end is reported through a callback, or together when the slide restarts, reaches its last
 * event or is torn down.
 */
#include "app/textbook/slideshows/SWXZinjoSlide.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWXZinjoSlide);

namespace {

// The page's crop box in whole pixels, held to the largest side with its aspect kept.
std::pair<size_t, size_t> bitmapSize(GFRect crop) {
    const double w = std::trunc(crop.size.width), h = std::trunc(crop.size.height);
    // Negated comparisons refuse a NaN side as well as one under a pixel. The zero width is the
    // sign pageImage() tests for.
    if (!(w >= 1) || !(h >= 1)) return {0, 0};
    // A 10000 by 5000 page gets the scale 0.4096 and becomes 4096 by 2048. The lower bound of 1
    // keeps a very thin page, say 10000 by 1, from losing its short side.
    const double scale = std::min(1.0, SWXZinjoSlide::maximumImageSide / std::max(w, h));
    return {size_t(std::max(1.0, std::floor(w * scale))), size_t(std::max(1.0, std::floor(h * scale)))};
}

// Each early return gives null, which the caller stores as the asset's result. The page index
// counts from zero.
Ref<GFImage> pageImage(const std::string& path, int64_t pageIndex, uint64_t bytesLeft) {
    Ref<GFPDFDocument> document = GFPDFDocument::makeWithPath(path);
    if (!document || pageIndex < 0 || pageIndex >= document->pageCount()) return nullptr;
    Ref<GFPDFPage> page = document->pageAtIndex(pageIndex);
    if (!page) return nullptr;
    const GFRect crop = page->boxRect(GFPDFBox::Crop);
    if (GFRectIsNull(crop)) return nullptr;
    const auto [width, height] = bitmapSize(crop);
    // Tested at four bytes a pixel before the bitmap is made, so an image over the budget costs no
    // memory. A 4096 by 4096 page needs 64 MiB, an eighth of a visit's share.
    if (!width || uint64_t(width) * height * 4 > bytesLeft) return nullptr;
    Ref<GFContext> context = GFContext::makeBitmap(width, height);
    if (!context) return nullptr;
    context->setInterpolationQuality(GFInterpolationQuality::High);
    const GFRect into{{0, 0}, {GFFloat(width), GFFloat(height)}};
    if (!GFPDFViewPage::make(nullptr, page)->drawWithBox_inRect_toContext(GFPDFBox::Crop, into, context.get())) return nullptr;
    return context->makeImage();
}

}  // namespace

// Defined here because the header only declares the event and image classes, while releasing the
// references to them needs the full types.
SWXZinjoSlide::~SWXZinjoSlide() = default;

Ref<SWXZinjoSlide> SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(OBValue slideDictionary, std::string slideTag,
                                                                                  std::string baseResourcePath) {
    Ref<SWXZinjoSlide> s = adopt(new SWXZinjoSlide());
    s->mSlideTag = std::move(slideTag);
    s->mBaseResourcePath = std::move(baseResourcePath);
    s->mDictionary = slideDictionary.isDictionary() ? std::move(slideDictionary) : OBValue();
    // Counted only after the dictionary is stored, since p_eventsArray() reads it from there. A
    // null dictionary gives a count of zero.
    s->mEventCount = s->p_eventsArray().array().size();
    return s;
}

// --- Paths --------------------------------------------------------------------------------------------

Ref<OBURL> SWXZinjoSlide::p_urlForResource(const std::string& path) const {
    const std::optional<std::string> file = SWXBundleFilePath(mBaseResourcePath, path);
    return file ? OBURL::fileURLWithPath(*file) : nullptr;
}

Ref<OBURL> SWXZinjoSlide::p_urlForMovie(const std::string& path) const {
    // These must be refused before the slide tag is put in front: "/clip.m4v" would turn into
    // "s1//clip.m4v" and pass as a relative path, and an empty path would name the slide folder
    // itself.
    if (path.empty() || path.front() == '/') return nullptr;
    // Resolved from the bundle folder, not the slide's, so "../media/shared.m4v" on slide s1 may
    // reach a sibling folder as long as it stays in the bundle.
    const std::optional<std::string> file = SWXBundleFilePath(mBaseResourcePath, mSlideTag + "/" + path);
    return file ? OBURL::fileURLWithPath(*file) : nullptr;
}

const OBValue& SWXZinjoSlide::p_texturesDictionary() const { return mDictionary["assets"]; }
const OBValue& SWXZinjoSlide::p_eventsArray() const { return SWXArrayOrNull(mDictionary["events"]); }
const OBValue& SWXZinjoSlide::p_hyperlinksArray() const {
    return SWXArrayOrNull(p_eventsArray()[size_t(mCurrentEventIndex)]["hyperlinks"]);
}

// --- Events -------------------------------------------------------------------------------------------

Ref<SWXZinjoEvent> SWXZinjoSlide::eventAtIndex(uint64_t index) const {
    // Covers both edges for the callers: index 0 of an empty slide, and current index + 1 when the
    // current event is the last.
    if (index >= mEventCount) return nullptr;
    return SWXZinjoEvent::makeWithDictionary(p_eventsArray()[size_t(index)]);
}

// Tears the event down before releasing it, because another holder could keep the object alive.
// The member is left null, which is what makes currentEvent() or nextEvent() build a fresh one.
void SWXZinjoSlide::dropEvent(Ref<SWXZinjoEvent>& event) {
    if (event) event->tearDown();
    event = nullptr;
}

// The pointer is borrowed from the slide's own reference, so it should not be kept across a step,
// a restart or teardown().
SWXZinjoEvent* SWXZinjoSlide::currentEvent() {
    if (!mCurrentEvent) mCurrentEvent = eventAtIndex(mCurrentEventIndex);
    return mCurrentEvent.get();
}

SWXZinjoEvent* SWXZinjoSlide::nextEvent() {
    if (!mNextEvent) mNextEvent = eventAtIndex(mCurrentEventIndex + 1);
    return mNextEvent.get();
}

bool SWXZinjoSlide::incrementCurrentEventIndex() {
    // Written as an addition, since mEventCount - 1 would wrap round for an empty slide. With
    // three events the index goes 0, 1, 2, and the next call answers false with nothing changed.
    if (mCurrentEventIndex + 1 >= mEventCount) return false;
    ++mCurrentEventIndex;
    dropEvent(mCurrentEvent);
    // True on arrival at the last event: with three events when the index becomes 2, with two at
    // the first step.
    if (mCurrentEventIndex + 1 == mEventCount) stopAllMovies();
    dropEvent(mNextEvent);
    return true;
}

bool SWXZinjoSlide::decrementCurrentEventIndex() {
    if (mCurrentEventIndex == 0) return false;
    --mCurrentEventIndex;
    dropEvent(mCurrentEvent);
    // This one was built for the old index + 1, so it is stale as well. Movies are left alone when
    // stepping back.
    dropEvent(mNextEvent);
    return true;
}

void SWXZinjoSlide::renderSlideWithSession(OBObject* session) {
    // The index is reset before the final call, which builds whatever event it points at. Images
    // stay cached, so a restart in the same visit does not draw them again.
    mCurrentEventIndex = 0;
    dropEvent(mCurrentEvent);
    dropEvent(mNextEvent);
    mHyperLinkedEvent = nullptr;
    // Forgotten but not stopped: a movie held elsewhere plays on, and its end later matches no
    // entry in p_movieEndCallback().
    forgetMovies();
    renderCurrentEventWithSession(session);
}

void SWXZinjoSlide::renderCurrentEventWithSession(OBObject* session) {
    if (SWXZinjoEvent* event = currentEvent()) event->renderEventWithSession(session);
}

void SWXZinjoSlide::animateSlideWithSession(OBObject* session) {
    if (SWXZinjoEvent* event = currentEvent()) event->animateWithSession(session);
}

void SWXZinjoSlide::renderHyperLinkedSlideWithSlideTag_withSession(const std::string& slideTag, OBObject* session) {
    // Only the current event's links are searched. The loop goes on after a match, so if two links
    // carry the tag, both transitions are rendered and the later one is kept.
    for (const OBValue& link : p_hyperlinksArray().array()) {
        const OBValue* transition = link["events"].dictionary().find(slideTag);
        if (!transition) continue;
        mHyperLinkedEvent = SWXZinjoEvent::makeWithDictionary(*transition);
        mHyperLinkedEvent->renderEventWithSession(session);
    }
}

void SWXZinjoSlide::teardown() {
    mCurrentEventIndex = 0;
    mEventCount = p_eventsArray().array().size();
    textureCache.clear();
    // Cleared together with the cache, or the next visit would begin with part of its budget
    // already spent.
    textureCacheBytes = 0;
    dropEvent(mCurrentEvent);
    dropEvent(mNextEvent);
    mHyperLinkedEvent = nullptr;
    stopAllMovies();
}

// --- Assets -------------------------------------------------------------------------------------------

GFSize SWXZinjoSlide::textureSizeForName(const std::string& name) const {
    // The size the asset declares, read without opening the PDF; it may differ from the drawn
    // bitmap's.
    const OBValue& asset = p_texturesDictionary()[name];
    return {SWXFiniteFloat(asset["width"]), SWXFiniteFloat(asset["height"])};
}

Ref<GFImage> SWXZinjoSlide::GFImageForTextureName(const std::string& name) {
    if (name.empty()) return nullptr;
    // A stored null is a hit too, so a missing or undrawable asset is not tried again on every
    // render, only after teardown().
    if (auto cached = textureCache.find(name); cached != textureCache.end()) return cached->second;
    const OBValue& asset = p_texturesDictionary()[name];
    Ref<GFImage> image;
    if (Ref<OBURL> url = p_urlForResource(asset["url"].string())) {
        const OBValue& index = asset["index"];
        // Guarded because the subtraction is unsigned. The total is charged by real row bytes,
        // which padding can make larger than the four bytes a pixel tested beforehand, so it can
        // pass the limit.
        const uint64_t left = textureCacheBytes < maximumImageBytesPerVisit ? maximumImageBytesPerVisit - textureCacheBytes : 0;
        // An asset with no numeric index means the first page.
        image = pageImage(url->path(), index.isNumber() ? index.longLongValue() : 0, left);
    }
    if (image) textureCacheBytes += uint64_t(image->bytesPerRow()) * image->height();
    textureCache[name] = image;
    return image;
}

std::string SWXZinjoSlide::movieNameForTextureName(const std::string& name) const {
    return p_texturesDictionary()[name]["movie"].string();
}

// --- Movies -------------------------------------------------------------------------------------------

Ref<SWXMovie> SWXZinjoSlide::newMovieForTextureName_movieDict_withObjectID(const std::string&, const OBValue& movieDict,
                                                                           const std::string& objectID) {
    // The asset is named by the movie dictionary, and its file by that asset's "url" in the
    // slide's own assets.
    const std::string asset = movieDict["asset"].string();
    Ref<OBURL> url = p_urlForMovie(p_texturesDictionary()[asset]["url"].string());
    if (!url) return nullptr;
    Ref<SWXMovie> movie = SWXMovie::makeWithURL_looping_volume_name_audioOnly(url, "none", SWXFiniteFloat(movieDict["volume"]), asset,
                                                                             movieDict["isAudioOnly"].boolValue());
    movie->registerForMovieEndCallback_target(OB_SEL("p_movieEndCallback:"), this);
    // One movie per identifier: a later one takes over the entry, and the earlier one's end then
    // matches nothing.
    auto kept = std::find_if(moviesDict.begin(), moviesDict.end(), [&](const auto& e) { return e.first == objectID; });
    if (kept != moviesDict.end()) kept->second = movie;
    else moviesDict.emplace_back(objectID, movie);
    return movie;
}

Ref<SWXMovie> SWXZinjoSlide::movieForObjectID(const std::string& objectID) const {
    for (const auto& [id, movie] : moviesDict)
        if (id == objectID) return movie;
    return nullptr;
}

void SWXZinjoSlide::playMovieForObjectID_afterDelay(const std::string& objectID, double seconds) {
    // A delay of -3, NaN or infinity starts the movie at once.
    if (Ref<SWXMovie> movie = movieForObjectID(objectID)) movie->playAfterDelay(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
}

void SWXZinjoSlide::stopMovieForObjectID(const std::string& objectID) {
    auto kept = std::find_if(moviesDict.begin(), moviesDict.end(), [&](const auto& e) { return e.first == objectID; });
    if (kept == moviesDict.end()) return;
    // The local reference keeps the movie alive once its entry is erased, and erasing first means
    // that a callback made during stop() finds nothing left to remove.
    Ref<SWXMovie> movie = kept->second;
    moviesDict.erase(kept);
    movie->stop();
}

void SWXZinjoSlide::forEachMovie(void (SWXMovie::*operation)()) {
    // A copy: a movie may end, and be forgotten, while it is told.
    const auto movies = moviesDict;
    for (const auto& entry : movies) (entry.second.get()->*operation)();
}

void SWXZinjoSlide::stopAllMovies() {
    // Must come first, since it walks the list that the next call empties.
    forEachMovie(&SWXMovie::stop);
    forgetMovies();
}

void SWXZinjoSlide::pauseMediaPlayback() {
    forEachMovie(&SWXMovie::pause);
    mMediaPlaybackIsPaused = true;
}

void SWXZinjoSlide::resumeMediaPlayback() {
    forEachMovie(&SWXMovie::resume);
    mMediaPlaybackIsPaused = false;
}

void SWXZinjoSlide::p_movieEndCallback(OBObject* movie) {
    // Compared by object, not by identifier: a movie that was replaced or forgotten can still
    // report its end, and must not remove the one now kept under its identifier.
    auto kept = std::find_if(moviesDict.begin(), moviesDict.end(), [&](const auto& e) { return e.second.get() == movie; });
    if (kept == moviesDict.end()) return;
    Ref<SWXMovie> ended = kept->second;
    moviesDict.erase(kept);
    ended->stop();
}

// The exposed names are strings the compiler does not check. "p_movieEndCallback:" has to stay
// equal to the selector given to each movie, and "curentEventIndex" has to keep its spelling for
// callers by name.
void SWXZinjoSlide::obRegister(OBRegistry& r) {
    using S = SWXZinjoSlide;
    r.def<S, OBObject>("SWXZinjoSlide")
        .exposed("p_urlForResource:", &S::p_urlForResource)
        .exposed("p_urlForMovie:", &S::p_urlForMovie)
        .exposed("teardown", &S::teardown)
        .exposed("eventCount", &S::eventCount)
        .exposed("renderSlideWithSession:", &S::renderSlideWithSession)
        .exposed("renderHyperLinkedSlideWithSlideTag:withSession:", &S::renderHyperLinkedSlideWithSlideTag_withSession)
        .exposed("animateSlideWithSession:", &S::animateSlideWithSession)
        .exposed("currentEvent", &S::currentEvent)
        .exposed("nextEvent", &S::nextEvent)
        .exposed("incrementCurrentEventIndex", &S::incrementCurrentEventIndex)
        .exposed("decrementCurrentEventIndex", &S::decrementCurrentEventIndex)
        .exposed("renderCurrentEventWithSession:", &S::renderCurrentEventWithSession)
        .exposed("textureSizeForName:", &S::textureSizeForName)
        .exposed("GFImageForTextureName:", &S::GFImageForTextureName)
        .exposed("movieNameForTextureName:", &S::movieNameForTextureName)
        .exposed("newMovieForTextureName:movieDict:withObjectID:", &S::newMovieForTextureName_movieDict_withObjectID)
        .exposed("movieForObjectID:", &S::movieForObjectID)
        .exposed("playMovieForObjectID:afterDelay:", &S::playMovieForObjectID_afterDelay)
        .exposed("stopMovieForObjectID:", &S::stopMovieForObjectID)
        .exposed("stopAllMovies", &S::stopAllMovies)
        .exposed("containsMovie", &S::containsMovie)
        .exposed("pauseMediaPlayback", &S::pauseMediaPlayback)
        .exposed("resumeMediaPlayback", &S::resumeMediaPlayback)
        .exposed("p_movieEndCallback:", &S::p_movieEndCallback)
        .exposed("slideTag", &S::slideTag)
        .exposed("hyperLinkedEvent", &S::hyperLinkedEvent)
        .exposed("curentEventIndex", &S::curentEventIndex)
        .exposed("mediaPlaybackIsPaused", &S::mediaPlaybackIsPaused)
        .factory({});
}
