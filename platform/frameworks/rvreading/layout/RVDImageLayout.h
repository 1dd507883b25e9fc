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
    // Where the picture's mask goes in the layout's frame, when the layout's placer says (a gallery crops each
    // picture to its stage); otherwise the mask's own geometry places it.
    bool hasMaskFrame() const noexcept { return _hasMaskFrame; }
    GFRect maskFrame() const noexcept { return _maskFrame; }
    void setMaskFrame(GFRect frame) { _maskFrame = frame, _hasMaskFrame = true; }
    void clearMaskFrame() { _hasMaskFrame = false; }

private:
    bool _sizeRead = false;
    GFSize _imageSize{};
    bool _hasMaskFrame = false;
    GFRect _maskFrame{};
};
