#pragma once
// A legacy slide show: the parsed top-level object of its JSON document and
// what the legacy player asks of it — the event and slide counts, the map from
// slides to their first events, looping, the show mode, the events by index,
// the textures (sizes, images, the movies behind them), the soundtrack and the
// thumbnail. Every file a texture names is taken only inside the bundle folder.
// Main thread only.

#include "app/textbook/slideshows/SWXDocumentProtocol.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class GFImage;
class GFImageSource;
class OBBundle;
class OBRegistry;
class OBURL;
class SWXEvent;
class SWXMovie;

class SWXDocument : public OBObject, public SWXDocumentProtocol {
public:
    // A slide count above this reads as it.
    static constexpr uint64_t maximumSlideCount = 100000;

    // A dictionary that is not one (a failed parse) gives a show with every key missing. A negative slide
    // count is 0; a slide's first event is 0 when the navigator does not reach it or names no event of the show.
    static Ref<SWXDocument> makeWithSWXBundle_swxDictionary(OBBundle* bundle, OBValue dictionary);

    GFSize showSize() const override;
    GFSize textureSizeForName(const std::string& name) const;
    // The texture "thumbnail", decoded on the first call that succeeds and kept.
    GFImage* thumbnailImage();
    // The first image of the texture's file, decoded no larger than texturePixelSideForName; none for an
    // unknown name or a file missing or undecodable.
    Ref<GFImage> newImageForTextureName(const std::string& name) const;
    // The most pixels the longer side of a texture's picture is drawn at: the texture's size, no larger
    // than the show's, at the screen's scale. A picture is decoded at this size, whatever its own.
    size_t texturePixelSideForName(const std::string& name) const;
    Ref<GFImageSource> newImageSourceForTextureName(const std::string& name) const;
    // The record's "movieUrl" as written (empty for none): whether the texture is a movie.
    std::string movieURLForTextureName(const std::string& name) const;
    // A movie of the texture's "movieUrl"; a path outside the bundle gives a movie without a URL (it never plays).
    Ref<SWXMovie> newMovieForTextureName(const std::string& name) const;
    // The soundtrack, audio only; none when the show names none.
    Ref<SWXMovie> newSoundtrack() const;
    // The event object at the index; null past the end.
    OBValue eventDictAtIndex(uint64_t index) const;
    Ref<SWXEvent> newEventAtIndex(uint64_t index) const;
    uint64_t eventIndexForSlideIndex(uint64_t slide) const;
    uint64_t slideIndexForEventIndex(uint64_t event) const;
    // The first event of the slide before the event's; the event itself when it lies on no slide.
    uint64_t eventIndexForPreviousSlideGivenEventIndex(uint64_t event) const;
    int32_t showMode() const;
    // The texture name of the soundtrack; empty for none.
    std::string soundtrackName() const;

    uint64_t eventCount() const noexcept { return mEventCount; }
    uint64_t slideCount() const noexcept { return mSlideCount; }
    bool isLooping() const noexcept override { return mIsLooping; }
    bool isLegacy() const noexcept override { return _isLegacy; }
    void setIsLegacy(bool legacy) override { _isLegacy = legacy; }
    OBBundle* bundle() const noexcept { return mSWXBundle.get(); }

    static void obRegister(OBRegistry&);

private:
    SWXDocument() = default;
    // The file URL of a path relative to the bundle folder when it names a regular file inside it.
    Ref<OBURL> p_urlForResource(const std::string& relative) const;
    const OBValue& p_texturesDictionary() const { return mSWXDictionary["textures"]; }
    const OBValue& p_eventsArray() const { return mSWXDictionary["eventTimelines"]; }
    const OBValue& textureRecord(const std::string& name) const { return p_texturesDictionary()[name]; }

    Ref<OBBundle> mSWXBundle;
    OBValue mSWXDictionary;
    uint64_t mSlideCount = 0;
    uint64_t mEventCount = 0;
    Ref<GFImage> mThumbnailImage;
    std::vector<uint64_t> mSlidesEventMap;
    bool mIsLooping = false;
    bool _isLegacy = false;
};
