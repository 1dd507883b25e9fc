#pragma once
// A picture's rep: the image decoded no larger than it shows (its natural size
// at the canvas's scales, at most kMaxDecodedPixels a side) and drawn into its
// bounds. Data that is no picture draws nothing.

#include "platform/frameworks/rvreading/canvas/RVDRep.h"

class GFImage;
class RVDImageInfo;

class RVDImageRep : public RVDRep {
public:
    static constexpr size_t kMaxDecodedPixels = 4096;
    RVDImageInfo* imageInfo() const;  // "imageInfo"
    // The decoded image at the current scales (decoded again only when they grow).
    GFImage* image();
    static void obRegister(OBRegistry&);

protected:
    RVDImageRep() = default;

private:
    // Selected, it shows the nine standard knobs and resizes by them (unless locked).
    bool impl_shouldCreateKnobs() { return isSelected(); }
    std::vector<Ref<OBObject>> impl_createKnobs();
    void impl_drawInContext(GFContext* context);
    Ref<GFImage> _image;
    size_t _decodedFor = 0;
};
