#pragma once
// One slide of a newer-format show while it runs: its events (made from the
// slide file when needed, at most the current, the next and a hyperlink's
// transition at a time), the index of the current one, its assets' images
// (PDF pages drawn once per visit, at most maximumImageSide pixels a side) and
// the movies its effects start, by object identifier. Asset and movie paths are
// taken only as regular files inside the bundle folder. Main thread only.

#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GFImage;
class OBRegistry;
class OBURL;
class SWXZinjoEvent;

class SWXZinjoSlide : public OBObject {
public:
    // A page bitmap larger than this a side is scaled down, its aspect kept.
    static constexpr double maximumImageSide = 4096;
    // The most the images of one visit may hold; assets past it are not drawn (a real slide needs a small share).
    static constexpr uint64_t maximumImageBytesPerVisit = uint64_t(512) << 20;

    // "initWithSlideDictionary:slideTag:baseResourcePath:"; a slide file that is not an object is an empty slide.
    static Ref<SWXZinjoSlide> makeWithSlideDictionary_slideTag_baseResourcePath(OBValue slideDictionary, std::string slideTag,
                                                                              std::string baseResourcePath);
    ~SWXZinjoSlide() override;

    // Leaves the slide: drops its events and images, stops and forgets its movies.
    void teardown();
    uint64_t eventCount() const noexcept { return mEventCount; }
    // Starts the slide from its first event, rendered into the session's show layer.
    void renderSlideWithSession(OBObject* session);
    void renderHyperLinkedSlideWithSlideTag_withSession(const std::string& slideTag, OBObject* session);
    void animateSlideWithSession(OBObject* session);
    void renderCurrentEventWithSession(OBObject* session);
    SWXZinjoEvent* currentEvent();
    // None when the current event is the last.
    SWXZinjoEvent* nextEvent();
    bool incrementCurrentEventIndex();
    bool decrementCurrentEventIndex();

    GFSize textureSizeForName(const std::string& name) const;
    // The asset's PDF page as an image, drawn once per visit; none when the asset, its file or its page is not there.
    Ref<GFImage> GFImageForTextureName(const std::string& name);
    std::string movieNameForTextureName(const std::string& name) const;
    // Makes the movie an effect starts and keeps it under the object identifier; none for a movie whose file is
    // not a regular file inside the bundle.
    Ref<SWXMovie> newMovieForTextureName_movieDict_withObjectID(const std::string& name, const OBValue& movieDict,
                                                                const std::string& objectID);
    Ref<SWXMovie> movieForObjectID(const std::string& objectID) const;
    void playMovieForObjectID_afterDelay(const std::string& objectID, double seconds);
    void stopMovieForObjectID(const std::string& objectID);
    void stopAllMovies();
    bool containsMovie() const noexcept { return !moviesDict.empty(); }
    void pauseMediaPlayback();
    void resumeMediaPlayback();
    // A movie's end: stopped and forgotten. One this slide no longer keeps changes nothing.
    void p_movieEndCallback(OBObject* movie);

    // The file URL of an image asset's path inside the bundle folder, or of a movie's under the slide folder.
    Ref<OBURL> p_urlForResource(const std::string& path) const;
    Ref<OBURL> p_urlForMovie(const std::string& path) const;
    const OBValue& p_texturesDictionary() const;
    const OBValue& p_eventsArray() const;
    const OBValue& p_hyperlinksArray() const;

    const std::string& slideTag() const noexcept { return mSlideTag; }
    SWXZinjoEvent* hyperLinkedEvent() const noexcept { return mHyperLinkedEvent.get(); }
    uint64_t curentEventIndex() const noexcept { return mCurrentEventIndex; }
    bool mediaPlaybackIsPaused() const noexcept { return mMediaPlaybackIsPaused; }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoSlide() = default;
    Ref<SWXZinjoEvent> eventAtIndex(uint64_t index) const;
    void dropEvent(Ref<SWXZinjoEvent>& event);
    void forgetMovies() { moviesDict.clear(); }
    void forEachMovie(void (SWXMovie::*operation)());

    std::string mSlideTag;
    std::string mBaseResourcePath;
    OBValue mDictionary;
    Ref<SWXZinjoEvent> mCurrentEvent;
    Ref<SWXZinjoEvent> mNextEvent;
    uint64_t mCurrentEventIndex = 0;
    uint64_t mEventCount = 0;
    Ref<SWXZinjoEvent> mHyperLinkedEvent;
    std::map<std::string, Ref<GFImage>> textureCache;  // a null image: the asset gave none this visit
    uint64_t textureCacheBytes = 0;
    std::vector<std::pair<std::string, Ref<SWXMovie>>> moviesDict;
    bool mMediaPlaybackIsPaused = false;
};
