#pragma once
// A show of the newer format: its header (the slide tags in show order, the
// slide size, looping, the background soundtrack) and, read once on demand, the
// slide files by tag. At most maximumSlideCount slides are listed, each tag's file
// read once however often the list names it; the header and every slide file are
// read up to SWXMaximumJSONFileSize, the slide files together up to
// SWXMaximumShowSlideBytes. Main thread only.

#include "app/textbook/slideshows/SWXDocumentProtocol.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class OBBundle;
class OBRegistry;

class SWXZinjoDocument : public OBObject, public SWXDocumentProtocol {
public:
    // A slide list longer than this is cut: no real show has more.
    static constexpr size_t maximumSlideCount = 10000;

    // "initWithSWXBundle:swxDictionary:"; a header that is not an object gives a show without slides.
    static Ref<SWXZinjoDocument> makeWithSWXBundle_swxDictionary(OBBundle* bundle, OBValue dictionary);
    ~SWXZinjoDocument() override;

    // The real path of the soundtrack's first track; empty without one, or when the track is not a regular
    // file inside the bundle.
    std::string soundtrackPath() const;
    float soundtrackVolume() const;
    uint64_t soundtrackMode() const;
    // 0 × 0 when either side is missing.
    GFSize showSize() const override;
    // The parsed slide files by tag, read on the first call. A tag whose file is missing, does not
    // parse or passes what is left of the show's bound stops the reading: that call answers null, and later calls the tags read before it.
    OBValue slidesDictionary();
    // The bundle's path; empty without a bundle.
    std::string documentPath() const;

    bool isLegacy() const override { return isLegacyFlag; }
    void setIsLegacy(bool legacy) override { isLegacyFlag = legacy; }
    bool isLooping() const override { return isLoopingFlag; }
    const std::vector<std::string>& slideList() const noexcept { return mSlideList; }
    OBBundle* bundle() const noexcept { return mBundle.get(); }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoDocument() = default;
    // The tag's file, read within what is left of the show's bound; `bytesRead` grows by its length.
    OBValue slideFileForTag(const std::string& tag, uint64_t& bytesRead) const;

    Ref<OBBundle> mBundle;
    OBValue mDictionary;
    float mSlideHeight = 0, mSlideWidth = 0;
    std::vector<std::string> mSlideList;
    OBDictionary mSlidesDictionary;
    bool mSlidesRead = false;
    OBValue mSoundtrackDict;
    bool isLoopingFlag = false;
    bool isLegacyFlag = false;
};
