#include "app/textbook/slideshows/SWXDocument.h"

#include "app/textbook/slideshows/SWXEvent.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"

#include <algorithm>

OB_REGISTERS(SWXDocument);

namespace {

size_t countOf(const OBValue& v) { return v.isArray() ? v.array().size() : 0; }

}  // namespace

Ref<SWXDocument> SWXDocument::makeWithSWXBundle_swxDictionary(OBBundle* bundle, OBValue dictionary) {
    Ref<SWXDocument> d = adopt(new SWXDocument());
    d->mSWXBundle = bundle;
    d->mSWXDictionary = dictionary.isDictionary() ? std::move(dictionary) : OBValue(OBDictionary());
    const OBValue& top = d->mSWXDictionary;
    const int32_t slides = top["slideCount"].intValue();
    d->mSlideCount = slides <= 0 ? 0 : std::min<uint64_t>(uint64_t(slides), maximumSlideCount);
    d->mSlidesEventMap.assign(d->mSlideCount, 0);
    if (top.dictionary().contains("pageCount")) d->mEventCount = countOf(d->p_eventsArray());
    const OBValue& navigator = top["navigatorEvents"];
    for (size_t i = 0; i < countOf(navigator) && i < d->mSlideCount; ++i)
        d->mSlidesEventMap[i] = uint64_t(uint32_t(navigator[i]["eventIndex"].intValue()));
    d->mIsLooping = top["loopSlideshow"].boolValue();
    return d;
}

GFSize SWXDocument::showSize() const {
    const OBDictionary& top = mSWXDictionary.dictionary();
    if (!top.contains("slideWidth") || !top.contains("slideHeight")) return {0, 0};
    return {mSWXDictionary["slideWidth"].floatValue(), mSWXDictionary["slideHeight"].floatValue()};
}

GFSize SWXDocument::textureSizeForName(const std::string& name) const {
    const OBValue& record = mSWXDictionary["textures"][name];
    return {record["width"].floatValue(), record["height"].floatValue()};
}

OBValue SWXDocument::eventDictAtIndex(uint64_t index) const {
    const OBValue& events = p_eventsArray();
    return index < countOf(events) ? events[size_t(index)] : OBValue();
}

Ref<SWXEvent> SWXDocument::newEventAtIndex(uint64_t index) const { return SWXEvent::makeWithDictionary(eventDictAtIndex(index)); }

uint64_t SWXDocument::eventIndexForSlideIndex(uint64_t slide) const {
    return slide < mSlideCount ? mSlidesEventMap[size_t(slide)] : 0;
}

uint64_t SWXDocument::slideIndexForEventIndex(uint64_t event) const {
    for (uint64_t s = mSlideCount; s-- > 1;)
        if (mSlidesEventMap[size_t(s)] <= event) return s;
    return 0;
}

int32_t SWXDocument::showMode() const { return mSWXDictionary["showMode"].intValue(); }

std::string SWXDocument::soundtrackName() const {
    const OBValue& media = mSWXDictionary["soundTrackMedia"];
    return countOf(media) ? media[0].stringValue() : std::string();
}

void SWXDocument::obRegister(OBRegistry& r) {
    r.def<SWXDocument, OBObject>("SWXDocument")
        .adopts(SWXDocumentProtocolName)
        .exposed("showSize", &SWXDocument::showSize)
        .exposed("textureSizeForName:", &SWXDocument::textureSizeForName)
        .exposed("eventDictAtIndex:", &SWXDocument::eventDictAtIndex)
        .exposed("newEventAtIndex:", &SWXDocument::newEventAtIndex)
        .exposed("eventIndexForSlideIndex:", &SWXDocument::eventIndexForSlideIndex)
        .exposed("slideIndexForEventIndex:", &SWXDocument::slideIndexForEventIndex)
        .exposed("soundtrackName", &SWXDocument::soundtrackName)
        .exposed("showMode", &SWXDocument::showMode)
        .exposed("isLegacy", &SWXDocument::isLegacy)
        .exposed("setIsLegacy:", &SWXDocument::setIsLegacy)
        .exposed("eventCount", &SWXDocument::eventCount)
        .exposed("slideCount", &SWXDocument::slideCount)
        .exposed("isLooping", &SWXDocument::isLooping)
        .factory({});
}
