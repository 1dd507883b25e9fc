#pragma once
// A legacy slide show: the parsed top-level object of its JSON document and
// what the legacy player asks of it — the event and slide counts, the map from
// slides to their first events, looping, the show mode, the events by index and
// the texture sizes. Main thread only.

#include "app/textbook/slideshows/SWXDocumentProtocol.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class OBBundle;
class OBRegistry;
class SWXEvent;

class SWXDocument : public OBObject, public SWXDocumentProtocol {
public:
    // A slide count above this reads as it.
    static constexpr uint64_t maximumSlideCount = 100000;

    // A dictionary that is not one (a failed parse) gives a show with every key missing.
    static Ref<SWXDocument> makeWithSWXBundle_swxDictionary(OBBundle* bundle, OBValue dictionary);

    GFSize showSize() const override;
    GFSize textureSizeForName(const std::string& name) const;
    // The event object at the index; null past the end.
    OBValue eventDictAtIndex(uint64_t index) const;
    Ref<SWXEvent> newEventAtIndex(uint64_t index) const;
    uint64_t eventIndexForSlideIndex(uint64_t slide) const;
    uint64_t slideIndexForEventIndex(uint64_t event) const;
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
    const OBValue& p_eventsArray() const { return mSWXDictionary["eventTimelines"]; }

    Ref<OBBundle> mSWXBundle;
    OBValue mSWXDictionary;
    uint64_t mSlideCount = 0;
    uint64_t mEventCount = 0;
    std::vector<uint64_t> mSlidesEventMap;
    bool mIsLooping = false;
    bool _isLegacy = false;
};
