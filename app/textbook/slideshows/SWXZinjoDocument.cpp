/*
 * Turns a show's header dictionary into typed fields when the object is made, then answers the
 * show's size, looping and soundtrack from them. Slide files are left on disk until
 * slidesDictionary() is first called, which walks the slide list, reads each new tag's file
 * through the bundle and keeps the results. Paths built from the file's own strings go through the
 * bundle-path helpers, so a track or tag cannot lead out of the bundle.
 */
#include "app/textbook/slideshows/SWXZinjoDocument.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(SWXZinjoDocument);

namespace {

// A slide's tag names one folder at the top of the bundle, never a path.
bool isFolderName(const std::string& tag) {
    // The tag becomes a directory argument, so "one/.." fails on its slash, and an embedded NUL
    // fails because C path calls would stop reading there.
    return !tag.empty() && tag != "." && tag != ".." && tag.find('/') == std::string::npos && tag.find('\0') == std::string::npos;
}

}  // namespace

SWXZinjoDocument::~SWXZinjoDocument() = default;

Ref<SWXZinjoDocument> SWXZinjoDocument::makeWithSWXBundle_swxDictionary(OBBundle* bundle, OBValue dictionary) {
    Ref<SWXZinjoDocument> d = adopt(new SWXZinjoDocument());
    d->mBundle = bundle;
    // mDictionary holds a dictionary from here on, which lets showSize() call dictionary() without
    // checking the type again.
    d->mDictionary = dictionary.isDictionary() ? std::move(dictionary) : OBValue(OBDictionary());
    const OBValue& top = d->mDictionary;
    if (const OBValue& list = top["slideList"]; list.isArray())
        for (size_t i = 0; i < list.array().size() && i < maximumSlideCount; ++i) d->mSlideList.push_back(list[i].string());
    d->mSoundtrackDict = top["soundtrack"].isDictionary() ? top["soundtrack"] : OBValue();
    d->isLoopingFlag = top["loopSlideshow"].boolValue();
    d->mSlideHeight = SWXFiniteFloat(top["slideHeight"]);
    d->mSlideWidth = SWXFiniteFloat(top["slideWidth"]);
    return d;
}

std::string SWXZinjoDocument::soundtrackPath() const {
    const OBValue& tracks = mSoundtrackDict["tracks"];
    if (!mBundle || !tracks.isArray() || tracks.array().empty()) return {};
    return SWXBundleFilePath(mBundle->bundlePath(), tracks[0].string()).value_or(std::string());
}

float SWXZinjoDocument::soundtrackVolume() const { return SWXFiniteFloat(mSoundtrackDict["volume"]); }

uint64_t SWXZinjoDocument::soundtrackMode() const {
    const OBValue& mode = mSoundtrackDict["mode"];
    // A mode given as a string, or not at all, reads as 0.
    return mode.isNumber() ? mode.unsignedLongLongValue() : 0;
}

GFSize SWXZinjoDocument::showSize() const {
    const OBDictionary& top = mDictionary.dictionary();
    // Presence decides here, not value: a width of 1e300 is present but was already stored as 0.
    if (!top.contains("slideWidth") || !top.contains("slideHeight")) return {0, 0};
    return {mSlideWidth, mSlideHeight};
}

OBValue SWXZinjoDocument::slideFileForTag(const std::string& tag, uint64_t& bytesRead) const {
    if (!mBundle || !isFolderName(tag)) return {};
    const std::vector<std::string> files = mBundle->pathsForResourcesOfType("json", tag);
    if (files.empty()) return {};
    // The subtraction is unsigned, so bytesRead must not exceed the show's bound when this is
    // called.
    return SWXJSONObjectAtPath(SWXBundleFoundFilePath(mBundle->bundlePath(), files.front()),
                               SWXMaximumShowSlideBytes - bytesRead, &bytesRead);
}

OBValue SWXZinjoDocument::slidesDictionary() {
    if (mSlidesRead) return OBValue(mSlidesDictionary);
    // Set before the loop, so a reading that stopped halfway is not tried again.
    mSlidesRead = true;
    // A tag the list names again is the slide already read; the files read together stay within one bound.
    uint64_t bytesRead = 0;
    for (const std::string& tag : mSlideList) {
        if (mSlidesDictionary.contains(tag)) continue;
        OBValue slide = slideFileForTag(tag, bytesRead);
        // The tags stored so far stay in the member, and the next call returns them.
        if (slide.isNull()) return {};
        mSlidesDictionary.set(tag, std::move(slide));
    }
    return OBValue(mSlidesDictionary);
}

std::string SWXZinjoDocument::documentPath() const { return mBundle ? mBundle->bundlePath() : std::string(); }

void SWXZinjoDocument::obRegister(OBRegistry& r) {
    using D = SWXZinjoDocument;
    r.def<D, OBObject>("SWXZinjoDocument")
        .adopts(SWXDocumentProtocolName)
        .exposed("soundtrackPath", &D::soundtrackPath)
        .exposed("soundtrackVolume", &D::soundtrackVolume)
        .exposed("soundtrackMode", &D::soundtrackMode)
        .exposed("showSize", &D::showSize)
        .exposed("slidesDictionary", &D::slidesDictionary)
        .exposed("documentPath", &D::documentPath)
        .exposed("isLegacy", &D::isLegacy)
        .exposed("setIsLegacy:", &D::setIsLegacy)
        .exposed("isLooping", &D::isLooping)
        .factory({});
}
