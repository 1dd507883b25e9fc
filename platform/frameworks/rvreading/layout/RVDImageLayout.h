#pragma once
// A picture's layout: its frame from the info; the image's own pixel size, read from the data's header without decoding it, for fitting.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class RVDImageInfo;

class RVDImageLayout : public RVDLayout {
public:
    static Ref<RVDImageLayout> makeWithInfo(RVDInfo* info);
    static void obRegister(OBRegistry&);

protected:
    RVDImageLayout() = default;
public:
    // The image's pixel size; zero when the data is not a picture we read.
    GFSize imageSize();  // "imageSize"
    RVDImageInfo* imageInfo() const;  // "imageInfo"

private:
    bool _sizeRead = false;
    GFSize _imageSize{};
};
