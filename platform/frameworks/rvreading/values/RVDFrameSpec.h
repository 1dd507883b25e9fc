#pragma once
// A picture frame's art: its name (which art, and its spoken name) and how far
// the art reaches into and beyond the picture's edge, in points at scale 1.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class RVDFrameSpec : public OBObject {
public:
    static constexpr double kMaxArtWidth = 200;

    // "frameSpecWithName:artWidth:"; null for a name that is not a smart stroke's kind of name.
    static Ref<RVDFrameSpec> frameSpecWithName_artWidth(const std::string& name, double artWidth);

    const std::string& frameName() const noexcept { return mFrameName; }  // "frameName"
    double artWidth() const noexcept { return mArtWidth; }               // "artWidth"
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    RVDFrameSpec(std::string name, double artWidth) : mFrameName(std::move(name)), mArtWidth(artWidth) {}
    std::string mFrameName;
    double mArtWidth;
};
