#pragma once
// A picture frame's art: its name (which art, and its spoken name) and how far
// the art reaches into and beyond the picture's edge, in points at scale 1. The
// engine knows a few frames by name; a book brings its own as a frame bundle (a
// folder with an "index" property list naming its images by key). Everything a
// bundle's index names stays inside the bundle: a name that climbs, is absolute
// or reaches out through a link gives no image.

#include "platform/core/OBBundle.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;
#include "platform/frameworks/rvreading/persistence/RVPData.h"

class RVPObjectContext;

class RVDFrameSpec : public OBObject {
public:
    static constexpr double kMaxArtWidth = 200;
    static constexpr uint64_t kMaxIndexBytes = 1 << 20;

    // "frameSpecWithName:artWidth:"; null for a name that is not a smart stroke's kind of name.
    static Ref<RVDFrameSpec> frameSpecWithName_artWidth(const std::string& name, double artWidth);
    // "frameSpecWithName:": the engine's own frame of that name, or null.
    static Ref<RVDFrameSpec> frameSpecWithName(const std::string& name);
    // "initWithBundle:isVolatile:": a book's frame bundle, named by its folder; null without a bundle or
    // for a folder name that cannot name a frame.
    static Ref<RVDFrameSpec> makeWithBundle_isVolatile(Ref<OBBundle> bundle, bool isVolatile);
    ~RVDFrameSpec() override;

    const std::string& frameName() const noexcept { return mFrameName; }  // "frameName"
    // The index's "artWidth" when a bundle gives one, else the width it was made with.
    double artWidth() const;                                             // "artWidth"
    OBBundle* bundle() const noexcept { return mBundle.get(); }          // "bundle"
    bool isVolatile() const noexcept { return mIsVolatile; }             // "isVolatile"

    // The bundle's "index" as a dictionary (read on first use; a failure is tried again next time), or none.
    // A subclass reading the bundle from elsewhere (a package archive) answers its own.
    virtual std::optional<OBDictionary> p_infoDictionary();
    // The image the index names under the key, or none.
    virtual Ref<RVPData> p_imageDataForKey(const std::string& key);
    // The index's file name under the key as a path inside the bundle ("a/b.png"), or none when the name
    // is missing, absolute, has a scheme or climbs out of the bundle.
    std::optional<std::string> bundleRelativePathForKey(const std::string& key);
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

protected:
    RVDFrameSpec(std::string name, double artWidth) : mFrameName(std::move(name)), mArtWidth(artWidth) {}
    // For subclasses that make themselves from a bundle: the bundle and volatile flag, the frame named by
    // the bundle's folder. False when that folder cannot name a frame.
    bool setUpWithBundle_isVolatile(Ref<OBBundle> bundle, bool isVolatile);

private:
    std::string mFrameName;
    double mArtWidth;
    Ref<OBBundle> mBundle;
    bool mIsVolatile = false;
    std::optional<OBDictionary> mIndex;
    RVPObjectContext* mContext = nullptr;  // images from the bundle are made in no context
};
