/*
 * Answers the legacy player's questions from the parsed JSON dictionary, which is kept whole and
 * looked up again on most calls. Creation derives the counts, the looping flag and the table of
 * first events per slide, and the index lookups then work on that table alone. A texture name
 * leads to its record, the record to a relative path, and the path through the bundle check to a
 * file URL from which an image source or movie is made. A missing key or refused path yields zero,
 * null or an empty value along the way, except that a movie is still made without a URL.
 */
#include "app/textbook/slideshows/SWXDocument.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXEvent.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/draw/GFImageSource.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWXDocument);

namespace {

// Anything but an array counts as 0, so loops and index checks built on this need no type test of
// their own.
size_t countOf(const OBValue& v) { return v.isArray() ? v.array().size() : 0; }

}  // namespace

Ref<SWXDocument> SWXDocument::makeWithSWXBundle_swxDictionary(OBBundle* bundle, OBValue dictionary) {
    Ref<SWXDocument> d = adopt(new SWXDocument());
    d->mSWXBundle = bundle;
    // Storing an empty dictionary in place of any other value lets the code below and showSize
    // call dictionary() without checking the type again.
    d->mSWXDictionary = dictionary.isDictionary() ? std::move(dictionary) : OBValue(OBDictionary());
    const OBValue& top = d->mSWXDictionary;
    const int32_t slides = top["slideCount"].intValue();
    // The sign is tested before the cast because a negative count would turn into a huge unsigned
    // one. A count of -4 gives 0 and 250000 gives 100000, which also bounds the table allocated
    // next.
    d->mSlideCount = slides <= 0 ? 0 : std::min<uint64_t>(uint64_t(slides), maximumSlideCount);
    d->mSlidesEventMap.assign(d->mSlideCount, 0);
    // Events count only when the "pageCount" key is present; its value is not read. This has to
    // come before the loop below, which checks first events against mEventCount.
    if (top.dictionary().contains("pageCount")) d->mEventCount = countOf(d->p_eventsArray());
    const OBValue& navigator = top["navigatorEvents"];
    // Stops at the shorter of the navigator and the slide count; slides it does not reach keep the
    // 0 from the fill above. With 4 slides, 5 events and entries 0, -1, 5, 3 the table becomes 0,
    // 0, 0, 3.
    for (size_t i = 0; i < countOf(navigator) && i < d->mSlideCount; ++i) {
        const int32_t first = navigator[i]["eventIndex"].intValue();
        d->mSlidesEventMap[i] = first >= 0 && uint64_t(first) < d->mEventCount ? uint64_t(first) : 0;
    }
    d->mIsLooping = top["loopSlideshow"].boolValue();
    return d;
}

GFSize SWXDocument::showSize() const {
    const OBDictionary& top = mSWXDictionary.dictionary();
    // Both keys are needed: a width without a height gives 0 by 0.
    if (!top.contains("slideWidth") || !top.contains("slideHeight")) return {0, 0};
    return {mSWXDictionary["slideWidth"].floatValue(), mSWXDictionary["slideHeight"].floatValue()};
}

GFSize SWXDocument::textureSizeForName(const std::string& name) const {
    const OBValue& record = textureRecord(name);
    return {SWXFiniteFloat(record["width"]), SWXFiniteFloat(record["height"])};
}

Ref<OBURL> SWXDocument::p_urlForResource(const std::string& relative) const {
    if (!mSWXBundle || relative.empty()) return nullptr;
    const std::optional<std::string> file = SWXBundleFilePath(mSWXBundle->bundlePath(), relative);
    return file ? OBURL::fileURLWithPath(*file) : nullptr;
}

GFImage* SWXDocument::thumbnailImage() {
    // A failed decode leaves the member null, so the next call tries again. The document keeps
    // ownership of the returned image.
    if (!mThumbnailImage) mThumbnailImage = newImageForTextureName("thumbnail");
    return mThumbnailImage.get();
}

Ref<GFImage> SWXDocument::newImageForTextureName(const std::string& name) const {
    Ref<GFImageSource> source = newImageSourceForTextureName(name);
    if (!source) return nullptr;
    OBDictionary options;
    options.set(std::string(GFImageSourceCreateThumbnailWithTransform), OBValue(true));
    options.set(std::string(GFImageSourceThumbnailMaxPixelSize), OBValue(int64_t(texturePixelSideForName(name))));
    return source->createThumbnailAtIndex(0, options);
}

size_t SWXDocument::texturePixelSideForName(const std::string& name) const {
    const GFSize texture = textureSizeForName(name), show = showSize();
    double side = std::max(double(texture.width), double(texture.height));
    const double showSide = std::max(double(show.width), double(show.height));
    // The show's side caps the texture's only when it is finite and positive, since showSize
    // passes its numbers on without the check the texture sizes get. A 4000 by 3000 texture in a
    // 1024 by 768 show is cut to 1024, which a screen scale of 2 makes 2048 pixels before the
    // clamp.
    if (std::isfinite(showSide) && showSide > 0 && !(side <= showSide)) side = showSide;
    // A texture without a recorded size arrives here with side 0, which the cap above leaves
    // alone, and takes the longer side of the screen instead.
    if (!std::isfinite(side) || side <= 0) {
        const GFSize screen = UXScreen::mainScreen()->bounds().size;
        side = std::max(screen.width, screen.height);
    }
    side = std::ceil(side * UXScreen::mainScreen()->scale());
    // The lower bound keeps a tiny texture at one pixel or more, and the upper one holds the
    // decode to the image limit.
    return size_t(std::clamp(side, 1.0, double(GFImageMaximumPixelSide)));
}

Ref<GFImageSource> SWXDocument::newImageSourceForTextureName(const std::string& name) const {
    const OBValue& url = textureRecord(name)["url"];
    Ref<OBURL> file = url.isString() ? p_urlForResource(url.stringValue()) : nullptr;
    return file ? GFImageSource::makeWithPath(file->path()) : nullptr;
}

std::string SWXDocument::movieURLForTextureName(const std::string& name) const {
    const OBValue& url = textureRecord(name)["movieUrl"];
    return url.isString() ? url.stringValue() : std::string();
}

Ref<SWXMovie> SWXDocument::newMovieForTextureName(const std::string& name) const {
    const OBValue& record = textureRecord(name);
    const OBValue& volume = record["movieVolume"];
    // A record without a numeric volume plays at full volume; a number is held to 0 through 1, so
    // 1.7 becomes 1 and -0.5 becomes 0.
    const double v = volume.isNumber() ? std::clamp(double(SWXFiniteFloat(volume)), 0.0, 1.0) : 1.0;
    return SWXMovie::makeWithURL_looping_volume_name_audioOnly(p_urlForResource(movieURLForTextureName(name)),
                                                               record["movieLooping"].stringValue(), v, name, false);
}

Ref<SWXMovie> SWXDocument::newSoundtrack() const {
    const std::string name = soundtrackName();
    if (name.empty()) return nullptr;
    // Mode 1 alone repeats. The volume passed below is fixed at 1, so a "movieVolume" in the
    // soundtrack's record has no effect.
    const bool loops = mSWXDictionary["soundTrackMode"].intValue() == 1;
    return SWXMovie::makeWithURL_looping_volume_name_audioOnly(p_urlForResource(movieURLForTextureName(name)),
                                                               loops ? "looping" : "none", 1, name, true);
}

OBValue SWXDocument::eventDictAtIndex(uint64_t index) const {
    const OBValue& events = p_eventsArray();
    return index < countOf(events) ? events[size_t(index)] : OBValue();
}

Ref<SWXEvent> SWXDocument::newEventAtIndex(uint64_t index) const { return SWXEvent::makeWithDictionary(eventDictAtIndex(index)); }

uint64_t SWXDocument::eventIndexForSlideIndex(uint64_t slide) const {
    // A slide past the end gives 0, the same answer as a slide that starts at event 0, so callers
    // that must tell them apart need to check slideCount first.
    return slide < mSlideCount ? mSlidesEventMap[size_t(slide)] : 0;
}

uint64_t SWXDocument::slideIndexForEventIndex(uint64_t event) const {
    // Searches from the last slide back for one that starts at or before the event. With starts 0,
    // 3, 7, event 5 passes over slide 2 and stops at slide 1. Slide 0 is not tested, being the
    // answer when nothing else fits, and the loop condition also ends at once for a show without
    // slides. Where slides share a start, the later one wins.
    for (uint64_t s = mSlideCount; s-- > 1;)
        if (mSlidesEventMap[size_t(s)] <= event) return s;
    return 0;
}

uint64_t SWXDocument::eventIndexForPreviousSlideGivenEventIndex(uint64_t event) const {
    // The same search, answering with the start of the slide before the one found: with starts 0,
    // 3, 7, event 8 lies on slide 2 and gives 3. An event on the first slide has no slide before
    // it and comes back unchanged, so event 2 gives 2.
    for (uint64_t s = mSlideCount; s-- > 1;)
        if (mSlidesEventMap[size_t(s)] <= event) return mSlidesEventMap[size_t(s - 1)];
    return event;
}

int32_t SWXDocument::showMode() const { return mSWXDictionary["showMode"].intValue(); }

std::string SWXDocument::soundtrackName() const {
    const OBValue& media = mSWXDictionary["soundTrackMedia"];
    // Only the first entry of the list is used.
    return countOf(media) ? media[0].stringValue() : std::string();
}

void SWXDocument::obRegister(OBRegistry& r) {
    r.def<SWXDocument, OBObject>("SWXDocument")
        .adopts(SWXDocumentProtocolName)
        .exposed("showSize", &SWXDocument::showSize)
        .exposed("textureSizeForName:", &SWXDocument::textureSizeForName)
        .exposed("thumbnailImage", &SWXDocument::thumbnailImage)
        .exposed("newImageForTextureName:", &SWXDocument::newImageForTextureName)
        .exposed("newImageSourceForTextureName:", &SWXDocument::newImageSourceForTextureName)
        .exposed("movieURLForTextureName:", &SWXDocument::movieURLForTextureName)
        .exposed("newMovieForTextureName:", &SWXDocument::newMovieForTextureName)
        .exposed("newSoundtrack", &SWXDocument::newSoundtrack)
        .exposed("eventDictAtIndex:", &SWXDocument::eventDictAtIndex)
        .exposed("newEventAtIndex:", &SWXDocument::newEventAtIndex)
        .exposed("eventIndexForSlideIndex:", &SWXDocument::eventIndexForSlideIndex)
        .exposed("slideIndexForEventIndex:", &SWXDocument::slideIndexForEventIndex)
        .exposed("eventIndexForPreviousSlideGivenEventIndex:", &SWXDocument::eventIndexForPreviousSlideGivenEventIndex)
        .exposed("soundtrackName", &SWXDocument::soundtrackName)
        .exposed("showMode", &SWXDocument::showMode)
        .exposed("isLegacy", &SWXDocument::isLegacy)
        .exposed("setIsLegacy:", &SWXDocument::setIsLegacy)
        .exposed("eventCount", &SWXDocument::eventCount)
        .exposed("slideCount", &SWXDocument::slideCount)
        .exposed("isLooping", &SWXDocument::isLooping)
        .factory({});
}
